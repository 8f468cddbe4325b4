// HISTORY.CSV: writing a game as one CSV line and reading the lines back, damaged ones counted.
#include "state/game_history.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <optional>
#include <utility>

#include "console/cp437.h"

namespace qz {
namespace {

// Longer than any line a game leaves: short numbers and words, and a name of 15 characters.
constexpr std::size_t kLongestLine = 1024;

constexpr std::array<std::string_view, 4> kOperations = {"addition", "subtraction", "multiplication", "division"};
constexpr std::array<std::string_view, 2> kModes = {"practice", "prize"};
constexpr std::array<std::string_view, 3> kResults = {"won", "lost", "esc"};
constexpr std::array<std::string_view, 14> kColumns = {
    "started", "operation", "mode",    "a_from",  "a_to",    "b_from", "b_to",
    "answered", "first_try", "wrong", "revealed", "seconds", "result", "winner"};
// The longest count a line may hold; more digits mean a damaged line.
constexpr std::size_t kMostDigits = 12;

// --- writing ---------------------------------------------------------------

// A field as RFC 4180 writes it: in double quotes, inner quotes doubled, when it holds a
// comma, a quote or a line break.
std::string csvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string csvLine(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) line += (i ? "," : "") + csvField(fields[i]);
  return line + "\r\n";
}

std::string numberField(double value) {
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : "0";
}

std::string isoTime(const LocalTime& t) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return buffer;
}

template <std::size_t N>
std::string_view wordOf(const std::array<std::string_view, N>& words, std::size_t index) {
  return index < words.size() ? words[index] : std::string_view();
}

// --- reading ---------------------------------------------------------------

// Splits one line into its fields by RFC 4180; nothing when the quoting is broken.
std::optional<std::vector<std::string>> splitFields(std::string_view line) {
  std::vector<std::string> fields(1);
  std::size_t i = 0;
  while (i <= line.size()) {
    std::string& field = fields.back();
    if (i < line.size() && line[i] == '"') {
      for (++i;; ++i) {
        if (i >= line.size()) return std::nullopt;  // no closing quote
        if (line[i] != '"') {
          field += line[i];
        } else if (i + 1 < line.size() && line[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          break;
        }
      }
      ++i;  // past the closing quote, which must end the field
      if (i < line.size() && line[i] != ',') return std::nullopt;
    } else {
      while (i < line.size() && line[i] != ',') {
        if (line[i] == '"') return std::nullopt;  // a quote inside an unquoted field
        field += line[i++];
      }
    }
    if (i >= line.size()) break;
    fields.emplace_back();
    ++i;  // past the comma
  }
  return fields;
}

// Whole bytes of UTF-8 and no control characters.
bool plainText(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) return false;
    std::size_t length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) return false;
    i += length;
  }
  return true;
}

template <std::size_t N>
std::optional<std::size_t> indexOf(const std::array<std::string_view, N>& words, std::string_view word) {
  for (std::size_t i = 0; i < words.size(); ++i)
    if (words[i] == word) return i;
  return std::nullopt;
}

std::optional<long> countField(std::string_view text) {
  if (text.empty() || text.size() > kMostDigits) return std::nullopt;
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text[0] == '-') return std::nullopt;
  return value;
}

std::optional<double> rangeField(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool leapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
  constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leapYear(year) ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

// "YYYY-MM-DDTHH:MM:SS", a real date and time of day.
std::optional<LocalTime> timeField(std::string_view text) {
  if (text.size() != 19) return std::nullopt;
  constexpr std::string_view kPattern = "0000-00-00T00:00:00";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (kPattern[i] == '0' ? !digit : text[i] != kPattern[i]) return std::nullopt;
  }
  auto part = [&](std::size_t at, std::size_t length) {
    int value = 0;
    for (std::size_t i = at; i < at + length; ++i) value = value * 10 + (text[i] - '0');
    return value;
  };
  LocalTime t{part(0, 4), part(5, 2), part(8, 2), part(11, 2), part(14, 2), part(17, 2)};
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > daysInMonth(t.year, t.month)) return std::nullopt;
  if (t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
  return t;
}

// The game a line holds, or nothing when any field is out of place.
std::optional<GameRecord> decodeGame(std::string_view line) {
  if (!plainText(line)) return std::nullopt;
  const auto fields = splitFields(line);
  if (!fields || fields->size() != kColumns.size()) return std::nullopt;
  const std::vector<std::string>& f = *fields;
  const auto started = timeField(f[0]);
  const auto operation = indexOf(kOperations, f[1]);
  const auto mode = indexOf(kModes, f[2]);
  const auto aFrom = rangeField(f[3]), aTo = rangeField(f[4]), bFrom = rangeField(f[5]), bTo = rangeField(f[6]);
  const auto answered = countField(f[7]), firstTry = countField(f[8]), wrong = countField(f[9]),
             revealed = countField(f[10]), seconds = countField(f[11]);
  const auto result = indexOf(kResults, f[12]);
  if (!started || !operation || !mode || !aFrom || !aTo || !bFrom || !bTo || !answered || !firstTry || !wrong ||
      !revealed || !seconds || !result)
    return std::nullopt;
  GameRecord game{*started,  static_cast<int>(*operation) + 1, static_cast<GameMode>(*mode),
                  *aFrom,    *aTo,
                  *bFrom,    *bTo,
                  *answered, *firstTry,
                  *wrong,    *revealed,
                  *seconds,  static_cast<GameResult>(*result),
                  f[13]};
  // What no game can leave: a result or a reveal the mode does not have, more problems
  // right or revealed than answered, a name without a win.
  const bool prize = game.mode == GameMode::kPrize;
  if (!prize && game.result != GameResult::kEsc) return std::nullopt;
  if (prize && game.revealed != 0) return std::nullopt;
  if (game.firstTry > game.answered || game.revealed > game.answered) return std::nullopt;
  if (game.result != GameResult::kWon && !game.winner.empty()) return std::nullopt;
  return game;
}

}  // namespace

std::string_view operationWord(int operation) { return wordOf(kOperations, static_cast<std::size_t>(operation - 1)); }

std::string historyHeader() { return csvLine(std::vector<std::string>(kColumns.begin(), kColumns.end())); }

std::string encodeGame(const GameRecord& game) {
  return csvLine({isoTime(game.started), std::string(operationWord(game.operation)),
                  std::string(wordOf(kModes, static_cast<std::size_t>(game.mode))), numberField(game.aFrom),
                  numberField(game.aTo), numberField(game.bFrom), numberField(game.bTo),
                  std::to_string(game.answered), std::to_string(game.firstTry), std::to_string(game.wrong),
                  std::to_string(game.revealed), std::to_string(game.seconds),
                  std::string(wordOf(kResults, static_cast<std::size_t>(game.result))), game.winner});
}

GameHistory decodeHistory(std::string_view bytes) {
  HistoryReader reader;
  reader.feed(bytes);
  return reader.finish();
}

void HistoryReader::feed(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::string_view piece = bytes.substr(0, end);
    if (!overlong_) partial_.append(piece);
    if (partial_.size() > kLongestLine) {
      overlong_ = true;
      partial_.clear();
    }
    if (end == std::string_view::npos) return;
    bytes.remove_prefix(end + 1);
    if (overlong_) ++history_.damaged;
    else takeLine(partial_);
    partial_.clear();
    overlong_ = false;
  }
}

void HistoryReader::takeLine(std::string_view line) {
  const std::string_view headerLine = std::string_view(header_).substr(0, header_.size() - 2);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line == headerLine) return;
  if (auto game = decodeGame(line)) {
    if (onGame_)
      onGame_(*game);
    else
      history_.games.push_back(std::move(*game));
  } else {
    ++history_.damaged;
  }
}

GameHistory HistoryReader::finish() {
  if (!partial_.empty() || overlong_) {  // no line end: cut short by a failed write
    history_.lastLineCut = true;
    ++history_.damaged;
  }
  partial_.clear();
  overlong_ = false;
  return std::exchange(history_, {});
}

void recordGame(Context& ctx, const GameRecord& game) {
  std::string path;
  if (ctx.files.resolve(kHistoryFileName, path) != 0) return;
  ctx.files.append(path, historyHeader(), encodeGame(game));
}

}  // namespace qz
