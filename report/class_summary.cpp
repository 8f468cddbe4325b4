// SPDX-License-Identifier: GPL-3.0-or-later
// The class summary's figures and its three forms.
#include "report/class_summary.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "report/report_text.h"
#include "state/csv_fields.h"

namespace qz {
namespace {

// At most this many facts are listed per child, chosen over all operations together.
constexpr std::size_t kFactsInSummary = 3;

// The order here must match cells(): the text table left-aligns the first and last columns and
// right-aligns the rest.
std::vector<std::string> headings() {
  return {"Child", "Days (7)", "Days (30)", "Problems", "Right first try", "Seconds/problem", "Facts fluent",
          "Last played", "Facts to work on"};
}

// Facts are joined with "; ". When there is no last game or no fact to work on, the cell shows
// "-"; optional figures are left to percentText and secondsText.
std::vector<std::string> cells(const ChildRow& row) {
  std::string facts;
  for (const std::string& fact : row.factsToWorkOn) facts += (facts.empty() ? "" : "; ") + fact;
  return {row.name,
          std::to_string(row.daysLast7),
          std::to_string(row.daysLast30),
          std::to_string(row.problems),
          percentText(row.shareRight),
          secondsText(row.secondsPerProblem),
          percentText(row.fluentShare),
          row.lastPlayed ? dayText(*row.lastPlayed) : "-",
          facts.empty() ? "-" : facts};
}

// Every operation's facts to work on, the most worth work first.
std::vector<std::string> mostWorthWork(const ProgressReport& report) {
  // Each fact is keyed by (recent misses, median seconds).
  std::vector<std::pair<std::tuple<int, double>, FactKey>> all;
  for (const OperationRows& op : report.operations)
    for (const FactToWorkOn& fact : op.facts.toWorkOn)
      all.push_back({{fact.recentMisses, fact.medianSeconds}, fact.key});
  // Sorting in descending order puts more recent misses first and, on a tie, the slower median
  // first. The stable sort keeps the operations' own order among equal keys.
  std::stable_sort(all.begin(), all.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
  std::vector<std::string> facts;
  // If fewer facts qualify, all of them are kept.
  for (std::size_t i = 0; i < all.size() && i < kFactsInSummary; ++i) facts.push_back(factText(all[i].second));
  return facts;
}

}  // namespace

ChildRow childRow(std::string name, const ProgressReport& report, const Day& today) {
  ChildRow row;
  row.name = std::move(name);
  const long now = daysSinceEpoch(today);
  const GameTotals& totals = report.totals;
  // A day counts when it lies in (now - 7, now]. With now = 100, days 94 to 100 count: seven days
  // including today. Later days count in neither window.
  for (long day : totals.days) {
    row.daysLast7 += day <= now && day > now - 7;
    row.daysLast30 += day <= now && day > now - 30;
  }
  row.problems = totals.problems;
  // With no problems, the share and the seconds stay empty rather than dividing by zero.
  if (row.problems > 0) {
    row.shareRight = 100.0 * static_cast<double>(totals.firstTry) / static_cast<double>(row.problems);
    row.secondsPerProblem = static_cast<double>(totals.seconds) / static_cast<double>(row.problems);
  }
  long fluent = 0, inRanges = 0;
  // Fluent and in-range facts are summed over all operations first, so the share is over the
  // child's facts as a whole, not an average of the operations' shares.
  for (const OperationRows& op : report.operations) {
    fluent += op.facts.byState[static_cast<std::size_t>(FactState::kFluent)];
    inRanges += op.facts.inRanges;
  }
  // When no facts lie in the ranges played, the share stays empty.
  if (inRanges > 0) row.fluentShare = 100.0 * static_cast<double>(fluent) / static_cast<double>(inRanges);
  row.lastPlayed = report.last;
  row.factsToWorkOn = mostWorthWork(report);
  return row;
}

std::string classText(const std::vector<ChildRow>& rows) {
  std::vector<std::vector<std::string>> table = {headings()};
  for (const ChildRow& row : rows) table.push_back(cells(row));
  // Each column is as wide as its longest cell, heading included.
  std::vector<std::size_t> widths(table[0].size(), 0);
  for (const auto& line : table)
    for (std::size_t i = 0; i < line.size(); ++i) widths[i] = std::max(widths[i], line[i].size());
  std::string text = "Class summary: " + std::to_string(rows.size()) + " children\n";
  for (const auto& line : table) {
    std::string out = " ";
    for (std::size_t i = 0; i < line.size(); ++i) {
      const std::string pad(widths[i] - line[i].size(), ' ');
      // Every cell is preceded by a space, after the leading one. The first and last columns are
      // padded on the right and the others on the left, so numbers line up by their last digit.
      out += " " + (i == 0 || i + 1 == line.size() ? line[i] + pad : pad + line[i]);
    }
    // This removes the padding that the left-aligned last column leaves at the end of a line.
    out.erase(out.find_last_not_of(' ') + 1);
    text += out + "\n";
  }
  return text;
}

// Every heading and cell is escaped; the rows follow the order of `rows`.
std::string classHtml(const std::vector<ChildRow>& rows) {
  std::string html = "<section>\n<h2>Class summary</h2>\n<div class=\"wide\"><table>\n<thead><tr>";
  for (const std::string& heading : headings()) html += "<th>" + escaped(heading) + "</th>";
  html += "</tr></thead>\n<tbody>\n";
  for (const ChildRow& row : rows) {
    html += "<tr>";
    for (const std::string& cell : cells(row)) html += "<td>" + escaped(cell) + "</td>";
    html += "</tr>\n";
  }
  return html + "</tbody>\n</table></div>\n</section>\n";
}

// One csvLine per row, headings first; quoting is left to csvLine.
std::string classCsv(const std::vector<ChildRow>& rows) {
  std::string csv = csvLine(headings());
  for (const ChildRow& row : rows) csv += csvLine(cells(row));
  return csv;
}

}  // namespace qz
