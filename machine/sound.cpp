// SPDX-License-Identifier: GPL-3.0-or-later
// The machine's speaker: tries the sound card, the virtual console and the bell in turn,
// and always keeps the tone's rhythm by waiting out whatever time the sounding left.
#include "machine/sound.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string_view>

#include "machine/tone_backends.h"

namespace qz {
namespace {

// Which ways of sounding a tone may be used.
struct SoundWays {
  bool soundCard = false;
  bool console = false;
  bool bell = false;
};

SoundWays soundWaysFromEnvironment() {
  const char* setting = std::getenv("QUIZL_SOUND");
  std::string_view choice = setting ? setting : "";
  if (choice == "off") return {};
  if (choice == "alsa") return {.soundCard = true};
  if (choice == "console") return {.console = true};
  if (choice == "bell") return {.bell = true};
  return {true, true, true};
}

class MachineSpeaker : public Speaker {
 public:
  MachineSpeaker(Clock& clock, SoundWays ways, std::function<void()> bell)
      : clock_(clock), ways_(ways), bell_(std::move(bell)) {
    if (ways_.console || (ways_.bell && !bell_))
      terminal_ = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (!tone::isVirtualConsole(terminal_)) ways_.console = false;
  }
  ~MachineSpeaker() override {
    if (terminal_ >= 0) close(terminal_);
  }
  MachineSpeaker(const MachineSpeaker&) = delete;
  MachineSpeaker& operator=(const MachineSpeaker&) = delete;

  void tone(double hertz, double seconds) override {
    auto start = std::chrono::steady_clock::now();
    sound(hertz, seconds);
    std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    if (spent.count() < seconds) clock_.sleep(seconds - spent.count());
  }

 private:
  void sound(double hertz, double seconds) {
    if (ways_.soundCard && tone::playOnSoundCard("default", hertz, seconds)) return;
    if (ways_.console && tone::startOnConsole(terminal_, hertz, seconds)) return;
    if (ways_.bell) ringBell();
  }

  // The BEL byte changes no cell, so it is safe between two screen updates.
  void ringBell() {
    if (bell_) {
      bell_();
    } else if (terminal_ >= 0) {
      ssize_t written = write(terminal_, "\a", 1);
      (void)written;  // a bell that cannot be rung leaves the tone silent
    }
  }

  Clock& clock_;
  SoundWays ways_;
  std::function<void()> bell_;
  int terminal_ = -1;
};

}  // namespace

std::unique_ptr<Speaker> makeSpeaker(Clock& clock, std::function<void()> bell) {
  return std::make_unique<MachineSpeaker>(clock, soundWaysFromEnvironment(), std::move(bell));
}

}  // namespace qz
