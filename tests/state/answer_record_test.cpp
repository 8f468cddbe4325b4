// SPDX-License-Identifier: GPL-3.0-or-later
// ANSWERS.CSV: answers written as lines and read back piece by piece, damaged lines counted,
// and the file found and appended to the way the game record is.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "state/answer_record.h"
#include "support/scripted.h"
#include "support/temp_dir.h"

namespace qz {
namespace {

namespace fs = std::filesystem;

// Every field except milliseconds and typed is fixed, so the damaged-line tests can compare each
// survivor with answer(900).
AnswerRecord answer(long milliseconds, std::string typed = "42") {
  return {{2026, 3, 2, 9, 30, 0}, 4, 3, 6, 7, 42, std::move(typed), 1, Verdict::kRight, milliseconds};
}

struct Read {
  std::vector<AnswerRecord> answers;
  int damaged = 0;
  bool cut = false;
};

// Reads the bytes in pieces of `piece` bytes (0: all at once).
Read readInPieces(std::string_view bytes, std::size_t piece) {
  AnswerReader reader;
  Read read;
  // Piece 0 uses a step longer than the input, so everything arrives in one feed. Small pieces
  // split lines, quotes and CRLF pairs across feeds, which the reader must join.
  const std::size_t step = piece ? piece : bytes.size() + 1;
  for (std::size_t at = 0; at < bytes.size(); at += step)
    reader.feed(bytes.substr(at, step), [&](const AnswerRecord& a) { read.answers.push_back(a); });
  read.damaged = reader.damaged();
  read.cut = reader.lastLineCut();
  return read;
}

TEST(AnswerRecord, EveryVerdictAndOddTypingWritesALineThatReadsBackTheSame) {
  // Covers an empty typed field, one holding a comma and a quote, non-ASCII typing, the wrong and
  // revealed verdicts, operation 4 and a fractional operand.
  std::vector<AnswerRecord> answers = {answer(1250), answer(0, ""), answer(98765, "4,\"2"), answer(10, "\xC2\xA7")};
  answers[1].verdict = Verdict::kWrong;
  answers[1].attempt = 2;
  answers[2].verdict = Verdict::kRevealed;
  answers[3].operation = 4;
  answers[3].first = -0.5;
  std::string bytes = answersHeader();
  for (const AnswerRecord& a : answers) bytes += encodeAnswer(a);
  EXPECT_EQ(answersHeader(), "started,problem,operation,first,second,answer,typed,attempt,verdict,milliseconds\r\n");
  // The typed field is quoted, and its inner quote is doubled.
  EXPECT_EQ(encodeAnswer(answers[2]), "2026-03-02T09:30:00,4,multiplication,6,7,42,\"4,\"\"2\",1,revealed,98765\r\n");
  for (std::size_t piece : {0, 1, 2, 7, 64}) {
    SCOPED_TRACE(piece);
    const Read read = readInPieces(bytes, piece);
    EXPECT_EQ(read.answers, answers);
    EXPECT_EQ(read.damaged, 0);
    EXPECT_FALSE(read.cut);
  }
}

TEST(AnswerRecord, DamagedLinesAreCountedAndTheRestRead) {
  const std::string good = encodeAnswer(answer(900));
  // answer(900) types "42", so its line has no quoted comma and splitting at every comma in with()
  // finds the real fields.
  const std::string line = good.substr(0, good.size() - 2);  // without its line end
  const auto with = [&](std::size_t field, const std::string& value) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (std::size_t comma; (comma = line.find(',', from)) != std::string::npos; from = comma + 1)
      fields.push_back(line.substr(from, comma - from));
    fields.push_back(line.substr(from));
    fields[field] = value;
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) out += (i ? "," : "") + fields[i];
    return out + "\r\n";
  };
  struct Case {
    const char* what;
    std::string bytes;
    int damaged;
    bool cut = false;
    std::size_t answers = 2;  // the good lines around it, and the line itself when it reads
  };
  // Each case sits between two good lines. In the cut case the trailing good line is omitted, so
  // only one answer reads and lastLineCut is true.
  const std::vector<Case> cases = {
      {"a bad date", with(0, "2026-02-30T09:30:00"), 1},
      {"problem 0", with(1, "0"), 1},
      {"an unknown operation", with(2, "power"), 1},
      {"an operand that is no number", with(3, "six"), 1},
      {"attempt 0", with(7, "0"), 1},
      {"an unknown verdict", with(8, "maybe"), 1},
      {"negative milliseconds", with(9, "-5"), 1},
      {"a field too many", line + ",x\r\n", 1},
      {"a broken quote", with(6, "\"42"), 1},
      {"a control character", with(6, "4\x01"), 1},
      {"a game line of HISTORY.CSV", "2026-03-02T09:30:00,addition,practice,0,9,0,9,3,2,1,0,40,esc,\r\n", 1},
      {"a line longer than any answer", std::string(CsvLines::kLongestLine + 10, 'x') + "\r\n", 1},
      {"the last line cut short", good.substr(0, 30), 1, true, 1},
      {"lines ended by LF alone", line + "\n", 0, false, 3},
      {"the header again", answersHeader(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bytes = answersHeader() + good + c.bytes + (c.cut ? "" : good);
    for (std::size_t piece : {0, 3, 4096}) {
      const Read read = readInPieces(bytes, piece);
      EXPECT_EQ(read.damaged, c.damaged);
      EXPECT_EQ(read.cut, c.cut);
      EXPECT_EQ(read.answers.size(), c.answers);
      // Damaged lines produce no record, so every answer read must equal answer(900).
      for (const AnswerRecord& a : read.answers) EXPECT_EQ(a, answer(900));
    }
  }
}

// The tests use relative names such as "ANSWERS.CSV" while clearing dir, so they rely on the
// scratch directory being the working directory.
class AnswersFile : public ::testing::Test {
 protected:
  static std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  test::TempWorkDir scratch{"qz-answers"};
  // scratch is declared first, so it is constructed before this reference binds to its path.
  const fs::path& dir = scratch.path();
  test::TestRig rig;
};

TEST_F(AnswersFile, AnswerLandsWhereTheNameLeadsWithTheHeaderOnlyInANewFile) {
  const std::string line = encodeAnswer(answer(700));
  const std::string older = answersHeader() + encodeAnswer(answer(1));
  struct Case {
    const char* what;
    std::function<void()> prepare;
    fs::path written;
    std::string expected;
  };
  // The header is written only into a new file. A mixed-case name is found and appended to. A cut
  // last line is ended with CRLF first. A link to a missing file makes the file at the link's
  // target.
  const std::vector<Case> cases = {
      {"no file yet", [] {}, "ANSWERS.CSV", answersHeader() + line},
      {"answers already there", [&] { writeBytes("ANSWERS.CSV", older); }, "ANSWERS.CSV", older + line},
      {"the name in mixed case", [&] { writeBytes("Answers.csv", older); }, "Answers.csv", older + line},
      {"the last line cut short", [&] { writeBytes("ANSWERS.CSV", older + "2026"); }, "ANSWERS.CSV",
       older + "2026\r\n" + line},
      {"a link to a file not made yet",
       [&] {
         fs::create_directory("elsewhere");
         fs::create_symlink("elsewhere/a.csv", "ANSWERS.CSV");
       },
       "elsewhere/a.csv", answersHeader() + line},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty directory holding only an empty HISTORY.CSV, which must stay
    // empty.
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    writeBytes("HISTORY.CSV", "");
    c.prepare();
    recordAnswer(rig.ctx, answer(700));
    EXPECT_EQ(bytesOf(c.written), c.expected);
    EXPECT_EQ(bytesOf("HISTORY.CSV"), "") << "the game record is another file";
  }
}

TEST_F(AnswersFile, WhatIsNoWritableFileIsLeftAloneWithoutAWord) {
  ASSERT_EQ(::mkfifo("ANSWERS.CSV", 0666), 0);
  // A FIFO with no reader must be skipped without blocking and left a FIFO.
  recordAnswer(rig.ctx, answer(7));  // no reader: the open must not wait for one
  EXPECT_TRUE(fs::is_fifo("ANSWERS.CSV"));
  fs::remove("ANSWERS.CSV");
  fs::create_directory("answers.csv");
  // A directory under the name in another case is also skipped, and nothing is written inside it.
  recordAnswer(rig.ctx, answer(7));
  EXPECT_TRUE(fs::is_empty("answers.csv"));
  EXPECT_TRUE(rig.terminal.finished());  // no alert: it would have waited for a key
}

}  // namespace
}  // namespace qz
