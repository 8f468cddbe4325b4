// SPDX-License-Identifier: GPL-3.0-or-later
// The program: QUIZL, its main procedure, and the program wired to a machine's services.
#pragma once

#include <string>

#include "console/console.h"
#include "console/files.h"
#include "console/printer.h"
#include "state/context.h"
#include "toolkit/failure_handler.h"

namespace qz {

// QUIZL: start-up (display type, stored settings, the first run) and the main loop on a
// prepared context; ends by throwing ProgramExit.
[[noreturn]] void runMainProcedure(Context& ctx);

// What a machine gives the program.
struct MachineServices {
  Terminal& terminal;
  Clock& clock;
  Speaker& speaker;
  Files& files;
  Printer& printer;
  bool animateWindows = true;  // windows open at the real pace; off, they appear at once
};

// How the program ended: its exit status and the text for the error output.
struct ProgramEnding {
  int status = 0;
  std::string errorText;
};

// The program on one machine: the console over the machine's terminal, clock and speaker,
// the program state, the call chain, the failure handler, and the context that hands them
// with the machine's files and printer to every procedure.
struct Program {
  explicit Program(const MachineServices& machine);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Runs the main procedure to its end.
  ProgramEnding run();

  Console con;
  ProgramState state;
  CallChain calls;
  FailureHandler failures;
  PendingInput pending;
  Context ctx;
};

}  // namespace qz
