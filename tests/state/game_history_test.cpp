// SPDX-License-Identifier: GPL-3.0-or-later
// HISTORY.CSV lines: what a game writes reads back the same, and every kind of damage is
// skipped and counted instead of read as a game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/game_history.h"

namespace qz {
namespace {

// One whole practice line ending in CRLF, with an empty winner field. Other tests put a damaged
// line between two copies of it, so exactly two games must survive.
const std::string kLine = "2026-03-02T09:30:00,addition,practice,0,12,1,9,3,1,4,1,95,esc,\r\n";

// A prize game won by `name`. It starts at the last second of a leap day and its a range starts
// below zero, so date checks and signed fields are both exercised. Only the winner differs between
// calls.
GameRecord wonGame(std::string name) {
  return {.started = {2024, 2, 29, 23, 59, 59},
          .operation = 4,
          .mode = GameMode::kPrize,
          .aFrom = -5,
          .aTo = 99,
          .bFrom = 1,
          .bTo = 12,
          .answered = 10,
          .firstTry = 7,
          .wrong = 4,
          .revealed = 0,
          .seconds = 301,
          .result = GameResult::kWon,
          .winner = std::move(name)};
}

TEST(GameHistory, LinesReadBackAsTheyWereWrittenWhateverTheNameHolds) {
  // The names hold a quote, commas, an apostrophe, non-ASCII UTF-8 and nothing at all. Each one
  // must survive encodeGame's quoting and come back unchanged.
  const std::vector<std::string> names = {"KIM", "Jo \"J\", O'Neil", "\"", ",,,", "Zoë ☺", ""};
  // The header comes first and only once. The expected damaged count of 0 shows that decodeHistory
  // takes it as a header, not as a broken game.
  std::string file = historyHeader();
  std::vector<GameRecord> games;
  for (const std::string& name : names) {
    games.push_back(wonGame(name));
    file += encodeGame(games.back());
  }
  // The range fields are 1e300, -0.0 and 0.5, and every count is zero. A plain comparison of
  // records then proves the numbers are written without loss.
  GameRecord practice{.started = {2026, 12, 31, 0, 0, 0},
                      .operation = 1,
                      .mode = GameMode::kPractice,
                      .aFrom = 0,
                      .aTo = 1e300,
                      .bFrom = 0.5,
                      .bTo = -0.0,
                      .answered = 0,
                      .firstTry = 0,
                      .wrong = 0,
                      .revealed = 0,
                      .seconds = 0,
                      .result = GameResult::kEsc,
                      .winner = ""};
  games.push_back(practice);
  file += encodeGame(practice);
  const GameHistory history = decodeHistory(file);
  // The raw file is streamed on failure so the offending bytes are visible.
  EXPECT_EQ(history.games, games) << file;
  EXPECT_EQ(history.damaged, 0);
  // Every encoded line ends in CRLF, so nothing at the end is cut.
  EXPECT_FALSE(history.lastLineCut);
}

TEST(GameHistory, WrittenLineIsPlainCsv) {
  EXPECT_EQ(historyHeader(),
            "started,operation,mode,a_from,a_to,b_from,b_to,answered,first_try,wrong,revealed,seconds,result,winner\r\n");
  // Operation 4 is written as "division", the prize mode as "prize" and the win as "won". The name
  // is wrapped in quotes because it holds a comma, and its inner quotes are doubled.
  EXPECT_EQ(encodeGame(wonGame("Jo \"J\", O'Neil")),
            "2024-02-29T23:59:59,division,prize,-5,99,1,12,10,7,4,0,301,won,\"Jo \"\"J\"\", O'Neil\"\r\n");
  // A file without a header still reads, so the header is not required.
  EXPECT_EQ(decodeHistory(kLine).games.size(), 1u);
}

TEST(GameHistory, DamagedLinesAreSkippedAndCounted) {
  struct Case {
    const char* what;
    std::string line;
  };
  // 2026 is no leap year, so 02-29 is no such day. In "more right than answered", first_try is 4
  // against 3 answered. In "a name without a win", a lost game carries a winner.
  const std::vector<Case> cases = {
      {"cut in the middle", "2026-03-02T09:30:00,addition,prac\r\n"},
      {"a field too many", "2026-03-02T09:30:00,addition,practice,0,12,1,9,3,1,4,1,95,esc,,\r\n"},
      {"a field too few", "2026-03-02T09:30:00,addition,practice,0,12,1,9,3,1,4,1,95\r\n"},
      {"no such day", "2026-02-29T09:30:00,addition,practice,0,12,1,9,3,1,4,1,95,esc,\r\n"},
      {"no such hour", "2026-03-02T24:00:00,addition,practice,0,12,1,9,3,1,4,1,95,esc,\r\n"},
      {"another date form", "02/03/2026 09:30,addition,practice,0,12,1,9,3,1,4,1,95,esc,\r\n"},
      {"unknown operation", "2026-03-02T09:30:00,modulo,practice,0,12,1,9,3,1,4,1,95,esc,\r\n"},
      {"negative count", "2026-03-02T09:30:00,addition,practice,0,12,1,9,-3,1,4,1,95,esc,\r\n"},
      {"count with a fraction", "2026-03-02T09:30:00,addition,practice,0,12,1,9,3.5,1,4,1,95,esc,\r\n"},
      {"huge count", "2026-03-02T09:30:00,addition,practice,0,12,1,9,3,1,4,1,9999999999999,esc,\r\n"},
      {"range not a number", "2026-03-02T09:30:00,addition,practice,0,x,1,9,3,1,4,1,95,esc,\r\n"},
      {"practice cannot be won", "2026-03-02T09:30:00,addition,practice,0,12,1,9,3,1,4,1,95,won,\r\n"},
      {"more right than answered", "2026-03-02T09:30:00,addition,practice,0,12,1,9,3,4,4,1,95,esc,\r\n"},
      {"a name without a win", "2026-03-02T09:30:00,addition,prize,0,12,1,9,3,1,4,0,95,lost,KIM\r\n"},
      {"unclosed quote", "2026-03-02T09:30:00,addition,prize,0,12,1,9,3,1,4,0,95,won,\"KIM\r\n"},
      {"text after a closing quote", "2026-03-02T09:30:00,addition,prize,0,12,1,9,3,1,4,0,95,won,\"KIM\"X\r\n"},
      {"binary junk", std::string("\x00\xFF\x1A\x80,\xC3,\x01\x02", 10) + "\r\n"},
      {"control character", "2026-03-02T09:30:00,addition,prize,0,12,1,9,3,1,4,0,95,won,K\x07M\r\n"},
      {"broken UTF-8 in a name", "2026-03-02T09:30:00,addition,prize,0,12,1,9,3,1,4,0,95,won,K\xC3M\r\n"},
      {"empty line", "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The damaged line sits between two good ones. Getting 2 games shows the reader picks up again
    // at the next line end. The file ends with kLine's CRLF, so nothing is cut.
    const GameHistory history = decodeHistory(historyHeader() + kLine + c.line + kLine);
    EXPECT_EQ(history.games.size(), 2u);
    EXPECT_EQ(history.damaged, 1);
    EXPECT_FALSE(history.lastLineCut);
  }
}

TEST(GameHistory, LastLineWithoutItsEndIsCutShortEvenWhenItsFieldsRead) {
  struct Case {
    std::string bytes;
    std::size_t games;
    int damaged;
    bool cut;
  };
  // Worked cases: 30 bytes of kLine followed by a whole kLine hold no line end between them. They
  // form one line ending in CRLF, so the result is 0 games, 1 damaged and not cut. A header
  // repeated mid-file is skipped without being counted. A bare LF ends a line just as CRLF does.
  const std::vector<Case> cases = {
      {"", 0, 0, false},
      {historyHeader(), 0, 0, false},
      {historyHeader().substr(0, 20), 0, 1, true},
      {kLine + kLine.substr(0, kLine.size() - 1), 1, 1, true},  // only the LF is missing
      {kLine + kLine.substr(0, 30), 1, 1, true},
      {kLine.substr(0, 30) + kLine, 0, 1, false},  // a cut line followed by a whole one
      {historyHeader() + kLine + historyHeader() + kLine, 2, 0, false},  // two programs made the file at once
      {"2026-03-02T09:30:00,addition,practice,0,12,1,9,3,1,4,1,95,esc,\n", 1, 0, false},  // LF alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const GameHistory history = decodeHistory(c.bytes);
    EXPECT_EQ(history.games.size(), c.games);
    EXPECT_EQ(history.damaged, c.damaged);
    EXPECT_EQ(history.lastLineCut, c.cut);
  }
}

// The report reads the record in pieces: any cut between pieces reads as the whole does, and
// a line longer than any record (a file of zero bytes, say) is skipped without being kept.
TEST(GameHistory, ReadingInPiecesGivesWhatReadingWholeGives) {
  // 5000 zero bytes form a line longer than any record.
  const std::string overlong(5000, '\0');
  // The first file ends with a 20-byte cut line. The second holds an overlong line and then a good
  // one. The third ends with an overlong line that has no line end.
  const std::vector<std::string> files = {
      historyHeader() + kLine + "damaged\r\n" + kLine + kLine.substr(0, 20),
      historyHeader() + overlong + "\r\n" + kLine,
      kLine + overlong,
  };
  for (const std::string& file : files) {
    const GameHistory whole = decodeHistory(file);
    // A piece of 1 splits every CRLF and every field. Even 4096 is smaller than the 5000-byte
    // line, so every size splits it.
    for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{64}, std::size_t{4096}}) {
      HistoryReader reader;
      // The last piece may be shorter; substr stops at the end of the view.
      for (std::size_t at = 0; at < file.size(); at += piece) reader.feed(std::string_view(file).substr(at, piece));
      // finish judges whatever partial line is still pending, which is where lastLineCut comes
      // from.
      const GameHistory pieces = reader.finish();
      EXPECT_EQ(pieces.games, whole.games) << piece;
      EXPECT_EQ(pieces.damaged, whole.damaged) << piece;
      EXPECT_EQ(pieces.lastLineCut, whole.lastLineCut) << piece;
    }
  }
  // The overlong line counts as one damaged line, and the game after it is still read.
  EXPECT_EQ(decodeHistory(files[1]).games.size(), 1u);
  EXPECT_EQ(decodeHistory(files[1]).damaged, 1);
  EXPECT_EQ(decodeHistory(files[2]).damaged, 1);
  // An overlong tail with no line end is both damaged and cut.
  EXPECT_TRUE(decodeHistory(files[2]).lastLineCut);
}

}  // namespace
}  // namespace qz
