// SPDX-License-Identifier: GPL-3.0-or-later
// The facts of each operation: the facts in the ranges played (from HISTORY.CSV), their
// states (from ANSWERS.CSV), the share fluent week by week, the grid and the facts to work on.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "report/progress_report.h"

namespace qz {
namespace {

using Fact = std::pair<double, double>;  // row, column

using Ranges = PlayedRanges;

// The numbers a range draws from: from, from + 1, ... up to `to` (nothing when reversed).
std::vector<double> numbersOf(double from, double to) {
  std::vector<double> numbers;
  for (double n = from; n <= to && numbers.size() <= kWidestGrid; ++n) numbers.push_back(n);
  return numbers;
}

bool tooWide(const Ranges& r) {
  return !(std::isfinite(r.aFrom) && std::isfinite(r.bFrom)) || r.aTo - r.aFrom >= kWidestGrid ||
         r.bTo - r.bFrom >= kWidestGrid;
}

// The facts a game over these ranges can show; subtraction shows the larger number first.
void addFactsOf(int operation, const Ranges& r, std::set<Fact>& facts) {
  for (double a : numbersOf(r.aFrom, r.aTo))
    for (double b : numbersOf(r.bFrom, r.bTo)) {
      if (operation == 2 && a < b) std::swap(a, b);
      facts.insert({a, b});
    }
}

// The operation's facts over the ranges played, and how many of them each week had reached.
struct Universe {
  std::set<Fact> facts;
  std::map<long, long> sizeByWeek;  // facts in the ranges played up to each week
  bool tooWide = false;
};

Universe universeOf(const OperationRows& op) {
  Universe universe;
  std::set<Ranges> done;
  for (const WeekRow& week : op.weeks) {
    for (const Ranges& r : week.playedRanges) {
      if (!done.insert(r).second) continue;
      if (tooWide(r))
        universe.tooWide = true;
      else
        addFactsOf(op.operation, r, universe.facts);
    }
    universe.sizeByWeek[daysSinceEpoch(week.monday)] = static_cast<long>(universe.facts.size());
  }
  return universe;
}

std::optional<double> percentOf(long part, long whole) {
  if (whole <= 0) return std::nullopt;
  return std::min(100.0, 100.0 * static_cast<double>(part) / static_cast<double>(whole));
}

std::vector<FactToWorkOn> factsToWorkOn(int operation, const FactTally& tally) {
  std::vector<FactToWorkOn> list;
  for (auto it = tally.facts().lower_bound({operation, -INFINITY, -INFINITY});
       it != tally.facts().end() && it->first.operation == operation; ++it) {
    const FactState state = it->second.state();
    if (state == FactState::kSlow || state == FactState::kMissed)
      list.push_back({it->first, it->second.shown, it->second.wrong, it->second.recentMisses(),
                      it->second.medianSeconds()});
  }
  std::stable_sort(list.begin(), list.end(), [](const FactToWorkOn& x, const FactToWorkOn& y) {
    return std::tie(x.recentMisses, x.medianSeconds) > std::tie(y.recentMisses, y.medianSeconds);
  });
  if (list.size() > kMostFactsToWorkOn) list.resize(kMostFactsToWorkOn);
  return list;
}

FactState stateOf(const FactTally& tally, const FactKey& key) {
  const auto found = tally.facts().find(key);
  return found == tally.facts().end() ? FactState::kNotSeen : found->second.state();
}

void fillGrid(OperationFacts& facts, int operation, const std::set<Fact>& universe, const FactTally& tally) {
  std::set<double> rows, columns;
  for (const auto& [row, column] : universe) {
    rows.insert(row);
    columns.insert(column);
  }
  facts.rows.assign(rows.begin(), rows.end());
  facts.columns.assign(columns.begin(), columns.end());
  if (facts.rows.size() > kWidestGrid || facts.columns.size() > kWidestGrid) {
    facts.tooWide = true;  // several narrow ranges far apart
    facts.rows.clear();
    facts.columns.clear();
    return;
  }
  for (double row : facts.rows)
    for (double column : facts.columns)
      facts.grid.push_back(universe.count({row, column}) ? stateOf(tally, {operation, row, column})
                                                         : FactState::kNotSeen);
}

OperationFacts operationFacts(int operation, const Universe& universe, const FactTally& tally) {
  OperationFacts facts;
  facts.tooWide = universe.tooWide;
  if (universe.tooWide) {  // over the facts seen
    for (auto it = tally.facts().lower_bound({operation, -INFINITY, -INFINITY});
         it != tally.facts().end() && it->first.operation == operation; ++it)
      ++facts.byState[static_cast<std::size_t>(it->second.state())];
  } else {
    for (const auto& [row, column] : universe.facts)
      ++facts.byState[static_cast<std::size_t>(stateOf(tally, {operation, row, column}))];
    fillGrid(facts, operation, universe.facts, tally);
  }
  for (long n : facts.byState) facts.inRanges += n;
  facts.fluentShare = percentOf(facts.byState[static_cast<std::size_t>(FactState::kFluent)], facts.inRanges);
  facts.toWorkOn = factsToWorkOn(operation, tally);
  return facts;
}

}  // namespace

void addFacts(ProgressReport& report, const FactTally& tally, int answersDamaged) {
  report.answersFound = true;
  report.answersDamaged = answersDamaged;
  report.fluentSeconds = tally.fluentSeconds();
  for (OperationRows& op : report.operations) {
    const Universe universe = universeOf(op);
    op.facts = operationFacts(op.operation, universe, tally);
    if (universe.tooWide) continue;
    for (WeekRow& week : op.weeks) {
      const long key = daysSinceEpoch(week.monday);
      week.fluentShare = percentOf(tally.fluentAtEndOf(op.operation, key), asOf(universe.sizeByWeek, key));
    }
  }
}

}  // namespace qz
