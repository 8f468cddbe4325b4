// The context handed to every procedure: console, program state, call chain, failures,
// and the machine's files and printer.
#pragma once

#include "console/call_chain.h"
#include "console/console.h"
#include "console/files.h"
#include "console/printer.h"
#include "state/failure.h"
#include "state/program_state.h"

namespace qz {

struct Context {
  Console& con;
  ProgramState& state;
  CallChain& calls;
  FailureReporter& failures;
  Files& files;
  Printer& printer;
};

}  // namespace qz
