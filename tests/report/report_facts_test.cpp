// SPDX-License-Identifier: GPL-3.0-or-later
// The facts in the progress report from hand-made records: a class of multiplication where
// 6 x 7, 7 x 8 and 8 x 7 are the slow facts and 4 x 7 the missed one, damaged lines between
// them; the fluency threshold moved; the grid in symbols, colours and the web page; and the
// class summary of three children.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "report/class_summary.h"
#include "report/progress_report.h"
#include "report/report_text.h"
#include "state/answer_record.h"
#include "state/game_history.h"

namespace qz {
namespace {

using namespace std::string_literals;

// Three practice games of multiplication over 2-9 x 2-9 (the third over 2-10 x 2-9, a week
// later), each showing every fact of 2-9 once.
const std::string kHistory =
    "started,operation,mode,a_from,a_to,b_from,b_to,answered,first_try,wrong,revealed,seconds,result,winner\r\n"
    "2026-03-02T16:00:00,multiplication,practice,2,9,2,9,64,63,1,0,200,esc,\r\n"
    "2026-03-04T16:00:00,multiplication,practice,2,9,2,9,64,63,1,0,200,esc,\r\n"
    "2026-03-09T16:00:00,multiplication,practice,2,10,2,9,64,63,1,0,200,esc,\r\n";

// Slow facts' seconds at their first try; 4 x 7 is answered wrong and then right.
std::string answersOfGame(const char* started) {
  // Only 6 x 7, 7 x 8 and 8 x 7 take more than the default time; every other fact takes 1500 + 10a
  // ms at its first try (1520 ms for a = 2, 1590 ms for a = 9), which stays under every threshold
  // the tests try.
  const std::map<std::pair<int, int>, long> slow = {{{6, 7}, 6000}, {{7, 8}, 5000}, {{8, 7}, 4000}};
  std::string bytes;
  // Problem numbers run 1 to 64 within a game, so the lines after a game can use 65 and 66 without
  // clashing with it.
  long problem = 0;
  for (int a = 2; a <= 9; ++a)
    for (int b = 2; b <= 9; ++b) {
      const std::string head = std::string(started) + "," + std::to_string(++problem) + ",multiplication," +
                               std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(a * b) + ",";
      const auto found = slow.find({a, b});
      if (a == 4 && b == 7) {
        // 4 x 7 gets two lines: typed 27 at attempt 1 and judged wrong after 2.1 s, then 28 at
        // attempt 2, so its first-try time in each game is 2100 ms.
        bytes += head + "27,1,wrong,2100\r\n" + head + "28,2,right,1400\r\n";
      } else {
        bytes += head + std::to_string(a * b) + ",1,right," +
                 std::to_string(found == slow.end() ? 1500 + 10 * a : found->second) + "\r\n";
      }
    }
  return bytes;
}

// The history's three games are interleaved with three damaged lines: a line with too few fields,
// a known fact with the verdict "maybe", and a last line cut off without its line end.
const std::string kAnswers = "started,problem,operation,first,second,answer,typed,attempt,verdict,milliseconds\r\n" +
                             answersOfGame("2026-03-02T16:00:00") + "junk line\r\n" +
                             answersOfGame("2026-03-04T16:00:00") +
                             "2026-03-04T16:00:00,65,multiplication,4,7,28,28,1,maybe,100\r\n" +
                             answersOfGame("2026-03-09T16:00:00") + "2026-03-09T16:00:00,66,multipl"s;

// The reader must have fed all the answers before damaged() is read, because addFacts takes that
// count together with the finished tally.
ProgressReport reportOf(const std::string& history, const std::string& answers, double fluentSeconds) {
  const GameHistory games = decodeHistory(history);
  ProgressReport report = buildReport(games);
  FactTally tally(fluentSeconds);
  AnswerReader reader;
  reader.feed(answers, [&](const AnswerRecord& a) { tally.add(a); });
  addFacts(report, tally, reader.damaged());
  return report;
}

// Turns the facts to work on into their printed form, such as "4 x 7 = 28", so whole lists can be
// compared in order.
std::vector<std::string> workOn(const OperationFacts& facts) {
  std::vector<std::string> list;
  for (const FactToWorkOn& f : facts.toWorkOn) list.push_back(factText(f.key));
  return list;
}

// The grid is stored row by row, with columns.size() cells in each row; cell(facts, 4, 7) finds r
// = 2 and c = 5 and reads index 2 * 8 + 5 = 21. Both values must be present in rows and columns.
FactState cell(const OperationFacts& facts, double row, double column) {
  const auto r = std::find(facts.rows.begin(), facts.rows.end(), row) - facts.rows.begin();
  const auto c = std::find(facts.columns.begin(), facts.columns.end(), column) - facts.columns.begin();
  return facts.grid.at(static_cast<std::size_t>(r) * facts.columns.size() + static_cast<std::size_t>(c));
}

TEST(ReportFacts, PlantedSlowAndMissedFactsComeFirstAndTheGridCountsMatch) {
  struct Case {
    double fluentSeconds;
    std::vector<std::string> toWorkOn;
    std::array<long, 4> byState;  // not seen, fluent, slow, missed
    std::vector<std::string> fluentByWeek;
  };
  // Threshold 3 leaves all three planted facts slow. Threshold 4 makes 8 x 7, at exactly 4.0 s,
  // fluent. Threshold 7 makes all three fluent. The weekly shares divide the fluent facts by the
  // facts in that week's ranges: 60 of 64 is 94% and 60 of 72 is 83%.
  const std::vector<Case> cases = {
      {3, {"4 x 7 = 28", "6 x 7 = 42", "7 x 8 = 56", "8 x 7 = 56"}, {8, 60, 3, 1}, {"94%", "83%"}},
      {4, {"4 x 7 = 28", "6 x 7 = 42", "7 x 8 = 56"}, {8, 61, 2, 1}, {"95%", "85%"}},
      {7, {"4 x 7 = 28"}, {8, 63, 0, 1}, {"98%", "88%"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fluentSeconds);
    const ProgressReport report = reportOf(kHistory, kAnswers, c.fluentSeconds);
    EXPECT_EQ(report.answersDamaged, 3);  // the junk line, the unknown verdict, the cut last line
    ASSERT_EQ(report.operations.size(), 1u);
    const OperationRows& op = report.operations[0];
    EXPECT_EQ(workOn(op.facts), c.toWorkOn);
    EXPECT_EQ(op.facts.byState, c.byState);
    // The third game widens a to 2-10, so 9 rows times 8 columns give 72 facts, and the 8 facts of
    // row 10, never answered, are not seen.
    EXPECT_EQ(op.facts.inRanges, 72);
    ASSERT_EQ(op.weeks.size(), 2u);
    EXPECT_EQ(std::vector<std::string>({percentText(op.weeks[0].fluentShare), percentText(op.weeks[1].fluentShare)}),
              c.fluentByWeek);
    EXPECT_EQ(op.facts.rows, std::vector<double>({2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(op.facts.columns, std::vector<double>({2, 3, 4, 5, 6, 7, 8, 9}));
    std::array<long, 4> inGrid{};
    // Casting the state to an index needs FactState's enumerators in the same order as byState.
    for (FactState state : op.facts.grid) ++inGrid[static_cast<std::size_t>(state)];
    EXPECT_EQ(inGrid, c.byState);
  }
  const OperationFacts facts = reportOf(kHistory, kAnswers, 3).operations[0].facts;
  // 4 x 7 and 7 x 4 are kept apart: only the fact answered wrong is missed.
  EXPECT_EQ(cell(facts, 4, 7), FactState::kMissed);
  EXPECT_EQ(cell(facts, 7, 4), FactState::kFluent);
  EXPECT_EQ(cell(facts, 6, 7), FactState::kSlow);
  EXPECT_EQ(cell(facts, 10, 7), FactState::kNotSeen);
  const FactToWorkOn& missed = facts.toWorkOn[0];
  // 4 x 7 was shown once in each of the three games and was wrong each time, with 2100 ms every
  // time, so its median is 2.1. The literal types must match the member types for the tuples to
  // compare equal.
  EXPECT_EQ(std::make_tuple(missed.shown, missed.wrong, missed.recentMisses, missed.medianSeconds),
            std::make_tuple(3L, 3L, 3, 2.1));
  // 6 x 7 took 6000 ms in all three games.
  EXPECT_EQ(facts.toWorkOn[1].medianSeconds, 6.0);
}

TEST(ReportFacts, TextAndPageShowTheFactsWithSymbolsColoursAndTheThreshold) {
  const ProgressReport report = reportOf(kHistory, kAnswers, 3);
  const std::string plain = textReport(report, "here", false);
  EXPECT_NE(plain.find("  Facts to work on:\n    4 x 7 = 28: shown 3, wrong 3, median 2.1 s\n"
                       "    6 x 7 = 42: shown 3, wrong 0, median 6.0 s\n"),
            std::string::npos)
      << plain;
  EXPECT_NE(plain.find("Facts fluent: 83% of 72 facts in the ranges played (60 fluent, 3 slow, 1 missed, 8 not seen)."),
            std::string::npos);
  EXPECT_NE(plain.find("\nwithin 3.0 s in 2 of its last 3 showings;"), std::string::npos);
  // In row 4, the sixth symbol, column 7, is the missed fact; the rest are fluent.
  EXPECT_NE(plain.find("    4   +  +  +  +  +  x  +  +\n"), std::string::npos) << plain;
  EXPECT_NE(plain.find("   10   .  .  .  .  .  .  .  .\n"), std::string::npos) << plain;
  EXPECT_NE(plain.find("  + fluent   ~ slow   x missed   . not seen\n"), std::string::npos) << plain;
  EXPECT_NE(plain.find("Damaged answer lines skipped: 3."), std::string::npos);
  // Without the fourth argument no escape sequence is written, so the text carries no colours.
  EXPECT_EQ(plain.find('\x1b'), std::string::npos);
  const std::string blocks = textReport(report, "here", true);
  EXPECT_NE(blocks.find("\u25CF fluent   \u25D0 slow   \u2717 missed   \u00B7 not seen"), std::string::npos);
  // The fourth argument adds ANSI colours: a missed fact is wrapped in red and reset, both with
  // the Unicode symbols and with the ASCII ones.
  const std::string coloured = textReport(report, "here", true, true);
  EXPECT_NE(coloured.find("\x1b[31m\u2717\x1b[0m"), std::string::npos);
  EXPECT_NE(textReport(report, "here", false, true).find("\x1b[31mx\x1b[0m"), std::string::npos);

  const std::string page = htmlReport(report, "here");
  EXPECT_NE(page.find("<li>4 x 7 = 28: shown 3, wrong 3, median 2.1 s</li>"), std::string::npos);
  EXPECT_NE(page.find("title=\"4 x 7 = 28: missed\">\u2717</td>"), std::string::npos) << page;
  EXPECT_NE(page.find("<th>Facts fluent</th>"), std::string::npos);
}

// The report comes straight from buildReport, with no addFacts, so neither the text nor the page
// has a facts section or a damaged-answer count.
TEST(ReportFacts, WithoutAnswersTheReportHasNoFacts) {
  const ProgressReport report = buildReport(decodeHistory(kHistory));
  const std::string text = textReport(report, "here", true);
  EXPECT_EQ(text.find("Facts"), std::string::npos);
  EXPECT_EQ(text.find("not seen"), std::string::npos);
  EXPECT_EQ(text.find("answer lines"), std::string::npos);
  EXPECT_EQ(htmlReport(report, "here").find("Facts"), std::string::npos);
}

TEST(ReportFacts, DivisionFactsSitWhereTheirMultiplicationsDo) {
  // A 1-3 by 1-3 range gives 9 facts, and a single answer of 6 / 3 = 2 in 0.9 s is enough to make
  // its fact fluent.
  const std::string history = "2026-03-02T16:00:00,division,practice,1,3,1,3,1,1,0,0,5,esc,\r\n";
  const std::string answers = "2026-03-02T16:00:00,1,division,6,3,2,2,1,right,900\r\n";
  const OperationFacts facts = reportOf(history, answers, 3).operations[0].facts;
  // A division's cell sits at its quotient's row and its divisor's column: 6 / 3 = 2 takes the
  // cell of 2 x 3.
  EXPECT_EQ(cell(facts, 2, 3), FactState::kFluent);
  EXPECT_EQ(facts.inRanges, 9);
  // The key holds the operation (4 is division) and the two factors of the matching
  // multiplication.
  EXPECT_EQ(factText({4, 2, 3}), "6 / 3 = 2");
}

// Three children, one with a damaged line: each row holds that child's own figures.
TEST(ReportFacts, ClassRowsEqualEachChildsOwnFigures) {
  // Child 1 keeps only the games before 2026-03-09 and the answers of the first game. Child 2 has
  // an extra cut-off history line and no answers.
  const std::vector<std::pair<std::string, std::string>> children = {
      {kHistory, kAnswers},
      {kHistory.substr(0, kHistory.rfind("2026-03-09")), answersOfGame("2026-03-02T16:00:00")},
      {kHistory + "2026-03-10T16:00:00,multipl\r\n", ""},
  };
  std::vector<ChildRow> rows;
  for (std::size_t i = 0; i < children.size(); ++i) {
    const GameHistory games = decodeHistory(children[i].first);
    const ProgressReport report = reportOf(children[i].first, children[i].second, 3);
    // With today set to 2026-03-10, child 0's days on 2026-03-04 and 03-09 fall within the last 7
    // days and 03-02 does not; all three days fall within the last 30.
    const ChildRow row = childRow("child " + std::to_string(i), report, {2026, 3, 10});
    long problems = 0;
    for (const WeekRow& w : report.operations[0].weeks) problems += w.problems;
    EXPECT_EQ(row.problems, problems);
    // The shares are compared as printed percentages, not as doubles.
    EXPECT_EQ(percentText(row.fluentShare), percentText(report.operations[0].facts.fluentShare));
    EXPECT_EQ(row.lastPlayed, report.last);
    rows.push_back(row);
  }
  EXPECT_EQ(std::make_tuple(rows[0].daysLast7, rows[0].daysLast30), std::make_tuple(2, 3));
  // The report holds four facts to work on, but the class row carries only the first three.
  EXPECT_EQ(rows[0].factsToWorkOn, std::vector<std::string>({"4 x 7 = 28", "6 x 7 = 42", "7 x 8 = 56"}));
  EXPECT_EQ(percentText(rows[0].shareRight), "98%");
  // Child 0 answered 192 problems over 600 s, so 3.125 s per problem prints as 3.1; 189 of the 192
  // were right at the first try, which prints as 98%.
  EXPECT_EQ(secondsText(rows[0].secondsPerProblem), "3.1");
  EXPECT_EQ(rows[1].factsToWorkOn.size(), 3u);
  EXPECT_EQ(percentText(rows[2].fluentShare), "0%");  // ranges played, no answers recorded
  EXPECT_EQ(rows[2].factsToWorkOn, std::vector<std::string>());
  const std::string csv = classCsv(rows);
  // Rows end in "\r\n", so splitting at '\n' leaves the '\r' on the header.
  EXPECT_EQ(csv.substr(0, csv.find('\n')),
            "Child,Days (7),Days (30),Problems,Right first try,Seconds/problem,Facts fluent,Last played,Facts to "
            "work on\r");
  EXPECT_NE(csv.find("child 0,2,3,192,98%,3.1,83%,2026-03-09,4 x 7 = 28; 6 x 7 = 42; 7 x 8 = 56\r\n"),
            std::string::npos)
      << csv;
  const std::string text = classText(rows);
  EXPECT_NE(text.find("Class summary: 3 children\n"), std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5);
}

}  // namespace
}  // namespace qz
