// MAINTAIN: the utilities menu (support page and printing, number-defaults editor).
#pragma once

#include <source_location>

#include "shell/context.h"

namespace qz {

void maintain(Context& ctx, std::source_location from = std::source_location::current());

}  // namespace qz
