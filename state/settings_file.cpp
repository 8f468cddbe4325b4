// SPDX-License-Identifier: GPL-3.0-or-later
// SAVEVARS and LOADVARS: the byte image of the settings file and its crash-safe replacement.
#include "state/settings_file.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

#include "state/catalogue.h"

namespace qz {
namespace {

constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kTypeByte = 11;
constexpr std::size_t kLengthLow = 16;   // text: data length low byte; number: width
constexpr std::size_t kLengthHigh = 17;  // text: data length high byte; number: decimals
constexpr char kEndByte = 0x1A;
// The longest text a 16-bit data length (text plus its zero byte) can hold.
constexpr std::size_t kMaxTextLength = 0xFFFE;
// The day count that stands for the empty date.
constexpr double kEmptyDate = 1e99;

unsigned byteAt(std::string_view bytes, std::size_t index) { return static_cast<unsigned char>(bytes[index]); }

void putDouble(std::string& out, double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  for (int i = 0; i < 8; ++i) out += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

double getDouble(std::string_view bytes) {
  std::uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | byteAt(bytes, i);
  return std::bit_cast<double>(bits);
}

std::string header(std::string_view name, char typeLetter, unsigned lengthLow, unsigned lengthHigh) {
  std::string head(kHeaderSize, '\0');
  name.substr(0, kNameLength).copy(head.data(), kNameLength);
  head[kTypeByte] = static_cast<char>(typeLetter | 0x80);
  head[kLengthLow] = static_cast<char>(lengthLow & 0xFF);
  head[kLengthHigh] = static_cast<char>(lengthHigh & 0xFF);
  return head;
}

unsigned byteField(int value) { return static_cast<unsigned>(std::clamp(value, 0, 255)); }

// The record of one value; a value the file cannot hold (no value) gives nothing.
std::string record(const std::string& name, const Value& value) {
  std::string out;
  if (const auto* text = std::get_if<std::string>(&value)) {
    const std::string_view kept = std::string_view(*text).substr(0, kMaxTextLength);
    const std::size_t length = kept.size() + 1;
    out = header(name, 'C', length & 0xFF, length >> 8);
    out.append(kept);
    out += '\0';
  } else if (const auto* number = std::get_if<Number>(&value)) {
    // A whole number is written with 0 decimals, whatever it was read with.
    const bool whole = std::isfinite(number->value) && std::floor(number->value) == number->value;
    out = header(name, 'N', byteField(number->width), whole ? 0 : byteField(number->decimals));
    putDouble(out, number->value);
  } else if (const auto* flag = std::get_if<bool>(&value)) {
    out = header(name, 'L', 1, 0);
    out += static_cast<char>(*flag ? 1 : 0);
  } else if (const auto* date = std::get_if<Date>(&value)) {
    out = header(name, 'D', 1, 0);
    putDouble(out, date->julianDay == 0 ? kEmptyDate : date->julianDay);
  }
  return out;
}

// The name of a record: bytes 0-9 up to the first zero byte or blank, in upper case.
std::string recordName(std::string_view head) {
  std::string_view name = head.substr(0, kNameLength);
  name = name.substr(0, name.find_first_of(std::string_view(" \0", 2)));
  return ProgramState::key(name);
}

Date dateFromDayCount(double dayCount) {
  if (dayCount == kEmptyDate || !std::isfinite(dayCount) || dayCount < INT32_MIN || dayCount > INT32_MAX)
    return Date{};
  return Date{static_cast<std::int32_t>(dayCount)};
}

// The value of a record and the data bytes it takes, or nothing when the data is cut short.
std::optional<std::pair<Value, std::size_t>> recordValue(std::string_view head, std::string_view data) {
  auto needs = [&](std::size_t size) { return data.size() >= size; };
  switch (byteAt(head, kTypeByte) & 0x7F) {
    case 'C': {
      const std::size_t length = byteAt(head, kLengthLow) | (byteAt(head, kLengthHigh) << 8);
      if (!needs(length)) return std::nullopt;
      return std::pair{Value{std::string(data.substr(0, length == 0 ? 0 : length - 1))}, length};
    }
    case 'N': {
      if (!needs(8)) return std::nullopt;
      const Number number{getDouble(data), static_cast<int>(byteAt(head, kLengthLow)),
                          static_cast<int>(byteAt(head, kLengthHigh))};
      return std::pair{Value{number}, std::size_t{8}};
    }
    case 'L':
      if (!needs(1)) return std::nullopt;
      return std::pair{Value{data[0] != 0}, std::size_t{1}};
    case 'D':
      if (!needs(8)) return std::nullopt;
      return std::pair{Value{dateFromDayCount(getDouble(data))}, std::size_t{8}};
    default:
      return std::pair{Value{}, std::size_t{0}};
  }
}

Failure fileFailure(FailureKind kind, int code, const char* description, std::string_view fileName, int osError) {
  Failure failure;
  failure.kind = kind;
  failure.subsystem = "BASE";
  failure.subsystemCode = code;
  failure.description = description;
  failure.fileName = std::string(fileName);
  failure.osError = osError;
  failure.mayRetry = true;
  failure.maySkip = true;
  return failure;
}

bool onBoard(std::string_view name) {
  return std::find(kWinnersBoard.begin(), kWinnersBoard.end(), name) != kWinnersBoard.end();
}

bool changedSince(const SettingsSnapshot& onDisk, const std::string& name, const Value& value) {
  const auto known = onDisk.find(name);
  return known == onDisk.end() || known->second != value;
}

// Puts the new winner's line on top of the board the file holds, moving its lines down. The
// program's own board has been moved down by the win already: a line the file does not hold
// is taken from it.
void pushWinner(ProgramState& merged, const ProgramState& onFile, const ProgramState& own, const std::string& line) {
  for (std::size_t i = kWinnersBoard.size() - 1; i > 0; --i) {
    const Value* above = onFile.find(kWinnersBoard[i - 1]);
    const Value* kept = above ? above : own.find(kWinnersBoard[i]);
    if (kept)
      merged.set(kWinnersBoard[i], *kept);
    else
      merged.erase(kWinnersBoard[i]);
  }
  merged.setText(kWinnersBoard[0], line);
}

// The image to write. Records of names outside the catalogue that would take the file past
// the largest one the load reads are left out, so that the settings stay readable.
std::string boundedImage(const ProgramState& state, std::string_view pattern) {
  std::string image = encodeSettings(state, pattern);
  if (image.size() <= largestSettingsFile()) return image;
  ProgramState catalogued;
  for (const auto& [name, value] : state.values())
    if (findSetting(name)) catalogued.set(name, value);
  return encodeSettings(catalogued, pattern);
}

// Reads the file again, merges this program's changes into it and replaces it, all under
// the file's lock; the state and what it knows of the file then take what was written.
// Returns 0, or the operating system's error number.
int saveMerged(Context& ctx, std::string_view fileName, std::string_view pattern,
               const std::optional<std::string>& newWinner) {
  std::string path;
  if (const int error = ctx.files.resolve(fileName, path); error != 0) return error;
  return ctx.files.whileLocked(path, [&] {
    std::string image;
    // A file that is missing, unreadable or damaged has nothing to keep.
    if (ctx.files.read(path, image, largestSettingsFile()) != 0) image.clear();
    ProgramState merged = mergeSettings(ctx.state, ctx.settingsOnDisk, image, pattern, newWinner);
    const int error = ctx.files.replace(path, boundedImage(merged, pattern));
    if (error == 0) {
      ctx.state = std::move(merged);
      ctx.settingsOnDisk = ctx.state.values();
    }
    return error;
  });
}

void saveWithRetry(Context& ctx, std::string_view fileName, std::string_view pattern,
                   const std::optional<std::string>& newWinner, std::source_location from) {
  ProcGuard proc(ctx.calls, "SAVEVARS", from);
  int error = 0;
  withRetry(
      ctx.failures, [&] { return (error = saveMerged(ctx, fileName, pattern, newWinner)) == 0; },
      [&] { return fileFailure(FailureKind::kCreate, 2006, "Create error", fileName, error); });
}

}  // namespace

std::size_t largestSettingsFile() {
  return settingsCatalogue().size() * (kHeaderSize + kMaxTextLength + 1) + 1;
}

bool matchesPattern(std::string_view name, std::string_view pattern) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '*') return true;
    if (i >= name.size() || (pattern[i] != '?' && pattern[i] != name[i])) return false;
  }
  return name.size() == pattern.size();
}

std::string encodeSettings(const ProgramState& state, std::string_view pattern) {
  std::string image;
  for (const auto& [name, value] : state.values())
    if (matchesPattern(name, pattern)) image += record(name, value);
  image += kEndByte;
  return image;
}

std::vector<SettingsRecord> decodeSettings(std::string_view image) {
  std::vector<SettingsRecord> records;
  while (image.size() >= kHeaderSize) {
    const std::string_view head = image.substr(0, kHeaderSize);
    image.remove_prefix(kHeaderSize);
    auto value = recordValue(head, image);
    if (!value) break;
    image.remove_prefix(value->second);
    records.push_back({recordName(head), std::move(value->first)});
  }
  return records;
}

void applySettings(ProgramState& state, const std::vector<SettingsRecord>& records) {
  for (const SettingsRecord& r : records) state.set(r.name, conformToCatalogue(r.name, r.value));
}

ProgramState mergeSettings(const ProgramState& state, const SettingsSnapshot& onDisk, std::string_view image,
                           std::string_view pattern, const std::optional<std::string>& newWinner) {
  ProgramState onFile;
  applySettings(onFile, decodeSettings(image));
  ProgramState merged = state;
  for (const auto& [name, value] : onFile.values()) merged.set(name, value);
  // The board changes only by a win, which goes onto the board as the file holds it.
  for (const auto& [name, value] : state.values())
    if (matchesPattern(name, pattern) && !onBoard(name) && changedSince(onDisk, name, value)) merged.set(name, value);
  if (newWinner) pushWinner(merged, onFile, state, *newWinner);
  return merged;
}

void saveSettings(Context& ctx, std::string_view fileName, std::string_view pattern, std::source_location from) {
  saveWithRetry(ctx, fileName, pattern, std::nullopt, from);
}

void saveWinner(Context& ctx, std::string_view fileName, const std::string& winnerLine, std::source_location from) {
  saveWithRetry(ctx, fileName, kSavedSettingsPattern, winnerLine, from);
}

void loadSettings(Context& ctx, std::string_view fileName, std::source_location from) {
  ProcGuard proc(ctx.calls, "LOADVARS", from);
  std::string image;
  int error = 0;
  const bool read = withRetry(
      ctx.failures, [&] {
        std::string path;
        if ((error = ctx.files.resolve(fileName, path)) == 0) error = ctx.files.read(path, image, largestSettingsFile());
        // A file larger than any the program writes is damaged: nothing of it is taken.
        if (error == EFBIG) image.clear();
        return error == 0 || error == EFBIG;
      },
      [&] { return fileFailure(FailureKind::kOpen, 2005, "Open error", fileName, error); });
  if (!read) return;
  applySettings(ctx.state, decodeSettings(image));
  assignMissingDefaults(ctx.state);
  ctx.settingsOnDisk = ctx.state.values();
}

}  // namespace qz
