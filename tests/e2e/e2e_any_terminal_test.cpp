// SPDX-License-Identifier: GPL-3.0-or-later
// The real program on the terminals people have: sizes above 80 x 25 and many terminal
// types, keyboards that type bytes beyond ASCII, and the ways out that must leave the
// terminal as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "pty/pty_session.h"
#include "pty/steps.h"
#include "support/temp_dir.h"
#include "state/catalogue.h"
#include "state/program_state.h"
#include "state/settings_file.h"

// After libvterm's header, whose field names curses' capability macros would replace.
#include <curses.h>
#include <term.h>

namespace qz {
namespace {

using pty::PtySession;
using pty::ScreenCell;
using pty::SessionOptions;
namespace fs = std::filesystem;

// A fresh directory with a SYS.CFG of the first-run defaults (colour, no printer); a
// prize game of addition takes one problem of 1 + 1.
class PlayDir {
 public:
  PlayDir() {
    ProgramState state;
    assignDefaults(state);
    state.setText("SV_MONO", "N");
    state.setText("SV_PRINT", "N");
    for (const char* name : {"SV_AADDFRO", "SV_AADDTO", "SV_BADDFRO", "SV_BADDTO", "SV_ADDPROB"})
      state.setNumber(name, 1);
    std::ofstream(dir_ / kSettingsFileName, std::ios::binary) << encodeSettings(state, "SV*");
  }
  const fs::path& path() const { return dir_; }
  std::string savedText(const std::string& name) const {
    for (const SettingsRecord& r : decodeSettings(pty::readFileBytes(dir_ / kSettingsFileName)))
      if (r.name == name && std::holds_alternative<std::string>(r.value)) return std::get<std::string>(r.value);
    return "(missing)";
  }

 private:
  test::TempDir scratch_{"quizl-any"};
  const fs::path& dir_ = scratch_.path();
};

SessionOptions on(const std::string& type, const fs::path& dir, int rows = 25, int cols = 80) {
  SessionOptions options;
  options.terminalType = type;
  options.workDir = dir;
  options.rows = rows;
  options.cols = cols;
  return options;
}

// Whether writing the bottom right cell of this terminal type scrolls the screen (it
// wraps at once): then that cell stays unwritten when the terminal is exactly 80 x 25.
bool lastCellScrolls(const std::string& type) {
  int error = 0;
  if (setupterm(type.c_str(), -1, &error) != OK) return false;
  bool scrolls = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
  del_curterm(cur_term);
  return scrolls;
}

// The 80 x 25 cells from (top, left), glyphs and attributes, one line per row; the
// bottom right cell left out on request.
std::string screenAt(const PtySession& session, int top, int left, bool withCorner = true) {
  std::string out;
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      if (!withCorner && r == 24 && c == 79) continue;
      ScreenCell cell = session.cell(top + r, left + c);
      out += cell.text;
      out += "\x01" + std::to_string(cell.fg) + "," + std::to_string(cell.bg) + (cell.bold ? "b" : "") +
             (cell.blink ? "k" : "") + (cell.reverse ? "r" : "") + (cell.underline ? "u" : "") + "\x02";
    }
    out += "\n";
  }
  return out;
}

// Every cell outside the 80 x 25 at (top, left) is a blank in the terminal's own colours.
testing::AssertionResult marginUntouched(const PtySession& session, int rows, int cols, int top, int left) {
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      if (r >= top && r < top + 25 && c >= left && c < left + 80) continue;
      ScreenCell cell = session.cell(r, c);
      if (cell.text != " " || cell.fg != -1 || cell.bg != -1 || cell.reverse)
        return testing::AssertionFailure() << "margin cell " << r << "," << c << " is \"" << cell.text << "\" in "
                                           << cell.fg << "/" << cell.bg << "\n"
                                           << session.screenDump();
    }
  return testing::AssertionSuccess();
}

testing::AssertionResult screenBlank(const PtySession& session) {
  std::string text = session.screenText();
  for (char ch : text)
    if (ch != ' ' && ch != '\n') return testing::AssertionFailure() << "left on the terminal:\n" << text;
  return testing::AssertionSuccess();
}

// The bytes are whole control sequences and text: no ESC that starts nothing and no
// sequence cut short.
testing::AssertionResult wholeSequences(const std::string& bytes) {
  auto fail = [&](std::size_t at, const char* what) {
    return testing::AssertionFailure() << what << " at byte " << at << " of " << bytes.size() << ": "
                                       << testing::PrintToString(bytes.substr(at, 16));
  };
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (bytes[at] != '\033') continue;
    std::size_t start = at;
    if (++at >= bytes.size()) return fail(start, "a lone ESC at the end");
    char kind = bytes[at];
    if (kind == '\033') return fail(start, "a lone ESC");
    if (kind == '[') {  // CSI: parameters and intermediates, then a final byte
      while (++at < bytes.size() && static_cast<unsigned char>(bytes[at]) >= 0x20 &&
             static_cast<unsigned char>(bytes[at]) <= 0x3F) {
      }
      if (at >= bytes.size() || static_cast<unsigned char>(bytes[at]) < 0x40 ||
          static_cast<unsigned char>(bytes[at]) > 0x7E)
        return fail(start, "a control sequence cut short");
    } else if (kind == ']') {  // OSC up to BEL
      at = bytes.find('\007', at);
      if (at == std::string::npos) return fail(start, "an operating-system command cut short");
    } else if (kind == '(' || kind == ')' || kind == '#') {
      if (++at >= bytes.size()) return fail(start, "a character-set choice cut short");
    }
  }
  return testing::AssertionSuccess();
}

// --- sizes x terminal types ------------------------------------------------------

using SizeAndType = std::tuple<std::string, std::pair<int, int>>;

class EveryTerminal : public testing::TestWithParam<SizeAndType> {};

// The main menu stands whole in the middle of any terminal at least 80 x 25, equal cell
// for cell to the same terminal type's 80 x 25 screen, with nothing in the margin; the
// program writes whole sequences only, and leaves nothing behind.
TEST_P(EveryTerminal, MainMenuCentredWholeAndNothingLeftBehind) {
  const auto& [type, size] = GetParam();
  const auto [rows, cols] = size;
  PlayDir dir;
  const bool withCorner = !lastCellScrolls(type);
  std::string reference;
  {
    PtySession session(on(type, dir.path()));
    ASSERT_TRUE(session.waitIdle());
    ASSERT_NE(session.screenText().find("LAST 5 WINNERS"), std::string::npos) << session.screenDump();
    reference = screenAt(session, 0, 0, withCorner);
    if (rows == 25 && cols == 80) {
      ASSERT_TRUE(pty::leaveProgram(session));
      EXPECT_TRUE(wholeSequences(session.output()));
      EXPECT_TRUE(screenBlank(session));
      return;
    }
  }
  PtySession session(on(type, dir.path(), rows, cols));
  ASSERT_TRUE(session.waitIdle());
  const int top = (rows - 25) / 2, left = (cols - 80) / 2;
  EXPECT_EQ(screenAt(session, top, left, withCorner), reference) << session.screenDump();
  EXPECT_TRUE(marginUntouched(session, rows, cols, top, left));
  ASSERT_TRUE(pty::leaveProgram(session));
  EXPECT_TRUE(wholeSequences(session.output()));
  EXPECT_TRUE(screenBlank(session));
}

std::string sizeAndTypeName(const testing::TestParamInfo<SizeAndType>& info) {
  std::string name = std::get<0>(info.param) + "_" + std::to_string(std::get<1>(info.param).second) + "x" +
                     std::to_string(std::get<1>(info.param).first);
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(EndToEndAnyTerminal, EveryTerminal,
                         testing::Combine(testing::Values("xterm-256color", "tmux-256color", "screen", "linux",
                                                          "vt220", "vt100", "xterm-mono", "xterm", "ansi"),
                                          testing::Values(std::pair{25, 80}, std::pair{25, 81}, std::pair{30, 100},
                                                          std::pair{43, 132}, std::pair{60, 200})),
                         sizeAndTypeName);

TEST(EndToEndAnyTerminal, AResizeInAPrizeGameKeepsItsScreenWhole) {
  PlayDir dir;
  PtySession session(on("xterm-256color", dir.path(), 30, 100));
  ASSERT_TRUE(session.waitIdle());
  for (const char* key : {"a", "c", " "}) {
    session.type(key);
    ASSERT_TRUE(session.waitIdle());
  }
  ASSERT_EQ(session.text(4, 13, 12), "PROBLEM #: 1") << session.screenDump();
  const std::string game = screenAt(session, 2, 10);
  session.resize(25, 80);
  ASSERT_TRUE(session.waitIdle());
  EXPECT_EQ(screenAt(session, 0, 0), game) << session.screenDump();
  session.resize(30, 100);
  ASSERT_TRUE(session.waitIdle());
  EXPECT_EQ(screenAt(session, 2, 10), game) << session.screenDump();
  EXPECT_TRUE(marginUntouched(session, 30, 100, 2, 10));
}

// --- typed bytes -----------------------------------------------------------------

struct TypedCase {
  const char* name;
  std::vector<std::string> writes;  // each one write, 50 ms apart
  std::optional<std::string> kept;  // what the name field keeps of it, in code page 437 (not
                                    // told for random bytes, which hold characters too)
};

std::string randomHighBytes() {
  std::mt19937 random(11);
  std::string bytes;
  for (int i = 0; i < 500; ++i) bytes += static_cast<char>(0x80 + random() % 0x80);
  return bytes;
}

const TypedCase kTypedCases[] = {
    {"byte_FF", {"\xFF"}, ""},
    {"byte_80", {"\x80"}, ""},
    {"lone_C3", {"\xC3"}, ""},
    {"e_acute_split", {"\xC3", "\xA9"}, "\x82"},
    {"e_acute_whole", {"\xC3\xA9"}, "\x82"},
    {"emoji", {"\xF0\x9F\x98\x80"}, ""},
    {"random_burst", {randomHighBytes()}, std::nullopt},
};

class TypedBytes : public testing::TestWithParam<TypedCase> {};

// Each write taken in before the next, and the next 50 ms later.
void typeWrites(PtySession& session, const std::vector<std::string>& writes) {
  for (std::size_t i = 0; i < writes.size(); ++i) {
    if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    session.sendRaw(writes[i]);
    ASSERT_TRUE(session.waitIdle());
  }
}

// At the main menu the bytes change nothing, and the next key is answered.
TEST_P(TypedBytes, AtTheMainMenuChangeNothing) {
  PlayDir dir;
  PtySession session(on("xterm-256color", dir.path()));
  ASSERT_TRUE(session.waitIdle());
  const std::string before = session.screenDump();
  typeWrites(session, GetParam().writes);
  EXPECT_TRUE(session.running());
  // The random burst may hold characters that are letters of code page 437, none of them
  // a menu letter; the screen shows what it did.
  EXPECT_EQ(session.screenDump(), before);
  ASSERT_TRUE(pty::leaveProgram(session));
}

// In the winner's name field a character of code page 437 is kept as its code, anything
// else is dropped, and the name goes into SYS.CFG.
TEST_P(TypedBytes, InTheWinnersNameField) {
  PlayDir dir;
  PtySession session(on("xterm-256color", dir.path()));
  ASSERT_TRUE(session.waitIdle());
  for (const char* key : {"a", "c", " ", "2"}) {
    session.type(key);
    ASSERT_TRUE(session.waitIdle());
  }
  session.press(VTERM_KEY_ENTER);
  ASSERT_TRUE(session.waitIdle());
  ASSERT_NE(session.screenText().find("ENTER NAME:"), std::string::npos) << session.screenDump();
  session.type("A");
  ASSERT_TRUE(session.waitIdle());
  typeWrites(session, GetParam().writes);
  session.type("B");
  ASSERT_TRUE(session.waitIdle());
  session.press(VTERM_KEY_ENTER);
  ASSERT_TRUE(session.waitIdle());
  ASSERT_NE(session.screenText().find("LAST 5 WINNERS"), std::string::npos) << session.screenDump();
  const std::string saved = dir.savedText("SV_NAME1");
  if (std::optional<std::string> kept = GetParam().kept) {
    const std::string name = "A" + *kept + "B";
    EXPECT_EQ(saved.substr(0, 18), name + std::string(18 - name.size(), ' '));
  } else {
    EXPECT_TRUE(saved.starts_with("A")) << saved;
  }
  ASSERT_TRUE(pty::leaveProgram(session));
}

// Without a UTF-8 locale no byte above ASCII makes a character: all of them are dropped.
TEST(EndToEndAnyTerminal, InTheCLocaleBytesAboveAsciiAreDropped) {
  PlayDir dir;
  SessionOptions options = on("xterm-256color", dir.path());
  options.environment = {"LANG=C"};
  PtySession session(options);
  ASSERT_TRUE(session.waitIdle());
  const std::string before = session.screenDump();
  typeWrites(session, {"\xC3\xA9\xFF\x80", randomHighBytes()});
  EXPECT_EQ(session.screenDump(), before);
  ASSERT_TRUE(pty::leaveProgram(session));
}

INSTANTIATE_TEST_SUITE_P(EndToEndAnyTerminal, TypedBytes, testing::ValuesIn(kTypedCases),
                         [](const testing::TestParamInfo<TypedCase>& info) { return std::string(info.param.name); });

// --- ways out ------------------------------------------------------------------

// A file-size limit hit while the first run saves kills the program, and the terminal
// has its modes and its own screen back.
TEST(EndToEndAnyTerminal, FileSizeSignalDuringASaveRestoresTheTerminal) {
  SessionOptions options;
  options.fileSizeLimit = 0;
  PtySession session(options);
  ASSERT_TRUE(session.waitIdle());
  session.type("l");
  ASSERT_TRUE(session.waitIdle());
  session.type("n");
  ASSERT_TRUE(session.waitExit());
  EXPECT_EQ(session.exitStatus(), 128 + SIGXFSZ);
  EXPECT_TRUE(session.echoOn());
  EXPECT_TRUE(session.canonicalOn());
  EXPECT_FALSE(session.alternateScreen());
  EXPECT_TRUE(session.cursorVisible());
}

TEST(EndToEndAnyTerminal, EscAtTheDisplayChoiceLeavesABlankScreenWithoutAnAlternateOne) {
  SessionOptions options;
  options.terminalType = "linux";
  PtySession session(options);
  ASSERT_TRUE(session.waitIdle());
  ASSERT_NE(session.screenText().find("I have detected a color"), std::string::npos) << session.screenDump();
  session.press(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(session.waitExit());
  EXPECT_EQ(session.exitStatus(), 0) << session.errorOutput();
  EXPECT_TRUE(screenBlank(session));
  EXPECT_TRUE(session.echoOn());
}

TEST(EndToEndAnyTerminal, EscLeavesFromTheSizeNotice) {
  for (auto [rows, cols] : {std::pair{24, 80}, std::pair{25, 30}, std::pair{1, 1}}) {
    SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows));
    SessionOptions options;
    options.rows = rows;
    options.cols = cols;
    PtySession session(options);
    ASSERT_TRUE(session.waitIdle());
    if (cols == 80) {
      EXPECT_NE(session.rowText(0).find("press Esc to leave"), std::string::npos) << session.screenDump();
    }
    if (cols == 30) {  // the notice wraps to the width, its way out on the last line
      EXPECT_EQ(session.rowText(2).substr(0, 22), "or press Esc to leave.") << session.screenDump();
    }
    session.type("L");  // not taken while the screen cannot be shown
    ASSERT_TRUE(session.waitIdle());
    session.press(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(session.waitExit());
    EXPECT_EQ(session.exitStatus(), 0) << session.errorOutput();
    EXPECT_TRUE(session.echoOn());
    EXPECT_FALSE(session.alternateScreen());
    EXPECT_TRUE(fs::is_empty(session.workDir())) << "nothing saved";
  }
}

// A suspension from outside gives the terminal back and takes it again: here the
// program's process group has no shell to continue it, so the stop itself is dropped,
// and what shows is the way back: the program's modes and the whole screen again.
TEST(EndToEndAnyTerminal, ASuspensionGivesTheTerminalBackAndRedrawsAfter) {
  PlayDir dir;
  PtySession session(on("xterm-256color", dir.path(), 30, 100));
  ASSERT_TRUE(session.waitIdle());
  const std::string before = session.screenDump();
  const std::size_t written = session.output().size();
  session.sendSignal(SIGTSTP);
  ASSERT_TRUE(session.waitIdle());
  const std::string after = session.output().substr(written);
  EXPECT_NE(after.find("\033[?1049l"), std::string::npos) << "the user's screen back";
  EXPECT_NE(after.find("\033[?1049h"), std::string::npos) << "the program's screen again";
  EXPECT_FALSE(session.echoOn());
  EXPECT_EQ(session.screenDump(), before);
  ASSERT_TRUE(pty::leaveProgram(session));
}

// Input or output redirected: one line on the error output, status 1, and not a byte to
// the terminal nor a change of its modes.
TEST(EndToEndAnyTerminal, NoTerminalOnInputOrOutputEndsAtOnce) {
  for (const char* redirection : {"> screen.txt", "< /dev/null", "> /dev/null < /dev/null"}) {
    SCOPED_TRACE(redirection);
    SessionOptions options;
    options.binary = "/bin/sh";
    options.arguments = {"-c", std::string("exec \"$0\" ") + redirection, QUIZL_BINARY};
    PtySession session(options);
    ASSERT_TRUE(session.waitExit());
    EXPECT_EQ(session.exitStatus(), 1);
    EXPECT_EQ(session.output(), "");
    EXPECT_EQ(pty::readFileBytes(session.workDir() / "screen.txt"), "");
    std::string errors = session.errorOutput();
    EXPECT_TRUE(errors.starts_with("quizl: ") && errors.find('\n') == errors.size() - 1) << errors;
    EXPECT_TRUE(session.echoOn());
    EXPECT_TRUE(session.canonicalOn());
    EXPECT_FALSE(fs::exists(session.workDir() / kSettingsFileName));
  }
}

}  // namespace
}  // namespace qz
