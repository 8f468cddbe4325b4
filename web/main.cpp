// SPDX-License-Identifier: GPL-3.0-or-later
// quizl in a web page: wires the page's canvas, keys, clock, tones, storage and print dialog
// to the program, runs it, and starts it again when the user asks after it has ended.
#include "screens/program.h"
#include "web/web_machine.h"

namespace {

qz::ProgramEnding runOnce() {
  qz::web::PageTerminal terminal;
  qz::web::PageClock clock;
  qz::web::PageSpeaker speaker(clock);
  qz::web::StoredFiles files;
  qz::web::PagePrinter printer;
  qz::Program program({terminal, clock, speaker, files, printer});
  return program.run();
}

}  // namespace

int main() {
  qz::web::shareGlyphTable();
  for (;;) {
    const qz::ProgramEnding ending = runOnce();
    qz::web::waitForRestart(ending.status, ending.errorText);
  }
}
