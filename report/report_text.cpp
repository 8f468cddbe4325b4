// SPDX-License-Identifier: GPL-3.0-or-later
// The words and figures the terminal and the web report share.
#include "report/report_text.h"

#include <cmath>
#include <cstdio>

namespace qz {

// Pads the month and day to two digits and the year to at least four, so {2026, 3, 2} gives
// "2026-03-02".
std::string dayText(const Day& day) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", day.year, day.month, day.day);
  return buffer;
}

// std::lround rounds halves away from zero, so 82.5 becomes "83%"; an empty share, as for a week
// without problems, prints "-".
std::string percentText(std::optional<double> share) {
  return share ? std::to_string(std::lround(*share)) + "%" : "-";
}

std::string secondsText(std::optional<double> seconds) {
  if (!seconds) return "-";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", *seconds);
  return buffer;
}

// Minutes are unpadded below an hour and padded above it: 112 gives 1:52, and 3725 gives 3725/3600
// = 1, 3725/60 % 60 = 2 and 3725 % 60 = 5, so "1:02:05".
std::string durationText(std::optional<long> seconds) {
  if (!seconds) return "-";
  char buffer[32];
  const long s = *seconds;
  if (s >= 3600)
    std::snprintf(buffer, sizeof buffer, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  else
    std::snprintf(buffer, sizeof buffer, "%ld:%02ld", s / 60, s % 60);
  return buffer;
}

std::string operationTitle(int operation) {
  std::string word(operationWord(operation));
  // Shifting by 'a' to 'A' capitalises a lowercase ASCII first letter; the other letters are kept
  // as they are.
  if (!word.empty()) word[0] = static_cast<char>(word[0] - 'a' + 'A');
  return word;
}

std::string rangesText(const WeekRow& week) {
  std::string text;
  // Joins the sorted range texts with single spaces, so an empty week shows "-" rather than a
  // blank cell.
  for (const std::string& range : week.ranges) text += (text.empty() ? "" : " ") + range;
  return text.empty() ? "-" : text;
}

std::string prizeText(const WeekRow& week) {
  return std::to_string(week.prizeWon) + "/" + std::to_string(week.prizeLost) + "/" + std::to_string(week.prizeLeft);
}

std::string lostTimesText(const WeekRow& week) {
  std::string text;
  // Lost prize times stay in play order, each formatted by durationText, with "-" when no prize
  // game was lost.
  for (long seconds : week.lostSeconds) text += (text.empty() ? "" : " ") + durationText(seconds);
  return text.empty() ? "-" : text;
}

// ReportBuilder::add sets report.first and report.last with every game, so both exist whenever
// games is above zero.
std::string summaryLine(const ProgressReport& report) {
  if (report.games == 0) return "No games recorded yet.";
  if (report.games == 1) return "1 game, on " + dayText(*report.first) + ".";
  return std::to_string(report.games) + " games, from " + dayText(*report.first) + " to " + dayText(*report.last) + ".";
}

std::string noRecordLine() {
  return "No games recorded yet: HISTORY.CSV is kept there once a practice or prize game has ended.";
}

std::string damagedLine(const ProgressReport& report) {
  return "Damaged record lines skipped: " + std::to_string(report.damaged) + ".";
}

// %g drops trailing zeros, giving 7 for 7.0 and 2.5 for 2.5, and keeps at most six significant
// digits.
std::string numberWord(double number) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", number);
  return buffer;
}

// Any operation other than 1 to 3 is treated as division, rebuilt from the product: row 7 and
// column 4 give "28 / 4 = 7", so the row is the answer.
std::string factText(const FactKey& key) {
  static const char* const kSigns[] = {" + ", " - ", " x ", " / "};
  const double a = key.row, b = key.column;
  switch (key.operation) {
    case 1: return numberWord(a) + kSigns[0] + numberWord(b) + " = " + numberWord(a + b);
    case 2: return numberWord(a) + kSigns[1] + numberWord(b) + " = " + numberWord(a - b);
    case 3: return numberWord(a) + kSigns[2] + numberWord(b) + " = " + numberWord(a * b);
    default: return numberWord(a * b) + kSigns[3] + numberWord(b) + " = " + numberWord(a);
  }
}

std::string stateWord(FactState state) {
  // Indexed by the FactState value, in the same order as the mark tables in the progress report:
  // not seen, fluent, slow, missed.
  static const char* const kWords[] = {"not seen", "fluent", "slow", "missed"};
  return kWords[static_cast<int>(state)];
}

std::string fluentRule(double seconds) {
  return "A fact is fluent when answered right at the first try\nwithin " + secondsText(seconds) +
         " s in 2 of its last 3 showings; slow when right but slower;\nmissed when one of them was answered wrong.";
}

std::string fluentShareLine(const OperationFacts& facts) {
  // byState holds one count per FactState, indexed by the state's value.
  const auto count = [&](FactState state) { return std::to_string(facts.byState[static_cast<std::size_t>(state)]); };
  return "Facts fluent: " + percentText(facts.fluentShare) + " of " + std::to_string(facts.inRanges) +
         (facts.tooWide ? " facts seen" : " facts in the ranges played") + " (" + count(FactState::kFluent) +
         " fluent, " + count(FactState::kSlow) + " slow, " + count(FactState::kMissed) + " missed, " +
         count(FactState::kNotSeen) + " not seen).";
}

std::string workOnLine(const FactToWorkOn& fact) {
  return factText(fact.key) + ": shown " + std::to_string(fact.shown) + ", wrong " + std::to_string(fact.wrong) +
         ", median " + secondsText(fact.medianSeconds) + " s";
}

std::string gridCaption() {
  return "Rows: the first number (in division the answer); columns: the second number.";
}

// When the grid is too wide, inRanges counts only the facts seen, so the share's base differs from
// the grid case.
std::string tooWideLine(const OperationFacts& facts) {
  return "The ranges played are wider than " + std::to_string(kWidestGrid) +
         " numbers a side: no grid; the share is over the " + std::to_string(facts.inRanges) + " facts seen.";
}

std::string answersDamagedLine(const ProgressReport& report) {
  return "Damaged answer lines skipped: " + std::to_string(report.answersDamaged) + ".";
}

std::string cutLine() { return "The last line of the record is cut short: the record may be incomplete."; }

}  // namespace qz
