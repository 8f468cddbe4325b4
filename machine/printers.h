// SPDX-License-Identifier: GPL-3.0-or-later
// The printers of this machine: a CUPS queue or a device path, and the user's choice of them.
#pragma once

#include <memory>
#include <string>

#include "console/printer.h"

namespace qz {

// The environment variable that names the user's printer.
inline constexpr const char* kPrinterVariable = "QUIZL_PRINTER";

// The CUPS client library, loaded when a CUPS printer is first used.
inline constexpr const char* kCupsLibrary = "libcups.so.2";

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

}  // namespace qz
