// SPDX-License-Identifier: GPL-3.0-or-later
// ARANDOMIZ, BRANDOMIZ and the operand draw: the worked example, the edges of the clock and
// the rule of each operation.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "drill/operands.h"
#include "support/scripted.h"

namespace qz {
namespace {

constexpr double kA = 100, kB = 200;

TEST(Generators, WorkedExampleAt123456_50) {
  test::TestRig rig;
  rig.clock.setTime(12, 34, 56.5);
  EXPECT_EQ(firstNumberRandom(rig.con, 10), 9);
  EXPECT_EQ(secondNumberRandom(rig.con, 10), 8);
  EXPECT_EQ(firstNumberRandom(rig.con, -10), -9);  // the sign of the span is carried over
  EXPECT_EQ(secondNumberRandom(rig.con, 0), 0);
}

TEST(Generators, MultiplesOfTheScaleGiveOne) {
  for (double k : {kA, kB})
    for (double s : {k, 3600.0, 7 * k, 86400.0 - k})
      for (double n : {1.0, 2.0, 12.0, 99.0}) EXPECT_EQ(clockRandom(n, s, k), 1) << s << " " << n << " " << k;
}

// Every hundredth of two stretches of the day, the first K seconds included: results stay in
// 1..n, n = 1 always gives 1, and the larger spans are all reached.
TEST(Generators, ResultsStayWithinOneToN) {
  for (double k : {kA, kB}) {
    for (double n : {1.0, 2.0, 7.0, 13.0}) {
      std::vector<bool> seen(static_cast<std::size_t>(n) + 1, false);
      for (double start : {0.0, 45000.0}) {
        for (int step = 0; step < 2 * static_cast<int>(k) * 100; ++step) {
          const double s = start + step / 100.0;
          const double r = clockRandom(n, s, k);
          ASSERT_GE(r, 1) << "s=" << s << " n=" << n << " k=" << k;
          ASSERT_LE(r, n) << "s=" << s << " n=" << n << " k=" << k;
          ASSERT_EQ(r, std::trunc(r));
          ASSERT_EQ(clockRandom(-n, s, k), -r);
          seen[static_cast<std::size_t>(r)] = true;
        }
      }
      for (int v = 1; v <= n; ++v) EXPECT_TRUE(seen[v]) << v << " never drawn for n=" << n << " k=" << k;
    }
  }
}

TEST(Generators, TheTwoScalesDifferAtOneReading) {
  int differ = 0;
  for (int i = 1; i <= 100; ++i) differ += clockRandom(12, 30000 + i * 1.37, kA) != clockRandom(12, 30000 + i * 1.37, kB);
  EXPECT_GT(differ, 50);
}

TEST(Generators, NonFiniteSpansGiveZero) {
  EXPECT_EQ(clockRandom(std::numeric_limits<double>::infinity(), 45296.5, kA), 0);
  EXPECT_EQ(clockRandom(std::nan(""), 45296.5, kA), 0);
}

TEST(OperandDraw, WorkedExampleShiftsIntoTheRanges) {
  test::TestRig rig;
  rig.clock.setTime(12, 34, 56.5);  // spans of 10 draw 9 and 8
  EXPECT_EQ(drawOperands(rig.con, test::activityRanges(Operation::kAddition, 1, 10, 11, 20)), (Operands{9, 18, 27}));
  EXPECT_EQ(drawOperands(rig.con, test::activityRanges(Operation::kMultiplication, 0, 9, 0, 9)), (Operands{8, 7, 56}));
  EXPECT_EQ(drawOperands(rig.con, test::activityRanges(Operation::kSubtraction, 0, 9, 0, 9)), (Operands{8, 7, 1}));
  EXPECT_EQ(drawOperands(rig.con, test::activityRanges(Operation::kSubtraction, 0, 9, 10, 19)), (Operands{17, 8, 9}));
  EXPECT_EQ(drawOperands(rig.con, test::activityRanges(Operation::kDivision, 1, 10, 1, 10)), (Operands{72, 8, 9}));
}

TEST(OperandDraw, AtAMultipleOfTheScaleEachOperandIsItsLowerBound) {
  test::TestRig rig;
  rig.clock.setTime(1, 0, 0);
  EXPECT_EQ(drawOperands(rig.con, test::activityRanges(Operation::kAddition, 3, 12, 5, 9)), (Operands{3, 5, 8}));
}

TEST(OperandDraw, EqualBoundsAndEmptySpans) {
  test::TestRig rig;
  rig.clock.setTime(12, 34, 56.5);
  EXPECT_EQ(drawOperands(rig.con, test::activityRanges(Operation::kDivision, 2, 2, 7, 7)), (Operands{14, 7, 2}));
  // An upper bound one below its lower bound gives the lower bound - 1.
  EXPECT_EQ(drawOperands(rig.con, test::activityRanges(Operation::kAddition, 5, 4, 3, 2)), (Operands{4, 2, 6}));
}

// Over many clock readings: subtraction never goes below zero, division always comes out even,
// and every operand stays in its range.
TEST(OperandDraw, OperationRulesHoldAtEveryReading) {
  test::TestRig rig;
  rig.clock.setTime(0, 0, 0);
  for (int i = 0; i < 3000; ++i) {
    rig.clock.advance(28.83);
    Operands sub = drawOperands(rig.con, test::activityRanges(Operation::kSubtraction, 1, 5, 3, 9));
    EXPECT_GE(sub.first, sub.second);
    EXPECT_EQ(sub.answer, sub.first - sub.second);
    EXPECT_GE(sub.answer, 0);
    EXPECT_GE(sub.second, 1);
    EXPECT_LE(sub.first, 9);

    Operands div = drawOperands(rig.con, test::activityRanges(Operation::kDivision, 0, 12, 0, 3));
    EXPECT_NE(div.second, 0);
    EXPECT_GE(div.second, 1);
    EXPECT_LE(div.second, 3);
    EXPECT_GE(div.answer, 0);
    EXPECT_LE(div.answer, 12);
    EXPECT_EQ(div.first, div.answer * div.second);
  }
}

TEST(OperandDraw, ZeroDivisorIsDrawnAgainOnceTheClockMoves) {
  test::TestRig rig;
  rig.clock.setTime(1, 0, 0);  // BRANDOMIZ gives 1, the divisor would be 0
  const double before = rig.clock.now;
  Operands div = drawOperands(rig.con, test::activityRanges(Operation::kDivision, 1, 12, 0, 3));
  EXPECT_GE(div.second, 1);
  EXPECT_GT(rig.clock.now, before);
  EXPECT_LT(rig.clock.now, before + 60);
}

TEST(OperandDraw, RangeThatGivesOnlyZeroDivisorsUsesOne) {
  test::TestRig rig;
  rig.clock.setTime(12, 34, 56.5);
  const double before = rig.clock.now;
  for (auto [from, to] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {2.0, 0.0}}) {
    Operands div = drawOperands(rig.con, test::activityRanges(Operation::kDivision, 1, 10, from, to));
    EXPECT_EQ(div, (Operands{9, 1, 9})) << from << ".." << to;
  }
  EXPECT_EQ(rig.clock.now, before);
}

// Ranges only a hand-edited settings file holds: every draw ends, within a second of clock
// steps, and a division never shows the divisor 0.
TEST(OperandDraw, AbsurdRangesEndEveryDrawWithinASecond) {
  const double ranges[][4] = {{0, 1e300, 0, 1e300},       {-1e300, 1e300, -1e300, 1e300},
                              {1e300, -1e300, 1e300, -1e300}, {-1e300, -1e300, -1e300, -1e300},
                              {1e17, 1e17 + 1, -1e17, 1e17},  {0, 12, 0, 0.001},
                              {0, 12, -0.001, 0},             {-1e300, 0, 0, 1e-300}};
  test::TestRig rig;
  for (const auto& r : ranges)
    for (Operation op : {Operation::kAddition, Operation::kSubtraction, Operation::kMultiplication,
                         Operation::kDivision})
      for (double seconds : {3600.0, 45296.5, 86399.99}) {
        rig.clock.now = seconds;
        Operands drawn = drawOperands(rig.con, test::activityRanges(op, r[0], r[1], r[2], r[3]));
        EXPECT_LE(rig.clock.now - seconds, 1.0 + 1e-6) << r[0] << ".." << r[1] << ", " << r[2] << ".." << r[3];
        if (op == Operation::kDivision) {
          EXPECT_NE(drawn.second, 0) << r[2] << ".." << r[3];
        }
      }
}

TEST(OperandDraw, ReadsTheActivityParametersFromTheSettings) {
  test::TestRig rig;
  rig.clock.setTime(12, 34, 56.5);
  rig.state.setNumber("CHOICE", 4);
  rig.state.setNumber("ECHOICE", 2);  // unlimited problems: the E and F ranges
  rig.state.setNumber("SV_EDIVFRO", 1);
  rig.state.setNumber("SV_EDIVTO", 10);
  rig.state.setText("SV_FDIVFRO", "1");  // a text where a number belongs reads as its number
  rig.state.setNumber("SV_FDIVTO", 10);
  EXPECT_EQ(drawOperands(rig.con, activityParameters(rig.state)), (Operands{72, 8, 9}));
}

}  // namespace
}  // namespace qz
