// SPDX-License-Identifier: GPL-3.0-or-later
// The progress report as one web page: a table and an SVG chart per operation, styles inline,
// no scripts and no external files; it narrows to a phone and prints on one or two pages.
// The page is also well-formed XML, so that any XML reader takes it.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "report/progress_report.h"
#include "report/report_text.h"

namespace qz {
namespace {

// Inline styles: .wide lets a table scroll sideways instead of widening the page. Below 30em the
// tables shrink. In print the width limit goes, colours are kept, and sections avoid breaking
// across pages.
constexpr const char* kStyle = R"(
body{font-family:system-ui,sans-serif;color:#222;background:#fff;max-width:46em;margin:0 auto;padding:0.6em;line-height:1.35}
h1{font-size:1.4em;margin:0.2em 0}
h2{font-size:1.15em;margin:1.2em 0 0.3em}
.wide{overflow-x:auto}
table{border-collapse:collapse;width:100%;font-size:0.9em}
th,td{padding:0.25em 0.4em;text-align:right;border-bottom:1px solid #ccc;white-space:nowrap}
th{white-space:normal;vertical-align:bottom}
@media (max-width:30em){body{padding:0.4em}table{font-size:0.75em}th,td{padding:0.2em 0.15em}}
th:first-child,td:first-child{text-align:left}
svg{display:block;width:100%;max-width:40em;height:auto;margin-top:0.4em}
section{break-inside:avoid;page-break-inside:avoid}
.note{color:#555;font-size:0.9em}
@media print{body{max-width:none;padding:0;font-size:10pt}h2{margin-top:0.6em}svg{max-width:15cm}
*{-webkit-print-color-adjust:exact;print-color-adjust:exact}}
)";

// Chart geometry in the SVG's own units; the page scales it to the width it has.
constexpr double kWidth = 460, kLeft = 40, kRight = 6, kPanel = 70, kGap = 40, kTop = 34;
// The top margin, two panels with the gap between them, and 24 units for the Mondays: 34 + 70 + 40
// + 70 + 24 = 238.
constexpr double kHeight = kTop + kPanel + kGap + kPanel + 24;
// Bars are 0.7 of a week's step, so the step is capped at 56 / 0.7 = 80 to keep a bar at most 56
// wide.
constexpr double kWidestBar = 56;
// More weeks than this: the Mondays under the bars and the figures over them are thinned out.
constexpr int kMostLabels = 10;

// Coordinates are written with one decimal, which is enough for the scaled SVG units.
std::string num(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", value);
  return buffer;
}

// The words are escaped; `anchor` is the SVG text-anchor: start, middle or end.
std::string text(double x, double y, const std::string& words, const char* anchor = "start") {
  return "<text x=\"" + num(x) + "\" y=\"" + num(y) + "\" text-anchor=\"" + anchor + "\">" + escaped(words) +
         "</text>\n";
}

std::string rect(double x, double y, double w, double h, const char* fill) {
  return "<rect x=\"" + num(x) + "\" y=\"" + num(y) + "\" width=\"" + num(w) + "\" height=\"" + num(h) +
         "\" fill=\"" + fill + "\"/>\n";
}

// The horizontal room of one week's bar.
double weekStep(const OperationRows& op) {
  // The plot is 460 - 40 - 6 = 414 wide. Three weeks would give 138, which is capped at 80; ten
  // weeks give 41.4.
  return std::min((kWidth - kLeft - kRight) / static_cast<double>(op.weeks.size()), kWidestBar / 0.7);
}

// Rounds weeks / kMostLabels up: 10 weeks label every week, 11 every second, 25 every third.
std::size_t labelEvery(const OperationRows& op) { return (op.weeks.size() + kMostLabels - 1) / kMostLabels; }

// One panel of bars, one per week, scaled so that `top` fills the panel, each with its figure.
std::string panel(const OperationRows& op, double y, const std::string& title, double top, const std::string& topLabel,
                  const char* fill, std::optional<double> (*value)(const WeekRow&),
                  std::string (*figure)(std::optional<double>)) {
  // `y` is the panel's top. The title sits 20 units above it and the axis line at its bottom.
  const double step = weekStep(op);
  std::string svg = text(kLeft, y - 20, title);
  svg += "<line x1=\"" + num(kLeft) + "\" y1=\"" + num(y + kPanel) + "\" x2=\"" + num(kWidth - kRight) + "\" y2=\"" +
         num(y + kPanel) + "\" stroke=\"#888\"/>\n";
  // The top label and the "0" are right-aligned just left of the plot, at the panel's top and
  // bottom.
  svg += text(kLeft - 4, y + 4, topLabel, "end") + text(kLeft - 4, y + kPanel, "0", "end");
  for (std::size_t i = 0; i < op.weeks.size(); ++i) {
    const std::optional<double> v = value(op.weeks[i]);
    // A missing value draws no bar. Values above `top` are clamped to the full panel height, and a
    // `top` of 0 or less draws no bars.
    const double height = top > 0 ? std::min(v.value_or(0) / top, 1.0) * kPanel : 0;
    const double x = kLeft + step * static_cast<double>(i);
    // The bar is centred in its step: 15% margin on each side, 70% wide, growing up from the
    // panel's bottom.
    svg += rect(x + step * 0.15, y + kPanel - height, step * 0.7, height, fill);
    // The figure sits 4 units above its bar, only on the weeks that get a label, and is written
    // even for a missing value.
    if (i % labelEvery(op) == 0) svg += text(x + step / 2, y + kPanel - height - 4, figure(v), "middle");
  }
  return svg;
}

// The chart of one operation: the share right at the first try above, the seconds per
// problem below, a bar per week, and the weeks' Mondays under it.
// A dashed line across the seconds panel at the fluency threshold, with its label.
std::string thresholdLine(double fluentSeconds) {
  // The seconds panel's top is at 34 + 70 + 40 = 144. A threshold of half of kSecondsScale lands
  // at 144 + 35 = 179, and one at or above the scale lands on the panel's top.
  const double y = kTop + kPanel + kGap + kPanel * (1 - std::min(fluentSeconds / kSecondsScale, 1.0));
  return "<line x1=\"" + num(kLeft) + "\" y1=\"" + num(y) + "\" x2=\"" + num(kWidth - kRight) + "\" y2=\"" + num(y) +
         "\" stroke=\"#c0392b\" stroke-dasharray=\"4 3\"/>\n" +
         text(kWidth - kRight, y - 3, secondsText(fluentSeconds) + " s: fluent", "end");
}

std::string chart(const OperationRows& op, double fluentSeconds) {
  const std::string title = operationTitle(op.operation);
  // role="img" with aria-label, plus the <title> below, gives screen readers a name for the whole
  // chart.
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + num(kWidth) + " " + num(kHeight) +
                    "\" role=\"img\" aria-label=\"" + escaped(title) +
                    ": share right at the first try and seconds per problem, by week\" font-size=\"13\" "
                    "font-family=\"sans-serif\">\n";
  svg += "<title>" + escaped(title) + ", by week</title>\n";
  svg += panel(op, kTop, "Right at the first try", 100, "100%", "#2e8b57",
               [](const WeekRow& w) { return w.shareRight(); }, percentText);
  // This panel's top, kTop + kPanel + kGap, must match the one thresholdLine uses, or the dashed
  // line would miss the bars.
  svg += panel(op, kTop + kPanel + kGap, "Seconds per problem (median)", kSecondsScale, secondsText(kSecondsScale),
               "#3366aa", [](const WeekRow& w) { return w.secondsPerProblem; }, secondsText);
  svg += thresholdLine(fluentSeconds);
  const double step = weekStep(op);
  for (std::size_t i = 0; i < op.weeks.size(); i += labelEvery(op)) {
    // Each Monday is centred under its bar, on the same label weeks as the panels' figures.
    const std::string day = dayText(op.weeks[i].monday).substr(5);  // MM-DD
    svg += text(kLeft + step * (static_cast<double>(i) + 0.5), kHeight - 8, day, "middle");
  }
  return svg + "</svg>\n";
}

// `tag` is "th" for a heading row and "td" for data; each cell is escaped.
std::string row(const std::vector<std::string>& cells, const char* tag) {
  std::string html = "<tr>";
  for (const std::string& cell : cells) html += std::string("<") + tag + ">" + escaped(cell) + "</" + tag + ">";
  return html + "</tr>\n";
}

// A fact's mark and colour in the page's grid and legend, by FactState.
constexpr const char* kMarks[] = {"\u00B7", "\u25CF", "\u25D0", "\u2717"};
// kMarks and kFills are indexed by the FactState's value, so both need one entry per state, in the
// enum's order.
constexpr const char* kFills[] = {"#eeeeee", "#9fd8a8", "#f5d77a", "#f2a09a"};

// The title attribute gives a hover text naming the fact and its state.
std::string markCell(FactState state, const std::string& title) {
  const auto i = static_cast<std::size_t>(state);
  return std::string("<td style=\"text-align:center;background:") + kFills[i] + "\" title=\"" + escaped(title) +
         "\">" + kMarks[i] + "</td>";
}

std::string factGrid(const OperationRows& op) {
  const OperationFacts& facts = op.facts;
  // The corner cell above the row numbers is left empty.
  std::string html = "<p class=\"note\">" + escaped(gridCaption()) + "</p>\n<div class=\"wide\"><table>\n<tr><th></th>";
  for (double column : facts.columns) html += "<th>" + escaped(numberWord(column)) + "</th>";
  html += "</tr>\n";
  for (std::size_t r = 0; r < facts.rows.size(); ++r) {
    html += "<tr><th>" + escaped(numberWord(facts.rows[r])) + "</th>";
    for (std::size_t c = 0; c < facts.columns.size(); ++c) {
      // The grid is stored row by row, columns.size() entries per row. With 3 columns, row 1 and
      // column 2 is entry 1 × 3 + 2 = 5.
      const FactState state = facts.grid[r * facts.columns.size() + c];
      html += markCell(state, factText({op.operation, facts.rows[r], facts.columns[c]}) + ": " + stateWord(state));
    }
    html += "</tr>\n";
  }
  // The legend shows each state's mark and word.
  html += "</table></div>\n<table><tr>";
  for (FactState state : {FactState::kFluent, FactState::kSlow, FactState::kMissed, FactState::kNotSeen})
    html += markCell(state, stateWord(state)) + "<td>" + escaped(stateWord(state)) + "</td>";
  return html + "</tr></table>\n";
}

std::string factsHtml(const OperationRows& op) {
  std::string html = "<p>" + escaped(fluentShareLine(op.facts)) + "</p>\n";
  if (!op.facts.toWorkOn.empty()) {
    html += "<p>Facts to work on:</p>\n<ul>\n";
    for (const FactToWorkOn& fact : op.facts.toWorkOn) html += "<li>" + escaped(workOnLine(fact)) + "</li>\n";
    html += "</ul>\n";
  }
  // The grid is drawn only when the ranges fit; otherwise a line explains why it is left out.
  return html + (op.facts.tooWide ? "<p>" + escaped(tooWideLine(op.facts)) + "</p>\n" : factGrid(op));
}

std::string section(const OperationRows& op, bool facts, double fluentSeconds) {
  std::string html = "<section>\n<h2>" + escaped(operationTitle(op.operation)) + "</h2>\n<div class=\"wide\"><table>\n";
  std::vector<std::string> heads = {"Week of",    "Games",         "Problems",
                                    "Right first try", "Seconds per problem", "Best prize",
                                    "Ranges played",   "Prize won/lost/left", "Lost in"};
  // The facts column appears only when answers were read, and the cells below must follow the same
  // order and count as these headings.
  if (facts) heads.push_back("Facts fluent");
  html += "<thead>" + row(heads, "th") + "</thead>\n<tbody>\n";
  for (const WeekRow& w : op.weeks) {
    std::vector<std::string> cells = {dayText(w.monday), std::to_string(w.games), std::to_string(w.problems),
                                      percentText(w.shareRight()), secondsText(w.secondsPerProblem),
                                      durationText(w.bestPrizeSeconds), rangesText(w), prizeText(w),
                                      lostTimesText(w)};
    if (facts) cells.push_back(percentText(w.fluentShare));
    html += row(cells, "td");
  }
  // The week table comes first, then its chart, then the facts when there are any.
  return html + "</tbody>\n</table></div>\n" + chart(op, fluentSeconds) + (facts ? factsHtml(op) : "") + "</section>\n";
}

}  // namespace

// Escapes the five characters that end or open markup, so the result can go into element text and
// into single- or double-quoted attributes alike. &#39; works in both HTML and XML. Every other
// byte passes unchanged, so UTF-8 text stays whole.
std::string escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

namespace {

// One child's part of the page: where the games were played, and their report.
std::string reportBody(const ProgressReport& report, std::string_view place) {
  std::string html = "<p>Games played in " + escaped(place) + "</p>\n";
  // Without a record, only the place and the no-record line are shown.
  if (!report.recordFound) return html + "<p>" + escaped(noRecordLine()) + "</p>\n";
  html += "<p>" + escaped(summaryLine(report)) + "</p>\n";
  for (const OperationRows& op : report.operations) html += section(op, report.answersFound, report.fluentSeconds);
  if (report.answersFound) html += "<p>" + escaped(fluentRule(report.fluentSeconds)) + "</p>\n";
  // The notes share one paragraph, split by <br/>, whose self-closing form keeps the page
  // well-formed XML.
  html += "<p class=\"note\">" + escaped(damagedLine(report));
  if (report.answersFound) html += "<br/>" + escaped(answersDamagedLine(report));
  if (report.lastLineCut) html += "<br/>" + escaped(cutLine());
  return html + "</p>\n";
}

}  // namespace

// `summary` is inserted as it stands, unescaped, so it must already be markup, such as classHtml's
// output. Each report pointer is dereferenced and must not be null.
std::string htmlReports(std::string_view summary, const std::vector<std::pair<const ProgressReport*, std::string>>& reports) {
  std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n"
                     "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n"
                     "<title>Progress report</title>\n<style>" +
                     std::string(kStyle) + "</style>\n</head>\n<body>\n<h1>Progress report</h1>\n" + std::string(summary);
  for (const auto& [report, place] : reports) html += reportBody(*report, place);
  return html + "</body>\n</html>\n";
}

// A single report with no summary above it.
std::string htmlReport(const ProgressReport& report, std::string_view place) {
  return htmlReports("", {{&report, std::string(place)}});
}

}  // namespace qz
