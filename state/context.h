// SPDX-License-Identifier: GPL-3.0-or-later
// The context handed to every procedure: console, program state, call chain, failures,
// the machine's files and printer, and the input the screens have placed for menus and
// field entry.
#pragma once

#include <map>
#include <string>

#include "console/call_chain.h"
#include "console/console.h"
#include "console/files.h"
#include "console/printer.h"
#include "state/failure.h"
#include "state/pending_input.h"
#include "state/program_state.h"

namespace qz {

// The settings as this program last read them from or wrote them to the settings file: a
// save tells this program's own changes from what another copy saved by comparing with it.
using SettingsSnapshot = std::map<std::string, Value>;

struct Context {
  Console& con;
  ProgramState& state;
  CallChain& calls;
  FailureReporter& failures;
  Files& files;
  Printer& printer;
  PendingInput& pending;
  SettingsSnapshot settingsOnDisk{};
};

}  // namespace qz
