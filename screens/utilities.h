// SPDX-License-Identifier: GPL-3.0-or-later
// MAINTAIN: the utilities menu (support page and printing, number-defaults editor).
#pragma once

#include <source_location>

#include "state/context.h"

namespace qz {

// MAINTAIN: the utilities menu; its entries run the support page and the number-defaults editor.
void utilitiesMenu(Context& ctx, std::source_location from = std::source_location::current());

}  // namespace qz
