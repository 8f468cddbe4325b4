// SPDX-License-Identifier: GPL-3.0-or-later
// The words and figures the terminal and the web report share.
#include "report/report_text.h"

#include <cmath>
#include <cstdio>

namespace qz {

std::string dayText(const Day& day) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", day.year, day.month, day.day);
  return buffer;
}

std::string percentText(std::optional<double> share) {
  return share ? std::to_string(std::lround(*share)) + "%" : "-";
}

std::string secondsText(std::optional<double> seconds) {
  if (!seconds) return "-";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", *seconds);
  return buffer;
}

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
  if (!word.empty()) word[0] = static_cast<char>(word[0] - 'a' + 'A');
  return word;
}

double slowestWeek(const OperationRows& op) {
  double slowest = 0;
  for (const WeekRow& w : op.weeks) slowest = std::max(slowest, w.secondsPerProblem.value_or(0));
  return slowest;
}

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

std::string cutLine() { return "The last line of the record is cut short: the record may be incomplete."; }

}  // namespace qz
