// SPDX-License-Identifier: GPL-3.0-or-later
// Tones on the tone generator of a Linux virtual console (the PC speaker where there is one).
#include <linux/kd.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cmath>

#include "machine/tone_backends.h"

namespace qz::tone {
namespace {

constexpr double kTimerHertz = 1193182.0;  // input clock of the PC's programmable timer

}  // namespace

bool isVirtualConsole(int fd) {
  char keyboardType = 0;
  return fd >= 0 && ioctl(fd, KDGKBTYPE, &keyboardType) == 0;
}

bool startOnConsole(int fd, double hertz, double seconds) {
  // KDMKTONE takes the timer divisor in the low 16 bits and milliseconds in the high ones.
  long divisor = std::clamp(std::lround(kTimerHertz / hertz), 1L, 0xFFFFL);
  long milliseconds = std::clamp(std::lround(seconds * 1000.0), 1L, 0xFFFFL);
  return ioctl(fd, KDMKTONE, (milliseconds << 16) | divisor) == 0;
}

}  // namespace qz::tone
