// SHOWALL: every problem of the ranges shown in turn with its answer.
#pragma once

#include <source_location>

#include "state/context.h"

namespace qz {

void showall(Context& ctx, std::source_location from = std::source_location::current());

}  // namespace qz
