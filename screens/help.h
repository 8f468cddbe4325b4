// HELP: the context help page chosen by the procedure, line and variable of the caller.
#pragma once

#include "screen/console.h"
#include "shell/context.h"

namespace qz {

void help(Context& ctx, const HotKeyCall& call);

}  // namespace qz
