// SPDX-License-Identifier: GPL-3.0-or-later
// quizl --report: the progress report of a directory's record, on the standard output or
// into a web page; never the full screen, and no file written but the page.
#pragma once

#include <optional>
#include <string>

namespace qz {

// Prints the report of the games recorded in `dir`, or writes it as HTML to `htmlPath`.
// Returns the exit status: 0, or 1 after a one-line message on the error output.
int runReport(const std::string& dir, const std::optional<std::string>& htmlPath);

}  // namespace qz
