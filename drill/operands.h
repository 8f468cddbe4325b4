// SPDX-License-Identifier: GPL-3.0-or-later
// Operand generation: the clock-driven generators ARANDOMIZ and BRANDOMIZ and the draw of
// one problem's numbers by the rule of its operation.
#pragma once

#include "console/console.h"
#include "drill/activity_parameters.h"

namespace qz {

// The generator with scale k at clock reading s (seconds since midnight with hundredths):
// 0 for a span of 0, else a whole number from 1 to |span| carrying the sign of the span.
double clockRandom(double span, double seconds, double k);

// ARANDOMIZ (k = 100) and BRANDOMIZ (k = 200) at the console's time of day.
double firstNumberRandom(Console& con, double span);
double secondNumberRandom(Console& con, double span);

// One problem: `first` op `second` is shown, `answer` is expected (NUMA, NUMB, NUMC).
// In division `first` is the dividend and the drawn first number is the answer.
struct Operands {
  double first = 0;
  double second = 0;
  double answer = 0;
  friend bool operator==(const Operands&, const Operands&) = default;
};

// The problem of the operation on two drawn numbers: subtraction puts the larger first,
// division shows the product of the two divided by the second.
Operands problemOf(Operation operation, double a, double b);

// Draws one problem. A division divisor of 0 is drawn again once the clock has moved on;
// a B-RANGE that can give no divisor but 0, or that still gives 0 after a second of
// redraws, is taken as the divisor 1.
// Reads the operation and the two ranges of the parameters.
Operands drawOperands(Console& con, const ActivityParameters& params);

}  // namespace qz
