// The prize game's status refresh: time box, time and problem bars, comparison arrow, alarm.
#pragma once

#include <string>

#include "state/context.h"

namespace qz {

// The prize game's clock and gauges, alive from the start of the clock to the end of the game.
struct PrizeStatus {
  double tmin = 0;          // TMIN, minutes allowed
  double tprob = 0;         // TPROB, problems to answer
  std::string startTime;    // STARTIME, time of day when the clock started
  std::string nowTime;      // NOWTIME, elapsed time at the latest refresh
  bool firstWin = false;    // FIRSTWIN: the time box has been opened
  bool chekTime = false;    // CHEKTIME: the alarm has sounded
  int timeLeft = 0;         // TIMELEFT: fortieths of the allowed time used
  int probLeft = 0;         // PROBLEFT: fortieths of the problems done
};

// Fortieths of the allowed minutes used by the mm:ss of an elapsed clock string (hours ignored).
int timeShare(const std::string& elapsed, double tmin);
// Fortieths of the problems done before problem `probNumb`.
int problemShare(double probNumb, double tprob);
// The arrow of the gauge box: 25 (down) behind time, 24 (up) ahead, '=' level.
char comparisonArrow(int timeLeft, int probLeft);

// Measures the elapsed time and redraws the time box, the alarm, the bars and the arrow
// for problem `probNumb`. Runs at the start of every attempt of a prize game.
void refreshStatus(Context& ctx, PrizeStatus& status, double probNumb);

}  // namespace qz
