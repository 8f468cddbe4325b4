// SPDX-License-Identifier: GPL-3.0-or-later
// The real program in a pseudo-terminal: a practice game's answers land in ANSWERS.CSV, one
// line each, and whether that file can be written changes nothing on screen or in SYS.CFG.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pty/pty_session.h"
#include "pty/steps.h"
#include "state/answer_record.h"
#include "state/catalogue.h"
#include "state/game_history.h"
#include "state/program_state.h"
#include "state/settings_file.h"
#include "support/temp_dir.h"

namespace qz {
namespace {

using pty::PtySession;
using pty::SessionOptions;
namespace fs = std::filesystem;

// A SYS.CFG whose practice addition always asks 7 + 8, so that two runs show the same problems.
void prepareSettings(const fs::path& dir) {
  ProgramState state;
  assignDefaults(state);
  // Colour display and no printer, so the runs need no display choice and print nothing.
  state.setText("SV_MONO", "N");
  state.setText("SV_PRINT", "N");
  // Equal from and to bounds pin each operand: the E range gives 7 and the F range gives 8, so
  // every practice addition asks 7 + 8.
  for (char letter : {'E', 'F'}) {
    const double value = letter == 'E' ? 7 : 8;
    state.setNumber(rangeSettingName(letter, "ADD", RangeEnd::kFrom), value);
    state.setNumber(rangeSettingName(letter, "ADD", RangeEnd::kTo), value);
  }
  std::ofstream(dir / kSettingsFileName, std::ios::binary) << encodeSettings(state, "SV*");
}

// Plays one practice game: 15 right; 1000 wrong, then 15; 1, 2 and 3 wrong and the answer
// shown; then Esc. Returns the screen after every step.
std::vector<std::string> playPracticeGame(const fs::path& dir) {
  std::vector<std::string> screens;
  PtySession session(SessionOptions{.workDir = dir});
  // Each step sends its keys, Enter if asked, then records the screen, so both runs give one dump
  // per step plus one after Esc.
  const auto step = [&](std::string_view keys, bool enter) {
    EXPECT_TRUE(pty::sendKeys(session, keys));
    if (enter) {
      EXPECT_TRUE(pty::sendKey(session, VTERM_KEY_ENTER));
    }
    screens.push_back(session.screenDump());
  };
  EXPECT_TRUE(pty::atMainScreen(session));
  // The keys a then b reach the practice addition game, checked by its first problem.
  step("a", false);
  step("b", false);
  EXPECT_EQ(session.text(10, 28, 6), "7 + 8 ") << session.screenDump();
  // Problem 1 is right at once; problem 2 is wrong (1000) then right; problem 3 takes three wrong
  // answers, and the third reveals 15.
  for (const char* typed : {"15", "1000", "15", "1", "2", "3"}) step(typed, true);
  EXPECT_EQ(session.text(17, 28, 21), "CORRECT ANSWER IS: 15") << session.screenDump();
  step(" ", false);
  EXPECT_TRUE(pty::sendKey(session, VTERM_KEY_ESCAPE));
  screens.push_back(session.screenDump());
  EXPECT_TRUE(pty::leaveProgram(session));
  return screens;
}

// Feeds the whole file to the reader, collecting each record it yields and reporting the lines it
// counted as damaged.
std::vector<AnswerRecord> answersIn(const fs::path& file, int& damaged) {
  AnswerReader reader;
  std::vector<AnswerRecord> answers;
  reader.feed(pty::readFileBytes(file), [&](const AnswerRecord& a) { answers.push_back(a); });
  damaged = reader.damaged();
  return answers;
}

TEST(EndToEndAnswers, APracticeGameAddsItsAnswersAndShowsTheSameWithoutTheRecord) {
  test::TempDir written{"qz-e2e-answers"}, unwritable{"qz-e2e-no-answers"};
  prepareSettings(written.path());
  prepareSettings(unwritable.path());
  // A directory stands where the answers file would go, so the second run cannot write its record.
  fs::create_directory(unwritable.path() / "answers.csv");  // no file can be made there
  const std::string settingsBefore = pty::readFileBytes(written.path() / kSettingsFileName);

  const std::vector<std::string> screens = playPracticeGame(written.path());
  const std::vector<std::string> screensWithout = playPracticeGame(unwritable.path());
  // If either game went astray, comparing their screens would only add noise.
  if (HasFailure()) return;
  EXPECT_EQ(screens, screensWithout);
  EXPECT_EQ(pty::readFileBytes(written.path() / kSettingsFileName), settingsBefore);
  EXPECT_EQ(pty::readFileBytes(unwritable.path() / kSettingsFileName), settingsBefore);
  EXPECT_TRUE(fs::is_empty(unwritable.path() / "answers.csv"));

  const GameHistory history = decodeHistory(pty::readFileBytes(written.path() / "HISTORY.CSV"));
  ASSERT_EQ(history.games.size(), 1u);
  EXPECT_EQ(history.damaged, 0);
  const GameRecord& game = history.games[0];
  // Counts traced from the game: 3 problems answered, 1 right at first try, 4 wrong answers (1000,
  // 1, 2, 3), 1 answer revealed.
  EXPECT_EQ(std::vector<long>({game.answered, game.firstTry, game.wrong, game.revealed}),
            std::vector<long>({3, 1, 4, 1}));
  EXPECT_EQ(decodeHistory(pty::readFileBytes(unwritable.path() / "HISTORY.CSV")).games.size(), 1u);

  const std::string bytes = pty::readFileBytes(written.path() / "ANSWERS.CSV");
  // rfind at position 0 checks that the file begins with the header.
  EXPECT_EQ(bytes.rfind(answersHeader(), 0), 0u);
  int damaged = -1;
  std::vector<AnswerRecord> answers = answersIn(written.path() / "ANSWERS.CSV", damaged);
  EXPECT_EQ(damaged, 0);
  // Each record's start time must equal its game's, and its time must be under a minute; both are
  // then cleared so the comparison ignores timing.
  for (AnswerRecord& a : answers) {
    EXPECT_EQ(a.started, game.started) << "joins its game's line";
    EXPECT_GE(a.milliseconds, 0);
    EXPECT_LT(a.milliseconds, 60000);
    a.started = {};
    a.milliseconds = 0;
  }
  // Only the problem number, the typed text, the attempt and the verdict vary; 7, 8 and 15 are the
  // fixed operands and answer.
  const auto line = [](long problem, const char* typed, long attempt, Verdict verdict) {
    return AnswerRecord{{}, problem, 1, 7, 8, 15, typed, attempt, verdict, 0};
  };
  // The third wrong answer to problem 3 is recorded as revealed, not as wrong.
  EXPECT_EQ(answers, std::vector<AnswerRecord>({line(1, "15", 1, Verdict::kRight),
                                                line(2, "1000", 1, Verdict::kWrong),
                                                line(2, "15", 2, Verdict::kRight),
                                                line(3, "1", 1, Verdict::kWrong),
                                                line(3, "2", 2, Verdict::kWrong),
                                                line(3, "3", 3, Verdict::kRevealed)}))
      << bytes;
}

}  // namespace
}  // namespace qz
