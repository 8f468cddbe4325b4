// SPDX-License-Identifier: GPL-3.0-or-later
// How a fact stands: the showings of a fact judged by their first answers, shared by the
// report and by the practice game that brings tricky facts back.
#pragma once

#include <array>
#include <compare>
#include <map>

#include "state/answer_record.h"

namespace qz {

// The time within which a right first answer counts as fluent, unless the report is told otherwise.
inline constexpr double kFluentSeconds = 3;

// A fact: the operation and its two numbers; in division the quotient and the divisor, so
// that a fact of division sits where its multiplication does.
struct FactKey {
  int operation = 1;
  double row = 0;     // the first number (in division the quotient)
  double column = 0;  // the second number
  friend auto operator<=>(const FactKey&, const FactKey&) = default;
};

enum class FactState { kNotSeen, kFluent, kSlow, kMissed };
// How one showing of a fact went, by its first answer.
enum class Showing { kFast, kSlow, kMissed };

// The fact an answer was given to.
FactKey factOf(const AnswerRecord& answer);

// How the showing an answer opened went: missed, right within `fluentSeconds`, or slow.
// Only an answer given at the first try opens a showing.
Showing showingOf(const AnswerRecord& firstAnswer, double fluentSeconds);

// The last three showings of a fact.
struct RecentShowings {
  std::array<Showing, 3> recent{};  // the latest first
  int recentCount = 0;              // how many of `recent` there are (up to 3)
  void add(Showing showing);
  // Fluent: right at the first try within the threshold in 2 of the last 3 showings (in the
  // one showing, when there was only one); else missed when one of them was missed; else slow.
  FactState state() const;
  int recentMisses() const;
};

// The showings of each fact of the operation in ANSWERS.CSV in the current directory
// (none when there is no such file or it cannot be read).
std::map<FactKey, RecentShowings> recordedShowings(Context& ctx, int operation, double fluentSeconds);

}  // namespace qz
