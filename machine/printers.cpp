// SPDX-License-Identifier: GPL-3.0-or-later
// The user's printer, chosen by an environment variable.
#include "machine/printers.h"

#include <cstdlib>

namespace qz {

std::unique_ptr<Printer> userPrinter() {
  const char* named = std::getenv(kPrinterVariable);
  std::string target = named ? named : "";
  if (target.starts_with('/')) return devicePrinter(target);
  return cupsPrinter(target);
}

}  // namespace qz
