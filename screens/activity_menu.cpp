// The activity menu over the lower main screen, and the copy of settings into T... parameters.
#include "screens/activity_menu.h"

#include <array>
#include <string>

#include "drill/game.h"
#include "drill/showall.h"
#include "state/catalogue.h"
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

// What each operation contributes to the parameters besides its settings: its word in the
// winners list (all eight characters) and its sign, in menu order.
struct OperationWords {
  const char* word;
  const char* sign;
};
constexpr std::array<OperationWords, 4> kOperations = {{
    {"ADDITION", "+"},
    {"SUBTRACT", "-"},
    {"MULTIPLY", "x"},
    {"DIVIDE  ", "\xF6"},
}};

void copyNumber(ProgramState& state, const char* parameter, const std::string& setting) {
  state.setNumber(parameter, state.number(setting));
}

void copyRanges(ProgramState& state, const char* code, int activity) {
  const auto [a, b] = kRangeLetters[activity - 1];
  copyNumber(state, "TAFROM", rangeSettingName(a, code, RangeEnd::kFrom));
  copyNumber(state, "TATO", rangeSettingName(a, code, RangeEnd::kTo));
  copyNumber(state, "TBFROM", rangeSettingName(b, code, RangeEnd::kFrom));
  copyNumber(state, "TBTO", rangeSettingName(b, code, RangeEnd::kTo));
}

void copyPrize(ProgramState& state, const char* code, const OperationWords& words) {
  copyNumber(state, "TPROB", prizeSettingName(code, "PROB"));
  copyNumber(state, "TMIN", prizeSettingName(code, "MIN"));
  state.setText("TPRIZ", state.text(prizeSettingName(code, "PRIZ")));
  state.setText("TFUNC", words.word);
}

bool inRange(double value, int last) { return value >= 1 && value <= last; }

}  // namespace

void copyActivityParameters(ProgramState& state) {
  const double choice = state.number("CHOICE");
  const double activity = state.number("ECHOICE");
  if (!inRange(choice, kOperations.size()) || !inRange(activity, kRangeLetters.size())) return;
  const int operation = static_cast<int>(choice) - 1;
  const char* code = kOperationCodes[operation];
  copyRanges(state, code, static_cast<int>(activity));
  if (activity == kPrize) copyPrize(state, code, kOperations[operation]);
  state.setText("TSIGN", kOperations[operation].sign);
}

void activityMenu(Context& ctx) {
  Console& con = ctx.con;
  prepareLowerBackground(ctx);
  drawMenuHints(ctx);
  openWindow(ctx, 13, 24, 17, 52, ColourSlot::kBox2, FrameStyle::kDouble);
  for (int i = 0; i < static_cast<int>(kActivityPrompts.size()); ++i)
    addPrompt(ctx, 14 + i, 26, kActivityPrompts[i]);
  const Binding echoice = bindState(ctx.state, "ECHOICE");
  const int chosen = choosePrompt(ctx, echoice);
  if (con.lastKey() == keys::kEsc) return;

  prepareScreenBackground(ctx);
  con.setCursor(true);
  copyActivityParameters(ctx.state);
  const ActivityParameters params = activityParameters(ctx.state);
  if (chosen == kShowAll)
    showall(ctx, params);
  else
    playDrillGame(ctx, params);
}

}  // namespace qz
