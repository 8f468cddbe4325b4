// SPDX-License-Identifier: GPL-3.0-or-later
// HELP: shows the page that fits the waiting menu or field, then gives the screen back.
#include "screens/help.h"

#include "screens/help_pages.h"
#include "toolkit/interaction.h"
#include "toolkit/scheme.h"
#include "toolkit/window.h"

namespace qz {
namespace {

constexpr double kHelpToneHertz = 600;
constexpr int kHelpToneTicks = 1;

void writePage(Console& con, HelpPage page) {
  for (const HelpLine& line : helpPageLines(page)) con.writeText(line.row, line.col, line.text);
  con.writeText(21, 25, "Press any key to continue...");
}

}  // namespace

// Runs while a menu or field entry waits. The key that closes the page is taken here with a
// plain key wait, which serves no hot keys: F1 on an open page closes it instead of opening
// another one, and the closing key never reaches the menu or field underneath.
void help(Context& ctx, const HotKeyCall& call) {
  ProcGuard proc(ctx.calls, "HELP", std::source_location::current());
  Console& con = ctx.con;
  ColourKeeper colour(con);
  ScreenKeeper screen(con);
  const int row = con.row(), col = con.col();

  con.tone(kHelpToneHertz, kHelpToneTicks);
  openWindow(ctx, 3, 9, 21, 70, ColourSlot::kHelp, FrameStyle::kDouble);
  writePage(con, chooseHelpPage(call.topic, call.variable));
  con.keyWait(0);
  con.moveTo(row, col);
}

}  // namespace qz
