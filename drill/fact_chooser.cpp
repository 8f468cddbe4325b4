// SPDX-License-Identifier: GPL-3.0-or-later
// Tricky facts in practice: the order in which facts are asked.
#include "drill/fact_chooser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <tuple>
#include <utility>

namespace qz {
namespace {

// Problems in between before a missed fact comes back: about 2, then 5, then 10.
constexpr std::array<long, 3> kGaps = {2, 5, 10};
// Facts missed or slow in earlier games are asked every this many problems.
constexpr long kTroubleEvery = 3;
constexpr double kWidestSpan = 100;  // facts of two-digit ranges and no more
constexpr double kClockScale = 100;  // the first generator's scale

bool listable(double from, double to) {
  return std::isfinite(from) && std::isfinite(to) && from == std::trunc(from) && to == std::trunc(to) &&
         from <= to && to - from < kWidestSpan;
}

// The key under which the answer record keeps the fact of this problem.
FactKey keyOf(Operation operation, const Operands& problem) {
  const bool division = operation == Operation::kDivision;
  return {static_cast<int>(operation), division ? problem.answer : problem.first, problem.second};
}

}  // namespace

std::optional<FactChooser> FactChooser::forActivity(const ActivityParameters& p,
                                                    const std::map<FactKey, RecentShowings>& earlier) {
  if (!listable(p.aFrom, p.aTo) || !listable(p.bFrom, p.bTo)) return std::nullopt;
  const bool division = p.operation == Operation::kDivision;
  std::vector<Fact> facts;
  std::set<FactKey> listed;
  for (double a = p.aFrom; a <= p.aTo; ++a)
    for (double b = p.bFrom; b <= p.bTo; ++b) {
      if (division && b == 0) continue;
      Fact fact{problemOf(p.operation, a, b)};
      const FactKey key = keyOf(p.operation, fact.problem);
      if (!listed.insert(key).second) continue;  // 3 - 5 is 5 - 3
      const auto found = earlier.find(key);
      if (found != earlier.end()) fact.earlier = found->second.state();
      facts.push_back(fact);
    }
  if (facts.empty()) return std::nullopt;
  return FactChooser(std::move(facts));
}

FactChooser::FactChooser(std::vector<Fact> facts) : facts_(std::move(facts)) {
  for (std::size_t i = 0; i < facts_.size(); ++i)
    if (facts_[i].earlier == FactState::kMissed || facts_[i].earlier == FactState::kSlow) troubles_.push_back(i);
  std::stable_sort(troubles_.begin(), troubles_.end(), [this](std::size_t x, std::size_t y) {
    return facts_[x].earlier == FactState::kMissed && facts_[y].earlier != FactState::kMissed;
  });
}

Operands FactChooser::next(long problem, double seconds) {
  std::optional<std::size_t> chosen = dueReview(problem);
  if (!chosen && problem % kTroubleEvery == 1) chosen = earlierTrouble();
  const std::size_t index = chosen ? *chosen : freshFact(seconds);
  last_ = index;
  lastProblem_ = problem;
  return facts_[index].problem;
}

// The fact due again that has waited longest past its turn, other than the one just asked.
// Facts on their first gap go first: each came due at a problem of its own, so a fresh miss
// always comes back after exactly two problems.
std::optional<std::size_t> FactChooser::dueReview(long problem) const {
  std::optional<std::size_t> due;
  const auto order = [](const Review& r) { return std::make_pair(r.step > 0, r.due); };
  for (const auto& [index, r] : reviews_)
    if (r.due <= problem && index != last_ && (!due || order(r) < order(reviews_.at(*due)))) due = index;
  return due;
}

// The worst fact of earlier games not yet asked in this one.
std::optional<std::size_t> FactChooser::earlierTrouble() {
  std::erase_if(troubles_, [this](std::size_t index) { return facts_[index].shown; });
  if (troubles_.empty()) return std::nullopt;
  return troubles_.front();
}

// 0: never seen; 1: not yet asked in this game and not fluent; 2: not yet asked in this
// game; 3: asked already.
int FactChooser::rank(std::size_t index) const {
  const Fact& fact = facts_[index];
  if (fact.shown) return 3;
  if (fact.earlier == FactState::kNotSeen) return 0;
  return fact.earlier == FactState::kFluent ? 2 : 1;
}

// A fact of the best rank, picked by the clock; never the one just asked while there are others.
std::size_t FactChooser::freshFact(double seconds) const {
  std::vector<std::size_t> best;
  int bestRank = 4;
  for (std::size_t i = 0; i < facts_.size(); ++i) {
    if (i == last_ && facts_.size() > 1) continue;
    const int r = rank(i);
    if (r < bestRank) {
      bestRank = r;
      best.clear();
    }
    if (r == bestRank) best.push_back(i);
  }
  const double pick = clockRandom(static_cast<double>(best.size()), seconds, kClockScale);
  return best[static_cast<std::size_t>(std::clamp(pick, 1.0, static_cast<double>(best.size()))) - 1];
}

void FactChooser::showed(Showing showing) {
  if (!last_) return;
  Fact& fact = facts_[*last_];
  fact.shown = true;
  if (showing == Showing::kMissed) ++fact.misses;
  if (showing == Showing::kSlow) ++fact.slow;
  review(*last_, showing);
}

// A miss puts the fact back after the first gap; while it is under review, a fast answer
// moves it a gap further and the second in a row takes it off, a slow one keeps its gap.
void FactChooser::review(std::size_t index, Showing showing) {
  const auto found = reviews_.find(index);
  if (showing == Showing::kMissed) {
    reviews_[index] = {lastProblem_ + kGaps[0] + 1, 0, 0};
    return;
  }
  if (found == reviews_.end()) return;
  Review& r = found->second;
  if (showing == Showing::kFast) {
    if (++r.fastInARow == 2) {
      reviews_.erase(found);
      return;
    }
    r.step = std::min<int>(r.step + 1, static_cast<int>(kGaps.size()) - 1);
  } else {
    r.fastInARow = 0;
  }
  r.due = lastProblem_ + kGaps[static_cast<std::size_t>(r.step)] + 1;
}

std::vector<Operands> FactChooser::factsToWorkOn() const {
  std::vector<std::size_t> tricky;
  for (std::size_t i = 0; i < facts_.size(); ++i)
    if (facts_[i].misses + facts_[i].slow > 0) tricky.push_back(i);
  const auto trouble = [this](std::size_t i) {
    return std::make_tuple(reviews_.count(i), facts_[i].misses, facts_[i].slow);
  };
  std::stable_sort(tricky.begin(), tricky.end(), [&](std::size_t x, std::size_t y) { return trouble(x) > trouble(y); });
  std::vector<Operands> work;
  for (std::size_t i = 0; i < tricky.size() && work.size() < 3; ++i) work.push_back(facts_[tricky[i]].problem);
  return work;
}

}  // namespace qz
