// The settings file: named values saved to and loaded from a binary memory-value file.
#pragma once

#include <source_location>
#include <string_view>

#include "shell/context.h"

namespace qz {

// SAVEVARS: writes every value of the state whose name matches the pattern ("?" one
// character, "*" the rest) to the file, names in ascending order. Failures go to the
// failure handler (BASE/2006 "Create error").
void savevars(Context& ctx, std::string_view fileName, std::string_view pattern,
              std::source_location from = std::source_location::current());

// LOADVARS: puts every value stored in the file into the state under its name.
// Failures go to the failure handler (BASE/2005 "Open error").
void loadvars(Context& ctx, std::string_view fileName,
              std::source_location from = std::source_location::current());

}  // namespace qz
