// SPDX-License-Identifier: GPL-3.0-or-later
// MAINTAIN: the utilities menu, the usage and support page with the printing dialog, and
// CHECKPRT, the printer-readiness warning.
#include "screens/utilities.h"

#include <array>
#include <optional>
#include <string>

#include "console/files.h"
#include "screens/number_defaults.h"
#include "state/print_file.h"
#include "toolkit/key_hints.h"
#include "toolkit/fields.h"
#include "toolkit/interaction.h"
#include "toolkit/menu.h"
#include "toolkit/scheme.h"
#include "toolkit/window.h"

namespace qz {
namespace {

constexpr int kUsageSupport = 1;
constexpr int kNumberDefaults = 2;

// The support page, rows 4 to 20 at column 11, each line 57 characters.
constexpr std::array<const char*, 17> kSupportPage = {
    "                 FENWORTHINGTONCO                        ",
    "                 ****************                        ",
    "                                                         ",
    " As you might imagine, in writing an application this    ",
    " large, we had to be very general with the individual    ",
    " menu options.  If you need the program to work          ",
    " differently, or if you need an entirely different       ",
    " menu option or program, please call us as we can        ",
    " usually put together a quick and extremely inexpensive  ",
    " program.                                                ",
    "                                                         ",
    " We are able to do this as we have a large library of    ",
    " already written \"modules\" that just need to be          ",
    " assembled together in the right combination for your    ",
    " specific needs.                                         ",
    "                                                         ",
    "                                                         ",
};

// CHECKPRT: returns at once when the printer is ready; otherwise warns with a window and
// three tones and waits for a key.
void warnUnlessPrinterReady(Context& ctx, std::source_location from = std::source_location::current()) {
  ProcGuard proc(ctx.calls, "CHECKPRT", from);
  if (ctx.printer.ready()) return;
  Console& con = ctx.con;
  ScreenKeeper screen(con);
  ColourKeeper colour(con);
  openWindow(ctx, 19, 35, 22, 67, ColourSlot::kError, FrameStyle::kDouble);
  con.tone(200, 2);
  con.tone(500, 5);
  con.tone(200, 2);
  con.writeText(20, 37, "   PRINTER IS NOT READY");
  con.writeText(21, 37, "PLEASE FIX AND PRESS ANY KEY");
  con.keyWait(0);
}

// Asks whether to print the manual and prints it on "Y"; leaves the screen as it found it.
void printingDialog(Context& ctx, const std::string& manual) {
  Console& con = ctx.con;
  con.modes().confirm = false;
  ScreenKeeper screen(con);
  drawHelpExitHints(ctx);
  openWindow(ctx, 12, 25, 16, 67, ColourSlot::kNormal, FrameStyle::kSingle);
  ctx.state.setText("PRTMAN", "N");
  con.writeText(15, 27, "WOULD YOU LIKE TO PRINT THE MANUAL? [ ]");
  addField(ctx, 15, 64, bindState(ctx.state, "PRTMAN"), "@A!");
  runFields(ctx);
  clearFields(ctx);
  if (ctx.state.text("PRTMAN") == "Y") {
    warnUnlessPrinterReady(ctx);
    printFile(ctx, ctx.printer, manual);
  }
  useColour(ctx, ColourSlot::kHelp);
  con.modes().confirm = true;
}


// Entry A: the usage window, the printing dialog when a printer was declared and the
// manual is there, then the support page until a key is pressed.
void usageAndSupport(Context& ctx) {
  Console& con = ctx.con;
  prepareScreenBackground(ctx);
  openWindow(ctx, 3, 9, 21, 70, ColourSlot::kHelp, FrameStyle::kDouble);
  if (ctx.state.text("SV_PRINT") == "Y") {
    if (std::optional<std::string> manual = findFileNoCase(ctx.files, "manual.doc")) printingDialog(ctx, *manual);
  }
  for (std::size_t i = 0; i < kSupportPage.size(); ++i) con.writeText(4 + static_cast<int>(i), 11, kSupportPage[i]);
  con.writeText(21, 25, " Press any key to continue...");
  con.keyWait(0);
}

// Rows 11-21 as background, the menu window and its two prompts; returns MCHOICE.
int chooseUtility(Context& ctx) {
  drawMenuHints(ctx);
  prepareBackgroundRows(ctx, 11, 21, 21);
  openWindow(ctx, 11, 21, 14, 58, ColourSlot::kBox2, FrameStyle::kDouble);
  addPrompt(ctx, 12, 23, " A - APPLICATION USAGE/SUPPORT    ");
  addPrompt(ctx, 13, 23, " B - MODIFY NUMBER DEFAULTS       ");
  if (!ctx.state.has("MCHOICE")) ctx.state.setNumber("MCHOICE", 0);
  return choosePrompt(ctx, bindState(ctx.state, "MCHOICE"));
}

}  // namespace

void utilitiesMenu(Context& ctx, std::source_location from) {
  ProcGuard proc(ctx.calls, "MAINTAIN", from);
  const int choice = chooseUtility(ctx);
  if (choice == kUsageSupport)
    usageAndSupport(ctx);
  else if (choice == kNumberDefaults)
    editNumberDefaults(ctx);
}

}  // namespace qz
