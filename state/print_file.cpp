// SPDX-License-Identifier: GPL-3.0-or-later
// Printing a file on a printer, with failures sent to the failure handler.
#include "state/print_file.h"

#include "console/files.h"
#include "state/failure.h"

namespace qz {
namespace {

Failure openFailure(const std::string& file, int osError) {
  Failure f;
  f.kind = FailureKind::kOpen;
  f.subsystem = "BASE";
  f.subsystemCode = 2005;
  f.description = "Open error";
  // Only the base name of the file goes into the failure record.
  f.fileName = baseName(file);
  f.osError = osError;
  f.mayRetry = true;
  f.maySkip = true;
  return f;
}

Failure printFailure(const Printer& printer, const PrintResult& result) {
  Failure f;
  f.kind = FailureKind::kPrint;
  f.subsystem = "PRINTER";
  f.subsystemCode = 1;
  f.description = "Print error";
  f.operation = printer.where();
  // Carries the printer's own detail text, shown as the reason line.
  f.reason = result.detail;
  f.osError = result.osError;
  f.mayRetry = true;
  f.maySkip = true;
  return f;
}

}  // namespace

bool printFile(Context& ctx, Printer& printer, const std::string& file, std::source_location where) {
  std::string bytes;
  int error = 0;
  // The error is stored inside the operation so the describe lambda reports the most recent
  // attempt's error.
  bool read = withRetry(
      ctx.failures, [&] { return (error = ctx.files.read(file, bytes, kAnySize)) == 0; },
      [&] { return openFailure(file, error); }, where);
  // When the user skips the read, nothing is sent to the printer.
  if (!read) return false;
  // The page eject is appended once, after the read succeeds, so every print retry sends the same
  // bytes.
  bytes.append(kPageEject);

  PrintResult result;
  return withRetry(
      ctx.failures,
      [&] {
        // Each retry sends the whole job again, and `result` holds the last attempt for the
        // failure record.
        result = printer.print(baseName(file), bytes);
        return result.ok;
      },
      [&] { return printFailure(printer, result); }, where);
}

}  // namespace qz
