// The user's printer, and printing a file on it with failures sent to the failure handler.
#include "settings/printer.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "screen/files.h"

namespace qz {
namespace {

// Reads a whole file as bytes; nothing when it cannot be read (errno tells why). Plain C
// streams keep the C++ stream and locale machinery out of the program.
std::optional<std::string> readBytes(const std::string& file) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
  if (!in) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  while (std::size_t got = std::fread(buffer, 1, sizeof buffer, in.get())) bytes.append(buffer, got);
  if (std::ferror(in.get())) return std::nullopt;
  return bytes;
}

Failure openFailure(const std::string& file, int osError) {
  Failure f;
  f.kind = FailureKind::kOpen;
  f.subsystem = "BASE";
  f.subsystemCode = 2005;
  f.description = "Open error";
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
  if (target.starts_with('/')) return devicePrinter(target);
  return cupsPrinter(target);
}

bool printFile(Context& ctx, Printer& printer, const std::string& file, std::source_location where) {
  std::optional<std::string> bytes;
  bool read = withRetry(
      ctx.failures,
      [&] {
        errno = 0;
        bytes = readBytes(file);
        return bytes.has_value();
      },
      [&] { return openFailure(file, errno); }, where);
  if (!read) return false;
  bytes->append(kPageEject);

  PrintResult result;
  return withRetry(
      ctx.failures,
      [&] {
        result = printer.print(baseName(file), *bytes);
        return result.ok;
      },
      [&] { return printFailure(printer, result); }, where);
}

}  // namespace qz
