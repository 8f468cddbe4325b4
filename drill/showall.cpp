// SHOWALL: steps through every problem of the show-all ranges, each with its answer.
#include "drill/showall.h"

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

// Both loops, the second number outer; Esc leaves both at once.
void listAll(Context& ctx) {
  const ProgramState& s = ctx.state;
  int choice = static_cast<int>(s.number("CHOICE"));
  std::string sign = s.text("TSIGN");
  for (double b = s.number("TBFROM"); b <= s.number("TBTO"); ++b) {
    for (double a = s.number("TAFROM"); a <= s.number("TATO"); ++a) {
      std::optional<ListedProblem> problem = listedProblem(choice, a, b, sign);
      if (problem && !showProblem(ctx, *problem)) return;
    }
  }
}

}  // namespace

void showall(Context& ctx, std::source_location from) {
  ProcGuard proc(ctx.calls, "SHOWALL", from);
  std::string holdColour = ctx.con.colour();
  assist7(ctx);
  openWindow(ctx, 8, 12, 18, 70, "C_4BOX", "DOUBLE");
  listAll(ctx);
  ctx.con.setColour(holdColour);
}

}  // namespace qz
