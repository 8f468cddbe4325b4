// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file: named values saved to and loaded from a binary memory-value file.
#pragma once

#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "state/context.h"

namespace qz {

// The settings file in the working directory, and the names of the values saved in it.
inline constexpr std::string_view kSettingsFileName = "SYS.CFG";
inline constexpr std::string_view kSavedSettingsPattern = "SV*";

// SAVEVARS: writes every value of the state whose name matches the pattern ("?" one
// character, "*" the rest) to the file, names in ascending order. Failures go to the
// failure handler (BASE/2006 "Create error").
void saveSettings(Context& ctx, std::string_view fileName, std::string_view pattern,
                  std::source_location from = std::source_location::current());

// LOADVARS: puts every value stored in the file into the state under its name.
// Failures go to the failure handler (BASE/2005 "Open error").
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

}  // namespace qz
