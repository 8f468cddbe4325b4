// SPDX-License-Identifier: GPL-3.0-or-later
// Fact by fact: each answer's showing and the state it leaves its fact in.
#include "report/fact_tally.h"

#include <algorithm>
#include <cmath>

#include "report/progress_report.h"

namespace qz {

long asOf(const std::map<long, long>& byWeek, long week) {
  auto it = byWeek.upper_bound(week);
  return it == byWeek.begin() ? 0 : std::prev(it)->second;
}

double FactFigures::medianSeconds() const {
  long count = 0;
  for (std::uint32_t n : tenths) count += n;
  // The middle one (of an even count, the mean of the two middle ones).
  const auto nth = [&](long index) {
    for (std::size_t tenth = 0; tenth < tenths.size(); ++tenth) {
      if (index < static_cast<long>(tenths[tenth])) return static_cast<double>(tenth);
      index -= tenths[tenth];
    }
    return 0.0;
  };
  if (count == 0) return 0;
  return (nth((count - 1) / 2) + nth(count / 2)) / 20.0;
}

long weekKey(const LocalTime& t) {
  const Day monday = mondayOf({t.year, t.month, t.day});
  return daysSinceEpoch(monday);
}

void FactTally::add(const AnswerRecord& answer) {
  FactFigures& fact = facts_[factOf(answer)];
  if (answer.verdict != Verdict::kRight) ++fact.wrong;
  if (answer.attempt != 1) return;  // a showing is decided by its first answer
  const bool wasFluent = fact.state() == FactState::kFluent;
  ++fact.shown;
  fact.add(showingOf(answer, fluentSeconds_));
  const auto tenth = static_cast<std::size_t>(std::min<long>(answer.milliseconds / 100, kSlowestTenth));
  if (fact.tenths.size() <= tenth) fact.tenths.resize(tenth + 1);
  ++fact.tenths[tenth];
  long& fluent = fluent_[answer.operation];
  fluent += (fact.state() == FactState::kFluent) - wasFluent;
  if (!(answer.started == lastStarted_)) {  // a game's answers share their week
    lastStarted_ = answer.started;
    lastWeek_ = weekKey(answer.started);
  }
  std::map<long, long>& weeks = fluentByWeek_[answer.operation];
  if (!weeks.empty() && weeks.rbegin()->first == lastWeek_)
    weeks.rbegin()->second = fluent;
  else
    weeks[lastWeek_] = fluent;
}

long FactTally::fluentAtEndOf(int operation, long week) const {
  const auto found = fluentByWeek_.find(operation);
  return found == fluentByWeek_.end() ? 0 : asOf(found->second, week);
}

}  // namespace qz
