// SPDX-License-Identifier: GPL-3.0-or-later
// COPYSCRN and CREABASE: the one-time initialisation when no settings file exists.
#include "screens/first_run.h"

#include <array>
#include <string>

#include "screens/main_menu.h"
#include "state/catalogue.h"
#include "state/settings_file.h"
#include "toolkit/key_hints.h"
#include "toolkit/fields.h"
#include "toolkit/scheme.h"
#include "toolkit/window.h"

namespace qz {
namespace {

// One window of a sample panel: its rectangle at the left panel, colour field and text.
struct SampleWindow {
  int top, bottom;
  ColourSlot colourField;
  std::array<const char*, 6> lines;
};

constexpr int kLeftPanel = 4;
constexpr int kRightPanel = 44;
constexpr int kPanelWidth = 27;

constexpr std::array<SampleWindow, 2> kSampleWindows = {{
    {1, 8, ColourSlot::kBox4,
     {"I have detected a color", "video card.  However,", "for most laptops and", "some monitors, the",
      "program may be easier", "to read in monochrome."}},
    {10, 17, ColourSlot::kBox1,
     {"Please select the side", "that is the easiest", "to read.  The right   ", "side is generally the",
      "easiest to read if you", "are using a laptop."}},
}};

// Three windows drawn in the colour fields now in force, with the key that picks the side.
void drawSamplePanel(Context& ctx, int left, char sideKey) {
  Console& con = ctx.con;
  for (const SampleWindow& w : kSampleWindows) {
    openWindow(ctx, w.top, left, w.bottom, left + kPanelWidth, w.colourField, FrameStyle::kSingle);
    for (int i = 0; i < static_cast<int>(w.lines.size()); ++i) con.writeText(w.top + 1 + i, left + 2, w.lines[i]);
  }
  openWindow(ctx, 19, left, 21, left + kPanelWidth, ColourSlot::kBox2, FrameStyle::kSingle);
  con.writeText(20, left + 2, std::string("Press \"") + sideKey + "\" for this side");
}

// A one-letter question: a field of one upper-case letter that accepts only `allowed`.
void askLetter(Context& ctx, int row, int col, Binding variable, std::string allowed) {
  Binding checked = variable;
  addField(ctx, row, col, std::move(variable), "@A!", [checked, allowed] {
    const std::string answer = checked.getText();
    return answer.size() == 1 && allowed.find(answer[0]) != std::string::npos;
  });
  runFields(ctx);
  clearFields(ctx);
}

// The display-type choice; false when the user left it with Esc.
bool chooseDisplayType(Context& ctx) {
  Console& con = ctx.con;
  con.modes().confirm = false;
  useColour(ctx, ColourSlot::kNormal);
  con.clearScreen();
  drawSamplePanel(ctx, kLeftPanel, 'L');
  assignScheme(ctx.state, false, true);
  drawSamplePanel(ctx, kRightPanel, 'R');

  std::string tempbox = " ";
  useColour(ctx, ColourSlot::kBox2);
  con.writeText(23, 38, "[ ]");
  askLetter(ctx, 23, 39, bindText("TEMPBOX", tempbox), "LR");
  if (con.lastKey() == keys::kEsc) return false;

  const bool colour = tempbox != "R";
  ctx.state.setText("SV_MONO", colour ? "N" : "Y");
  if (colour) assignScheme(ctx.state, true);
  prepareScreenBackground(ctx);
  return true;
}

void askPrinter(Context& ctx) {
  Console& con = ctx.con;
  prepareScreenBackground(ctx);
  drawHelpExitHints(ctx);
  openWindow(ctx, 3, 15, 5, 61, ColourSlot::kBox4, FrameStyle::kDouble);
  ctx.state.setText("SV_PRINT", "Y");
  con.setCursor(true);
  con.modes().confirm = false;
  con.writeText(4, 17, "DO YOU HAVE A PRINTER CONNECTED (Y/N)? [ ]");
  askLetter(ctx, 4, 57, bindState(ctx.state, "SV_PRINT"), "YN");
  con.modes().confirm = true;
}

constexpr std::array<const char*, 6> kHintLines = {
    "                  HELPFUL HINT",
    "                 **************",
    "Prior to experimenting with the menu options, it",
    "is a good idea to select UTILITIES from the main",
    "menu and then review the APPLICATION USAGE/SUPPORT",
    "screens."};
constexpr std::array<int, 6> kHintRows = {7, 8, 10, 11, 12, 13};

void showHint(Context& ctx) {
  Console& con = ctx.con;
  prepareScreenBackground(ctx);
  openWindow(ctx, 6, 12, 14, 66, ColourSlot::kHelp, FrameStyle::kDouble);
  for (std::size_t i = 0; i < kHintLines.size(); ++i) con.writeText(kHintRows[i], 14, kHintLines[i]);
  openWindow(ctx, 16, 24, 18, 53, ColourSlot::kBox2, FrameStyle::kSingle);
  con.writeText(17, 26, "Press any key to continue");
  con.keyWait(0);
}

}  // namespace

void firstRunSetup(Context& ctx, std::source_location from) {
  ProcGuard proc(ctx.calls, "COPYSCRN", from);
  // Esc leaves as the main menu's exit does: the sample panels are cleared away first.
  if (ctx.con.colourDisplay() && !chooseDisplayType(ctx)) exitSequence(ctx);
  createFirstSettings(ctx);
}

void createFirstSettings(Context& ctx, std::source_location from) {
  ProcGuard proc(ctx.calls, "CREABASE", from);
  askPrinter(ctx);
  assignDefaults(ctx.state);
  saveSettings(ctx, kSettingsFileName, kSavedSettingsPattern);
  showHint(ctx);
}

}  // namespace qz
