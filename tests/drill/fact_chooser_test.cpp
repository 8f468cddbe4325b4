// SPDX-License-Identifier: GPL-3.0-or-later
// Tricky facts: missed facts come back on their gaps, earlier trouble is mixed in, unseen
// facts come before fluent ones, and every fact stays inside the activity's ranges.
#include "drill/fact_chooser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "support/scripted.h"

namespace qz {
namespace {

using Facts = std::map<FactKey, RecentShowings>;

// The clock of the scripted game at problem n: a few seconds on for every problem.
double clockAt(long problem) { return 45000.0 + 6.37 * static_cast<double>(problem); }

// Joins first, second and answer into one tuple, so facts compare as values and can be kept in a
// std::set.
auto tupleOf(const Operands& o) { return std::make_tuple(o.first, o.second, o.answer); }

// A game of the chooser where the child's first answer to each problem is given by `answer`.
struct ScriptedPractice {
  // The chooser under test, copied out of the optional that forActivity returns.
  FactChooser chooser;
  // The empty first entry makes asked[n] problem n counted from 1, and asked.size() the number of
  // the next problem.
  std::vector<Operands> asked{Operands{}};  // asked[n]: problem n, from 1
  template <typename Answer>
  void play(long problems, Answer&& answer) {
    // Numbering resumes at asked.size(), so a second play continues where the first stopped: after
    // play(3) asks problems 1 to 3, play(40) asks 4 to 43.
    for (long n = static_cast<long>(asked.size()); problems-- > 0; ++n) {
      // The chooser gets the problem number and the scripted clock at it. Each answer's showing is
      // reported before the next problem is chosen, as the chooser needs it to schedule returns.
      asked.push_back(chooser.next(n, clockAt(n)));
      chooser.showed(answer(n, asked.back()));
    }
  }
  // Returns the problem numbers, from `from` on, at which `fact` was asked, using Operands' ==.
  std::vector<long> timesAsked(const Operands& fact, long from) const {
    std::vector<long> when;
    for (long n = from; n < static_cast<long>(asked.size()); ++n)
      if (asked[static_cast<std::size_t>(n)] == fact) when.push_back(n);
    return when;
  }
};

// Builds a game for one operation and its ranges, with the earlier showings. EXPECT_TRUE records a
// failure when forActivity gives no chooser for these ranges.
ScriptedPractice practice(Operation op, double aFrom, double aTo, double bFrom, double bTo, const Facts& earlier = {}) {
  auto chooser = FactChooser::forActivity(test::activityRanges(op, aFrom, aTo, bFrom, bTo), earlier);
  EXPECT_TRUE(chooser.has_value());
  return {*chooser};
}

// Takes showings listed latest first and adds them oldest first, so the first one listed ends up
// as the most recent.
RecentShowings showings(std::initializer_list<Showing> latestFirst) {
  RecentShowings r;
  for (auto it = std::rbegin(latestFirst); it != std::rend(latestFirst); ++it) r.add(*it);
  return r;
}

// The fact missed at problem 3 returns at 6, with two problems between, then at 12, with five
// between. Both returns are fast, so it is not asked again through problem 43.
TEST(FactChooser, MissedFactComesBackAfterTwoThenFiveProblemsUntilFastTwiceInARow) {
  ScriptedPractice game = practice(Operation::kMultiplication, 0, 12, 0, 12);
  game.play(3, [](long n, const Operands&) { return n == 3 ? Showing::kMissed : Showing::kFast; });
  const Operands missed = game.asked[3];
  game.play(40, [&](long, const Operands&) { return Showing::kFast; });
  EXPECT_EQ(game.timesAsked(missed, 4), (std::vector<long>{6, 12}));  // then fluent: left alone
}

// At its first return the fact is missed or slow again. Either way it keeps the short gap and
// comes at 6, 9 and 12.
TEST(FactChooser, SlowOrMissedAgainKeepsTheFactComing) {
  struct Case {
    Showing atReturn;
    std::vector<long> returns;  // the first three after the miss at problem 3
  };
  for (const Case& c : {Case{Showing::kMissed, {6, 9, 12}}, Case{Showing::kSlow, {6, 9, 12}}}) {
    ScriptedPractice game = practice(Operation::kAddition, 1, 9, 1, 9);
    game.play(3, [](long n, const Operands&) { return n == 3 ? Showing::kMissed : Showing::kFast; });
    const Operands missed = game.asked[3];
    // Only the missed fact gets the case's showing; every other problem is answered fast.
    game.play(10, [&](long, const Operands& o) { return o == missed ? c.atReturn : Showing::kFast; });
    EXPECT_EQ(game.timesAsked(missed, 4), c.returns) << static_cast<int>(c.atReturn);
  }
}

TEST(FactChooser, AFastAnswerAfterASlowOneMovesTheFactToTheLongerGaps) {
  ScriptedPractice game = practice(Operation::kAddition, 1, 9, 1, 9);
  game.play(3, [](long n, const Operands&) { return n == 3 ? Showing::kMissed : Showing::kFast; });
  const Operands missed = game.asked[3];
  int returns = 0;
  // back at 6 (slow), 9 (fast, then 5 between), 15 (slow, the gap stays), 21 (fast), 32 (fast: done)
  game.play(45, [&](long, const Operands& o) {
    if (!(o == missed)) return Showing::kFast;
    // returns counts the fact's showings: the first and third are slow, and the second, fourth and
    // fifth are fast. This gives the pattern traced in the comment above.
    return ++returns % 2 == 1 && returns < 4 ? Showing::kSlow : Showing::kFast;
  });
  EXPECT_EQ(game.timesAsked(missed, 4), (std::vector<long>{6, 9, 15, 21, 32}));
}

// Earlier showings are keyed by {operation, a, b}. The key starting with 1 belongs to another
// operation and must be ignored. Among the multiplication facts, the latest-missed 6x7 is asked
// first and the twice-slow 7x8 at problem 4. The twice-fast 9x9 does not come at all within twelve
// problems.
TEST(FactChooser, EarlierMissedAndSlowFactsComeEveryThirdProblemWorstFirst) {
  const Facts earlier = {{{3, 7, 8}, showings({Showing::kSlow, Showing::kSlow})},
                         {{3, 6, 7}, showings({Showing::kMissed, Showing::kFast})},
                         {{3, 9, 9}, showings({Showing::kFast, Showing::kFast})},
                         {{1, 2, 2}, showings({Showing::kMissed})}};  // another operation
  ScriptedPractice game = practice(Operation::kMultiplication, 2, 9, 2, 9, earlier);
  game.play(12, [](long, const Operands&) { return Showing::kFast; });
  EXPECT_EQ(tupleOf(game.asked[1]), std::make_tuple(6.0, 7.0, 42.0));
  EXPECT_EQ(tupleOf(game.asked[4]), std::make_tuple(7.0, 8.0, 56.0));
  // Apart from the expected problem 4, none of the three earlier multiplication facts comes back
  // in problems 2 to 12.
  for (long n = 2; n <= 12; ++n) {
    if (n == 4) continue;
    EXPECT_NE(tupleOf(game.asked[static_cast<std::size_t>(n)]), std::make_tuple(6.0, 7.0, 42.0)) << n;
    EXPECT_NE(tupleOf(game.asked[static_cast<std::size_t>(n)]), std::make_tuple(7.0, 8.0, 56.0)) << n;
    EXPECT_NE(tupleOf(game.asked[static_cast<std::size_t>(n)]), std::make_tuple(9.0, 9.0, 81.0)) << n;
  }
}

// Every addition fact of 1..5 except the five with sum 6 was fast twice before. So problems 1 to 5
// must be the five unseen facts, and 25 problems then cover all 25 facts once each.
TEST(FactChooser, UnseenFactsComeBeforeFluentOnesAndEveryFactComesInTurn) {
  Facts earlier;
  for (double a = 1; a <= 5; ++a)
    for (double b = 1; b <= 5; ++b)
      if (a + b != 6) earlier[{1, a, b}] = showings({Showing::kFast, Showing::kFast});
  ScriptedPractice game = practice(Operation::kAddition, 1, 5, 1, 5, earlier);
  game.play(25, [](long, const Operands&) { return Showing::kFast; });
  std::set<std::tuple<double, double, double>> seen;
  for (long n = 1; n <= 5; ++n) EXPECT_EQ(game.asked[static_cast<std::size_t>(n)].answer, 6) << n;
  for (long n = 1; n <= 25; ++n) seen.insert(tupleOf(game.asked[static_cast<std::size_t>(n)]));
  EXPECT_EQ(seen.size(), 25u);  // no fact twice before all have come
}

// Each case runs 300 problems, with a miss at every seventh, and checks every problem's arithmetic
// and ranges. `facts` is how many distinct facts the ranges allow. Addition 0..12 by 0..12 gives
// 13 x 13 = 169. Division with quotients 0..12 and divisors 0..3 gives 13 x 3 = 39, since a zero
// divisor never comes.
TEST(FactChooser, EveryProblemKeepsTheRangesAndTheRulesOfItsOperation) {
  struct Case {
    Operation op;
    double aFrom, aTo, bFrom, bTo;
    std::size_t facts;
  };
  for (const Case& c : {Case{Operation::kAddition, 0, 12, 0, 12, 169}, Case{Operation::kSubtraction, 1, 5, 3, 9, 32},
                        Case{Operation::kMultiplication, 2, 2, 7, 7, 1}, Case{Operation::kDivision, 0, 12, 0, 3, 39},
                        Case{Operation::kDivision, 2, 2, 7, 7, 1}}) {
    ScriptedPractice game = practice(c.op, c.aFrom, c.aTo, c.bFrom, c.bTo);
    // Missing every seventh problem makes the chooser bring facts back, so returned facts are
    // checked against the ranges too, not only fresh ones.
    game.play(300, [](long n, const Operands&) { return n % 7 == 0 ? Showing::kMissed : Showing::kFast; });
    std::set<std::tuple<double, double, double>> seen;
    for (std::size_t n = 1; n < game.asked.size(); ++n) {
      const Operands& o = game.asked[n];
      seen.insert(tupleOf(o));
      switch (c.op) {
        case Operation::kAddition: EXPECT_EQ(o.answer, o.first + o.second); break;
        case Operation::kSubtraction:
          EXPECT_EQ(o.answer, o.first - o.second);
          EXPECT_GE(o.answer, 0);
          break;
        case Operation::kMultiplication: EXPECT_EQ(o.answer, o.first * o.second); break;
        case Operation::kDivision:
          EXPECT_NE(o.second, 0);
          EXPECT_EQ(o.first, o.answer * o.second);  // a whole answer
          break;
      }
      // For division the ranges hold the quotient and the divisor. For subtraction the pair's
      // larger and smaller numbers may fit the two ranges either way round, so both orders are
      // accepted.
      const bool division = c.op == Operation::kDivision;
      const double a = division ? o.answer : std::max(o.first, o.second);
      const double b = division ? o.second : std::min(o.first, o.second);
      if (c.op != Operation::kSubtraction) {
        EXPECT_TRUE((division ? o.answer : o.first) >= c.aFrom && (division ? o.answer : o.first) <= c.aTo);
        EXPECT_TRUE(o.second >= c.bFrom && o.second <= c.bTo);
      } else {
        EXPECT_TRUE((a >= c.aFrom && a <= c.aTo && b >= c.bFrom && b <= c.bTo) ||
                    (b >= c.aFrom && b <= c.aTo && a >= c.bFrom && a <= c.bTo));
      }
    }
    // The distinct facts seen over 300 problems must be exactly the facts the ranges allow: every
    // one comes, and none outside them.
    EXPECT_EQ(seen.size(), c.facts) << static_cast<int>(c.op) << " " << c.aFrom << "-" << c.aTo;
  }
}

// forActivity gives no chooser for a reversed range, a fractional bound, a range too wide to list,
// a divisor range holding only zero, or a NaN bound. Such activities are left to the blind draw.
TEST(FactChooser, RangesThatCannotBeListedLeaveTheBlindDraw) {
  struct Case {
    Operation op;
    double aFrom, aTo, bFrom, bTo;
  };
  for (const Case& c : {Case{Operation::kAddition, 5, 1, 1, 9}, Case{Operation::kAddition, 0.5, 9, 1, 9},
                        Case{Operation::kMultiplication, 0, 1e9, 1, 9}, Case{Operation::kDivision, 1, 9, 0, 0},
                        Case{Operation::kSubtraction, 1, 9, NAN, 9}})
    EXPECT_FALSE(FactChooser::forActivity(test::activityRanges(c.op, c.aFrom, c.aTo, c.bFrom, c.bTo), {}))
        << c.aFrom << " " << c.aTo << " " << c.bFrom << " " << c.bTo;
}

// The script makes problem 2 slow, 3 and 4 missed, 5 slow and the rest fast. Problem 6 is the fact
// of 3 again, answered fast, which keeps it under review. The list is then the two missed facts in
// either order, then one of the two slow ones, three in all.
TEST(FactChooser, FactsToWorkOnAreThoseStillMissedThenTheMostMissedThenSlowAtMostThree) {
  ScriptedPractice game = practice(Operation::kAddition, 1, 9, 1, 9);
  // A new chooser has seen nothing, so it has nothing to work on.
  EXPECT_TRUE(game.chooser.factsToWorkOn().empty());
  std::map<long, Showing> script = {{2, Showing::kSlow}, {3, Showing::kMissed}, {4, Showing::kMissed},
                                    {5, Showing::kSlow}};
  // count is checked first so that operator[] never inserts an entry for an unscripted problem.
  game.play(5, [&](long n, const Operands&) { return script.count(n) ? script[n] : Showing::kFast; });
  // problem 6 is the fact missed at 3 (due first), answered fast: it stays under review
  game.play(1, [](long, const Operands&) { return Showing::kFast; });
  ASSERT_EQ(game.asked[6], game.asked[3]);
  const std::vector<Operands> work = game.chooser.factsToWorkOn();
  ASSERT_EQ(work.size(), 3u);
  EXPECT_TRUE((work[0] == game.asked[3] && work[1] == game.asked[4]) ||
              (work[0] == game.asked[4] && work[1] == game.asked[3]));  // both still under review
  EXPECT_TRUE(work[2] == game.asked[2] || work[2] == game.asked[5]);
}

}  // namespace
}  // namespace qz
