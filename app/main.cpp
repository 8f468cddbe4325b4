// quizl: reads the command line; wires this machine's terminal, clock, speaker, files and
// printer to the program and starts it, or prints the progress report.
#include <getopt.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/report_command.h"
#include "machine/curses_terminal.h"
#include "machine/posix_files.h"
#include "machine/printers.h"
#include "machine/real_clock.h"
#include "machine/sound.h"
#include "screens/quizl.h"
#include "state/game_history.h"
#include "toolkit/failure_handler.h"

namespace {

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
  if (std::getenv("QUIZL_NO_ANIMATION") == nullptr) con.setAnimationPace(qz::kWindowPassPause, qz::kWindowAnimationBudget);
  qz::ProgramState state;
  qz::CallChain calls;
  qz::FailureHandler failures(con, calls);
  qz::PosixFiles files;
  std::unique_ptr<qz::Printer> printer = qz::userPrinter();
  qz::PendingInput pending;
  qz::Context ctx{con, state, calls, failures, files, *printer, pending};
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

constexpr const char* kUsage =
    "Usage: quizl [--report [DIR]] [--html FILE]\n"
    "An arithmetic drill for children on the full terminal screen, with the settings and the\n"
    "record of games in the current directory.\n"
    "\n"
    "  --report [DIR]  print the progress report of the games recorded in DIR\n"
    "                  (default: the current directory) instead of starting the drill\n"
    "  --html FILE     with --report: write the report as a web page to FILE\n"
    "  --help          show this help and end\n"
    "  --version       show the version and end\n";

// What the command line asks for.
struct Request {
  enum class Action { kDrill, kReport, kHelp, kVersion } action = Action::kDrill;
  std::optional<std::string> dir;
  std::optional<std::string> htmlPath;
};

// A usage error: one line on the error output, exit status 2.
struct UsageError {
  std::string text;
};

Request parseCommandLine(int argc, char** argv) {
  enum : int { kReport = 1000, kHtml, kHelp, kVersion };
  static const option kOptions[] = {{"report", optional_argument, nullptr, kReport},
                                    {"html", required_argument, nullptr, kHtml},
                                    {"help", no_argument, nullptr, kHelp},
                                    {"version", no_argument, nullptr, kVersion},
                                    {nullptr, 0, nullptr, 0}};
  Request request;
  bool report = false, help = false, version = false;
  opterr = 0;  // the messages below are the only ones
  std::set<int> given;
  for (int index = -1, option; (option = getopt_long(argc, argv, ":", kOptions, &index)) != -1; index = -1) {
    const std::string word = argv[optind - 1];
    if (index >= 0 && !given.insert(option).second)
      throw UsageError{"option '--" + std::string(kOptions[index].name) + "' is given more than once"};
    switch (option) {
      case kReport:
        report = true;
        if (optarg) request.dir = optarg;
        break;
      case kHtml: request.htmlPath = optarg; break;
      case kHelp: help = true; break;
      case kVersion: version = true; break;
      case ':': throw UsageError{"option '" + word + "' needs an argument"};
      default:
        if (word.rfind("--", 0) != 0) throw UsageError{"unknown option '-" + std::string(1, static_cast<char>(optopt)) + "'"};
        if (optopt != 0) throw UsageError{"option '" + word.substr(0, word.find('=')) + "' takes no argument"};
        throw UsageError{"unknown option '" + word + "'"};
    }
  }
  if (report && !request.dir && optind < argc) request.dir = argv[optind++];
  if (optind < argc) throw UsageError{"unexpected argument '" + std::string(argv[optind]) + "'"};
  if (request.htmlPath && !report) throw UsageError{"--html goes with --report"};
  if (request.htmlPath) {
    const std::string name = qz::baseName(*request.htmlPath);
    if (qz::sameNameNoCase(name, "SYS.CFG") || qz::sameNameNoCase(name, qz::kHistoryFileName))
      throw UsageError{"the report is not written over " + name};
  }
  request.action = help      ? Request::Action::kHelp
                   : version ? Request::Action::kVersion
                   : report  ? Request::Action::kReport
                             : Request::Action::kDrill;
  return request;
}

int runDrill() {
  try {
    qz::CursesTerminal terminal;
    return run(terminal);
  } catch (const std::exception& error) {
    writeError(std::string("quizl: ") + error.what());
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Only the character set follows the user's locale: numbers are always read and
  // written with a decimal point.
  std::setlocale(LC_CTYPE, "");
  Request request;
  try {
    request = parseCommandLine(argc, argv);
  } catch (const UsageError& error) {
    writeError("quizl: " + error.text + " (see quizl --help)");
    return 2;
  }
  switch (request.action) {
    case Request::Action::kHelp: std::fputs(kUsage, stdout); return 0;
    case Request::Action::kVersion: std::puts("quizl " QZ_VERSION); return 0;
    case Request::Action::kReport: return qz::runReport(request.dir.value_or("."), request.htmlPath);
    case Request::Action::kDrill: break;
  }
  return runDrill();
}
