// SPDX-License-Identifier: GPL-3.0-or-later
// The words and figures the terminal and the web report share.
#pragma once

#include <optional>
#include <string>

#include "report/progress_report.h"

namespace qz {

std::string escaped(std::string_view text);                   // for HTML: &lt; ...
std::string dayText(const Day& day);                          // 2026-03-02
std::string percentText(std::optional<double> share);         // 83%, or "-"
std::string secondsText(std::optional<double> seconds);       // 4.5, or "-"
std::string durationText(std::optional<long> seconds);        // 1:52 or 1:02:05, or "-"
std::string operationTitle(int operation);                    // Addition
std::string rangesText(const WeekRow& week);                  // 0-12x0-12 1-9x1-9, or "-"
std::string prizeText(const WeekRow& week);                   // won/lost/left: 2/1/0
std::string lostTimesText(const WeekRow& week);               // 2:10 3:05, or "-"
std::string summaryLine(const ProgressReport& report);        // 12 games from ... to ...
std::string noRecordLine();
std::string damagedLine(const ProgressReport& report);
std::string cutLine();

// The facts.
std::string numberWord(double number);                        // 7, or 2.5
std::string factText(const FactKey& key);                     // 4 x 7 = 28
std::string stateWord(FactState state);                       // fluent, slow, missed, not seen
std::string fluentRule(double seconds);                       // what "fluent" means here
std::string fluentShareLine(const OperationFacts& facts);     // Facts fluent: 83% of 64 ...
std::string workOnLine(const FactToWorkOn& fact);             // 4 x 7 = 28: shown 3, wrong 6, ...
std::string gridCaption();                                    // what rows and columns are
std::string tooWideLine(const OperationFacts& facts);         // no grid for ranges this wide
std::string answersDamagedLine(const ProgressReport& report);

}  // namespace qz
