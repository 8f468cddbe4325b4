// The context handed to every procedure: console, program state, call chain, failures.
#pragma once

#include "screen/call_chain.h"
#include "screen/console.h"
#include "screen/failure.h"
#include "shell/program_state.h"

namespace qz {

struct Context {
  Console& con;
  ProgramState& state;
  CallChain& calls;
  FailureHandler& failures;
};

}  // namespace qz
