// Operand generation: the clock-driven generators ARANDOMIZ and BRANDOMIZ and the draw of
// one problem's numbers by the rule of its operation.
#pragma once

#include "console/console.h"
#include "state/context.h"

namespace qz {

// The generator with scale k at clock reading s (seconds since midnight with hundredths):
// 0 for a span of 0, else a whole number from 1 to |span| carrying the sign of the span.
double clockRandom(double span, double seconds, double k);

// ARANDOMIZ (k = 100) and BRANDOMIZ (k = 200) at the console's time of day.
double firstNumberRandom(Console& con, double span);
double secondNumberRandom(Console& con, double span);

enum class Operation { kAddition = 1, kSubtraction = 2, kMultiplication = 3, kDivision = 4 };

// The activity parameters a draw reads: CHOICE and the A-RANGE and B-RANGE, inclusive.
struct DrawParameters {
  Operation operation = Operation::kAddition;
  double aFrom = 0, aTo = 0, bFrom = 0, bTo = 0;
};

// One problem: `first` op `second` is shown, `answer` is expected (NUMA, NUMB, NUMC).
// In division `first` is the dividend and the drawn first number is the answer.
struct Operands {
  double first = 0;
  double second = 0;
  double answer = 0;
  friend bool operator==(const Operands&, const Operands&) = default;
};

// Draws one problem. A division divisor of 0 is drawn again once the clock has moved on;
// a B-RANGE that can give no divisor but 0, or that still gives 0 after a second of
// redraws, is taken as the divisor 1.
Operands drawOperands(Console& con, const DrawParameters& params);

// The draw with CHOICE, TAFROM, TATO, TBFROM and TBTO of the program state.
Operands drawOperands(Context& ctx);

}  // namespace qz
