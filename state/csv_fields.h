// SPDX-License-Identifier: GPL-3.0-or-later
// The CSV fields the records kept beside SYS.CFG are made of (RFC 4180, lines ended by CR LF),
// written and read back; a field that does not read gives nothing, never a failure.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/platform.h"
#include "state/context.h"

namespace qz {

// One line of fields, quoted where needed, ended by CR LF.
std::string csvLine(const std::vector<std::string>& fields);
// The header line of the column names, ended by CR LF.
template <std::size_t N>
std::string csvHeader(const std::array<std::string_view, N>& columns) {
  return csvLine(std::vector<std::string>(columns.begin(), columns.end()));
}
std::string numberField(double value);
std::string isoTime(const LocalTime& t);  // YYYY-MM-DDTHH:MM:SS

// Splits one line (without its line end) into `fields`, whose strings are reused so that a
// reader of many lines allocates nothing for them; false when the quoting is broken.
bool splitFields(std::string_view line, std::vector<std::string>& fields);
// Whole bytes of UTF-8 and no control characters.
bool plainText(std::string_view text);
std::optional<long> countField(std::string_view text);   // a count of at most 12 digits
std::optional<double> rangeField(std::string_view text);  // any number
std::optional<LocalTime> timeField(std::string_view text);  // a real YYYY-MM-DDTHH:MM:SS

template <std::size_t N>
std::string_view wordOf(const std::array<std::string_view, N>& words, std::size_t index) {
  return index < words.size() ? words[index] : std::string_view();
}
template <std::size_t N>
std::optional<std::size_t> indexOf(const std::array<std::string_view, N>& words, std::string_view word) {
  for (std::size_t i = 0; i < words.size(); ++i)
    if (words[i] == word) return i;
  return std::nullopt;
}

// Cuts bytes that come in pieces into lines (line ends and header lines left out), so that a
// record is read in bounded memory. A line longer than kLongestLine is skipped and counted.
class CsvLines {
 public:
  static constexpr std::size_t kLongestLine = 64 * 1024;
  // `header` is the record's header line, with its line end.
  explicit CsvLines(std::string_view header) : header_(header.substr(0, header.find('\r'))) {}
  // Calls `onLine` with each line the piece completes.
  template <typename OnLine>
  void feed(std::string_view piece, OnLine&& onLine) {
    for (std::size_t end; (end = piece.find('\n')) != std::string_view::npos; piece.remove_prefix(end + 1)) {
      std::string_view line = piece.substr(0, end);
      if (!pending_.empty() || overlong_) {
        take(line);
        line = pending_;
      }
      if (!overlong_ && !line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (overlong_) ++skipped_;
      else if (line != header_) onLine(line);
      pending_.clear();
      overlong_ = false;
    }
    take(piece);
  }
  // True when the bytes ended inside a line: cut short by a failed write.
  bool cut() const { return !pending_.empty() || overlong_; }
  int overlongLines() const { return skipped_; }

 private:
  void take(std::string_view part) {
    if (overlong_ || pending_.size() + part.size() > kLongestLine) {
      overlong_ = true;
      pending_.clear();
      return;
    }
    pending_ += part;
  }
  std::string header_;
  std::string pending_;
  bool overlong_ = false;
  int skipped_ = 0;
};

// Adds the line to the named record in the current directory (any letter case, links
// followed), creating it with its header. A record that cannot be written is left out
// without a word: what it records has happened anyway.
void appendRecordLine(Context& ctx, std::string_view fileName, std::string_view header, std::string_view line);

}  // namespace qz
