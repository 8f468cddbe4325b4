// The progress report for parents: per operation, one row per week of the games recorded in
// HISTORY.CSV, as text for a terminal or as a self-contained web page with charts.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/game_history.h"

namespace qz {

// A calendar date.
struct Day {
  int year = 1970, month = 1, day = 1;
  friend bool operator==(const Day&, const Day&) = default;
};

// The games of one operation in one week (Monday to Sunday).
struct WeekRow {
  Day monday;
  int games = 0;
  long problems = 0;                         // problems answered
  long firstTry = 0;                         // of them, right at the first try
  std::optional<double> secondsPerProblem;   // median over the week's games with a problem answered
  std::optional<long> bestPrizeSeconds;      // the quickest won prize game
  // Problems right at the first try in percent of those answered; nothing without problems.
  std::optional<double> shareRight() const;
};

struct OperationRows {
  int operation = 1;  // 1 addition ... 4 division
  std::vector<WeekRow> weeks;  // oldest first
};

struct ProgressReport {
  std::vector<OperationRows> operations;  // addition first; only operations played
  int games = 0;
  std::optional<Day> first, last;  // the days of the first and the last game
  int damaged = 0;
  bool lastLineCut = false;
  bool recordFound = true;  // false: the directory has no HISTORY.CSV
};

// The Monday of the week that holds the day.
Day mondayOf(Day day);

// Sorts the games into operations and weeks (a missing record is an empty history).
ProgressReport buildReport(const GameHistory& history);

// The games of one operation in one week as they come: the row's sums, and how many games
// took each time per problem (for the median).
struct WeekTally {
  WeekRow row;
  std::map<double, long> perProblem;
};

// Builds the report one game at a time, as buildReport does from a whole history: memory
// grows with the weeks and the different times per problem, not with the games.
class ReportBuilder {
 public:
  void add(const GameRecord& game);
  ProgressReport finish(int damaged, bool lastLineCut);

 private:
  std::map<int, std::map<long, WeekTally>> weeks_;  // by operation, then by the Monday's day number
  ProgressReport report_;
};

// The report as terminal text; `unicode` draws the charts with block characters, else ASCII.
// `place` names the directory the record came from.
std::string textReport(const ProgressReport& report, std::string_view place, bool unicode);

// The report as one HTML page with inline SVG charts: no scripts, no external files.
std::string htmlReport(const ProgressReport& report, std::string_view place);

}  // namespace qz
