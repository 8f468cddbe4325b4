// SPDX-License-Identifier: GPL-3.0-or-later
// The machine's clock: local time of day and real waiting.
#pragma once

#include "console/platform.h"

namespace qz {

class RealClock : public Clock {
 public:
  double secondsSinceMidnight() override;
  void sleep(double seconds) override;
};

}  // namespace qz
