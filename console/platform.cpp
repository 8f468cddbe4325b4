// SPDX-License-Identifier: GPL-3.0-or-later
// The clock's calendar time from the C++ library, for machines that give no better one.
#include "console/platform.h"

#include <algorithm>
#include <ctime>

namespace qz {

LocalTime Clock::localTime() {
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  if (local == nullptr) return {};
  return {local->tm_year + 1900, local->tm_mon + 1, local->tm_mday,
          local->tm_hour,        local->tm_min,     std::min(local->tm_sec, 59)};
}

}  // namespace qz
