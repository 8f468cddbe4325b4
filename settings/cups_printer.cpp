// A printer reached through CUPS: raw jobs on a named queue or the default destination.
#include <cups/cups.h>

#include "settings/printer.h"

namespace qz {
namespace {

// A destination looked up on the CUPS server, freed when it goes out of scope.
class Destination {
 public:
  explicit Destination(const std::string& queue)
      : dest_(cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.empty() ? nullptr : queue.c_str(), nullptr)) {}
  ~Destination() {
    if (dest_) cupsFreeDests(1, dest_);
  }
  Destination(const Destination&) = delete;
  Destination& operator=(const Destination&) = delete;

  explicit operator bool() const { return dest_ != nullptr; }
  std::string name() const { return dest_->name; }
  std::string option(const char* name) const {
    const char* value = cupsGetOption(name, dest_->num_options, dest_->options);
    return value ? value : "";
  }

 private:
  cups_dest_t* dest_;
};

PrintResult cupsFailure() { return {false, 0, cupsLastErrorString() ? cupsLastErrorString() : "CUPS error"}; }

// libcups would otherwise ask for a password on the terminal, under the full-screen display;
// a queue that wants one refuses the job instead, and the failure handler shows why.
const char* noPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

class CupsPrinter : public Printer {
 public:
  explicit CupsPrinter(std::string queue) : queue_(std::move(queue)) { cupsSetPasswordCB2(noPassword, nullptr); }

  // Ready only when the queue is idle and accepting jobs.
  bool ready() override {
    Destination dest(queue_);
    if (!dest) return false;
    return dest.option("printer-state") == std::to_string(IPP_PSTATE_IDLE) &&
           dest.option("printer-is-accepting-jobs") == "true";
  }

  PrintResult print(std::string_view title, std::string_view bytes) override {
    Destination dest(queue_);
    if (!dest) return cupsFailure();
    const std::string name = dest.name();
    const std::string jobTitle(title);
    int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.c_str(), jobTitle.c_str(), 0, nullptr);
    if (job == 0) return cupsFailure();
    if (sendDocument(name, job, jobTitle, bytes)) return {};
    PrintResult result = cupsFailure();
    cupsCancelJob2(CUPS_HTTP_DEFAULT, name.c_str(), job, 0);
    return result;
  }

  std::string where() const override { return queue_.empty() ? "default printer" : queue_; }

 private:
  // Sends the bytes as the job's one raw document.
  static bool sendDocument(const std::string& name, int job, const std::string& title, std::string_view bytes) {
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, name.c_str(), job, title.c_str(), CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE)
      return false;
    bool written = cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE;
    ipp_status_t finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, name.c_str());
    return written && finished <= IPP_STATUS_OK_EVENTS_COMPLETE;
  }

  std::string queue_;
};

}  // namespace

std::unique_ptr<Printer> cupsPrinter(std::string queue) { return std::make_unique<CupsPrinter>(std::move(queue)); }

}  // namespace qz
