// SPDX-License-Identifier: GPL-3.0-or-later
// How a fact stands, from the first answers of its showings.
#include "state/fact_judgement.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace qz {

// In division the key takes the answer as its row and keeps the second number as its column. For
// example, the division 12 ÷ 3 answered 4 gives {4, 4, 3}, so it shares its row and column with 4
// × 3.
FactKey factOf(const AnswerRecord& answer) {
  const bool division = answer.operation == 4;
  return {answer.operation, division ? answer.answer : answer.first, answer.second};
}

Showing showingOf(const AnswerRecord& firstAnswer, double fluentSeconds) {
  if (firstAnswer.verdict != Verdict::kRight) return Showing::kMissed;
  // A wrong first answer is missed however quick it was. The threshold is rounded to whole
  // milliseconds, and reaching it exactly still counts as fast: at 3 seconds, 3000 ms is fast and
  // 3001 ms is slow.
  return firstAnswer.milliseconds <= std::lround(fluentSeconds * 1000) ? Showing::kFast : Showing::kSlow;
}

void RecentShowings::add(Showing showing) {
  // Shifts the latest-first window one place right, so the oldest of three showings falls off the
  // end before the new one takes slot 0.
  std::copy_backward(recent.begin(), recent.end() - 1, recent.end());
  recent[0] = showing;
  recentCount = std::min(recentCount + 1, 3);
}

FactState RecentShowings::state() const {
  if (recentCount == 0) return FactState::kNotSeen;
  // Only the first `recentCount` slots are counted. Unfilled slots are value-initialised to kFast,
  // the first enumerator, and would otherwise count as fast.
  const int fast = static_cast<int>(std::count(recent.begin(), recent.begin() + recentCount, Showing::kFast));
  // With one showing, one fast showing is fluent; with two, both must be fast; with three, any
  // two. For example, [fast, missed, fast] is fluent although one was missed.
  if (fast >= std::min(2, recentCount)) return FactState::kFluent;
  return recentMisses() > 0 ? FactState::kMissed : FactState::kSlow;
}

int RecentShowings::recentMisses() const {
  return static_cast<int>(std::count(recent.begin(), recent.begin() + recentCount, Showing::kMissed));
}

std::map<FactKey, RecentShowings> recordedShowings(Context& ctx, int operation, double fluentSeconds) {
  // Decades of answers; a larger record is not read, and practice starts without its facts.
  constexpr std::size_t kLargestRecordRead = std::size_t{64} << 20;
  std::map<FactKey, RecentShowings> facts;
  const auto path = findFileNoCase(ctx.files, kAnswersFileName);
  std::string bytes;
  // A missing file and a failed or oversized read both give an empty map rather than a failure.
  if (!path || ctx.files.read(*path, bytes, kLargestRecordRead) != 0) return facts;
  AnswerReader reader;
  reader.feed(bytes, [&](const AnswerRecord& answer) {
    // Answers arrive in file order, so each fact's `recent` ends up holding its latest showings
    // first. Retries (attempt above 1) never open a showing.
    if (answer.operation == operation && answer.attempt == 1)
      facts[factOf(answer)].add(showingOf(answer, fluentSeconds));
  });
  return facts;
}

}  // namespace qz
