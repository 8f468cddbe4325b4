// SPDX-License-Identifier: GPL-3.0-or-later
// The activity menu over the lower main screen.
#include "screens/activity_menu.h"

#include <array>

#include "drill/activity_parameters.h"
#include "drill/game.h"
#include "drill/showall.h"
#include "toolkit/key_hints.h"
#include "toolkit/menu.h"
#include "toolkit/scheme.h"
#include "toolkit/window.h"

namespace qz {
namespace {

// The choice below counts these prompts from 1 in this order, so kShowAll, 1, is prompt A; B and C
// both run the drill game.
constexpr std::array<const char*, 3> kActivityPrompts = {
    " A - SHOW ALL PROBLEMS   ", " B - UNLIMITED PROBLEMS  ", " C - GO FOR THE PRIZE    "};
constexpr int kShowAll = 1;

}  // namespace

void activityMenu(Context& ctx) {
  Console& con = ctx.con;
  prepareLowerBackground(ctx);
  drawMenuHints(ctx);
  openWindow(ctx, 13, 24, 17, 52, ColourSlot::kBox2, FrameStyle::kDouble);
  for (int i = 0; i < static_cast<int>(kActivityPrompts.size()); ++i)
    addPrompt(ctx, 14 + i, 26, kActivityPrompts[i]);
  // ECHOICE is the variable that chooseHelpPage tests for, so F1 here shows the math selection
  // page even though the topic passed is the main menu's.
  const Binding echoice = bindState(ctx.state, "ECHOICE");
  const int chosen = choosePrompt(ctx, echoice, HelpTopic::kMainMenu);
  // Esc returns before the screen is cleared; the main loop's next pass redraws the main screen.
  if (con.lastKey() == keys::kEsc) return;

  prepareScreenBackground(ctx);
  con.setCursor(true);
  const ActivityParameters params = activityParameters(ctx.state);
  if (chosen == kShowAll)
    listAllProblems(ctx, params);
  else
    playDrillGame(ctx, params);
}

}  // namespace qz
