// The user's printer, and printing a file on it with failures sent to the failure handler.
#include "settings/printer.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>

namespace qz {
namespace {

// Reads a whole file as bytes; nothing when it cannot be read.
std::optional<std::string> readBytes(const std::filesystem::path& file) {
  // Binary mode, so the file's bytes reach the printer unchanged.
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // bad() separates a failed read from an ordinary end of file.
  if (in.bad()) return std::nullopt;
  return bytes;
}

Failure openFailure(const std::filesystem::path& file, int osError) {
  Failure f;
  f.kind = FailureKind::kOpen;
  f.subsystem = "BASE";
  f.subsystemCode = 2005;
  f.description = "Open error";
  f.fileName = file.filename().string();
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
  // For example "default printer (CUPS error)": the printer's place, then the detail of the last
  // attempt.
  if (!result.detail.empty()) f.operation += " (" + result.detail + ")";
  f.osError = result.osError;
  f.mayRetry = true;
  f.maySkip = true;
  return f;
}

}  // namespace

std::unique_ptr<Printer> userPrinter() {
  const char* named = std::getenv(kPrinterVariable);
  std::string target = named ? named : "";
  // A target starting with '/' is a device path; any other, including an unset variable (empty),
  // names a CUPS queue, empty meaning the default destination.
  if (target.starts_with('/')) return devicePrinter(target);
  return cupsPrinter(target);
}

bool printFile(Context& ctx, Printer& printer, const std::filesystem::path& file, std::source_location where) {
  std::optional<std::string> bytes;
  bool read = withRetry(
      ctx.failures,
      [&] {
        // Cleared first so the open failure reports this attempt's error rather than a stale one.
        errno = 0;
        bytes = readBytes(file);
        return bytes.has_value();
      },
      [&] { return openFailure(file, errno); }, where);
  if (!read) return false;
  // Appended once, after a successful read, so every print retry sends the same bytes.
  bytes->append(kPageEject);

  // Kept outside the lambda so the failure builder can read the last attempt's detail.
  PrintResult result;
  return withRetry(
      ctx.failures,
      [&] {
        result = printer.print(file.filename().string(), *bytes);
        return result.ok;
      },
      [&] { return printFailure(printer, result); }, where);
}

}  // namespace qz
