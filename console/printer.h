// SPDX-License-Identifier: GPL-3.0-or-later
// What the program needs from a printer: a readiness test and raw jobs.
#pragma once

#include <string>
#include <string_view>

namespace qz {

// The bytes of a page eject: form feed and carriage return.
inline constexpr std::string_view kPageEject = "\f\r";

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

}  // namespace qz
