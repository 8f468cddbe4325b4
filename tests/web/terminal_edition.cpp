// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the terminal edition in a pseudo-terminal for the browser tests: starts the real program
// in DIR, sends each step and waits until the program waits for a key again, then prints the
// screen (25 lines of UTF-8) on standard output. Steps:
//   t:TEXT  types the text            k:NAME  presses enter, esc, tab, up, down, left or right
//   f:N     presses function key N
// Exits with 1, with the screen on the error output, when the program does not answer in time.
#include <cstdio>
#include <iostream>
#include <map>
#include <string>

#include "pty/pty_session.h"

namespace {

bool step(qz::pty::PtySession& session, const std::string& arg) {
  static const std::map<std::string, VTermKey> keys = {
      {"enter", VTERM_KEY_ENTER}, {"esc", VTERM_KEY_ESCAPE}, {"tab", VTERM_KEY_TAB}, {"up", VTERM_KEY_UP},
      {"down", VTERM_KEY_DOWN},   {"left", VTERM_KEY_LEFT},  {"right", VTERM_KEY_RIGHT}};
  const std::string kind = arg.substr(0, 2), value = arg.substr(2);
  if (kind == "t:") {
    session.type(value);
  } else if (kind == "k:" && keys.count(value)) {
    session.press(keys.at(value));
  } else if (kind == "f:") {
    session.pressFunctionKey(std::stoi(value));
  } else {
    std::cerr << "unknown step: " << arg << "\n";
    return false;
  }
  if (!session.running()) return true;
  testing::AssertionResult idle = session.waitIdle();
  if (!idle) std::cerr << "after " << arg << ": " << idle.message() << "\n";
  return static_cast<bool>(idle) || !session.running();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: terminal_edition DIR [STEP...]\n";
    return 2;
  }
  qz::pty::PtySession session(qz::pty::SessionOptions{.workDir = argv[1]});
  bool ok = static_cast<bool>(session.waitIdle());
  for (int i = 2; ok && i < argc; ++i) ok = step(session, argv[i]);
  if (session.running() || session.exitStatus() == 0) std::cout << session.screenText();
  if (!ok) std::cerr << session.screenDump();
  return ok ? 0 : 1;
}
