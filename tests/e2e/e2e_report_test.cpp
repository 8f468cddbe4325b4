// SPDX-License-Identifier: GPL-3.0-or-later
// The real program's command line: the report of a directory on the standard output or as a
// web page, never the full screen and no file written but the page; --help, --version, and
// one line with status 2 for every usage error.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "pty/pty_session.h"
#include "support/temp_dir.h"
#include "state/game_history.h"
#include "state/settings_file.h"
#include "support/unprivileged.h"

namespace qz {
namespace {

namespace fs = std::filesystem;

// Exit code of the shell run, or -1 when it did not exit normally; out and err are caught
// separately so a test can require one of them to be empty.
struct Ran {
  int status = -1;
  std::string out, err;
};

// Wraps a word in single quotes for the shell, and each quote inside becomes '\'' (close, escaped
// quote, reopen), so it's turns into 'it'\''s' and terminal controls pass through as plain bytes.
std::string quoted(const std::string& word) {
  std::string q = "'";
  for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Each test gets a fresh scratch folder: games is the directory under test, and output holds the
// redirected streams and any written page, so checks on games see only what the program itself
// wrote there.
class ReportCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = base / "games";
    fs::create_directories(dir);
    fs::create_directories(base / "output");
  }

  // Runs the program in `where` with the arguments and environment, input from /dev/null;
  // the output is caught outside the directories under test.
  Ran run(const std::vector<std::string>& args, const fs::path& where, const std::string& environment = "LANG=C.UTF-8") {
    // The shell splits the environment string, so "LANG=C LC_ALL=C" sets two variables and "LANG="
    // sets LANG empty; the binary and every argument are quoted, the environment is not.
    std::string command = "cd " + quoted(where.string()) + " && env " + environment + " " + quoted(QUIZL_BINARY);
    for (const std::string& arg : args) command += " " + quoted(arg);
    const fs::path out = base / "output/out", err = base / "output/err";
    // Input from /dev/null means the program never waits on a keyboard; both files are truncated
    // on each run, so a result holds only that run's output.
    command += " </dev/null >" + quoted(out.string()) + " 2>" + quoted(err.string());
    const int status = std::system(command.c_str());
    // WEXITSTATUS is read only after WIFEXITED, so a run ended by a signal reports -1, a status no
    // test expects.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, pty::readFileBytes(out), pty::readFileBytes(err)};
  }

  // Every file under the directory with its bytes.
  std::map<std::string, std::string> contents(const fs::path& where) const {
    // Keys are paths relative to where, so two maps compare equal only when the same names hold
    // the same bytes; non-regular entries are kept as "(not a file)", so a new subdirectory also
    // shows up as a change.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(where))
      files[entry.path().lexically_relative(where).string()] =
          entry.is_regular_file() ? pty::readFileBytes(entry.path()) : std::string("(not a file)");
    return files;
  }

  // Binary mode keeps the \r\n line ends byte for byte; this always writes the lower-case name
  // history.csv.
  void writeRecord(const std::string& bytes) { std::ofstream(dir / "history.csv", std::ios::binary) << bytes; }

  // scratch must stay declared before base: members are built in declaration order, and base is a
  // reference into scratch's path.
  test::TempDir scratch{"qz-report"};
  const fs::path& base = scratch.path();
  fs::path dir;
};

// A header and three games: one ended with esc and no winner, one won with a quoted winner name
// holding a comma, one lost; the web-page test checks that this winner's name stays out.
const std::string kRecord =
    "started,operation,mode,a_from,a_to,b_from,b_to,answered,first_try,wrong,revealed,seconds,result,winner\r\n"
    "2026-03-02T16:00:00,subtraction,practice,0,12,0,12,10,7,4,1,80,esc,\r\n"
    "2026-03-05T17:30:00,multiplication,prize,0,12,0,12,20,15,6,0,150,won,\"Kim, Jr\"\r\n"
    "2026-03-11T08:15:00,subtraction,prize,0,12,0,12,20,19,1,0,400,lost,\r\n";

// The cast matters where char is signed: bytes from 0x80 up would otherwise be negative and pass
// the comparison.
bool ascii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

TEST_F(ReportCommand, ReportOfADirectoryWritesNothingAndNeverStartsTheScreen) {
  writeRecord(kRecord);
  // A settings file sits beside the record so the before/after comparison would catch the report
  // touching it; the explicit length 9 keeps its final byte in the string.
  std::ofstream(dir / kSettingsFileName, std::ios::binary) << std::string("settings\x1A", 9);
  const std::string controlled = "games\x1b]0;title\x07\x1b[2J";  // a name that would drive a terminal
  fs::create_directory(base / controlled);
  fs::copy_file(dir / "history.csv", base / controlled / "history.csv");
  // Taken once, before any case; every case must leave the directory byte for byte as it was.
  const auto before = contents(dir);
  struct Case {
    const char* what;
    std::vector<std::string> args;
    fs::path where;
    std::string environment;
    bool blocks;  // block characters, not ASCII
  };
  // The directory is given three ways, the charset is varied through LANG and LC_ALL, and one name
  // carries escape sequences; blocks says whether U+2588 full blocks are expected, which only the
  // UTF-8 cases get.
  const std::vector<Case> cases = {
      {"current directory", {"--report"}, dir, "LANG=C.UTF-8", true},
      {"directory as the next word", {"--report", dir.string()}, base, "LANG=C.UTF-8", true},
      {"directory after =", {"--report=" + dir.string()}, base, "LANG=C.UTF-8", true},
      {"ASCII outside UTF-8", {"--report", "games"}, base, "LANG=C LC_ALL=C", false},
      {"a Latin-1 locale", {"--report"}, dir, "LC_ALL=C.ISO-8859-1 LANG=", false},
      {"a directory name holding terminal controls", {"--report", controlled}, base, "LANG=C.UTF-8", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Ran r = run(c.args, c.where, c.environment);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("Subtraction\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Multiplication\n"), std::string::npos) << r.out;
    // This holds even for the case whose directory name contains ESC, so that name is never echoed
    // raw.
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);  // no terminal control at all
    EXPECT_EQ(r.out.find("\u2588") != std::string::npos, c.blocks);
    // Without UTF-8 the whole report must be 7-bit bytes, not only free of the block character.
    if (!c.blocks) {
      EXPECT_TRUE(ascii(r.out));
    }
    EXPECT_EQ(contents(dir), before);
  }
}

TEST_F(ReportCommand, WebPageIsTheOnlyFileWritten) {
  // The appended partial line has no line end; the page must flag the record as possibly
  // incomplete instead of failing.
  writeRecord(kRecord + "2026-03-12T08:1");
  const auto before = contents(dir);
  // With --html the page goes to a file under output, and standard output stays empty.
  const Ran r = run({"--report", "--html", (base / "output/report.html").string()}, dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(contents(dir), before);
  const std::string html = pty::readFileBytes(base / "output/report.html");
  // rfind from position 0 can only match at the start, so this checks that the page begins with
  // the doctype.
  EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_NE(html.find("may be incomplete"), std::string::npos);
  EXPECT_EQ(html.find("Kim"), std::string::npos);  // winners' names stay out of the report
}

TEST_F(ReportCommand, MissingRecordGivesAShortReportAndABadDirectoryOneLine) {
  // No record at all: status 0, a short report, and no file created in the empty directory.
  Ran r = run({"--report"}, dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("No games recorded yet"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::is_empty(dir));

  // A directory that does not exist gives status 1 and the system's error text after the name.
  r = run({"--report", "nowhere"}, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "quizl: nowhere: No such file or directory\n");

  // The ESC byte in the name is printed as ?, keeping the error line free of terminal controls.
  r = run({"--report", "nowhere\x1b[2J"}, dir);
  EXPECT_EQ(r.err, "quizl: nowhere?[2J: No such file or directory\n");
}

TEST_F(ReportCommand, UnreadableRecordIsOneLineOnTheErrorOutput) {
  writeRecord(kRecord);
  // Owner write only and no read, so opening the record fails with a permission error.
  fs::permissions(dir / "history.csv", fs::perms::owner_write);
  // The directories are handed to an unprivileged user and the run happens as that user, since a
  // privileged process could read the file anyway; the lambda folds its three checks into 0 for
  // pass and 1 for fail, checked below.
  test::giveToUnprivileged(dir);
  test::giveToUnprivileged(base / "output");
  const int status = test::runUnprivileged([&] {
    const Ran r = run({"--report"}, dir);
    return r.status == 1 && r.out.empty() && r.err == "quizl: cannot read ./history.csv: Permission denied\n" ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
}

TEST_F(ReportCommand, RecordThatIsNoRegularFileIsOneLineAndStatusOne) {
  // The record names come in three letter cases, so the record is looked up in any case; the
  // expected text is matched anywhere in the line, and the last link points at itself, so
  // following it loops.
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"is not a regular file", [&] { fs::create_directory(dir / "History.csv"); }},
      {"is not a regular file", [&] { ::mkfifo((dir / "HISTORY.CSV").c_str(), 0644); }},
      {"is not a regular file", [&] { fs::create_symlink("/dev/null", dir / "history.csv"); }},
      {"Too many levels of symbolic links", [&] { fs::create_symlink("history.csv", dir / "history.csv"); }},
  };
  for (const auto& [message, prepare] : cases) {
    SCOPED_TRACE(message);
    // Every case starts from an empty directory so an entry left by the previous case cannot be
    // found instead.
    fs::remove_all(dir);
    fs::create_directories(dir);
    prepare();
    const Ran r = run({"--report"}, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // The error names the record by its ./ path, relative to the directory the program ran in.
    EXPECT_EQ(r.err.rfind("quizl: ./", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
  }
}

TEST_F(ReportCommand, WebPageThroughALinkIsWrittenToItsTargetOrSaysWhyNot) {
  writeRecord(kRecord);
  std::ofstream(base / "output/target.html") << "old";
  // A relative link, resolved inside output, pointing at an existing file that holds old.
  fs::create_symlink("target.html", base / "output/page.html");
  Ran r = run({"--report", "--html", (base / "output/page.html").string()}, dir);
  EXPECT_EQ(r.status, 0) << r.err;
  // The page is written through the link: the link stays a link and its target now starts with the
  // doctype.
  EXPECT_TRUE(fs::is_symlink(base / "output/page.html"));
  EXPECT_EQ(pty::readFileBytes(base / "output/target.html").rfind("<!DOCTYPE html>", 0), 0u);

  // A device is refused with status 1 instead of being written to.
  r = run({"--report", "--html", "/dev/null"}, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "quizl: cannot write /dev/null: not a regular file\n");
}

TEST_F(ReportCommand, HelpAndVersionGoToTheStandardOutput) {
  Ran r = run({"--help"}, dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out.rfind("Usage: quizl [--report [DIR...]] [--html FILE] [--csv FILE] [--fluent SECONDS]\n", 0), 0u)
      << r.out;
  // Each option and ANSWERS.CSV must be mentioned somewhere in the help text.
  for (const char* option : {"--report", "--html", "--csv", "--fluent", "--help", "--version", "ANSWERS.CSV"}) EXPECT_NE(r.out.find(option), std::string::npos);
  r = run({"--version"}, dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("quizl ", 0), 0u);
  // --version prints exactly one line, starting with the program name.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
  // Neither option creates a file in the directory.
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(ReportCommand, UsageErrorsGiveOneLineAndStatusTwo) {
  // Every usage error gives exit status 2, one exact line on the error output, nothing on standard
  // output and no file in the directory; the cases include targets named Sys.Cfg, answers.csv or
  // HISTORY.csv, also inside a subdirectory, where only the base name is quoted back, and --fluent
  // values outside 0.5 to 60 or with a unit.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--frobnicate"}, "quizl: unknown option '--frobnicate' (see quizl --help)\n"},
      {{"-x"}, "quizl: unknown option '-x' (see quizl --help)\n"},
      {{"--report", "--html"}, "quizl: option '--html' needs an argument (see quizl --help)\n"},
      {{"--html", "x.html"}, "quizl: --html goes with --report (see quizl --help)\n"},
      {{"games"}, "quizl: unexpected argument 'games' (see quizl --help)\n"},
      {{"--csv", "x.csv"}, "quizl: --csv goes with --report (see quizl --help)\n"},
      {{"--fluent", "2"}, "quizl: --fluent goes with --report (see quizl --help)\n"},
      {{"--report", "--fluent", "0"}, "quizl: --fluent takes seconds from 0.5 to 60 (see quizl --help)\n"},
      {{"--report", "--fluent", "3s"}, "quizl: --fluent takes seconds from 0.5 to 60 (see quizl --help)\n"},
      {{"--report", "a", "b", "--csv", "answers.csv"},
       "quizl: the report is not written over answers.csv (see quizl --help)\n"},
      {{"--help=yes"}, "quizl: option '--help' takes no argument (see quizl --help)\n"},
      {{"--report", "d1", "--report", "d1"}, "quizl: option '--report' is given more than once (see quizl --help)\n"},
      {{"--report", "--html", "a.html", "--html=b.html"},
       "quizl: option '--html' is given more than once (see quizl --help)\n"},
      {{"--report", "--html", "Sys.Cfg"}, "quizl: the report is not written over Sys.Cfg (see quizl --help)\n"},
      {{"--report", "--html", "sub/HISTORY.csv"}, "quizl: the report is not written over HISTORY.csv (see quizl --help)\n"},
      {{"--tricky-facts", "yes"}, "quizl: --tricky-facts takes on or off (see quizl --help)\n"},
      {{"--tricky-facts"}, "quizl: option '--tricky-facts' needs an argument (see quizl --help)\n"},
      {{"--report", "--tricky-facts", "on"}, "quizl: --tricky-facts does not go with --report (see quizl --help)\n"},
  };
  for (const auto& [args, message] : cases) {
    // Only the first word goes into the trace, so several cases share the label --report; the
    // expected message tells them apart.
    SCOPED_TRACE(args[0]);
    const Ran r = run(args, dir);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, message);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(fs::is_empty(dir));
  }
}

// The switch writes its one file, in any letter case it already has, and says so in one line;
// a switch file that cannot be written is one line on the error output and status 1.
TEST_F(ReportCommand, TrickyFactsSwitchWritesItsFileAndSaysSoInOneLine) {
  // The switch writes TRICKY.TXT holding on\n and confirms on standard output.
  Ran r = run({"--tricky-facts", "on"}, dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "quizl: tricky facts are on for practice in this directory\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(contents(dir), (std::map<std::string, std::string>{{"TRICKY.TXT", "on\n"}}));
  // Renamed to lower case: the next run must rewrite this same file, not create an upper-case one
  // beside it, so the map holds exactly one entry.
  fs::rename(dir / "TRICKY.TXT", dir / "tricky.txt");
  r = run({"--tricky-facts", "off"}, dir);
  EXPECT_EQ(r.out, "quizl: tricky facts are off for practice in this directory\n");
  EXPECT_EQ(contents(dir), (std::map<std::string, std::string>{{"tricky.txt", "off\n"}}));
  fs::remove(dir / "tricky.txt");
  // A directory under the switch file's name makes the write fail: status 1, nothing on standard
  // output and a single error line.
  fs::create_directory(dir / "TRICKY.TXT");
  r = run({"--tricky-facts", "on"}, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("quizl: cannot write TRICKY.TXT: ", 0), 0u) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
}

}  // namespace
}  // namespace qz

namespace qz {
namespace {

// Three children, one with a damaged answer line and one named by NAME.TXT: the class
// summary first, a row each holding the figures of the child's own report, then the reports
// in the order given; the CSV holds the same rows, and nothing else is written.
TEST_F(ReportCommand, SeveralDirectoriesGiveAClassSummaryThenEachChildsReport) {
  // A header and three answer rows: problem 2 was first answered 5, a wrong attempt, then 4, so 7
  // - 3 = 4 is the missed fact each child's CSV row ends with.
  const std::string answers =
      "started,problem,operation,first,second,answer,typed,attempt,verdict,milliseconds\r\n"
      "2026-03-02T16:00:00,1,subtraction,9,4,5,5,1,right,1200\r\n"
      "2026-03-02T16:00:00,2,subtraction,7,3,4,5,1,wrong,2500\r\n"
      "2026-03-02T16:00:00,2,subtraction,7,3,4,4,2,right,900\r\n";
  const std::vector<std::string> names = {"ann", "bo", "cy"};
  std::vector<std::string> dirs;
  for (const std::string& name : names) {
    fs::create_directories(base / name);
    std::ofstream(base / name / "HISTORY.CSV", std::ios::binary) << kRecord;
    // Only bo's file gets an extra line that is no answer row.
    std::ofstream(base / name / "ANSWERS.CSV", std::ios::binary) << answers + (name == "bo" ? "garbage\r\n" : "");
    dirs.push_back(name);
  }
  // cy's name comes from the first line of name.txt, here in lower case; the second line must not
  // become part of the name.
  std::ofstream(base / "cy" / "name.txt") << "Cyrus Q\nsecond line\n";
  // Snapshot of one child's directory, to show that a class run writes nothing into it.
  const auto before = contents(base / "ann");
  std::vector<std::string> args = {"--report"};
  args.insert(args.end(), dirs.begin(), dirs.end());
  // Directories are given relative to base, where the program runs.
  args.insert(args.end(), {"--csv", (base / "output/class.csv").string()});
  const Ran r = run(args, base);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out.rfind("Class summary: 3 children\n", 0), 0u) << r.out;
  const std::string csv = pty::readFileBytes(base / "output/class.csv");
  for (const std::string& name : {std::string("ann"), std::string("bo"), std::string("Cyrus Q")}) {
    // Every child has the same record and answers, so the three rows differ only in the name.
    const std::string row = name + ",0,0,50,82%,12.6,0%,2026-03-11,7 - 3 = 4\r\n";
    EXPECT_NE(csv.find(row), std::string::npos) << csv;
    EXPECT_NE(r.out.find("  " + name + " "), std::string::npos) << r.out;
  }
  // Each child's own report must appear whole in the class output, in the order given; at moves
  // past each match so the next one is searched after it, and stays put when a match is missing so
  // the remaining children are still checked.
  std::size_t at = 0;
  for (const std::string& name : names) {
    const Ran own = run({"--report", name}, base);
    ASSERT_EQ(own.status, 0);
    const std::size_t found = r.out.find(own.out, at);
    EXPECT_NE(found, std::string::npos) << name << " " << own.out;
    at = found == std::string::npos ? at : found + own.out.size();
    // Only bo, with its extra line, counts one damaged answer line.
    EXPECT_NE(own.out.find(name == "bo" ? "Damaged answer lines skipped: 1." : "Damaged answer lines skipped: 0."),
              std::string::npos);
  }
  EXPECT_EQ(contents(base / "ann"), before);

  // The same run again with a page added; the page must put the class summary heading before the
  // first child's section, hold one section per child and end with </html>\n.
  args.insert(args.end(), {"--html", (base / "output/class.html").string()});
  ASSERT_EQ(run(args, base).status, 0);
  const std::string page = pty::readFileBytes(base / "output/class.html");
  EXPECT_LT(page.find("<h2>Class summary</h2>"), page.find("Games played in"));
  EXPECT_NE(page.find("<td>Cyrus Q</td>"), std::string::npos);
  std::size_t places = 0;
  // This at shadows the outer one; starting each search one past the last match counts every
  // occurrence once.
  for (std::size_t at = page.find("Games played in"); at != std::string::npos; at = page.find("Games played in", at + 1))
    ++places;
  EXPECT_EQ(places, 3u);
  // The last </html>\n ends exactly at the end of the page, so nothing follows it.
  EXPECT_EQ(page.rfind("</html>\n"), page.size() - 8);
}

}  // namespace
}  // namespace qz

namespace qz {
namespace {

// On a terminal the fact grid is coloured where terminfo gives colours, and plain where it
// gives none or NO_COLOR asks for none; the marks are the same either way.
TEST_F(ReportCommand, FactGridIsColouredOnlyOnATerminalWithColours) {
  writeRecord(kRecord);
  // One wrong answer, with no header line, gives the fact grid a missed mark to draw.
  std::ofstream(dir / "answers.csv", std::ios::binary)
      << "2026-03-02T16:00:00,1,subtraction,7,3,4,5,1,wrong,2500\r\n";
  struct Case {
    const char* terminal;
    std::vector<std::string> environment;
    bool coloured;
  };
  // Two terminal types with colours, one without, and a colour terminal with NO_COLOR set.
  for (const Case& c : {Case{"xterm-256color", {}, true}, Case{"vt100", {}, false},
                        Case{"xterm-256color", {"NO_COLOR=1"}, false}, Case{"linux", {}, true}}) {
    SCOPED_TRACE(std::string(c.terminal) + (c.environment.empty() ? "" : " NO_COLOR"));
    // This time the report runs under a pseudo-terminal, so its standard output is a terminal and
    // the terminal type decides the colouring.
    pty::PtySession session(pty::SessionOptions{.terminalType = c.terminal,
                                                .workDir = dir,
                                                .environment = c.environment,
                                                .arguments = {"--report"}});
    ASSERT_TRUE(session.waitExit());
    EXPECT_EQ(session.exitStatus(), 0);
    const std::string& out = session.output();
    // The mark and the word missed appear in both cases; only the reset sequence before the space
    // differs.
    EXPECT_NE(out.find(c.coloured ? "\u2717\x1b[0m missed" : "\u2717 missed"), std::string::npos) << out;
    EXPECT_EQ(out.find("\x1b[31m\u2717\x1b[0m") != std::string::npos, c.coloured) << out;
    // Plain output holds no escape sequence at all, not merely no red.
    EXPECT_EQ(out.find("\x1b[") != std::string::npos, c.coloured) << out;
  }
}

}  // namespace
}  // namespace qz
