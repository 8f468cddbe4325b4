// SPDX-License-Identifier: GPL-3.0-or-later
// The five key-hint lines of rows 22-24, and AEXITWIN for F7.
#include "toolkit/key_hints.h"

#include <initializer_list>
#include <string>

#include "toolkit/interaction.h"
#include "toolkit/scheme.h"

namespace qz {
namespace {

// One piece of hint text and the row and column where it is written; the same shape serves key
// names and their descriptions.
struct HintText {
  int row, col;
  std::string text;
};

const std::string kArrows = "\x18\x19";

// Clears rows 22-24, draws the rule, then the descriptions and the key names.
void drawKeyHints(Context& ctx, std::initializer_list<HintText> keyNames, std::initializer_list<HintText> descriptions) {
  Console& con = ctx.con;
  // The keeper puts the caller's colour setting back on return, so the two scheme colours switched
  // to below never leak out of the hint drawing.
  ColourKeeper colour(con);
  useColour(ctx, ColourSlot::kAssist);
  // Clearing first removes the previous screen's hints; the box with equal top and bottom rows
  // draws only the rule on row 22.
  con.clearArea(22, 0, 24, kLastCol);
  con.box(22, 0, 22, kLastCol, FrameStyle::kSingle);
  for (const HintText& t : descriptions) con.writeText(t.row, t.col, t.text);
  // Descriptions start just past their key names, e.g. "<F1>" at column 68 fills 68-71 and "-HELP"
  // begins at 73, so the two colours never overlap.
  useColour(ctx, ColourSlot::kAssist2);
  for (const HintText& t : keyNames) con.writeText(t.row, t.col, t.text);
}

}  // namespace

void drawMainMenuHints(Context& ctx, std::string_view version) {
  // Only the main menu adds a fifth description: the version, placed at row 24, column 36, between
  // the left and right hints.
  drawKeyHints(ctx, {{23, 2, kArrows}, {24, 2, "<LETTER>,<Ent>"}, {23, 68, "<F1>"}, {24, 67, "<Esc>"}},
                 {{23, 5, "-HIGHLIGHT Option"},
                  {24, 17, "-SELECT Option"},
                  {23, 73, "-HELP"},
                  {24, 73, "-QUIT"},
                  {24, 36, "VERSION: " + std::string(version)}});
}

void drawMenuHints(Context& ctx) {
  drawKeyHints(ctx, {{23, 2, kArrows}, {24, 2, "<LETTER>,<Ent>"}, {23, 68, "<F1>"}, {24, 67, "<Esc>"}},
                 {{23, 5, "-HIGHLIGHT Option"}, {24, 17, "-SELECT Option"}, {23, 73, "-HELP"}, {24, 73, "-EXIT"}});
}

void drawEditorHints(Context& ctx) {
  drawKeyHints(ctx, {{23, 2, kArrows}, {23, 68, "<F1>"}, {24, 67, "<Esc>"}},
                 {{23, 5, "-PREVIOUS/NEXT Field"}, {23, 73, "-HELP"}, {24, 73, "-EXIT"}});
}

// Here "<F1>" starts at column 67, not 68 as in the menus, so it lines up with "<Esc>" below it.
void drawHelpExitHints(Context& ctx) {
  drawKeyHints(ctx, {{23, 67, "<F1>"}, {24, 67, "<Esc>"}}, {{23, 73, "-HELP"}, {24, 73, "-EXIT"}});
}

void drawExitHint(Context& ctx) { drawKeyHints(ctx, {{24, 67, "<Esc>"}}, {{24, 73, "-EXIT"}}); }

void stuffSaveAndExit(Context& ctx, const HotKeyCall&) {
  // The stuffed Ctrl+W reaches field entry as a key; leaveFor maps it to kEnd, so a changed text
  // is stored, the condition is checked and entry ends.
  ctx.con.stuffKeys(std::string(1, static_cast<char>(keys::kCtrlW)));
}

}  // namespace qz
