// SPDX-License-Identifier: GPL-3.0-or-later
// The weekly figures of the progress report and its terminal text with block-character charts.
#include "report/progress_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "report/report_text.h"

namespace qz {
namespace {

// Days since 1970-01-01 of a calendar date, and back (the proleptic Gregorian calendar).
long daysFromCivil(int year, int month, int day) {
  year -= month <= 2;
  const long era = (year >= 0 ? year : year - 399) / 400;
  const long yearOfEra = year - era * 400;
  const long dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

Day civilFromDays(long days) {
  days += 719468;
  const long era = (days >= 0 ? days : days - 146096) / 146097;
  const long dayOfEra = days - era * 146097;
  const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const long monthIndex = (5 * dayOfYear + 2) / 153;
  const int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  const int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  return {static_cast<int>(yearOfEra + era * 400 + (month <= 2)), month, day};
}

// The median of values counted by how often each occurs (at least one value).
double median(const std::map<double, long>& counts) {
  long total = 0;
  for (const auto& [value, count] : counts) total += count;
  // The values at the 0-based places total / 2 and (total - 1) / 2, the same for an odd total.
  auto valueAt = [&](long place) {
    for (const auto& [value, count] : counts) {
      if (place < count) return value;
      place -= count;
    }
    return counts.rbegin()->first;
  };
  return (valueAt((total - 1) / 2) + valueAt(total / 2)) / 2;
}

Day dayOf(const LocalTime& t) { return {t.year, t.month, t.day}; }

bool before(const Day& a, const Day& b) {
  return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
}

// A prize game in its week's counts: won (and the quickest win), lost (and its time), left.
void countPrizeGame(const GameRecord& game, WeekRow& row) {
  switch (game.result) {
    case GameResult::kWon:
      ++row.prizeWon;
      row.bestPrizeSeconds = std::min(row.bestPrizeSeconds.value_or(game.seconds), game.seconds);
      break;
    case GameResult::kLost:
      ++row.prizeLost;
      row.lostSeconds.push_back(game.seconds);
      break;
    case GameResult::kEsc: ++row.prizeLeft; break;
  }
}

// The range as the week rows show it: "0-12x0-12".
std::string rangeText(const PlayedRanges& r) {
  return numberWord(r.aFrom) + "-" + numberWord(r.aTo) + "x" + numberWord(r.bFrom) + "-" + numberWord(r.bTo);
}

// --- terminal text -----------------------------------------------------------

constexpr int kBarCells = 20;

// A bar of `fraction` (0 to 1) of kBarCells cells: eighths of a cell in block characters,
// or whole cells of '#' in ASCII; padded to its full width.
std::string bar(double fraction, bool unicode) {
  fraction = std::clamp(fraction, 0.0, 1.0);
  if (!unicode) {
    const int cells = static_cast<int>(std::lround(fraction * kBarCells));
    return std::string(static_cast<std::size_t>(cells), '#') + std::string(static_cast<std::size_t>(kBarCells - cells), ' ');
  }
  static const char* const kEighths[] = {"", "\u258F", "\u258E", "\u258D", "\u258C", "\u258B", "\u258A", "\u2589"};
  const long eighths = std::lround(fraction * kBarCells * 8);
  std::string text;
  for (long i = 0; i < eighths / 8; ++i) text += "\u2588";
  text += kEighths[eighths % 8];
  const long used = eighths / 8 + (eighths % 8 ? 1 : 0);
  return text + std::string(static_cast<std::size_t>(kBarCells - used), ' ');
}

std::string padLeft(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}
std::string padRight(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// The numbers of a week's row, in the table's column order after the week.
std::vector<std::string> rowNumbers(const WeekRow& w) {
  return {std::to_string(w.games), std::to_string(w.problems), percentText(w.shareRight()),
          secondsText(w.secondsPerProblem), durationText(w.bestPrizeSeconds)};
}

std::string table(const OperationRows& op) {
  const std::vector<std::string> headings = {"Games", "Problems", "Right first try", "Seconds/problem", "Best prize"};
  // Each column is as wide as its heading with its blanks, or wider where a number needs it,
  // so that numbers never run together.
  std::vector<std::size_t> widths = {7, 10, 17, 17, 12};
  for (const WeekRow& w : op.weeks) {
    const std::vector<std::string> numbers = rowNumbers(w);
    for (std::size_t i = 0; i < widths.size(); ++i) widths[i] = std::max(widths[i], numbers[i].size() + 2);
  }
  auto line = [&](const std::string& first, const std::vector<std::string>& cells) {
    std::string text = "  " + padRight(first, 10);
    for (std::size_t i = 0; i < cells.size(); ++i) text += padLeft(cells[i], widths[i]);
    return text + "\n";
  };
  std::string text = line("Week of", headings);
  for (const WeekRow& w : op.weeks) text += line(dayText(w.monday), rowNumbers(w));
  return text;
}

// A fact's mark in the grid and its legend: a symbol, coloured where the terminal has colours.
std::string factMark(FactState state, bool unicode, bool colour) {
  static const char* const kUnicode[] = {"\u00B7", "\u25CF", "\u25D0", "\u2717"};
  static const char* const kAscii[] = {".", "+", "~", "x"};
  static const char* const kColours[] = {"\x1b[2m", "\x1b[32m", "\x1b[33m", "\x1b[31m"};
  const auto i = static_cast<std::size_t>(state);
  const std::string mark = unicode ? kUnicode[i] : kAscii[i];
  return colour ? kColours[i] + mark + "\x1b[0m" : mark;
}

constexpr std::size_t kGridCell = 3;

std::string factGrid(const OperationFacts& facts, bool unicode, bool colour) {
  std::string text = "  " + gridCaption() + "\n  " + std::string(kGridCell + 1, ' ');
  for (double column : facts.columns) text += padLeft(numberWord(column), kGridCell);
  text += "\n";
  for (std::size_t r = 0; r < facts.rows.size(); ++r) {
    text += "  " + padLeft(numberWord(facts.rows[r]), kGridCell) + " ";
    for (std::size_t c = 0; c < facts.columns.size(); ++c)
      text += std::string(kGridCell - 1, ' ') + factMark(facts.grid[r * facts.columns.size() + c], unicode, colour);
    text += "\n";
  }
  text += "  ";
  for (FactState state : {FactState::kFluent, FactState::kSlow, FactState::kMissed, FactState::kNotSeen})
    text += factMark(state, unicode, colour) + " " + stateWord(state) + "   ";
  text.erase(text.find_last_not_of(' ') + 1);
  return text + "\n";
}

std::string factsText(const OperationFacts& facts, bool unicode, bool colour) {
  std::string text = "  " + fluentShareLine(facts) + "\n";
  if (!facts.toWorkOn.empty()) {
    text += "  Facts to work on:\n";
    for (const FactToWorkOn& fact : facts.toWorkOn) text += "    " + workOnLine(fact) + "\n";
  }
  return text + "\n" + (facts.tooWide ? "  " + tooWideLine(facts) + "\n" : factGrid(facts, unicode, colour));
}

// What else each week held: the ranges played, the prize games by their ending and the lost
// ones' times, and with the answers recorded the share of facts fluent.
std::string weekDetails(const OperationRows& op, bool facts) {
  std::size_t rangesWidth = std::string("Ranges played").size();
  for (const WeekRow& w : op.weeks) rangesWidth = std::max(rangesWidth, rangesText(w).size());
  std::string text = "  " + padRight("Week of", 11) + padRight("Ranges played", rangesWidth + 2) +
                     padRight("Prize won/lost/left", 21) + (facts ? padRight("Lost in", 16) + "Facts fluent" : "Lost in") +
                     "\n";
  for (const WeekRow& w : op.weeks) {
    std::string line = "  " + dayText(w.monday) + " " + padRight(rangesText(w), rangesWidth + 2) +
                       padRight(prizeText(w), 21) +
                       (facts ? padRight(lostTimesText(w), 16) + percentText(w.fluentShare) : lostTimesText(w));
    text += line + "\n";
  }
  return text;
}

// The share right on a bar of 100%, the seconds on a bar of kSecondsScale seconds, the same
// every week, with the fluency threshold marked under it.
std::string chart(const OperationRows& op, bool unicode, double fluentSeconds) {
  std::string text = "  " + std::string(11, ' ') + padRight("Right at the first try", kBarCells + 7) +
                     "Seconds per problem (0-" + numberWord(kSecondsScale) + " s)\n";
  for (const WeekRow& w : op.weeks) {
    text += "  " + dayText(w.monday) + " " + bar(w.shareRight().value_or(0) / 100, unicode) +
            padLeft(percentText(w.shareRight()), 5) + "  " + bar(w.secondsPerProblem.value_or(0) / kSecondsScale, unicode) +
            padLeft(secondsText(w.secondsPerProblem), 6) + "\n";
  }
  const auto mark = static_cast<std::size_t>(std::lround(std::min(fluentSeconds / kSecondsScale, 1.0) * kBarCells));
  return text + "  " + std::string(11 + kBarCells + 7 + std::max<std::size_t>(mark, 1) - 1, ' ') + "^ " +
         secondsText(fluentSeconds) + " s: fluent\n";
}

}  // namespace

std::optional<double> WeekRow::shareRight() const {
  if (problems <= 0) return std::nullopt;
  return 100.0 * static_cast<double>(firstTry) / static_cast<double>(problems);
}

long daysSinceEpoch(const Day& day) { return daysFromCivil(day.year, day.month, day.day); }

Day mondayOf(Day day) {
  const long days = daysFromCivil(day.year, day.month, day.day);
  const long sinceMonday = ((days + 3) % 7 + 7) % 7;  // 1970-01-01 was a Thursday
  return civilFromDays(days - sinceMonday);
}

void ReportBuilder::add(const GameRecord& game) {
  ++report_.games;
  const Day day = dayOf(game.started);
  if (!report_.first || before(day, *report_.first)) report_.first = day;
  if (!report_.last || before(*report_.last, day)) report_.last = day;
  const Day monday = mondayOf(day);
  WeekTally& week = weeks_[game.operation][daysFromCivil(monday.year, monday.month, monday.day)];
  WeekRow& row = week.row;
  row.monday = monday;
  ++row.games;
  row.problems += game.answered;
  row.firstTry += game.firstTry;
  if (game.answered > 0) ++week.perProblem[static_cast<double>(game.seconds) / game.answered];
  if (game.mode == GameMode::kPrize) countPrizeGame(game, row);
  row.playedRanges.insert({game.aFrom, game.aTo, game.bFrom, game.bTo});
  GameTotals& totals = report_.totals;
  totals.days.insert(daysSinceEpoch(day));
  totals.problems += game.answered;
  totals.firstTry += game.firstTry;
  totals.seconds += game.seconds;
}

ProgressReport ReportBuilder::finish(int damaged, bool lastLineCut) {
  ProgressReport report = std::exchange(report_, {});
  report.damaged = damaged;
  report.lastLineCut = lastLineCut;
  for (auto& [operation, weeks] : weeks_) {
    OperationRows rows{operation, {}, {}};
    for (auto& [key, week] : weeks) {
      if (!week.perProblem.empty()) week.row.secondsPerProblem = median(week.perProblem);
      for (const PlayedRanges& r : week.row.playedRanges) week.row.ranges.push_back(rangeText(r));
      std::sort(week.row.ranges.begin(), week.row.ranges.end());
      rows.weeks.push_back(week.row);
    }
    report.operations.push_back(std::move(rows));
  }
  weeks_.clear();
  return report;
}

ProgressReport buildReport(const GameHistory& history) {
  ReportBuilder builder;
  for (const GameRecord& game : history.games) builder.add(game);
  return builder.finish(history.damaged, history.lastLineCut);
}

std::string textReport(const ProgressReport& report, std::string_view place, bool unicode, bool colour) {
  std::string text = "Progress report for " + std::string(place) + "\n";
  if (!report.recordFound) return text + noRecordLine() + "\n";
  text += summaryLine(report) + "\n";
  for (const OperationRows& op : report.operations) {
    text += "\n" + operationTitle(op.operation) + "\n" + table(op) + "\n" + weekDetails(op, report.answersFound) +
            "\n" + chart(op, unicode, report.fluentSeconds);
    if (report.answersFound) text += "\n" + factsText(op.facts, unicode, colour);
  }
  if (report.answersFound) text += "\n" + fluentRule(report.fluentSeconds) + "\n";
  text += "\n" + damagedLine(report) + "\n";
  if (report.answersFound) text += answersDamagedLine(report) + "\n";
  if (report.lastLineCut) text += cutLine() + "\n";
  return text;
}

}  // namespace qz
