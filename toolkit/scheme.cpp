// SPDX-License-Identifier: GPL-3.0-or-later
// Colour schemes by display type, the first part of SETUP, and the screen background.
#include "toolkit/scheme.h"

#include <array>
#include <string>

namespace qz {
namespace {

struct SchemeEntry {
  const char* field;
  const char* colour;
  const char* mono;
};

constexpr std::array<SchemeEntry, 11> kScheme = {{
    {"C_NORMAL", "W+/B,GR+/BG", "N/W+,W/N"},
    {"C_1BOX", "W+/R,GR+/W", "N/W+,W/N"},
    {"C_2BOX", "W+/G,GR+/W", "N/W+,W/N"},
    {"C_3BOX", "W+/RB,GR+/BG", "N/W+,W/N"},
    {"C_4BOX", "W+/BG,W+/R", "N/W,W+/N"},
    {"C_5BOX", "W+/GR,W+/BG", "N/W+,W/N"},
    {"C_6BOX", "GR+/BG", "N/W"},
    {"C_ERROR", "W+/R,GR+/G", "W+/N,N/W+"},
    {"C_HELP", "GR+/RB,W+/R", "N/W+,W/N"},
    {"C_ASSIST", "B/W", "N/W"},
    {"C_ASSIST2", "GR+/W", "N/W+"},
}};

// Nine shade characters: as a frame it covers border and inside alike.
const std::string kShadeFrame(9, '\xB1');

}  // namespace

bool colourSet(const ProgramState& state) { return state.text("SV_MONO") == "N"; }

void assignScheme(ProgramState& state, bool colour, bool firstRunSet) {
  for (const SchemeEntry& entry : kScheme) state.setText(entry.field, colour ? entry.colour : entry.mono);
  if (!colour && firstRunSet) state.setText("C_5BOX", "N/W+");
  state.setText("FRAME", kShadeFrame);
}

std::string useColour(Context& ctx, std::string_view field) { return ctx.con.setColour(ctx.state.text(field)); }

void setupScheme(Context& ctx) {
  ConsoleModes& modes = ctx.con.modes();
  modes.confirm = true;
  modes.menuWrap = true;
  assignScheme(ctx.state, colourSet(ctx.state));
  prepareScreenBackground(ctx);
  ctx.state.setNumber("WSTEP", 1);
  ctx.con.setCursor(false);
  useColour(ctx, "C_HELP");
}

void prepareBackgroundRows(Context& ctx, int top, int colourBottom, int monoBottom) {
  useColour(ctx, "C_NORMAL");
  if (colourSet(ctx.state))
    ctx.con.clearArea(top, 0, colourBottom, kLastCol);
  else
    ctx.con.box(top, 0, monoBottom, kLastCol, ctx.state.text("FRAME"));
}

void prepareScreenBackground(Context& ctx) { prepareBackgroundRows(ctx, 0, kLastRow, kLastRow); }

void prepareLowerBackground(Context& ctx) { prepareBackgroundRows(ctx, 12, 21, kLastRow); }

}  // namespace qz
