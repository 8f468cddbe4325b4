// SPDX-License-Identifier: GPL-3.0-or-later
// ARANDOMIZ, BRANDOMIZ and the operand draw of one drill problem.
#include "drill/operands.h"

#include <cmath>
#include <optional>
#include <utility>

namespace qz {
namespace {

constexpr double kScaleA = 100;
constexpr double kScaleB = 200;
// One hundredth of a second: the step of the clock the generators read.
constexpr double kClockStep = 0.01;
// The redraws of a zero divisor before the draw gives up: one second of clock steps. Only a
// hand-edited B-RANGE that gives 0 nearly always (such as 0 to 0.001) comes near it.
constexpr int kMostRedraws = 100;

// The fractional part taken downward, so that it lies in [0, 1) for negative numbers too.
double fraction(double x) { return x - std::floor(x); }

// Rounds to two decimals, halves away from zero (beyond 1e15 there are no decimals left).
double round2(double x) { return std::fabs(x) < 1e15 ? std::round(x * 100) / 100 : x; }

// The one result the generator can give for this span, or nothing when it can give several.
std::optional<double> singleResult(double span) {
  if (span == 0 || !std::isfinite(span)) return 0.0;
  if (std::fabs(span) <= 1) return span < 0 ? -1.0 : 1.0;
  return std::nullopt;
}

}  // namespace

// For a clock of K seconds or more every fraction below is of a number >= 0, where taking it
// downward is the same as cutting toward zero. Below K seconds the logarithm is negative and
// taking its fraction downward keeps the result in 1..n; at 0 seconds (log of 0) the
// fraction counts as 0, which gives 1 like every other multiple of K.
double clockRandom(double span, double seconds, double k) {
  if (span == 0 || !std::isfinite(span)) return 0;
  const double n = std::fabs(span);
  const double q = seconds / k;
  const double a = fraction(q) * k;
  double f = fraction(std::log(std::sqrt(q)));
  if (!std::isfinite(f)) f = 0;
  const double ttl = a * f * k;
  const double tts = n * fraction(ttl);
  const double t = std::trunc(round2(tts));
  const double result = t < n ? t + 1 : t;
  return span < 0 ? -result : result;
}

double firstNumberRandom(Console& con, double span) { return clockRandom(span, con.seconds(), kScaleA); }

double secondNumberRandom(Console& con, double span) { return clockRandom(span, con.seconds(), kScaleB); }

Operands problemOf(Operation operation, double a, double b) {
  switch (operation) {
    case Operation::kSubtraction:
      if (a < b) std::swap(a, b);
      return {a, b, a - b};
    case Operation::kMultiplication:
      return {a, b, a * b};
    case Operation::kDivision:
      return {a * b, b, a};
    case Operation::kAddition:
      break;
  }
  return {a, b, a + b};
}

Operands drawOperands(Console& con, const ActivityParameters& p) {
  const double aSpan = p.aTo + 1 - p.aFrom;
  const double bSpan = p.bTo + 1 - p.bFrom;
  const bool division = p.operation == Operation::kDivision;
  const std::optional<double> onlyB = singleResult(bSpan);
  const bool onlyZeroDivisor = division && onlyB && p.bFrom + *onlyB - 1 == 0;
  double a = 0, b = 0;
  for (int redraw = 0;; ++redraw) {
    a = p.aFrom + firstNumberRandom(con, aSpan) - 1;
    b = p.bFrom + secondNumberRandom(con, bSpan) - 1;
    if (!division || b != 0) break;
    if (onlyZeroDivisor || redraw == kMostRedraws) {
      b = 1;
      break;
    }
    con.clock().sleep(kClockStep);  // the same pair comes back until the clock moves on
  }
  return problemOf(p.operation, a, b);
}

}  // namespace qz
