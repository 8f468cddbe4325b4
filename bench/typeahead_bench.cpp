// SPDX-License-Identifier: GPL-3.0-or-later
// Keys typed ahead: a burst of keys that open and close windows (F1 and Esc for the help
// page, U and Esc for the utilities menu) reaches the real program in one write, with the
// window animation on and off. Reports the time from the burst to the program's next wait
// for a key, when every key has been answered.
// Usage: typeahead_bench [keys] (default 200, an even number).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>

#include "pty/pty_session.h"
#include "state/settings_file.h"
#include "support/installed_settings.h"
#include "support/temp_dir.h"

namespace {

using qz::pty::PtySession;
using qz::pty::SessionOptions;
using Steady = std::chrono::steady_clock;

constexpr const char* kF1 = "\033OP";  // xterm's F1
constexpr const char* kEsc = "\033";

// The pair of keys that opens a window and closes it again, repeated.
std::string burst(const std::string& pair, int keys) {
  std::string text;
  for (int i = 0; i < keys / 2; ++i) text += pair;
  return text;
}

// Seconds from the burst to the next wait for a key, or a negative number when the program
// did not end on the main screen.
double answerBurst(const qz::test::TempDir& dir, bool animation, const std::string& keys) {
  SessionOptions options{.workDir = dir.path()};
  if (animation) {
    // The harness turns the animation off; env takes that back before the program starts.
    options.binary = "/usr/bin/env";
    options.arguments = {"-u", "QUIZL_NO_ANIMATION", QUIZL_BINARY};
  }
  PtySession session(options);
  if (!session.waitIdle(30)) return -1;
  const auto start = Steady::now();
  session.sendRaw(keys);
  if (!session.waitIdle(600)) return -1;
  const double seconds = std::chrono::duration<double>(Steady::now() - start).count();
  if (session.text(2, 27, 23) != "<<< QUIZZLEWHIMSIES >>>") return -1;
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const int keys = argc > 1 ? std::atoi(argv[1]) : 200;
  qz::test::TempDir dir("quizl-bench-typeahead");
  std::ofstream(dir.path() / qz::kSettingsFileName, std::ios::binary)
      << qz::encodeSettings(qz::test::installedSettings(), qz::kSavedSettingsPattern);
  std::printf("bursts of %d keys in one write at the main menu, answered after:\n", keys);
  const std::pair<const char*, std::string> bursts[] = {{"F1 Esc (help page)", std::string(kF1) + kEsc},
                                                        {"U Esc (utilities menu)", std::string("u") + kEsc}};
  for (const auto& [name, pair] : bursts) {
    for (bool animation : {true, false}) {
      const double seconds = answerBurst(dir, animation, burst(pair, keys));
      std::printf("  %-24s animation %-3s  %s\n", name, animation ? "on" : "off",
                  seconds < 0 ? "did not end on the main screen" : (std::to_string(seconds) + " s").c_str());
    }
  }
  return 0;
}
