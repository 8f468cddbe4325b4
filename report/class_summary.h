// SPDX-License-Identifier: GPL-3.0-or-later
// The class summary: one row per child, from each child's own report, as terminal text, a
// web page section or CSV for a spreadsheet.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "report/progress_report.h"

namespace qz {

struct ChildRow {
  std::string name;
  int daysLast7 = 0, daysLast30 = 0;        // days with a game, up to and including today
  long problems = 0;
  std::optional<double> shareRight;          // percent right at the first try
  std::optional<double> secondsPerProblem;   // seconds played per problem answered
  std::optional<double> fluentShare;         // percent of the facts in the ranges played
  std::optional<Day> lastPlayed;
  std::vector<std::string> factsToWorkOn;    // the three most worth work, as "4 x 7 = 28"
};

// A child's row from the report of the child's records.
ChildRow childRow(std::string name, const ProgressReport& report, const Day& today);

std::string classText(const std::vector<ChildRow>& rows);
std::string classHtml(const std::vector<ChildRow>& rows);
std::string classCsv(const std::vector<ChildRow>& rows);

}  // namespace qz
