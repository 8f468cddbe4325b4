// A printer reached through a device path: jobs are written straight to the device.
#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "machine/printers.h"

namespace qz {
namespace {

// Closes a descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now and tells whether the close succeeded (a device may report late errors here).
  bool close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// Writes every byte, going on after interruptions and short writes.
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The failure of the last system call, with its errno and text.
PrintResult systemFailure() {
  int error = errno;
  return {false, error, std::strerror(error)};
}

class DevicePrinter : public Printer {
 public:
  explicit DevicePrinter(std::string path) : path_(std::move(path)) {}

  // Ready when the device opens for writing and, where it reports a parallel-port
  // status (parallel ports and USB printers do), that status says ready.
  bool ready() override {
    Descriptor device(::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (device.get() < 0) return false;
    int status = 0;
    if (::ioctl(device.get(), LPGETSTATUS, &status) != 0) return true;  // no status to ask
    return parallelStatusReady(status);
  }

  PrintResult print(std::string_view, std::string_view bytes) override {
    Descriptor device(::open(path_.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC));
    if (device.get() < 0) return systemFailure();
    if (!writeAll(device.get(), bytes)) return systemFailure();
    if (!device.close()) return systemFailure();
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
