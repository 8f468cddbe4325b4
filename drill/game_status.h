// SPDX-License-Identifier: GPL-3.0-or-later
// The prize game's status refresh: time box, time and problem bars, comparison arrow, alarm.
#pragma once

#include <string>

#include "drill/activity_parameters.h"
#include "state/context.h"

namespace qz {

// The prize game's clock and gauges, alive from the start of the clock to the end of the game.
struct PrizeStatus {
  std::string startTime;        // STARTIME, time of day when the clock started
  std::string nowTime;          // NOWTIME, elapsed time at the latest refresh
  bool timeBoxOpen = false;     // FIRSTWIN: the time box has been opened
  bool alarmSounded = false;    // CHEKTIME: the alarm has sounded
  int timeUsedShare = 0;        // TIMELEFT: fortieths of the allowed time used
  int problemsDoneShare = 0;    // PROBLEFT: fortieths of the problems done
};

// Fortieths of the allowed minutes used by the mm:ss of an elapsed clock string (hours ignored).
int timeShare(const std::string& elapsed, double minutesAllowed);
// Fortieths of the problems done before problem `problemNumber`.
int problemShare(double problemNumber, double problemsToAnswer);
// The arrow of the gauge box: 25 (down) behind time, 24 (up) ahead, '=' level.
char comparisonArrow(int timeUsedShare, int problemsDoneShare);

// Measures the elapsed time and redraws the time box, the alarm, the bars and the arrow
// for problem `problemNumber` against the minutes and problems of the parameters. Runs at
// the start of every attempt of a prize game.
void refreshStatus(Context& ctx, const ActivityParameters& params, PrizeStatus& status, double problemNumber);

}  // namespace qz
