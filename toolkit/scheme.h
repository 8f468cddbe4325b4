// SPDX-License-Identifier: GPL-3.0-or-later
// Colour schemes by display type and the screen background (MONOCOL, MONOCOLA).
#pragma once

#include "state/context.h"

namespace qz {

// The first part of SETUP: console modes, colour fields, FRAME, first screen, WSTEP,
// cursor hidden, C_HELP left current.
void setupScheme(Context& ctx);

// Assigns the colour fields and FRAME for the display type in SV_MONO ("N": colour set).
// `firstRunSet` gives the monochrome C_5BOX of the first-run display choice ("N/W+").
void assignScheme(ProgramState& state, bool colourSet, bool firstRunSet = false);

// True when SV_MONO chooses the colour set.
bool colourSet(const ProgramState& state);

// Prepares rows `top` down as background in C_NORMAL: cleared to row `colourBottom` on a
// colour display, shaded with FRAME to row `monoBottom` in monochrome.
void prepareBackgroundRows(Context& ctx, int top, int colourBottom, int monoBottom);
// MONOCOL: prepares the whole screen as background (cleared, or shaded in monochrome).
void prepareScreenBackground(Context& ctx);
// MONOCOLA: prepares rows 12 down (12-21 cleared in colour, 12-24 shaded in monochrome).
void prepareLowerBackground(Context& ctx);

// Makes a colour field (e.g. "C_HELP") the colour setting; returns the setting before.
std::string useColour(Context& ctx, std::string_view field);

}  // namespace qz
