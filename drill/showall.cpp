// SPDX-License-Identifier: GPL-3.0-or-later
// SHOWALL: steps through every problem of the show-all ranges, each with its answer.
#include "drill/showall.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "console/number_text.h"
#include "drill/activity_parameters.h"
#include "toolkit/key_hints.h"
#include "toolkit/interaction.h"
#include "toolkit/scheme.h"
#include "toolkit/window.h"

namespace qz {
namespace {

// One listed problem: the text up to " = " and the answer shown after it.
struct ListedProblem {
  std::string text;
  double answer = 0;
};

// The problem of the pair (a, b), or nothing when the operation skips the pair:
// subtraction below zero, or a zero divisor. Division lists a*b ÷ b = a.
std::optional<ListedProblem> listedProblem(Operation operation, double a, double b, const std::string& sign) {
  auto plain = [&](double result) {
    return ListedProblem{numberText(a) + " " + sign + " " + numberText(b) + " = ", result};
  };
  switch (operation) {
    case Operation::kSubtraction:
      if (a < b) return std::nullopt;
      return plain(a - b);
    case Operation::kMultiplication:
      return plain(a * b);
    case Operation::kDivision:
      if (b == 0) return std::nullopt;
      return ListedProblem{numberText(a * b) + " \xF6 " + numberText(b) + " = ", a};
    case Operation::kAddition:
      break;
  }
  return plain(a + b);
}

// Writes one problem over the last one, opens the small window and waits; false after Esc.
bool showProblem(Context& ctx, const ListedProblem& problem) {
  Console& con = ctx.con;
  useColour(ctx, ColourSlot::kBox4);
  con.writeText(10, 25, problem.text + std::string(6, ' '));
  con.writeText(10, 26 + static_cast<int>(problem.text.size()), numberText(problem.answer) + std::string(5, ' '));
  openWindow(ctx, 15, 25, 17, 53, ColourSlot::kBox2, FrameStyle::kSingle);
  con.writeText(16, 27, "Press any key to continue");
  return con.keyWait() != keys::kEsc;
}

// Whole numbers and their neighbours stay exact doubles up to here, so a step of 1 always
// moves on. A bound beyond it (only a hand-edited settings file holds one) is taken as this.
constexpr double kWidestBound = 1e15;

double countableBound(double bound) { return std::clamp(bound, -kWidestBound, kWidestBound); }

// Both loops, the second number outer; Esc leaves both at once. Pairs the operation skips
// are passed over without stepping through them one by one, so that every step either shows
// a problem and waits for a key or ends the listing.
void listAll(Context& ctx, const ActivityParameters& params) {
  const Operation operation = params.operation;
  const bool subtraction = operation == Operation::kSubtraction;
  const double aFrom = countableBound(params.aFrom);
  const double aTo = countableBound(params.aTo);
  const double bFrom = countableBound(params.bFrom);
  const double bTo = countableBound(params.bTo);
  if (!(aFrom <= aTo)) return;  // no first number: no pair at all
  for (double b = bFrom; b <= bTo; ++b) {
    if (operation == Operation::kDivision && b == 0) continue;  // every pair with a zero divisor is skipped
    if (subtraction && b > aTo) return;  // no first number reaches this or a later second one
    // Subtraction skips first numbers below b: start one step before the first that is not.
    const double aStart = subtraction && b > aFrom ? aFrom + std::max(0.0, std::ceil(b - aFrom) - 1) : aFrom;
    for (double a = aStart; a <= aTo; ++a) {
      std::optional<ListedProblem> problem = listedProblem(operation, a, b, params.sign);
      if (problem && !showProblem(ctx, *problem)) return;
    }
  }
}

}  // namespace

void listAllProblems(Context& ctx, const ActivityParameters& params, std::source_location from) {
  ProcGuard proc(ctx.calls, "SHOWALL", from);
  ColourKeeper colour(ctx.con);
  drawExitHint(ctx);
  openWindow(ctx, 8, 12, 18, 70, ColourSlot::kBox4, FrameStyle::kDouble);
  listAll(ctx, params);
}

}  // namespace qz
