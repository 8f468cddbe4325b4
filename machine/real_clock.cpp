// SPDX-License-Identifier: GPL-3.0-or-later
// Local time of day from the system clock; sleeping that survives signals.
#include "machine/real_clock.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <ctime>

namespace qz {

double RealClock::secondsSinceMidnight() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + std::min(local.tm_sec, 59) +
                   static_cast<double>(now.tv_nsec) / 1e9;
  return std::min(seconds, 86399.99);
}

void RealClock::sleep(double seconds) {
  if (!(seconds > 0)) return;
  timespec wait{};
  wait.tv_sec = static_cast<time_t>(seconds);
  wait.tv_nsec = static_cast<long>((seconds - std::floor(seconds)) * 1e9);
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

}  // namespace qz
