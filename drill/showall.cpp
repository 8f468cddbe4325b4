// SHOWALL: steps through every problem of the show-all ranges, each with its answer.
#include "drill/showall.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "console/number_text.h"
#include "toolkit/bars.h"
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
std::optional<ListedProblem> listedProblem(int choice, double a, double b, const std::string& sign) {
  auto plain = [&](double result) {
    return ListedProblem{numberText(a) + " " + sign + " " + numberText(b) + " = ", result};
  };
  switch (choice) {
    case 2:
      if (a < b) return std::nullopt;
      return plain(a - b);
    case 3:
      return plain(a * b);
    case 4:
      if (b == 0) return std::nullopt;
      return ListedProblem{numberText(a * b) + " \xF6 " + numberText(b) + " = ", a};
    default:
      return plain(a + b);
  }
}

// Writes one problem over the last one, opens the small window and waits; false after Esc.
bool showProblem(Context& ctx, const ListedProblem& problem) {
  Console& con = ctx.con;
  useColour(ctx, "C_4BOX");
  con.writeText(10, 25, problem.text + std::string(6, ' '));
  con.writeText(10, 26 + static_cast<int>(problem.text.size()), numberText(problem.answer) + std::string(5, ' '));
  openWindow(ctx, 15, 25, 17, 53, "C_2BOX", "SINGLE");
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
void listAll(Context& ctx) {
  const ProgramState& s = ctx.state;
  int choice = static_cast<int>(s.number("CHOICE"));
  std::string sign = s.text("TSIGN");
  const double aFrom = countableBound(s.number("TAFROM"));
  const double aTo = countableBound(s.number("TATO"));
  const double bFrom = countableBound(s.number("TBFROM"));
  const double bTo = countableBound(s.number("TBTO"));
  if (!(aFrom <= aTo)) return;  // no first number: no pair at all
  for (double b = bFrom; b <= bTo; ++b) {
    if (choice == 4 && b == 0) continue;  // every pair with a zero divisor is skipped
    if (choice == 2 && b > aTo) return;   // no first number reaches this or a later second one
    // Subtraction skips first numbers below b: start one step before the first that is not.
    const double aStart = choice == 2 && b > aFrom ? aFrom + std::max(0.0, std::ceil(b - aFrom) - 1) : aFrom;
    for (double a = aStart; a <= aTo; ++a) {
      std::optional<ListedProblem> problem = listedProblem(choice, a, b, sign);
      if (problem && !showProblem(ctx, *problem)) return;
    }
  }
}

}  // namespace

void showall(Context& ctx, std::source_location from) {
  ProcGuard proc(ctx.calls, "SHOWALL", from);
  std::string holdColour = ctx.con.colour();
  drawExitHint(ctx);
  openWindow(ctx, 8, 12, 18, 70, "C_4BOX", "DOUBLE");
  listAll(ctx);
  ctx.con.setColour(holdColour);
}

}  // namespace qz
