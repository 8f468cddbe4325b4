// SPDX-License-Identifier: GPL-3.0-or-later
// Printing a file on a printer, with failures sent to the failure handler.
#pragma once

#include <source_location>
#include <string>

#include "console/printer.h"
#include "state/context.h"

namespace qz {

// Prints the file unchanged followed by one page eject, as one job. A file that cannot be
// read and a job the printer refuses go to the failure handler (retry and default
// allowed). Returns true when the job was handed over.
bool printFile(Context& ctx, Printer& printer, const std::string& file,
               std::source_location where = std::source_location::current());

}  // namespace qz
