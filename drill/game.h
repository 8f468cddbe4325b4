// MAKERAND: the unlimited and prize drill games.
#pragma once

#include <source_location>

#include "state/context.h"

namespace qz {

void makerand(Context& ctx, std::source_location from = std::source_location::current());

}  // namespace qz
