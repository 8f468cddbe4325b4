// SPDX-License-Identifier: GPL-3.0-or-later
// QUIZL: start-up (display type, settings, SETUP with the first run) and the main loop,
// and the program wired to a machine.
#include "screens/program.h"

#include <exception>

#include "console/files.h"
#include "screens/first_run.h"
#include "screens/help.h"
#include "screens/main_menu.h"
#include "state/settings_file.h"
#include "toolkit/fields.h"
#include "toolkit/scheme.h"

namespace qz {
namespace {

// SETUP: console modes, colour scheme and first screen, then the first-run check.
void setup(Context& ctx, std::source_location from = std::source_location::current()) {
  ProcGuard proc(ctx.calls, "SETUP", from);
  setupScheme(ctx);
  if (!fileExists(ctx.files, kSettingsFileName)) firstRunSetup(ctx);
}

// Steps 1-6 of the start: display type, stored settings, SETUP, the load after a first run.
void startUp(Context& ctx) {
  ctx.con.clearScreen();
  ctx.state.setText("SV_MONO", ctx.con.colourDisplay() ? "N" : "Y");
  ctx.state.setText("CHKRES", "N");
  // The stored settings are looked for under the lower-case name, which an open error shows.
  const std::string storedName = lowerCaseName(kSettingsFileName);
  if (fileExists(ctx.files, storedName)) {
    loadSettings(ctx, storedName);
    ctx.state.setText("CHKRES", "Y");
  }
  setup(ctx);
  if (ctx.state.text("CHKRES") == "N") loadSettings(ctx, kSettingsFileName);
}

}  // namespace

void runMainProcedure(Context& ctx) {
  ProcGuard proc(ctx.calls, "QUIZL", std::source_location::current());
  ctx.con.setHotKey(keys::kF1, [&ctx](const HotKeyCall& call) { help(ctx, call); });
  clearFields(ctx);
  // The alert box follows the presentation in use, which the first run may set to
  // monochrome on a colour terminal.
  ProgramState& state = ctx.state;
  ctx.failures.setColourScheme([&state] { return colourSet(state); });
  startUp(ctx);
  mainLoop(ctx);
}

Program::Program(const MachineServices& machine)
    : con(machine.terminal, machine.clock, machine.speaker),
      failures(con, calls),
      ctx{con, state, calls, failures, machine.files, machine.printer, pending} {
  if (machine.animateWindows) con.setAnimationPace(kWindowPassPause, kWindowAnimationBudget);
}

ProgramEnding Program::run() {
  try {
    runMainProcedure(ctx);
  } catch (const ProgramExit& exit) {
    return {exit.status, exit.errorText};
  } catch (const std::exception& error) {
    return {1, std::string("quizl: ") + error.what()};
  }
}

}  // namespace qz
