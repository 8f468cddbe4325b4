// SPDX-License-Identifier: GPL-3.0-or-later
// The activity menu: show all, unlimited or prize, and the activity parameters it fixes.
// It runs as part of QUIZL and reports itself to help with the variable ECHOICE.
#pragma once

#include "state/context.h"

namespace qz {

// Asks for the activity of the operation in CHOICE; on a choice copies the settings into
// the activity parameters and runs SHOWALL or MAKERAND. Esc returns at once.
void activityMenu(Context& ctx);

// Copies the settings of the operation in CHOICE (1-4) and the activity in ECHOICE (1-3)
// into TAFROM, TATO, TBFROM, TBTO (and for the prize TPROB, TMIN, TPRIZ, TFUNC), then TSIGN.
void copyActivityParameters(ProgramState& state);

}  // namespace qz
