// SPDX-License-Identifier: GPL-3.0-or-later
// QUIZL: start-up and the main loop of the program.
#pragma once

#include "state/context.h"

namespace qz {

// Runs the program on a prepared context; ends by throwing ProgramExit.
[[noreturn]] void quizl(Context& ctx);

}  // namespace qz
