// The printer services: readiness test and raw jobs, on a CUPS queue or a device path.
#pragma once

#include <memory>
#include <source_location>
#include <string>
#include <string_view>

#include "shell/context.h"

namespace qz {

// The bytes of a page eject: form feed and carriage return.
inline constexpr std::string_view kPageEject = "\f\r";

// The environment variable that names the user's printer.
inline constexpr const char* kPrinterVariable = "QUIZL_PRINTER";

// The CUPS client library, loaded when a CUPS printer is first used.
inline constexpr const char* kCupsLibrary = "libcups.so.2";

// How handing one job to the printer went.
struct PrintResult {
  bool ok = true;
  int osError = 0;     // errno of a failed device open or write, else 0
  std::string detail;  // the printing system's own words, when it gave any
};

class Printer {
 public:
  virtual ~Printer() = default;
  // The printer ready test: true only when the printer can take a job now.
  virtual bool ready() = 0;
  // Sends the bytes, unchanged, as one raw job.
  virtual PrintResult print(std::string_view title, std::string_view bytes) = 0;
  // Where jobs go, for messages: a queue name or a device path.
  virtual std::string where() const = 0;
};

// A device written directly, such as /dev/usb/lp0 or /dev/lp0.
std::unique_ptr<Printer> devicePrinter(std::string path);
// A CUPS queue; an empty name means the default destination. `library` is the CUPS client
// library to load at the first ready test or job; without it the printer is never ready
// and every job fails.
std::unique_ptr<Printer> cupsPrinter(std::string queue, std::string library = kCupsLibrary);
// The user's printer: QUIZL_PRINTER holding a path (starting with '/') is a device,
// any other value a CUPS queue; unset or empty, the CUPS default destination.
std::unique_ptr<Printer> userPrinter();

// Whether a parallel-port status byte (as the Linux lp driver reports it) means ready:
// selected, not busy, no error, paper present.
bool parallelStatusReady(int status);

// Prints the file unchanged followed by one page eject, as one job. A file that cannot be
// read and a job the printer refuses go to the failure handler (retry and default
// allowed). Returns true when the job was handed over.
bool printFile(Context& ctx, Printer& printer, const std::string& file,
               std::source_location where = std::source_location::current());

}  // namespace qz
