// The activity menu over the lower main screen, and the copy of settings into T... parameters.
#include "screens/activity_menu.h"

#include <array>
#include <string>

#include "drill/game.h"
#include "drill/showall.h"
#include "toolkit/bars.h"
#include "toolkit/menu.h"
#include "toolkit/scheme.h"
#include "toolkit/window.h"

namespace qz {
namespace {

constexpr std::array<const char*, 3> kActivityPrompts = {
    " A - SHOW ALL PROBLEMS   ", " B - UNLIMITED PROBLEMS  ", " C - GO FOR THE PRIZE    "};
constexpr int kShowAll = 1;
constexpr int kPrize = 3;

// What each operation contributes to the parameters: the name part of its settings,
// its word in the winners list (all eight characters) and its sign.
struct Operation {
  const char* code;
  const char* word;
  const char* sign;
};
constexpr std::array<Operation, 4> kOperations = {{
    {"ADD", "ADDITION", "+"},
    {"SUB", "SUBTRACT", "-"},
    {"MUL", "MULTIPLY", "x"},
    {"DIV", "DIVIDE  ", "\xF6"},
}};

// The range letters of the A-RANGE and the B-RANGE, by activity 1-3.
constexpr std::array<std::array<char, 2>, 3> kRangeLetters = {{{'C', 'D'}, {'E', 'F'}, {'A', 'B'}}};

void copyNumber(ProgramState& state, const char* parameter, const std::string& setting) {
  state.setNumber(parameter, state.number(setting));
}

void copyRanges(ProgramState& state, const Operation& op, int activity) {
  const auto [a, b] = kRangeLetters[activity - 1];
  const std::string code = op.code;
  copyNumber(state, "TAFROM", std::string("SV_") + a + code + "FRO");
  copyNumber(state, "TATO", std::string("SV_") + a + code + "TO");
  copyNumber(state, "TBFROM", std::string("SV_") + b + code + "FRO");
  copyNumber(state, "TBTO", std::string("SV_") + b + code + "TO");
}

void copyPrize(ProgramState& state, const Operation& op) {
  const std::string prefix = std::string("SV_") + op.code;
  copyNumber(state, "TPROB", prefix + "PROB");
  copyNumber(state, "TMIN", prefix + "MIN");
  state.setText("TPRIZ", state.text(prefix + "PRIZ"));
  state.setText("TFUNC", op.word);
}

bool inRange(double value, int last) { return value >= 1 && value <= last; }

}  // namespace

void copyActivityParameters(ProgramState& state) {
  const double choice = state.number("CHOICE");
  const double activity = state.number("ECHOICE");
  if (!inRange(choice, kOperations.size()) || !inRange(activity, kRangeLetters.size())) return;
  const Operation& op = kOperations[static_cast<int>(choice) - 1];
  copyRanges(state, op, static_cast<int>(activity));
  if (activity == kPrize) copyPrize(state, op);
  state.setText("TSIGN", op.sign);
}

void activityMenu(Context& ctx) {
  Console& con = ctx.con;
  prepareLowerBackground(ctx);
  drawMenuHints(ctx);
  openWindow(ctx, 13, 24, 17, 52, "C_2BOX", "DOUBLE");
  for (int i = 0; i < static_cast<int>(kActivityPrompts.size()); ++i)
    addPrompt(con, 14 + i, 26, kActivityPrompts[i]);
  const Binding echoice = bindState(ctx.state, "ECHOICE");
  const int chosen = choosePrompt(con, ctx.calls, echoice);
  if (con.lastKey() == keys::kEsc) return;

  prepareScreenBackground(ctx);
  con.setCursor(true);
  copyActivityParameters(ctx.state);
  if (chosen == kShowAll)
    showall(ctx);
  else
    playDrillGame(ctx);
}

}  // namespace qz
