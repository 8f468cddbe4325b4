// SPDX-License-Identifier: GPL-3.0-or-later
// The words and figures the terminal and the web report share.
#pragma once

#include <optional>
#include <string>

#include "report/progress_report.h"

namespace qz {

std::string dayText(const Day& day);                          // 2026-03-02
std::string percentText(std::optional<double> share);         // 83%, or "-"
std::string secondsText(std::optional<double> seconds);       // 4.5, or "-"
std::string durationText(std::optional<long> seconds);        // 1:52 or 1:02:05, or "-"
std::string operationTitle(int operation);                    // Addition
// The largest median seconds per problem of the operation's weeks (0 when none).
double slowestWeek(const OperationRows& op);
std::string summaryLine(const ProgressReport& report);        // 12 games from ... to ...
std::string noRecordLine();
std::string damagedLine(const ProgressReport& report);
std::string cutLine();

}  // namespace qz
