// SPDX-License-Identifier: GPL-3.0-or-later
// Appending games to HISTORY.CSV on this machine's file system: the name in any letter case,
// links, things that are no file, a file the user may not write, a cut last line, and two
// programs appending at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "state/game_history.h"
#include "support/scripted.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace qz {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps CRLF as written. A missing file gives an empty string.
std::string bytesOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates the file or truncates it.
void writeBytes(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A practice game that differs from others only in `seconds`, which tells lines apart.
GameRecord game(long seconds) {
  return {.started = {2026, 3, 2, 9, 30, 0},
          .operation = 2,
          .mode = GameMode::kPractice,
          .aFrom = 0,
          .aTo = 12,
          .bFrom = 0,
          .bTo = 12,
          .answered = 3,
          .firstTry = 2,
          .wrong = 1,
          .revealed = 0,
          .seconds = seconds,
          .result = GameResult::kEsc,
          .winner = ""};
}

// Tests use relative names such as "HISTORY.CSV" and dir / "HISTORY.CSV" for the same file. They
// therefore run with the scratch directory as the working directory.
class HistoryFile : public ::testing::Test {
 protected:
  test::TempWorkDir scratch{"qz-history"};
  // Declared after `scratch` so that it binds to an already constructed directory.
  const fs::path& dir = scratch.path();
  test::TestRig rig;
};

TEST_F(HistoryFile, GameLandsWhereTheNameLeadsWithTheHeaderOnlyInANewFile) {
  const std::string line = encodeGame(game(7));
  const std::string older = historyHeader() + encodeGame(game(1));
  struct Case {
    const char* what;
    std::function<void()> prepare;
    fs::path written;      // the file that receives the line
    std::string expected;  // its bytes afterwards
    int damaged = 0;       // lines the report skips in it
  };
  // A new or empty file gets the header, and an existing one gets only the line. A lower-case name
  // is written to instead of making a second file. A cut last line is first closed with CRLF, so
  // the fragment becomes one damaged line instead of merging with the new game. Links are
  // followed, and a dangling link creates its target.
  const std::vector<Case> cases = {
      {"no file yet", [] {}, "HISTORY.CSV", historyHeader() + line},
      {"an empty file", [&] { writeBytes("HISTORY.CSV", ""); }, "HISTORY.CSV", historyHeader() + line},
      {"games already there", [&] { writeBytes("HISTORY.CSV", older); }, "HISTORY.CSV", older + line},
      {"the name in lower case", [&] { writeBytes("history.csv", older); }, "history.csv", older + line},
      {"the last line cut short", [&] { writeBytes("HISTORY.CSV", older + "2026-03"); }, "HISTORY.CSV",
       older + "2026-03\r\n" + line, 1},
      {"a link to a file elsewhere",
       [&] {
         fs::create_directory("elsewhere");
         writeBytes("elsewhere/games.csv", older);
         fs::create_symlink("elsewhere/games.csv", "HISTORY.CSV");
       },
       "elsewhere/games.csv", older + line},
      {"a link to a file not made yet",
       [&] {
         fs::create_directory("elsewhere");
         fs::create_symlink("elsewhere/games.csv", "HISTORY.CSV");
       },
       "elsewhere/games.csv", historyHeader() + line},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears everything, "elsewhere" included, so each case starts from an empty directory.
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    c.prepare();
    recordGame(rig.ctx, game(7));
    EXPECT_EQ(bytesOf(c.written), c.expected);
    const GameHistory history = decodeHistory(bytesOf(c.written));
    EXPECT_EQ(history.damaged, c.damaged);
    // The new game is always the last one read back.
    EXPECT_EQ(history.games.back(), game(7));
  }
}

TEST_F(HistoryFile, WhatIsNoWritableFileIsLeftAloneWithoutAWait) {
  ASSERT_EQ(::mkfifo("HISTORY.CSV", 0666), 0);
  recordGame(rig.ctx, game(7));  // no reader: the open must not wait for one
  EXPECT_TRUE(fs::is_fifo("HISTORY.CSV"));
  fs::remove("HISTORY.CSV");

  // A directory by the history name must stay empty: nothing is created inside it.
  fs::create_directory("HISTORY.CSV");
  recordGame(rig.ctx, game(7));
  EXPECT_TRUE(fs::is_empty("HISTORY.CSV"));
  // No alert either: it would have waited for a key, and the script has none.
  EXPECT_TRUE(rig.terminal.finished());
}

TEST_F(HistoryFile, ReadOnlyFileAndDirectoryStayAsTheyWere) {
  const std::string older = historyHeader() + encodeGame(game(1));
  writeBytes("HISTORY.CSV", older);
  // Mode 0444 leaves nobody with write permission.
  fs::permissions("HISTORY.CSV", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::create_directory("locked");
  // The unprivileged user owns "locked" but lacks owner write on it, so even its owner cannot
  // create a file there.
  test::giveToUnprivileged("locked");
  fs::permissions("locked", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                fs::perms::others_exec);
  // The lambda's result comes back as `status`. Bit 1 is set unless the file append failed with
  // EACCES; bit 2 is the same for the directory.
  const int status = test::runUnprivileged([&] {
    PosixFiles files;
    const int readOnlyFile = files.append((dir / "HISTORY.CSV").string(), historyHeader(), encodeGame(game(7)));
    const int readOnlyDir = files.append((dir / "locked/HISTORY.CSV").string(), historyHeader(), encodeGame(game(7)));
    return (readOnlyFile == EACCES ? 0 : 1) | (readOnlyDir == EACCES ? 0 : 2);
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(bytesOf("HISTORY.CSV"), older);
  EXPECT_FALSE(fs::exists("locked/HISTORY.CSV"));
}

// A file-size limit reached by the record: the append fails, the program lives on with its
// own handling of that signal as it was, and the file keeps its bytes.
TEST_F(HistoryFile, FileSizeLimitFailsTheAppendWithoutEndingTheProgram) {
  const std::string older = historyHeader() + encodeGame(game(1));
  writeBytes("HISTORY.CSV", older);
  // The size limit and signal checks run in a child, so the test process keeps its own limits.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // A limit equal to the current size makes any appended byte exceed it.
    const rlimit limit{older.size(), older.size()};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    PosixFiles files;
    const int error = files.append("HISTORY.CSV", historyHeader(), encodeGame(game(7)));
    // Reads SIGXFSZ's disposition after the append. It must again be the default, so the append
    // restored whatever it changed.
    struct sigaction after {};
    ::sigaction(SIGXFSZ, nullptr, &after);
    ::_exit((error == EFBIG ? 0 : 1) | (after.sa_handler == SIG_DFL ? 0 : 2));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // Under the default disposition, exceeding the limit would end the child by signal.
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(bytesOf("HISTORY.CSV"), older);
}

// Two programs that end games at the same moment: every line stays whole.
TEST_F(HistoryFile, TwoProgramsAppendingAtOnceNeverMixTheirLines) {
  constexpr int kLinesEach = 300;
  std::vector<pid_t> children;
  for (int child = 0; child < 2; ++child) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      PosixFiles files;
      for (int i = 0; i < kLinesEach; ++i)
        files.append("HISTORY.CSV", historyHeader(), encodeGame(game(child * 100000 + i)));
      ::_exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::string bytes = bytesOf("HISTORY.CSV");
  // The header sits at offset 0 and nowhere else, so only one append wrote it.
  EXPECT_EQ(bytes.find(historyHeader()), 0u);
  EXPECT_EQ(bytes.find(historyHeader(), 1), std::string::npos) << "the header written twice";
  const GameHistory history = decodeHistory(bytes);
  EXPECT_EQ(history.games.size(), 2u * kLinesEach);
  EXPECT_EQ(history.damaged, 0);
  std::vector<int> seen(2 * kLinesEach, 0);
  // Maps seconds back to a slot. For example, 100005 gives 1*300 + 5 = 305.
  for (const GameRecord& g : history.games) ++seen[(g.seconds / 100000) * kLinesEach + g.seconds % 100000];
  // All 600 slots are seen exactly once: no line lost, doubled or mixed.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 2 * kLinesEach);
}

}  // namespace
}  // namespace qz
