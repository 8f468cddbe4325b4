// SPDX-License-Identifier: GPL-3.0-or-later
// The progress report from a small record worked out by hand: weekly rows per operation,
// the charts in block characters and in ASCII, damaged lines, an empty and a missing record,
// and the web page read back with an XML parser.
#include <expat.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "report/progress_report.h"
#include "state/game_history.h"

namespace qz {
namespace {

using namespace std::string_literals;

// Three weeks of addition, two of division, damaged lines between them and a last line cut short.
const std::string kFixture =
    "started,operation,mode,a_from,a_to,b_from,b_to,answered,first_try,wrong,revealed,seconds,result,winner\r\n"
    "2026-03-02T16:00:00,addition,practice,0,12,0,12,10,7,4,1,80,esc,\r\n"
    "2026-03-03T10:00:00,division,practice,0,12,1,12,3,1,5,1,90,esc,\r\n"
    "2026-03-05T17:30:00,addition,prize,0,12,0,12,20,15,6,0,150,won,KIM\r\n"
    "2026-03-06T17:30:00,addition,prize,0,12,0,12,20\r\n"
    "2026-03-08T23:59:59,addition,prize,0,12,0,12,20,18,2,0,130,won,\"Kim, \"\"Jr\"\"\"\r\n"
    "2026-03-09T00:00:00,addition,practice,0,12,0,12,0,0,0,0,12,esc,\r\n"
    "2026-13-10T10:00:00,addition,practice,0,12,0,12,5,5,0,0,20,esc,\r\n"
    "2026-03-11T08:15:00,addition,prize,0,12,0,12,20,19,1,0,400,lost,\r\n"
    "\x01\xFE\xFF\x00junk,,\r\n"
    "2026-03-12T19:00:00,addition,practice,0,12,0,12,5,5,0,0,20,esc,\r\n"
    "2026-03-17T18:00:00,division,prize,0,12,1,12,2,2,0,0,10,esc,\r\n"
    "2026-03-22T10:00:00,addition,prize,0,12,0,12,20,20,0,0,100,won,ZOE\r\n"
    "2026-03-22T11:00:00,addition,pra"s;

ProgressReport fixtureReport() { return buildReport(decodeHistory(kFixture)); }

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

// The lines of the text that start, after their indent, with the given word.
std::vector<std::string> linesStartingWith(const std::string& text, const std::string& first) {
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (!words(line).empty() && words(line)[0] == first) lines.push_back(line);
  return lines;
}

using Rows = std::vector<std::vector<std::string>>;

Rows sorted(Rows rows) {
  std::sort(rows.begin(), rows.end());
  return rows;
}

// The words of the fixture's week lines that have `size` words, sorted.
Rows weekRowsOf(const std::string& text, std::size_t size) {
  Rows rows;
  for (const char* week : {"2026-03-02", "2026-03-09", "2026-03-16"})
    for (const std::string& line : linesStartingWith(text, week))
      if (words(line).size() == size) rows.push_back(words(line));
  return sorted(rows);
}

std::size_t count(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
  return n;
}

TEST(ProgressReport, WeeksStartOnMonday) {
  const std::vector<std::pair<Day, Day>> cases = {
      {{2026, 3, 2}, {2026, 3, 2}},   {{2026, 3, 8}, {2026, 3, 2}},  {{2026, 3, 9}, {2026, 3, 9}},
      {{2025, 1, 2}, {2024, 12, 30}}, {{2024, 2, 29}, {2024, 2, 26}}, {{2000, 3, 1}, {2000, 2, 28}},
      {{1969, 12, 31}, {1969, 12, 29}},
  };
  for (const auto& [day, monday] : cases) EXPECT_EQ(mondayOf(day), monday) << day.year << "-" << day.month << "-" << day.day;
}

TEST(ProgressReport, WeeklyRowsGiveTheFiguresWorkedOutByHand) {
  const std::string text = textReport(fixtureReport(), "/home/kim", true);
  EXPECT_NE(text.find("Progress report for /home/kim\n9 games, from 2026-03-02 to 2026-03-22.\n"), std::string::npos)
      << text;
  const std::size_t addition = text.find("\nAddition\n"), division = text.find("\nDivision\n");
  ASSERT_NE(addition, std::string::npos) << text;
  ASSERT_NE(division, std::string::npos) << text;
  EXPECT_LT(addition, division);
  EXPECT_EQ(text.find("Subtraction"), std::string::npos);
  EXPECT_EQ(text.find("Multiplication"), std::string::npos);

  // Week, games, problems, share right at the first try, median seconds per problem, best prize.
  const std::vector<std::vector<std::string>> tableRows = {
      // addition: 10+20+20 problems, 7+15+18 right; per problem 8.0, 7.5, 6.5; prizes won in 2:30 and 2:10
      {"2026-03-02", "3", "50", "80%", "7.5", "2:10"},
      // a game with no problem answered counts as a game only; the lost prize game is no best time
      {"2026-03-09", "3", "25", "96%", "12.0", "-"},
      {"2026-03-16", "1", "20", "100%", "5.0", "1:40"},
      // division
      {"2026-03-02", "1", "3", "33%", "30.0", "-"},
      {"2026-03-16", "1", "2", "100%", "5.0", "-"},
  };
  EXPECT_EQ(weekRowsOf(text, 6), sorted(tableRows)) << text;

  EXPECT_NE(text.find("Damaged record lines skipped: 4."), std::string::npos);
  EXPECT_NE(text.find("the record may be incomplete"), std::string::npos);

  // Week, ranges played, prize games won/lost/left, the lost ones' times.
  const std::vector<std::vector<std::string>> detailRows = {
      {"2026-03-02", "0-12x0-12", "2/0/0", "-"}, {"2026-03-09", "0-12x0-12", "0/1/0", "6:40"},
      {"2026-03-16", "0-12x0-12", "1/0/0", "-"}, {"2026-03-02", "0-12x1-12", "0/0/0", "-"},
      {"2026-03-16", "0-12x1-12", "0/0/1", "-"},
  };
  EXPECT_EQ(weekRowsOf(text, 4), sorted(detailRows)) << text;
}

TEST(ProgressReport, ChartsDrawTheShareAndTheSecondsInBlocksOrInAscii) {
  const ProgressReport report = fixtureReport();
  struct Case {
    bool unicode;
    const char* full;  // a whole cell
  };
  for (const Case& c : {Case{true, "\u2588"}, Case{false, "#"}}) {
    SCOPED_TRACE(c.unicode);
    const std::string text = textReport(report, "here", c.unicode);
    // The chart lines of addition's first week: 80% of 20 cells, and 7.5 of a scale of 20 seconds.
    const std::vector<std::string> lines = linesStartingWith(text, "2026-03-02");
    ASSERT_EQ(lines.size(), 6u) << text;  // per operation a table row, a row of details and a chart line
    const std::string& chart = lines[2];
    const std::size_t secondsBar = chart.find("80%");
    ASSERT_NE(secondsBar, std::string::npos) << chart;
    EXPECT_EQ(count(chart.substr(0, secondsBar), c.full), 16u) << chart;
    if (c.unicode) {
      EXPECT_EQ(count(chart.substr(secondsBar), c.full), 7u) << chart;
      EXPECT_EQ(count(chart.substr(secondsBar), "\u258C"), 1u) << chart;  // half a cell
    } else {
      EXPECT_EQ(count(chart.substr(secondsBar), c.full), 8u) << chart;
      EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; }));
    }
    // The slowest week fills no more than its seconds on the same scale: the scale never changes.
    const std::vector<std::string> slowest = linesStartingWith(text, "2026-03-09");
    ASSERT_EQ(slowest.size(), 3u);
    EXPECT_EQ(count(slowest[2].substr(slowest[2].find("96%")), c.full), 12u) << slowest[2];
    // The threshold's mark sits under the third cell of the seconds bars, which start at column 40.
    const std::size_t markLine = text.find("^ 3.0 s: fluent\n");
    ASSERT_NE(markLine, std::string::npos) << text;
    const std::size_t lineStart = text.rfind('\n', markLine) + 1;
    EXPECT_EQ(markLine - lineStart, 42u) << text;
  }
}

// Counts of any length stay apart: a column widens to its longest number.
TEST(ProgressReport, ColumnsWidenToTheirNumbers) {
  ProgressReport report;
  report.games = 1;
  report.first = report.last = Day{2026, 3, 2};
  WeekRow week;
  week.monday = Day{2026, 3, 2};
  week.games = 2147483647;
  week.problems = 123456789012L;
  week.firstTry = 123456789011L;
  week.secondsPerProblem = 1234567890.5;
  week.bestPrizeSeconds = 123456789012L;
  report.operations.push_back({1, {week}, {}});
  const std::string text = textReport(report, "here", false);
  const std::size_t row = text.find("2026-03-02 ");
  ASSERT_NE(row, std::string::npos) << text;
  std::istringstream cells(text.substr(row, text.find('\n', row) - row));
  std::vector<std::string> words{std::istream_iterator<std::string>(cells), {}};
  ASSERT_EQ(words.size(), 6u) << text;
  EXPECT_EQ(words[1], "2147483647");
  EXPECT_EQ(words[2], "123456789012");
}

TEST(ProgressReport, EmptyMissingOrWhollyDamagedRecordGivesAShortFriendlyReport) {
  struct Case {
    const char* what;
    std::string bytes;
    bool found;
    std::vector<std::string> says;
  };
  const std::vector<Case> cases = {
      {"missing", "", false, {"No games recorded yet: HISTORY.CSV is kept there"}},
      {"empty", "", true, {"No games recorded yet.", "Damaged record lines skipped: 0."}},
      {"only damage", "garbage\n\x80\x81\n2026", true,
       {"No games recorded yet.", "Damaged record lines skipped: 3.", "may be incomplete"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgressReport report = buildReport(decodeHistory(c.bytes));
    report.recordFound = c.found;
    const std::string text = textReport(report, "/tmp/x", true);
    for (const std::string& words : c.says) EXPECT_NE(text.find(words), std::string::npos) << text;
    EXPECT_LE(count(text, "\n"), 5u) << text;
  }
}

// --- the web page --------------------------------------------------------------

// What an XML parser finds in the page.
struct Page {
  bool wellFormed = false;
  std::string error;
  std::vector<std::string> elements;            // every element name, in order
  std::vector<std::string> externalReferences;  // src and href attributes
  std::vector<std::vector<std::string>> rows;   // the texts of each table row's cells
  std::string text;                             // all character data
  std::vector<std::string> cells;
  std::string cell;
  bool inCell = false;
};

Page parsePage(const std::string& html) {
  Page page;
  XML_Parser parser = XML_ParserCreate("UTF-8");
  XML_SetUserData(parser, &page);
  XML_SetElementHandler(
      parser,
      [](void* data, const XML_Char* name, const XML_Char** attributes) {
        Page& p = *static_cast<Page*>(data);
        p.elements.push_back(name);
        for (int i = 0; attributes[i]; i += 2) {
          const std::string attribute = attributes[i];
          if (attribute == "src" || attribute == "href" || attribute.find(":href") != std::string::npos)
            p.externalReferences.push_back(attributes[i + 1]);
        }
        if (std::string(name) == "tr") p.cells.clear();
        if (std::string(name) == "td" || std::string(name) == "th") {
          p.inCell = true;
          p.cell.clear();
        }
      },
      [](void* data, const XML_Char* name) {
        Page& p = *static_cast<Page*>(data);
        if (std::string(name) == "td" || std::string(name) == "th") {
          p.inCell = false;
          p.cells.push_back(p.cell);
        }
        if (std::string(name) == "tr") p.rows.push_back(p.cells);
      });
  XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* s, int length) {
    Page& p = *static_cast<Page*>(data);
    p.text.append(s, static_cast<std::size_t>(length));
    if (p.inCell) p.cell.append(s, static_cast<std::size_t>(length));
  });
  page.wellFormed = XML_Parse(parser, html.data(), static_cast<int>(html.size()), 1) == XML_STATUS_OK;
  if (!page.wellFormed)
    page.error = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line " +
                 std::to_string(XML_GetCurrentLineNumber(parser));
  XML_ParserFree(parser);
  return page;
}

TEST(ProgressReport, WebPageIsWellFormedWithOneChartPerOperationAndNothingFetched) {
  const std::string html = htmlReport(fixtureReport(), "/home/<Kim> & \"Jo\"");
  const Page page = parsePage(html);
  ASSERT_TRUE(page.wellFormed) << page.error << "\n" << html;
  EXPECT_EQ(std::count(page.elements.begin(), page.elements.end(), "svg"), 2);
  EXPECT_EQ(std::count(page.elements.begin(), page.elements.end(), "script"), 0);
  EXPECT_EQ(std::count(page.elements.begin(), page.elements.end(), "link"), 0);
  EXPECT_TRUE(page.externalReferences.empty());
  EXPECT_NE(html.find("name=\"viewport\""), std::string::npos);
  EXPECT_NE(html.find("@media print"), std::string::npos);
  EXPECT_NE(page.text.find("/home/<Kim> & \"Jo\""), std::string::npos);
  EXPECT_NE(page.text.find("Damaged record lines skipped: 4."), std::string::npos);
  const std::vector<std::string> header = {"Week of",         "Games",         "Problems",
                                           "Right first try", "Seconds per problem", "Best prize",
                                           "Ranges played",   "Prize won/lost/left", "Lost in"};
  ASSERT_EQ(page.rows.size(), 7u);  // a header and three weeks of addition, a header and two of division
  EXPECT_EQ(page.rows[0], header);
  EXPECT_EQ(page.rows[1],
            (std::vector<std::string>{"2026-03-02", "3", "50", "80%", "7.5", "2:10", "0-12x0-12", "2/0/0", "-"}));
  EXPECT_EQ(page.rows[2],
            (std::vector<std::string>{"2026-03-09", "3", "25", "96%", "12.0", "-", "0-12x0-12", "0/1/0", "6:40"}));
  EXPECT_EQ(page.rows[4], header);
  EXPECT_EQ(page.rows[6],
            (std::vector<std::string>{"2026-03-16", "1", "2", "100%", "5.0", "-", "0-12x1-12", "0/0/1", "-"}));
  EXPECT_NE(html.find("y1=\"203.5\" x2=\"454.0\" y2=\"203.5\" stroke=\"#c0392b\" stroke-dasharray=\"4 3\"/>\n<text x=\"454.0\" y=\"200.5\" text-anchor=\"end\">3.0 s: fluent"),
            std::string::npos)
      << "the threshold at 3 of the 20 seconds the panel shows";
}

TEST(ProgressReport, WebPageOfAnEmptyOrMissingRecordIsWellFormedWithoutCharts) {
  for (bool found : {true, false}) {
    ProgressReport report = buildReport(decodeHistory(""));
    report.recordFound = found;
    const Page page = parsePage(htmlReport(report, "."));
    ASSERT_TRUE(page.wellFormed) << page.error;
    EXPECT_EQ(std::count(page.elements.begin(), page.elements.end(), "svg"), 0);
    EXPECT_NE(page.text.find("No games recorded yet"), std::string::npos);
  }
}

}  // namespace
}  // namespace qz
