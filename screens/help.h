// SPDX-License-Identifier: GPL-3.0-or-later
// HELP: the context help page chosen by the help topic and variable of the waiting menu or field.
#pragma once

#include "console/console.h"
#include "state/context.h"

namespace qz {

void help(Context& ctx, const HotKeyCall& call);

}  // namespace qz
