// SPDX-License-Identifier: GPL-3.0-or-later
// A printer reached through a device path: jobs are written straight to the device.
#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "machine/file_descriptor.h"
#include "machine/printers.h"

namespace qz {
namespace {

// A failure with its error number and text.
PrintResult failure(int error) { return {false, error, std::strerror(error)}; }

// The failure of the last system call.
PrintResult systemFailure() { return failure(errno); }

class DevicePrinter : public Printer {
 public:
  explicit DevicePrinter(std::string path) : path_(std::move(path)) {}

  // Ready when the device opens for writing and, where it reports a parallel-port
  // status (parallel ports and USB printers do), that status says ready.
  bool ready() override {
    FileDescriptor device(::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (device.get() < 0) return false;
    int status = 0;
    if (::ioctl(device.get(), LPGETSTATUS, &status) != 0) return true;  // no status to ask
    return parallelStatusReady(status);
  }

  PrintResult print(std::string_view, std::string_view bytes) override {
    FileDescriptor device(::open(path_.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC));
    if (device.get() < 0) return systemFailure();
    if (int error = writeAll(device.get(), bytes)) return failure(error);
    if (int error = device.close()) return failure(error);
    return {};
  }

  std::string where() const override { return path_; }

 private:
  std::string path_;
};

}  // namespace

bool parallelStatusReady(int status) {
  const bool notBusy = status & LP_PBUSY;
  const bool selected = status & LP_PSELECD;
  const bool noError = status & LP_PERRORP;
  const bool paperOut = status & LP_POUTPA;
  return notBusy && selected && noError && !paperOut;
}

std::unique_ptr<Printer> devicePrinter(std::string path) { return std::make_unique<DevicePrinter>(std::move(path)); }

}  // namespace qz
