// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file: named values saved to and loaded from a binary memory-value file.
#pragma once

#include <cstddef>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "state/context.h"

namespace qz {

// The settings file in the working directory, and the names of the values saved in it.
inline constexpr std::string_view kSettingsFileName = "SYS.CFG";
inline constexpr std::string_view kSavedSettingsPattern = "SV*";

// The largest settings file the program reads: every catalogued setting holding the longest
// text a record can hold, and the end byte. No save writes a larger one; a larger file is
// damaged and nothing of it is read.
std::size_t largestSettingsFile();

// SAVEVARS: writes every value of the state whose name matches the pattern ("?" one
// character, "*" the rest) to the file, names in ascending order. What another copy of the
// program saved to the file since this one last read or wrote it is kept: under the file's
// lock the file is read again and this program's own changes go on top of it, and the state
// takes the result. Failures go to the failure handler (BASE/2006 "Create error").
void saveSettings(Context& ctx, std::string_view fileName, std::string_view pattern,
                  std::source_location from = std::source_location::current());

// Saves the settings as saveSettings(ctx, fileName, kSavedSettingsPattern) does after a win, which has moved the
// state's board down and put `winnerLine` on top: the line goes on top of the board as the
// file holds it now, so that another copy's winners stay.
void saveWinner(Context& ctx, std::string_view fileName, const std::string& winnerLine,
                std::source_location from = std::source_location::current());

// LOADVARS: puts every value stored in the file into the state under its name; settings the
// file does not hold (a damaged file) take their first-run defaults where the state holds
// none. A file larger than largestSettingsFile() is damaged: nothing of it is read.
// Failures go to the failure handler (BASE/2005 "Open error"); then nothing changes.
void loadSettings(Context& ctx, std::string_view fileName,
                  std::source_location from = std::source_location::current());

// --- the byte image, without any file ---------------------------------------

// Whether a name matches a save pattern: characters agree exactly, "?" takes any one
// character, "*" takes the rest of the name.
bool matchesPattern(std::string_view name, std::string_view pattern);

// The bytes of a settings file holding every value of the state whose name matches.
std::string encodeSettings(const ProgramState& state, std::string_view pattern);

// One record read back from a settings file; a record of an unknown type holds no value.
struct SettingsRecord {
  std::string name;
  Value value;
  friend bool operator==(const SettingsRecord&, const SettingsRecord&) = default;
};

// Every complete record of a settings-file image, in file order. Never fails: reading
// stops at a header shorter than 32 bytes and at a data part cut short by the end.
std::vector<SettingsRecord> decodeSettings(std::string_view image);

// Puts decoded records into the state (a catalogued setting keeps its catalogue type).
void applySettings(ProgramState& state, const std::vector<SettingsRecord>& records);

// The state to save when the file holds `image` now: the file's settings, with this
// program's own changes (the values of the state that differ from `onDisk`, what it last
// read or wrote) on top; the board is the file's, with `newWinner` pushed onto it when given
// (a line the file does not hold comes from the state's board, which the win moved down).
ProgramState mergeSettings(const ProgramState& state, const SettingsSnapshot& onDisk, std::string_view image,
                           std::string_view pattern, const std::optional<std::string>& newWinner);

}  // namespace qz
