// SPDX-License-Identifier: GPL-3.0-or-later
// quizl: reads the command line; wires this machine's terminal, clock, speaker, files and
// printer to the program and starts it, or prints the progress report.
#include <getopt.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
#include "screens/program.h"
#include "state/answer_record.h"
#include "state/game_history.h"
#include "state/settings_file.h"
#include "state/tricky_facts.h"

namespace {

// Writes nothing for an empty text, and ends the text with a newline only when it lacks one, so
// callers may pass messages with or without it.
void writeError(const std::string& text) {
  if (text.empty()) return;
  std::fputs(text.c_str(), stderr);
  if (text.back() != '\n') std::fputc('\n', stderr);
}

// Runs the program on a started terminal; the terminal is given back before any
// message goes to the error output.
int run(qz::CursesTerminal& terminal) {
  qz::RealClock clock;
  // The speaker is given the clock, which is declared before it and so is destroyed after it.
  std::unique_ptr<qz::Speaker> speaker = qz::makeSpeaker(clock);
  qz::PosixFiles files;
  std::unique_ptr<qz::Printer> printer = qz::userPrinter();
  // Animation stays on unless QUIZL_NO_ANIMATION is set to any value, even an empty one.
  qz::Program program({terminal, clock, *speaker, files, *printer, std::getenv("QUIZL_NO_ANIMATION") == nullptr});
  const qz::ProgramEnding ending = program.run();
  terminal.shutdown();
  writeError(ending.errorText);
  return ending.status;
}

constexpr const char* kUsage =
    "Usage: quizl [--report [DIR...]] [--html FILE] [--csv FILE] [--fluent SECONDS]\n"
    "       quizl --tricky-facts on|off\n"
    "An arithmetic drill for children on the full terminal screen, with the settings and the\n"
    "records in the current directory: HISTORY.CSV, a line for every game, and ANSWERS.CSV,\n"
    "a line for every answer.\n"
    "\n"
    "  --report [DIR...]  print the progress report of the games recorded in DIR\n"
    "                  (default: the current directory) instead of starting the drill;\n"
    "                  with several directories, one per child, a class summary first\n"
    "  --html FILE     with --report: write the report as a web page to FILE\n"
    "  --csv FILE      with --report: write the class summary as CSV to FILE\n"
    "  --fluent SECONDS  with --report: a fact is fluent when answered right at the first\n"
    "                  try within SECONDS (default 3) in 2 of its last 3 showings\n"
    "  --tricky-facts on|off  switch tricky facts on or off for the practice games\n"
    "                  (UNLIMITED PROBLEMS) played in the current directory, and end:\n"
    "                  a missed fact comes back after about 2, 5 and 10 problems, facts\n"
    "                  missed or slow in earlier games are mixed in, a revealed answer\n"
    "                  must be typed, and Esc shows how the practice went (default off)\n"
    "  --help          show this help and end\n"
    "  --version       show the version and end\n";

// What the command line asks for.
struct Request {
  // With no options at all the action stays kDrill.
  enum class Action { kDrill, kReport, kTrickyFacts, kHelp, kVersion } action = Action::kDrill;
  qz::ReportRequest report;
  bool trickyFacts = false;  // with kTrickyFacts: on or off
};

// A usage error: one line on the error output, exit status 2.
struct UsageError {
  std::string text;
};

// The fluency threshold: seconds from 0.5 to 60.
double fluentSeconds(const char* text) {
  char* end = nullptr;
  const double seconds = std::strtod(text, &end);
  // No digits, trailing text (as in "2.5s") and out-of-range values are all refused; NaN fails
  // both comparisons, so "nan" is refused too, and "0.4" fails the lower bound.
  if (end == text || *end != '\0' || !(seconds >= 0.5 && seconds <= 60))
    throw UsageError{"--fluent takes seconds from 0.5 to 60"};
  return seconds;
}

// The switch's word: "on" or "off".
bool onOrOff(const std::string& word) {
  // The match is case-sensitive, so "ON" is a usage error.
  if (word == "on" || word == "off") return word == "on";
  throw UsageError{"--tricky-facts takes on or off"};
}

Request parseCommandLine(int argc, char** argv) {
  // The long options' values start at 1000 so they never collide with the ':' and '?' that
  // getopt_long returns for errors, or with any single character.
  enum : int { kReport = 1000, kHtml, kCsv, kFluent, kTricky, kHelp, kVersion };
  static const option kOptions[] = {{"report", optional_argument, nullptr, kReport},
                                    {"html", required_argument, nullptr, kHtml},
                                    {"csv", required_argument, nullptr, kCsv},
                                    {"fluent", required_argument, nullptr, kFluent},
                                    {"tricky-facts", required_argument, nullptr, kTricky},
                                    {"help", no_argument, nullptr, kHelp},
                                    {"version", no_argument, nullptr, kVersion},
                                    {nullptr, 0, nullptr, 0}};
  Request request;
  bool report = false, help = false, version = false, fluent = false, tricky = false;
  qz::ReportRequest& r = request.report;
  opterr = 0;  // the messages below are the only ones
  std::set<int> given;
  // The leading ':' makes a missing argument come back as ':' rather than '?'; index is reset to
  // -1 before each call so that index >= 0 means a long option matched.
  for (int index = -1, option; (option = getopt_long(argc, argv, ":", kOptions, &index)) != -1; index = -1) {
    // For the error cases below this is the word getopt_long just consumed, the offending option
    // itself.
    const std::string word = argv[optind - 1];
    // Only matched long options are counted, so "--report=a --report=b" is refused as given twice.
    if (index >= 0 && !given.insert(option).second)
      throw UsageError{"option '--" + std::string(kOptions[index].name) + "' is given more than once"};
    switch (option) {
      case kReport:
        report = true;
        // An optional argument attaches only with '=', as in "--report=DIR"; "--report DIR" leaves
        // optarg null, and DIR is taken up as a leftover word after the loop.
        if (optarg) r.dirs.push_back(optarg);
        break;
      case kHtml: r.htmlPath = optarg; break;
      case kCsv: r.csvPath = optarg; break;
      case kFluent:
        r.fluentSeconds = fluentSeconds(optarg);
        fluent = true;
        break;
      case kTricky:
        request.trickyFacts = onOrOff(optarg);
        tricky = true;
        break;
      case kHelp: help = true; break;
      case kVersion: version = true; break;
      case ':': throw UsageError{"option '" + word + "' needs an argument"};
      default:
        // A word without "--" was a short option, and optopt holds its character, as in "unknown
        // option '-x'".
        if (word.rfind("--", 0) != 0) throw UsageError{"unknown option '-" + std::string(1, static_cast<char>(optopt)) + "'"};
        // A nonzero optopt here means a known long option was given "=value" though it takes none:
        // "--help=x" reports "option '--help' takes no argument".
        if (optopt != 0) throw UsageError{"option '" + word.substr(0, word.find('=')) + "' takes no argument"};
        throw UsageError{"unknown option '" + word + "'"};
    }
  }
  while (report && optind < argc) r.dirs.push_back(argv[optind++]);
  // The current directory is the report's default when no directory is named.
  if (r.dirs.empty()) r.dirs.push_back(".");
  // Outside --report every leftover word is an error, since only the report takes plain words.
  if (optind < argc) throw UsageError{"unexpected argument '" + std::string(argv[optind]) + "'"};
  if (r.htmlPath && !report) throw UsageError{"--html goes with --report"};
  if (r.csvPath && !report) throw UsageError{"--csv goes with --report"};
  if (fluent && !report) throw UsageError{"--fluent goes with --report"};
  if (tricky && report) throw UsageError{"--tricky-facts does not go with --report"};
  // Only the base name is compared, ignoring letter case, so "out/history.csv" is refused even
  // though it names another directory's file.
  for (const auto& path : {r.htmlPath, r.csvPath}) {
    const std::string name = path ? qz::baseName(*path) : "";
    if (qz::sameNameNoCase(name, qz::kSettingsFileName) || qz::sameNameNoCase(name, qz::kHistoryFileName) ||
        qz::sameNameNoCase(name, qz::kAnswersFileName))
      throw UsageError{"the report is not written over " + name};
  }
  // Precedence: help, then version, then report, then tricky facts; "--tricky-facts on --help"
  // shows the help and writes nothing.
  request.action = help      ? Request::Action::kHelp
                   : version ? Request::Action::kVersion
                   : report  ? Request::Action::kReport
                   : tricky  ? Request::Action::kTrickyFacts
                             : Request::Action::kDrill;
  return request;
}

// Records the tricky-facts switch in the current directory and says so in one line.
int switchTrickyFacts(bool on) {
  qz::PosixFiles files;
  // A nonzero result is the operating system's error number, shown through strerror.
  if (const int error = qz::setTrickyFacts(files, on)) {
    writeError("quizl: cannot write " + std::string(qz::kTrickyFactsFileName) + ": " + std::strerror(error));
    return 1;
  }
  std::printf("quizl: tricky facts are %s for practice in this directory\n", on ? "on" : "off");
  return 0;
}

int runDrill() {
  try {
    // The terminal is built inside the try so that a failure to start it ends with status 1;
    // unwinding destroys it before the handler writes the message.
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
    // Every usage error gives status 2, which keeps it apart from the run's own failures, reported
    // as 1.
    writeError("quizl: " + error.text + " (see quizl --help)");
    return 2;
  }
  switch (request.action) {
    case Request::Action::kHelp: std::fputs(kUsage, stdout); return 0;
    // QZ_VERSION is joined to "quizl " at compile time, so it must expand to a string literal.
    case Request::Action::kVersion: std::puts("quizl " QZ_VERSION); return 0;
    case Request::Action::kReport: return qz::runReport(request.report);
    case Request::Action::kTrickyFacts: return switchTrickyFacts(request.trickyFacts);
    case Request::Action::kDrill: break;
  }
  // Only kDrill leaves the switch; every other action has already returned.
  return runDrill();
}
