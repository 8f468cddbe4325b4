// SPDX-License-Identifier: GPL-3.0-or-later
// ETIME, SECS_GO, STIME, STRZ and MODULUS: the cases of each routine.
#include <gtest/gtest.h>

#include "console/console.h"
#include "drill/clock_strings.h"

namespace qz {
namespace {

// Seconds outside one day wrap into 00:00:00..23:59:59, and fractions are dropped. For example,
// -3600 gives 23:00:00, 90061 is one day plus 3661 and gives 01:01:01, and 45296.5 gives 12:34:56.
TEST(ClockStrings, StimeWrapsEachField) {
  struct Case {
    double seconds;
    const char* clock;
  };
  for (Case c : {Case{0, "00:00:00"}, {86399, "23:59:59"}, {86400, "00:00:00"}, {3661.7, "01:01:01"},
                 {-1, "23:59:59"}, {-3600, "23:00:00"}, {90061, "01:01:01"}, {45296.5, "12:34:56"}})
    EXPECT_EQ(clockString(c.seconds), c.clock) << c.seconds;
}

// The clock text is read by fixed position as hours, minutes, seconds. A bare "7" counts as 7
// hours (25200), and empty or letter text gives 0 rather than failing.
TEST(ClockStrings, SecsGoReadsFixedPositions) {
  struct Case {
    const char* clock;
    double seconds;
  };
  for (Case c : {Case{"23:59:59", 86399}, {"00:00:00", 0}, {"12:34:56", 45296}, {"09:05:30", 32730},
                 {"7", 25200}, {"", 0}, {"ab:cd:ef", 0}})
    EXPECT_EQ(secondsOfDay(c.clock), c.seconds) << c.clock;
}

// An end before the start counts forward over midnight, so the result is never negative. 23:59:50
// to 00:00:10 is 20 seconds, and one second back is 23:59:59.
TEST(ClockStrings, EtimeIsTheForwardDistanceWithinADay) {
  struct Case {
    const char* start;
    const char* end;
    const char* elapsed;
  };
  for (Case c : {Case{"08:00:00", "09:30:15", "01:30:15"}, {"23:59:50", "00:00:10", "00:00:20"},
                 {"10:00:00", "10:00:00", "00:00:00"}, {"10:00:01", "10:00:00", "23:59:59"},
                 {"00:00:00", "23:59:59", "23:59:59"}})
    EXPECT_EQ(elapsedTime(c.start, c.end), c.elapsed) << c.start << " -> " << c.end;
}

// The sign takes one of the width's places, so -5 at width 5 is "-0005" and -7 at width 2 is "-7".
// A number too wide gives asterisks, and the default width is ten.
TEST(ClockStrings, StrzPadsWithZerosAndPutsTheSignInFront) {
  EXPECT_EQ(zeroFilled(7, 2, 0), "07");
  EXPECT_EQ(zeroFilled(-5, 5), "-0005");
  EXPECT_EQ(zeroFilled(3.5, 5, 1), "003.5");
  EXPECT_EQ(zeroFilled(123, 2), "**");
  EXPECT_EQ(zeroFilled(42), "0000000042");  // standard width
  EXPECT_EQ(zeroFilled(-7, 2, 0), "-7");
}

// The result takes the divisor's sign, so -1 mod 24 is 23 and 5 mod -3 is -1. A zero divisor
// returns the dividend unchanged, so 10 mod 0 is 10.
TEST(ClockStrings, ModulusFollowsTheSignOfTheDivisor) {
  struct Case {
    double a, b, r;
  };
  for (Case c : {Case{-1, 24, 23}, {5, -3, -1}, {-7, -3, -1}, {7.5, 2, 1.5}, {10, 0, 10}, {24, 24, 0},
                 {-0.5, 60, 59.5}})
    EXPECT_DOUBLE_EQ(modulus(c.a, c.b), c.r) << c.a << " mod " << c.b;
}

}  // namespace
}  // namespace qz
