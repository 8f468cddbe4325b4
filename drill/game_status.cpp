// SPDX-License-Identifier: GPL-3.0-or-later
// The status refresh of a prize game, drawn over what is there at the start of each attempt.
#include "drill/game_status.h"

#include <algorithm>
#include <cmath>

#include "console/number_text.h"
#include "drill/clock_strings.h"
#include "state/failure.h"
#include "toolkit/scheme.h"
#include "toolkit/window.h"

namespace qz {
namespace {

constexpr int kBarCells = 40;
constexpr char kBarCell = '\xFF';

double minutesField(const std::string& clock) { return textToNumber(clock.size() > 3 ? clock.substr(3) : ""); }
double secondsField(const std::string& clock) { return textToNumber(clock.size() > 6 ? clock.substr(6) : ""); }

// The mm:ss part of a clock string.
std::string minutesAndSeconds(const std::string& clock) {
  return clock.size() > 5 ? clock.substr(clock.size() - 5) : clock;
}

// The whole part of part/whole in fortieths; held within int range for any settings read from a file.
int fortieths(double part, double whole) {
  return static_cast<int>(std::clamp(std::trunc(safeDiv(part, whole) * kBarCells), -1e9, 1e9));
}

// A bar of blank-glyph cells in the current colour; never more than the gauge holds.
std::string bar(int cells) { return std::string(static_cast<std::size_t>(std::clamp(cells, 0, kBarCells)), kBarCell); }

// Three tones once per game, at the first refresh whose minutes reach the limit.
void soundAlarm(Context& ctx, double minutesAllowed, PrizeStatus& status) {
  if (status.alarmSounded || minutesField(status.nowTime) < minutesAllowed) return;
  ctx.con.tone(200, 2);
  ctx.con.tone(500, 3);
  ctx.con.tone(200, 2);
  status.alarmSounded = true;
}

void drawTimeBox(Context& ctx, double minutesAllowed, PrizeStatus& status, double problemNumber) {
  Console& con = ctx.con;
  useColour(ctx, ColourSlot::kHelp);
  if (!status.timeBoxOpen) {
    openWindow(ctx, 1, 1, 5, 20, ColourSlot::kHelp, FrameStyle::kSingle);
    status.timeBoxOpen = true;
  }
  soundAlarm(ctx, minutesAllowed, status);
  con.writeText(2, 3, "PROBLEM #: ");
  con.writeText(2, 14, numberText(problemNumber));
  con.writeText(4, 3, "TIME: ");
  con.writeText(4, 9, minutesAndSeconds(status.nowTime));
}

void drawGauges(Context& ctx, const PrizeStatus& status) {
  Console& con = ctx.con;
  useColour(ctx, ColourSlot::kNormal);
  con.writeText(2, 29, "TIME:");
  con.writeText(3, 25, "PROBLEMS:");
  useColour(ctx, ColourSlot::kBox2);
  con.writeText(2, 35, bar(status.timeUsedShare));
  useColour(ctx, ColourSlot::kBox5);
  con.writeText(3, 35, bar(status.problemsDoneShare));
  useColour(ctx, ColourSlot::kBox6);
  con.writeText(7, 37, std::string(1, comparisonArrow(status.timeUsedShare, status.problemsDoneShare)));
}

}  // namespace

int timeShare(const std::string& elapsed, double minutesAllowed) {
  return fortieths(minutesField(elapsed) * 60 + secondsField(elapsed), minutesAllowed * 60);
}

int problemShare(double problemNumber, double problemsToAnswer) {
  return fortieths(problemNumber - 1, problemsToAnswer);
}

char comparisonArrow(int timeUsedShare, int problemsDoneShare) {
  if (timeUsedShare > problemsDoneShare) return '\x19';
  if (timeUsedShare < problemsDoneShare) return '\x18';
  return '=';
}

void refreshStatus(Context& ctx, const ActivityParameters& params, PrizeStatus& status, double problemNumber) {
  status.nowTime = elapsedTime(status.startTime, ctx.con.timeOfDay());
  drawTimeBox(ctx, params.minutes, status, problemNumber);
  status.timeUsedShare = timeShare(status.nowTime, params.minutes);
  status.problemsDoneShare = problemShare(problemNumber, params.problems);
  drawGauges(ctx, status);
}

}  // namespace qz
