// SPDX-License-Identifier: GPL-3.0-or-later
// The context handed to every procedure: console, program state, call chain, failures,
// the machine's files and printer, and the input the screens have placed for menus and
// field entry.
#pragma once

#include "console/call_chain.h"
#include "console/console.h"
#include "console/files.h"
#include "console/printer.h"
#include "state/failure.h"
#include "state/pending_input.h"
#include "state/program_state.h"

namespace qz {

struct Context {
  Console& con;
  ProgramState& state;
  CallChain& calls;
  FailureReporter& failures;
  Files& files;
  Printer& printer;
  PendingInput& pending;
};

}  // namespace qz
