// SPDX-License-Identifier: GPL-3.0-or-later
// The main screen: menu of operations, winners board, exit question and exit sequence.
#include "screens/main_menu.h"

#include <array>
#include <string>

#include "screens/activity_menu.h"
#include "screens/utilities.h"
#include "screens/version.h"
#include "state/catalogue.h"
#include "toolkit/key_hints.h"
#include "toolkit/fields.h"
#include "toolkit/menu.h"
#include "toolkit/scheme.h"
#include "toolkit/window.h"

namespace qz {
namespace {

// The choice counts these prompts from 1: values 1 to 4 are the operations and lead to the
// activity menu, and 5 is utilities.
constexpr std::array<const char*, 5> kOperationPrompts = {
    " A - ADDITION          ", " B - SUBTRACTION       ", " C - MULTIPLICATION    ",
    " D - DIVISION          ", " U - UTILITIES         "};
constexpr int kUtilities = 5;

constexpr const char* kBoardHeading = "LAST 5 WINNERS    CATEGORY   PROBLEMS    TIME     RANGE     TIME USED ";
constexpr const char* kTitle = "<<< QUIZZLEWHIMSIES >>>";
// The title keeps bright cyan on red on a colour display, whatever the scheme.
constexpr const char* kTitleColour = "BG+/R";
constexpr const char* kExitQuestion = "ARE YOU SURE YOU WANT TO EXIT QUIZZLEWHIMSIES? (Y/N) [ ]";

void drawMenuWindow(Context& ctx) {
  Console& con = ctx.con;
  openWindow(ctx, 1, 25, 9, 51, ColourSlot::kBox1, FrameStyle::kDouble);
  con.box(3, 26, 3, 49, FrameStyle::kSingle);
  // Only a colour scheme gets the fixed title colour; monochrome draws the title in the box
  // colour.
  if (colourSet(ctx.state))
    con.setColour(kTitleColour);
  else
    useColour(ctx, ColourSlot::kBox1);
  con.writeText(2, 27, kTitle);
  // Switching back to the box colour after the title keeps the prompts out of the title colour.
  useColour(ctx, ColourSlot::kBox1);
  for (int i = 0; i < static_cast<int>(kOperationPrompts.size()); ++i)
    addPrompt(ctx, 4 + i, 27, kOperationPrompts[i]);
}

// The board prints each winner line exactly as stored.
void drawWinnersBoard(Context& ctx) {
  Console& con = ctx.con;
  openWindow(ctx, 12, 3, 20, 75, ColourSlot::kHelp, FrameStyle::kSingle);
  con.writeText(13, 5, kBoardHeading);
  con.box(14, 4, 14, 74, FrameStyle::kSingle);
  // Each entry names a state variable, and its text goes on its own row from row 15 down inside
  // the window that ends at row 20.
  for (int i = 0; i < static_cast<int>(kWinnersBoard.size()); ++i)
    con.writeText(15 + i, 5, ctx.state.text(kWinnersBoard[i]));
}

}  // namespace

void drawMainScreen(Context& ctx) {
  ctx.con.setCursor(false);
  prepareScreenBackground(ctx);
  drawMainMenuHints(ctx, kVersion);
  drawMenuWindow(ctx);
  drawWinnersBoard(ctx);
}

void mainMenuPass(Context& ctx) {
  drawMainScreen(ctx);
  useColour(ctx, ColourSlot::kBox1);
  const Binding choice = bindState(ctx.state, "CHOICE");
  const int chosen = choosePrompt(ctx, choice, HelpTopic::kMainMenu);
  // Esc is tested before the choice value, so whatever was highlighted is ignored.
  if (ctx.con.lastKey() == keys::kEsc) {
    exitQuestion(ctx);
  } else if (chosen >= 1 && chosen < kUtilities) {
    activityMenu(ctx);
  } else if (chosen == kUtilities) {
    ctx.con.setCursor(true);
    utilitiesMenu(ctx);
  }
}

void exitQuestion(Context& ctx) {
  Console& con = ctx.con;
  // Confirm is turned off only for this one-letter answer and turned back on once the field is
  // cleared.
  con.modes().confirm = false;
  prepareLowerBackground(ctx);
  drawHelpExitHints(ctx);
  // The answer starts as N. The validator accepts only Y or N, and anything but Y returns to the
  // main loop.
  std::string sure = "N";
  openWindow(ctx, 10, 10, 12, 69, ColourSlot::kBox4, FrameStyle::kSingle);
  con.writeText(11, 12, kExitQuestion);
  // The check captures sure by reference. This holds because runFields finishes and clearFields
  // removes the field before sure goes out of scope.
  addField(ctx, 11, 66, bindText("SURE", sure), "@A!", [&sure] { return sure == "Y" || sure == "N"; });
  runFields(ctx, HelpTopic::kMainMenu);
  clearFields(ctx);
  con.setCursor(false);
  con.modes().confirm = true;
  if (sure == "Y") exitSequence(ctx);
}

void exitSequence(Context& ctx) {
  Console& con = ctx.con;
  prepareScreenBackground(ctx);
  con.setCursor(true);
  useColour(ctx, ColourSlot::kNormal);
  con.clearScreen();
  // present pushes the cleared screen out before quit ends the program. First-run setup also ends
  // here when its choice is left with Esc.
  con.present();
  con.quit(0);
}

// This loop never returns; quit in exitSequence is its only way out.
void mainLoop(Context& ctx) {
  while (true) mainMenuPass(ctx);
}

}  // namespace qz
