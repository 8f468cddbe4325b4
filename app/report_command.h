// SPDX-License-Identifier: GPL-3.0-or-later
// quizl --report: the progress report of one directory's records, or of several (one per
// child) after a class summary, on the standard output or into a web page; never the full
// screen, and no file written but the page and the summary's CSV.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qz {

struct ReportRequest {
  std::vector<std::string> dirs;          // one per child; at least one
  std::optional<std::string> htmlPath;    // write the report as a web page here
  std::optional<std::string> csvPath;     // write the class summary as CSV here
  double fluentSeconds = 3;               // the fluency threshold
};

// Returns the exit status: 0, or 1 after a one-line message on the error output.
int runReport(const ReportRequest& request);

}  // namespace qz
