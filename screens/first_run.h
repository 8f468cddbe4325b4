// SPDX-License-Identifier: GPL-3.0-or-later
// The first run in a directory: display-type choice (COPYSCRN), then the printer question,
// the default settings, the settings file and the hint screen (CREABASE).
#pragma once

#include <source_location>

#include "state/context.h"

namespace qz {

// COPYSCRN: on a colour display lets the user pick the colour or the monochrome presentation from
// two sample panels (Esc ends the program, writing nothing); then runs CREABASE.
void firstRunSetup(Context& ctx, std::source_location from = std::source_location::current());

// CREABASE: asks for the printer, gives every setting its default, writes SYS.CFG and shows the hint.
void createFirstSettings(Context& ctx, std::source_location from = std::source_location::current());

}  // namespace qz
