// SPDX-License-Identifier: GPL-3.0-or-later
// The alert box: a centred message with a row of choices.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace qz {

// Shows the message (lines split at ';', wrapped otherwise) with the choices and returns
// the number of the chosen one (1-based), or 0 after Esc. The screen under it is restored.
int alertBox(Console& console, std::string_view message, const std::vector<std::string>& choices,
             bool colourScheme);

}  // namespace qz
