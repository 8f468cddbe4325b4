// SPDX-License-Identifier: GPL-3.0-or-later
// SHOWALL: every problem of the ranges shown in turn with its answer.
#pragma once

#include <source_location>

#include "drill/activity_parameters.h"
#include "state/context.h"

namespace qz {

// SHOWALL: lists every problem of the operation over the two ranges, each with its answer, until Esc.
void listAllProblems(Context& ctx, const ActivityParameters& params,
             std::source_location from = std::source_location::current());

}  // namespace qz
