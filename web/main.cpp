// SPDX-License-Identifier: GPL-3.0-or-later
// quizl in a web page: wires the page's canvas, keys, clock, tones, storage and print dialog
// to the program, runs it, and starts it again when the user asks after it has ended.
#include <exception>
#include <string>

#include "screens/quizl.h"
#include "toolkit/failure_handler.h"
#include "web/web_machine.h"

namespace {

struct Ending {
  int status = 0;
  std::string errorText;
};

Ending runOnce() {
  qz::web::PageTerminal terminal;
  qz::web::PageClock clock;
  qz::web::PageSpeaker speaker(clock);
  qz::Console con(terminal, clock, speaker);
  con.setAnimationPace(qz::kWindowPassPause, qz::kWindowAnimationBudget);
  qz::ProgramState state;
  qz::CallChain calls;
  qz::FailureHandler failures(con, calls);
  qz::web::StoredFiles files;
  qz::web::PagePrinter printer;
  qz::PendingInput pending;
  qz::Context ctx{con, state, calls, failures, files, printer, pending};
  try {
    qz::quizl(ctx);
  } catch (const qz::ProgramExit& exit) {
    return {exit.status, exit.errorText};
  } catch (const std::exception& error) {
    return {1, std::string("quizl: ") + error.what()};
  }
  return {};
}

}  // namespace

int main() {
  qz::web::shareGlyphTable();
  for (;;) {
    Ending ending = runOnce();
    qz::web::waitForRestart(ending.status, ending.errorText);
  }
}
