// SPDX-License-Identifier: GPL-3.0-or-later
// Colour schemes by display type and the screen background (MONOCOL, MONOCOLA).
#pragma once

#include <string>
#include <string_view>

#include "state/context.h"

namespace qz {

// The colour fields of the scheme, each a colour setting in the program state.
enum class ColourSlot { kNormal, kBox1, kBox2, kBox3, kBox4, kBox5, kBox6, kError, kHelp, kAssist, kAssist2 };

// The colour setting a colour field holds now.
std::string slotColours(const ProgramState& state, ColourSlot slot);

// The first part of SETUP: console modes, colour fields, first screen, cursor hidden,
// C_HELP left current.
void setupScheme(Context& ctx);

// Assigns the colour fields for the display type in SV_MONO ("N": colour set).
// `firstRunSet` gives the monochrome C_5BOX of the first-run display choice ("N/W+").
void assignScheme(ProgramState& state, bool colourSet, bool firstRunSet = false);

// True when SV_MONO chooses the colour set.
bool colourSet(const ProgramState& state);

// Prepares rows `top` down as background in C_NORMAL: cleared to row `colourBottom` on a
// colour display, shaded to row `monoBottom` in monochrome.
void prepareBackgroundRows(Context& ctx, int top, int colourBottom, int monoBottom);
// MONOCOL: prepares the whole screen as background (cleared, or shaded in monochrome).
void prepareScreenBackground(Context& ctx);
// MONOCOLA: prepares rows 12 down (12-21 cleared in colour, 12-24 shaded in monochrome).
void prepareLowerBackground(Context& ctx);

// Makes a colour field the colour setting.
void useColour(Context& ctx, ColourSlot slot);

}  // namespace qz
