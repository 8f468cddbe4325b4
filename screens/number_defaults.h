// SPDX-License-Identifier: GPL-3.0-or-later
// SETPASS: the number-defaults editor, with its field checks VD_SMALL and VD_NOTZ.
#pragma once

#include <source_location>

#include "state/context.h"

namespace qz {

// SETPASS: edits the ranges, problem counts, minutes and prizes of every operation and activity on
// one form; leaving it any way but Esc writes the settings file.
void editNumberDefaults(Context& ctx, std::source_location from = std::source_location::current());

// VD_SMALL, the check of a TO field: accepts after Up, or when the FROM value is not above the TO
// value; otherwise beeps, explains in a message window, waits for a key and refuses.
bool checkToNotBelowFrom(Context& ctx, double highNum, double lowNum,
             std::source_location from = std::source_location::current());

// VD_NOTZ, the check of a lowest-divisor field: accepts after Up or a value other than 0;
// otherwise beeps, explains, waits for a key and refuses.
bool checkNotZero(Context& ctx, double zeroNum, std::source_location from = std::source_location::current());

}  // namespace qz
