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

std::string chart(const OperationRows& op, bool unicode) {
  const double slowest = slowestWeek(op);
  std::string text = "  " + std::string(11, ' ') + padRight("Right at the first try", kBarCells + 7) +
                     "Seconds per problem\n";
  for (const WeekRow& w : op.weeks) {
    text += "  " + dayText(w.monday) + " " + bar(w.shareRight().value_or(0) / 100, unicode) +
            padLeft(percentText(w.shareRight()), 5) + "  " +
            bar(slowest > 0 ? w.secondsPerProblem.value_or(0) / slowest : 0, unicode) +
            padLeft(secondsText(w.secondsPerProblem), 6) + "\n";
  }
  return text;
}

}  // namespace

std::optional<double> WeekRow::shareRight() const {
  if (problems <= 0) return std::nullopt;
  return 100.0 * static_cast<double>(firstTry) / static_cast<double>(problems);
}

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
  if (game.mode == GameMode::kPrize && game.result == GameResult::kWon)
    row.bestPrizeSeconds = std::min(row.bestPrizeSeconds.value_or(game.seconds), game.seconds);
}

ProgressReport ReportBuilder::finish(int damaged, bool lastLineCut) {
  ProgressReport report = std::exchange(report_, {});
  report.damaged = damaged;
  report.lastLineCut = lastLineCut;
  for (auto& [operation, weeks] : weeks_) {
    OperationRows rows{operation, {}};
    for (auto& [key, week] : weeks) {
      if (!week.perProblem.empty()) week.row.secondsPerProblem = median(week.perProblem);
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

std::string textReport(const ProgressReport& report, std::string_view place, bool unicode) {
  std::string text = "Progress report for " + std::string(place) + "\n";
  if (!report.recordFound) return text + noRecordLine() + "\n";
  text += summaryLine(report) + "\n";
  for (const OperationRows& op : report.operations) {
    text += "\n" + operationTitle(op.operation) + "\n" + table(op) + "\n" + chart(op, unicode);
  }
  text += "\n" + damagedLine(report) + "\n";
  if (report.lastLineCut) text += cutLine() + "\n";
  return text;
}

}  // namespace qz
