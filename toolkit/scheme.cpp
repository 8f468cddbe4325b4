// SPDX-License-Identifier: GPL-3.0-or-later
// Colour schemes by display type, the first part of SETUP, and the screen background.
#include "toolkit/scheme.h"

#include <algorithm>
#include <array>
#include <string>

namespace qz {
namespace {

// One colour field: its slot, the name of its text field in the program state, and its setting for
// a colour display and for monochrome.
struct SchemeEntry {
  ColourSlot slot;
  const char* field;
  const char* colour;
  const char* mono;
};

constexpr std::array<SchemeEntry, 11> kScheme = {{
    {ColourSlot::kNormal, "C_NORMAL", "W+/B,GR+/BG", "N/W+,W/N"},
    {ColourSlot::kBox1, "C_1BOX", "W+/R,GR+/W", "N/W+,W/N"},
    {ColourSlot::kBox2, "C_2BOX", "W+/G,GR+/W", "N/W+,W/N"},
    {ColourSlot::kBox3, "C_3BOX", "W+/RB,GR+/BG", "N/W+,W/N"},
    {ColourSlot::kBox4, "C_4BOX", "W+/BG,W+/R", "N/W,W+/N"},
    {ColourSlot::kBox5, "C_5BOX", "W+/GR,W+/BG", "N/W+,W/N"},
    {ColourSlot::kBox6, "C_6BOX", "GR+/BG", "N/W"},
    {ColourSlot::kError, "C_ERROR", "W+/R,GR+/G", "W+/N,N/W+"},
    {ColourSlot::kHelp, "C_HELP", "GR+/RB,W+/R", "N/W+,W/N"},
    {ColourSlot::kAssist, "C_ASSIST", "B/W", "N/W"},
    {ColourSlot::kAssist2, "C_ASSIST2", "GR+/W", "N/W+"},
}};

// Nine shade characters: as a frame it covers border and inside alike.
const std::string kShadeFrame(9, '\xB1');

// The name of a colour field in the program state ("C_4BOX" for kBox4).
const char* colourFieldName(ColourSlot slot) {
  // The result is dereferenced without an end check; this holds because each of the eleven
  // ColourSlot values has exactly one entry in kScheme.
  return std::find_if(kScheme.begin(), kScheme.end(), [slot](const SchemeEntry& e) { return e.slot == slot; })->field;
}

}  // namespace

// The value is read from the state on every call, so a later assignScheme takes effect at the next
// lookup.
std::string slotColours(const ProgramState& state, ColourSlot slot) { return state.text(colourFieldName(slot)); }

// Only the exact text "N" chooses the colour set; any other value gives monochrome.
bool colourSet(const ProgramState& state) { return state.text("SV_MONO") == "N"; }

void assignScheme(ProgramState& state, bool colour, bool firstRunSet) {
  for (const SchemeEntry& entry : kScheme) state.setText(entry.field, colour ? entry.colour : entry.mono);
  // This runs after the loop so it replaces the "N/W+,W/N" that the loop just wrote to C_5BOX; in
  // colour the flag has no effect.
  if (!colour && firstRunSet) state.setText(colourFieldName(ColourSlot::kBox5), "N/W+");
}

void useColour(Context& ctx, ColourSlot slot) { ctx.con.setColour(slotColours(ctx.state, slot)); }

void setupScheme(Context& ctx) {
  ConsoleModes& modes = ctx.con.modes();
  modes.confirm = true;
  modes.menuWrap = true;
  // The scheme must be assigned before the background is prepared, since the background reads
  // C_NORMAL and SV_MONO.
  assignScheme(ctx.state, colourSet(ctx.state));
  prepareScreenBackground(ctx);
  ctx.con.setCursor(false);
  useColour(ctx, ColourSlot::kHelp);
}

// With prepareLowerBackground, a colour display clears rows 12-21, while monochrome fills 12-24
// with the shade frame, whose identical characters cover border and inside alike.
void prepareBackgroundRows(Context& ctx, int top, int colourBottom, int monoBottom) {
  useColour(ctx, ColourSlot::kNormal);
  if (colourSet(ctx.state))
    ctx.con.clearArea(top, 0, colourBottom, kLastCol);
  else
    ctx.con.box(top, 0, monoBottom, kLastCol, kShadeFrame);
}

void prepareScreenBackground(Context& ctx) { prepareBackgroundRows(ctx, 0, kLastRow, kLastRow); }

void prepareLowerBackground(Context& ctx) { prepareBackgroundRows(ctx, 12, 21, kLastRow); }

}  // namespace qz
