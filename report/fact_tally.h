// SPDX-License-Identifier: GPL-3.0-or-later
// Fact by fact: the answers of ANSWERS.CSV gathered into each fact's showings, so that the
// report can tell which facts are fluent, slow or missed. Memory grows with the facts seen,
// never with the answers read.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "state/fact_judgement.h"

namespace qz {

struct FactFigures : RecentShowings {
  long shown = 0;                     // showings: problems of this fact
  long wrong = 0;                     // wrong answers given to it
  std::vector<std::uint32_t> tenths;  // first answers by their time in tenths of a second
                                      // (kSlowestTenth for that and slower), grown as needed
  double medianSeconds() const;
};

inline constexpr std::size_t kSlowestTenth = 999;  // 99.9 s

// The value of a week-keyed map at the end of `week`: its last entry up to that week, or 0.
long asOf(const std::map<long, long>& byWeek, long week);

// Week key: days since 1970-01-01 of the week's Monday.
long weekKey(const LocalTime& t);

class FactTally {
 public:
  explicit FactTally(double fluentSeconds = kFluentSeconds) : fluentSeconds_(fluentSeconds) {}
  // Takes one answer, in the order they were given.
  void add(const AnswerRecord& answer);
  double fluentSeconds() const { return fluentSeconds_; }
  const std::map<FactKey, FactFigures>& facts() const { return facts_; }
  // The operation's fluent facts at the end of the week (0 before its first answer).
  long fluentAtEndOf(int operation, long week) const;

 private:
  double fluentSeconds_;
  std::map<FactKey, FactFigures> facts_;
  std::map<int, long> fluent_;                         // operation -> fluent facts now
  std::map<int, std::map<long, long>> fluentByWeek_;   // operation -> week -> fluent facts
  LocalTime lastStarted_{};                             // the last answer's game and its week
  long lastWeek_ = weekKey(lastStarted_);
};

}  // namespace qz
