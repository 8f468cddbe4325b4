// quizl: wires this machine's terminal, clock, speaker, files and printer to the program and starts it.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "machine/curses_terminal.h"
#include "machine/posix_files.h"
#include "machine/printers.h"
#include "machine/real_clock.h"
#include "machine/sound.h"
#include "screens/quizl.h"
#include "toolkit/failure_handler.h"

namespace {

// An opening window's animation: a pass every 5 ms, and the whole within 150 ms however
// many passes the window takes.
constexpr double kAnimationPause = 0.005;
constexpr double kAnimationBudget = 0.150;

void writeError(const std::string& text) {
  if (text.empty()) return;
  std::fputs(text.c_str(), stderr);
  if (text.back() != '\n') std::fputc('\n', stderr);
}

// Runs the program on a started terminal; the terminal is given back before any
// message goes to the error output.
int run(qz::CursesTerminal& terminal) {
  qz::RealClock clock;
  std::unique_ptr<qz::Speaker> speaker = qz::makeSpeaker(clock);
  qz::Console con(terminal, clock, *speaker);
  if (std::getenv("QUIZL_NO_ANIMATION") == nullptr) con.setAnimationPace(kAnimationPause, kAnimationBudget);
  qz::ProgramState state;
  qz::CallChain calls;
  qz::FailureHandler failures(con, calls);
  qz::PosixFiles files;
  std::unique_ptr<qz::Printer> printer = qz::userPrinter();
  qz::Context ctx{con, state, calls, failures, files, *printer};
  try {
    qz::quizl(ctx);
  } catch (const qz::ProgramExit& exit) {
    terminal.shutdown();
    writeError(exit.errorText);
    return exit.status;
  } catch (const std::exception& error) {
    terminal.shutdown();
    writeError(std::string("quizl: ") + error.what());
    return 1;
  }
  return 0;
}

}  // namespace

int main() {
  // Only the character set follows the user's locale: numbers are always read and
  // written with a decimal point.
  std::setlocale(LC_CTYPE, "");
  try {
    qz::CursesTerminal terminal;
    return run(terminal);
  } catch (const std::exception& error) {
    writeError(std::string("quizl: ") + error.what());
    return 1;
  }
}
