// SPDX-License-Identifier: GPL-3.0-or-later
// The real program in a pseudo-terminal: first screens in colour, monochrome and ASCII,
// the error exit, stop signals, resizing, and the terminal given back every time.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "pty/pty_session.h"
#include "pty/steps.h"
#include "state/settings_file.h"

namespace qz {
namespace {

using pty::PtySession;
using pty::ScreenCell;
using pty::SessionOptions;

// libvterm's indexed colours: curses order, bright ones (SGR 90-97) from 8.
constexpr int kBlack = 0, kCyan = 6, kGrey = 7, kBrightWhite = 15, kBlue = 4;
// The glyph code expected in every background cell of the monochrome and ASCII screens;
// reversedShade compares it with ScreenCell::code, not with the cell's text.
constexpr std::uint8_t kShade = 177;

// Only the terminal type and the extra environment entries are set, so size and working directory
// stay at the SessionOptions defaults.
SessionOptions onTerminal(const char* type, std::vector<std::string> environment = {}) {
  SessionOptions options;
  options.terminalType = type;
  options.environment = std::move(environment);
  return options;
}

// Checks every cell of a rectangle; the first cell that fails is reported with the screen.
template <typename Check>
testing::AssertionResult cellsIn(const PtySession& session, int top, int left, int bottom, int right, Check check) {
  // Both corners are inclusive, so (0, 0, 0, 79) covers the 80 cells of the top row. Returning at
  // the first failing cell keeps the message to one cell plus the whole screen dump.
  for (int row = top; row <= bottom; ++row)
    for (int col = left; col <= right; ++col)
      if (std::string why = check(session.cell(row, col)); !why.empty())
        return testing::AssertionFailure() << "cell " << row << "," << col << ": " << why << "\n"
                                           << session.screenDump();
  return testing::AssertionSuccess();
}

// Each cell check returns an empty string on a match and the reason otherwise, which is the
// convention cellsIn relies on. The glyph is checked before the colours, so a wrong glyph is
// reported even when its colours are also wrong.
std::string blankBrightWhiteOnBlue(const ScreenCell& cell) {
  if (cell.code != ' ') return "glyph " + cell.text;
  if (cell.fg != kBrightWhite || cell.bg != kBlue)
    return "colours " + std::to_string(cell.fg) + "/" + std::to_string(cell.bg);
  return {};
}

// Colours are not examined here: a monochrome background cell only has to hold kShade and be drawn
// in reverse video.
std::string reversedShade(const ScreenCell& cell) {
  if (cell.code != kShade) return "glyph " + cell.text;
  if (!cell.reverse) return "not in reverse video";
  return {};
}

// The user's terminal after the program has gone: line editing, echo, the normal
// screen and a visible cursor are back.
void expectTerminalRestored(const PtySession& session) {
  // Only called after waitExit, so these read the pseudo-terminal's modes as the finished program
  // left them.
  EXPECT_TRUE(session.echoOn());
  EXPECT_TRUE(session.canonicalOn());
  EXPECT_FALSE(session.alternateScreen());
  EXPECT_TRUE(session.cursorVisible());
}

// Only a regular file counts. The directory of the same name that the alert-box test creates does
// not count as written settings.
bool settingsWritten(const PtySession& session) {
  return std::filesystem::is_regular_file(session.workDir() / kSettingsFileName);
}

// Printer question "N", then past the hint screen, the settings written, to the main menu.
testing::AssertionResult answerFirstRun(PtySession& session) {
  // Each step hands back the first failing AssertionResult unchanged, so the caller's ASSERT names
  // where the first run stopped. The settings file is checked while the hint is still shown, that
  // is, before the space that leaves it.
  if (auto answered = pty::sendKeys(session, "n"); !answered) return answered;
  if (session.screenText().find("HELPFUL HINT") == std::string::npos) return session.failure("no hint screen");
  if (!settingsWritten(session)) return session.failure("no SYS.CFG after the first run's questions");
  if (auto past = pty::sendKeys(session, " "); !past) return past;
  if (session.screenText().find("LAST 5 WINNERS") == std::string::npos) return session.failure("no main screen");
  return testing::AssertionSuccess();
}

TEST(EndToEndTerminal, ColourTerminalFirstRunToTheMainMenuAndOut) {
  PtySession session(onTerminal("xterm-256color"));
  // The screen is only read once the program has stopped drawing; reading it earlier would race
  // with its output.
  ASSERT_TRUE(session.waitIdle());
  EXPECT_TRUE(session.alternateScreen());
  // The background around the two sample panels is blank bright white on blue.
  EXPECT_TRUE(cellsIn(session, 0, 0, 0, 79, blankBrightWhiteOnBlue));
  EXPECT_TRUE(cellsIn(session, 24, 0, 24, 79, blankBrightWhiteOnBlue));
  // Together with the top and bottom rows, these margins (columns 0-3, 34-43 down to row 22, and
  // 74-79) place the left panel from column 4 and the right one from column 44, where the corners
  // are read below.
  EXPECT_TRUE(cellsIn(session, 0, 0, 24, 3, blankBrightWhiteOnBlue));
  EXPECT_TRUE(cellsIn(session, 0, 34, 22, 43, blankBrightWhiteOnBlue));
  EXPECT_TRUE(cellsIn(session, 0, 74, 24, 79, blankBrightWhiteOnBlue));
  // Left panel in the colour set, right panel in the monochrome set, each with its shadow.
  ScreenCell leftCorner = session.cell(1, 4), rightCorner = session.cell(1, 44), shadow = session.cell(9, 10);
  EXPECT_EQ(leftCorner.text, "┌");
  EXPECT_EQ(leftCorner.fg, kBrightWhite);
  EXPECT_EQ(leftCorner.bg, kCyan);
  EXPECT_EQ(rightCorner.text, "┌");
  EXPECT_EQ(rightCorner.fg, kBlack);
  EXPECT_EQ(rightCorner.bg, kGrey);
  // Row 9, column 10 is expected to hold the left panel's shadow, grey on black; only its colours
  // are checked, not its glyph.
  EXPECT_EQ(shadow.fg, kGrey);
  EXPECT_EQ(shadow.bg, kBlack);
  EXPECT_NE(session.rowText(2).find("I have detected a color"), std::string::npos);

  // After "l" the program is expected at the printer question that answerFirstRun answers with
  // "n".
  session.type("l");
  ASSERT_TRUE(session.waitIdle());
  ASSERT_TRUE(answerFirstRun(session));
  // The main menu hides the cursor, while after exit expectTerminalRestored requires it to be
  // visible again.
  EXPECT_FALSE(session.cursorVisible());
  EXPECT_TRUE(cellsIn(session, 0, 0, 0, 79, blankBrightWhiteOnBlue));
  ASSERT_TRUE(pty::leaveProgram(session));
}

// A terminal without colours, and a colour terminal whose user asked for none.
class MonochromeTerminal : public testing::TestWithParam<SessionOptions> {};

// Runs once for each SessionOptions value listed in INSTANTIATE_TEST_SUITE_P below. A terminal
// without colours and a colour terminal with NO_COLOR=1 must give the same shaded first screen.
TEST_P(MonochromeTerminal, FirstRunOnTheShadeBackground) {
  PtySession session(GetParam());
  ASSERT_TRUE(session.waitIdle());
  EXPECT_TRUE(cellsIn(session, 0, 0, 2, 79, reversedShade));
  // The shade fills rows 3-21 left of column 15, where the double frame's corner must stand.
  EXPECT_TRUE(cellsIn(session, 3, 0, 21, 14, reversedShade));
  EXPECT_EQ(session.cell(3, 15).text, "╔");
  EXPECT_NE(session.rowText(4).find("DO YOU HAVE A PRINTER CONNECTED (Y/N)?"), std::string::npos);
  ASSERT_TRUE(answerFirstRun(session));
  EXPECT_TRUE(cellsIn(session, 0, 0, 0, 79, reversedShade));
  ASSERT_TRUE(pty::leaveProgram(session));
}

// The two parameter values. The prefix makes them appear as EndToEndTerminal/MonochromeTerminal.*
// in gtest's output.
INSTANTIATE_TEST_SUITE_P(EndToEndTerminal, MonochromeTerminal,
                         testing::Values(onTerminal("xterm-mono"), onTerminal("xterm-256color", {"NO_COLOR=1"})));

TEST(EndToEndTerminal, F1OpensHelpAndTheScreenComesBackWhole) {
  PtySession session(onTerminal("xterm-256color"));
  ASSERT_TRUE(session.waitIdle());
  // The whole dump is compared after help closes, so any cell that help leaves behind fails the
  // test.
  std::string before = session.screenDump();
  session.pressFunctionKey(1);
  ASSERT_TRUE(session.waitIdle());
  EXPECT_NE(session.rowText(21).find("Press any key to continue..."), std::string::npos) << session.screenDump();
  session.press(VTERM_KEY_ENTER);
  ASSERT_TRUE(session.waitIdle());
  EXPECT_EQ(session.screenDump(), before);
}

TEST(EndToEndTerminal, WithoutUtf8TheLinesAndShadesComeFromTheLineDrawingSet) {
  // LANG=C with the same terminal as the monochrome test. The shade and the frame's position are
  // unchanged, but the frame's glyphs must be the single-line ones.
  PtySession session(onTerminal("xterm-mono", {"LANG=C"}));
  ASSERT_TRUE(session.waitIdle());
  EXPECT_TRUE(cellsIn(session, 0, 0, 2, 79, reversedShade));
  EXPECT_EQ(session.cell(3, 15).text, "┌");  // the double frame drawn single
  EXPECT_EQ(session.cell(3, 16).text, "─");
  EXPECT_NE(session.rowText(4).find("DO YOU HAVE A PRINTER CONNECTED (Y/N)?"), std::string::npos);
}

TEST(EndToEndTerminal, QuitInTheAlertBoxEndsWithStatusOneAndTheCallChain) {
  PtySession session(onTerminal("xterm-mono"));
  // A directory under the settings file's name makes creating that file fail, which the program
  // reports as "Create error" once the printer question has been answered.
  std::filesystem::create_directory(session.workDir() / kSettingsFileName);  // the file cannot be created
  ASSERT_TRUE(session.waitIdle());
  session.type("n");
  ASSERT_TRUE(session.waitIdle());
  ASSERT_NE(session.screenText().find("Create error"), std::string::npos) << session.screenDump();
  // "q" in the alert box must end the program with status 1. Standard error must carry both the
  // failing file and the "Called from" chain.
  session.type("q");
  ASSERT_TRUE(session.waitExit());
  EXPECT_EQ(session.exitStatus(), 1);
  EXPECT_NE(session.errorOutput().find("Create error: SYS.CFG"), std::string::npos) << session.errorOutput();
  EXPECT_NE(session.errorOutput().find("Called from QUIZL("), std::string::npos) << session.errorOutput();
  expectTerminalRestored(session);
}

TEST(EndToEndTerminal, StopSignalsEndTheProgramWithTheTerminalRestored) {
  // A fresh session per signal, so one signal's exit cannot affect the next. SCOPED_TRACE labels
  // each failure with the signal number.
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal);
    PtySession session(onTerminal("xterm-256color"));
    ASSERT_TRUE(session.waitIdle());
    session.sendSignal(signal);
    ASSERT_TRUE(session.waitExit());
    // For example, SIGTERM (15) must give 143 and SIGHUP (1) must give 129.
    EXPECT_EQ(session.exitStatus(), 128 + signal);
    EXPECT_NE(session.errorOutput().find("stopped by signal"), std::string::npos) << session.errorOutput();
    expectTerminalRestored(session);
  }
}

TEST(EndToEndTerminal, CrashSignalsRestoreTheTerminalAndStillKillTheProgram) {
  // Unlike the stop signals, no "stopped by signal" text is required. Only the status 128 + signal
  // (139 for SIGSEGV, 11) and the restored terminal are checked.
  for (int signal : {SIGSEGV, SIGABRT, SIGQUIT, SIGFPE}) {
    SCOPED_TRACE(signal);
    PtySession session(onTerminal("xterm-256color"));
    ASSERT_TRUE(session.waitIdle());
    session.sendSignal(signal);
    ASSERT_TRUE(session.waitExit());
    EXPECT_EQ(session.exitStatus(), 128 + signal);
    expectTerminalRestored(session);
  }
}

TEST(EndToEndTerminal, ATooSmallTerminalShowsANoticeAndTheScreenComesBack) {
  PtySession session(onTerminal("xterm-256color"));
  ASSERT_TRUE(session.waitIdle());
  std::string before = session.screenDump();
  // resize takes rows, then columns: 20 x 60 falls short of the required 80 x 25 in both
  // directions.
  session.resize(20, 60);
  // The notice must appear first, and then the program must settle before the key is typed.
  ASSERT_TRUE(session.waitForText("at least 80 x 25"));
  ASSERT_TRUE(session.waitIdle());
  session.type("L");  // ignored while the screen cannot be shown
  ASSERT_TRUE(session.waitIdle());
  // Back to the default 25 x 80, so the dump must equal the one taken at start, unchanged by the
  // ignored "L".
  session.resize(25, 80);
  ASSERT_TRUE(session.waitIdle());
  EXPECT_EQ(session.screenDump(), before);
}

TEST(EndToEndTerminal, StartingOnAnEightyByTwentyFourTerminalAsksForOneMoreRow) {
  SessionOptions options = onTerminal("xterm-256color");
  // Only the row count differs from the default. The columns stay at 80, which matches the "now 80
  // x 24" in the expected notice.
  options.rows = 24;
  PtySession session(options);
  ASSERT_TRUE(session.waitIdle());
  EXPECT_NE(session.rowText(0).find("at least 80 x 25 (now 80 x 24)"), std::string::npos) << session.screenDump();
  session.resize(25, 80);
  ASSERT_TRUE(session.waitIdle());
  // Growing to 25 rows must bring up the first colour screen in the running program, with no
  // restart.
  EXPECT_NE(session.rowText(2).find("I have detected a color"), std::string::npos) << session.screenDump();
  EXPECT_TRUE(cellsIn(session, 0, 0, 0, 79, blankBrightWhiteOnBlue));
}

}  // namespace
}  // namespace qz
