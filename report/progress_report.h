// SPDX-License-Identifier: GPL-3.0-or-later
// The progress report for parents: per operation, one row per week of the games recorded in
// HISTORY.CSV, as text for a terminal or as a self-contained web page with charts.
#pragma once

#include <array>
#include <map>
#include <set>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "report/fact_tally.h"
#include "state/game_history.h"

namespace qz {

// A calendar date.
struct Day {
  int year = 1970, month = 1, day = 1;
  friend bool operator==(const Day&, const Day&) = default;
};

// The games of one operation in one week (Monday to Sunday).
// The A-range and the B-range of a game.
struct PlayedRanges {
  double aFrom = 0, aTo = 0, bFrom = 0, bTo = 0;
  friend auto operator<=>(const PlayedRanges&, const PlayedRanges&) = default;
};

// What the class summary takes of all of a child's games.
struct GameTotals {
  std::set<long> days;  // the days played, as days since 1970-01-01
  long problems = 0, firstTry = 0, seconds = 0;
};

struct WeekRow {
  Day monday;
  int games = 0;
  long problems = 0;                         // problems answered
  long firstTry = 0;                         // of them, right at the first try
  std::optional<double> secondsPerProblem;   // median over the week's games with a problem answered
  std::optional<long> bestPrizeSeconds;      // the quickest won prize game
  std::optional<double> fluentShare;         // facts fluent at the week's end, in percent
  std::set<PlayedRanges> playedRanges;      // the ranges played
  std::vector<std::string> ranges;           // the same as "0-12x0-12", sorted
  int prizeWon = 0, prizeLost = 0, prizeLeft = 0;  // prize games by how they ended (left: Esc)
  std::vector<long> lostSeconds;             // the lost prize games' times, in play order
  // Problems right at the first try in percent of those answered; nothing without problems.
  std::optional<double> shareRight() const;
};

// A fact the child should work on, and how it went.
struct FactToWorkOn {
  FactKey key;
  long shown = 0, wrong = 0;
  int recentMisses = 0;  // in its last three showings
  double medianSeconds = 0;
};

// The facts of one operation over the ranges played.
struct OperationFacts {
  long inRanges = 0;                    // facts in the ranges played (those seen, when too wide)
  std::array<long, 4> byState{};        // facts in the ranges by FactState
  std::optional<double> fluentShare;    // percent of inRanges
  std::vector<FactToWorkOn> toWorkOn;   // up to kMostFactsToWorkOn, most worth work first
  bool tooWide = false;                 // a range wider than the grid: no grid
  std::vector<double> rows, columns;    // the grid's numbers
  std::vector<FactState> grid;          // rows x columns, row by row
};

inline constexpr std::size_t kMostFactsToWorkOn = 8;
// The seconds charts' scale, the same every week: a bar full at this many seconds per problem.
inline constexpr double kSecondsScale = 20;
inline constexpr std::size_t kWidestGrid = 21;  // numbers on a side: 0-20 fits

struct OperationRows {
  int operation = 1;  // 1 addition ... 4 division
  std::vector<WeekRow> weeks;  // oldest first
  OperationFacts facts;
};

struct ProgressReport {
  std::vector<OperationRows> operations;  // addition first; only operations played
  int games = 0;
  std::optional<Day> first, last;  // the days of the first and the last game
  int damaged = 0;
  bool lastLineCut = false;
  bool recordFound = true;  // false: the directory has no HISTORY.CSV
  bool answersFound = false;  // ANSWERS.CSV was read: the facts are given
  double fluentSeconds = 3;   // the fluency threshold
  int answersDamaged = 0;
  GameTotals totals;          // over all games
};

// The Monday of the week that holds the day.
Day mondayOf(Day day);

// Days since 1970-01-01.
long daysSinceEpoch(const Day& day);

// Sorts the games into operations and weeks (a missing record is an empty history).
ProgressReport buildReport(const GameHistory& history);

// Adds the facts of the answers read to the report (its weeks give the ranges played).
void addFacts(ProgressReport& report, const FactTally& tally, int answersDamaged);

// The games of one operation in one week as they come: the row's sums, and how many games
// took each time per problem (for the median).
struct WeekTally {
  WeekRow row;
  std::map<double, long> perProblem;
};

// Builds the report one game at a time, as buildReport does from a whole history: memory
// grows with the weeks, the days played and the different times per problem, not with the
// games.
class ReportBuilder {
 public:
  void add(const GameRecord& game);
  ProgressReport finish(int damaged, bool lastLineCut);

 private:
  std::map<int, std::map<long, WeekTally>> weeks_;  // by operation, then by the Monday's day number
  ProgressReport report_;
};

// The report as terminal text; `unicode` draws the charts with block characters, else ASCII;
// `colour` colours the fact grid with terminal escapes. `place` names the record's directory.
std::string textReport(const ProgressReport& report, std::string_view place, bool unicode, bool colour = false);

// The report as one HTML page with inline SVG charts: no scripts, no external files.
std::string htmlReport(const ProgressReport& report, std::string_view place);
// Several reports on one page (one per child, by place), after the summary's HTML.
std::string htmlReports(std::string_view summary,
                        const std::vector<std::pair<const ProgressReport*, std::string>>& reports);

}  // namespace qz
