// SPDX-License-Identifier: GPL-3.0-or-later
// A printer reached through CUPS: raw jobs on a named queue or the default destination.
// The CUPS client library (and the many libraries it pulls in) is loaded when the printer is
// first used, so a session that never prints neither waits for it at start nor carries it in
// memory; without it the printer is simply not available.
#include <cups/cups.h>
#include <dlfcn.h>

#include <optional>

#include "machine/dynamic_library.h"
#include "machine/printers.h"

namespace qz {
namespace {

// The functions of the CUPS library that printing uses.
struct Cups {
  decltype(&cupsGetNamedDest) getNamedDest = nullptr;
  decltype(&cupsFreeDests) freeDests = nullptr;
  decltype(&cupsGetOption) getOption = nullptr;
  decltype(&cupsLastErrorString) lastErrorString = nullptr;
  decltype(&cupsSetPasswordCB2) setPasswordCB2 = nullptr;
  decltype(&cupsCreateJob) createJob = nullptr;
  decltype(&cupsCancelJob2) cancelJob2 = nullptr;
  decltype(&cupsStartDocument) startDocument = nullptr;
  decltype(&cupsWriteRequestData) writeRequestData = nullptr;
  decltype(&cupsFinishDocument) finishDocument = nullptr;
};

bool resolveAll(void* library, Cups& api) {
  return resolveSymbol(library, "cupsGetNamedDest", api.getNamedDest) &&
         resolveSymbol(library, "cupsFreeDests", api.freeDests) && resolveSymbol(library, "cupsGetOption", api.getOption) &&
         resolveSymbol(library, "cupsLastErrorString", api.lastErrorString) &&
         resolveSymbol(library, "cupsSetPasswordCB2", api.setPasswordCB2) &&
         resolveSymbol(library, "cupsCreateJob", api.createJob) && resolveSymbol(library, "cupsCancelJob2", api.cancelJob2) &&
         resolveSymbol(library, "cupsStartDocument", api.startDocument) &&
         resolveSymbol(library, "cupsWriteRequestData", api.writeRequestData) &&
         resolveSymbol(library, "cupsFinishDocument", api.finishDocument);
}

// Loads the library and its functions; nothing when it is missing or lacks one of them.
// It stays loaded: libcups keeps per-thread state that must outlive any unloading.
std::optional<Cups> loadCups(const std::string& library) {
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return std::nullopt;
  Cups api;
  if (!resolveAll(handle, api)) return std::nullopt;
  return api;
}

// libcups would otherwise ask for a password on the terminal, under the full-screen display;
// a queue that wants one refuses the job instead, and the failure handler shows why.
const char* noPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

// A destination looked up on the CUPS server, freed when it goes out of scope.
class Destination {
 public:
  Destination(const Cups& cups, const std::string& queue)
      : cups_(cups), dest_(cups.getNamedDest(CUPS_HTTP_DEFAULT, queue.empty() ? nullptr : queue.c_str(), nullptr)) {}
  ~Destination() {
    if (dest_) cups_.freeDests(1, dest_);
  }
  Destination(const Destination&) = delete;
  Destination& operator=(const Destination&) = delete;

  explicit operator bool() const { return dest_ != nullptr; }
  std::string name() const { return dest_->name; }
  std::string option(const char* name) const {
    const char* value = cups_.getOption(name, dest_->num_options, dest_->options);
    return value ? value : "";
  }

 private:
  const Cups& cups_;
  cups_dest_t* dest_;
};

class CupsPrinter : public Printer {
 public:
  CupsPrinter(std::string queue, std::string library) : queue_(std::move(queue)), library_(std::move(library)) {}

  // Ready only when the queue is idle and accepting jobs.
  bool ready() override {
    const Cups* cups = load();
    if (cups == nullptr) return false;
    Destination dest(*cups, queue_);
    if (!dest) return false;
    return dest.option("printer-state") == std::to_string(IPP_PSTATE_IDLE) &&
           dest.option("printer-is-accepting-jobs") == "true";
  }

  PrintResult print(std::string_view title, std::string_view bytes) override {
    const Cups* cups = load();
    if (cups == nullptr) return {false, 0, "CUPS library " + library_ + " not found"};
    Destination dest(*cups, queue_);
    if (!dest) return failure(*cups);
    const std::string name = dest.name();
    const std::string jobTitle(title);
    int job = cups->createJob(CUPS_HTTP_DEFAULT, name.c_str(), jobTitle.c_str(), 0, nullptr);
    if (job == 0) return failure(*cups);
    if (sendDocument(*cups, name, job, jobTitle, bytes)) return {};
    PrintResult result = failure(*cups);
    cups->cancelJob2(CUPS_HTTP_DEFAULT, name.c_str(), job, 0);
    return result;
  }

  std::string where() const override { return queue_.empty() ? "default printer" : queue_; }

 private:
  // The library, loaded at the first use; null when this machine has none.
  const Cups* load() {
    if (!tried_) {
      tried_ = true;
      cups_ = loadCups(library_);
    }
    if (!cups_) return nullptr;
    cups_->setPasswordCB2(noPassword, nullptr);  // libcups keeps the callback per thread
    return &*cups_;
  }

  static PrintResult failure(const Cups& cups) {
    const char* text = cups.lastErrorString();
    return {false, 0, text ? text : "CUPS error"};
  }

  // Sends the bytes as the job's one raw document.
  static bool sendDocument(const Cups& cups, const std::string& name, int job, const std::string& title,
                           std::string_view bytes) {
    if (cups.startDocument(CUPS_HTTP_DEFAULT, name.c_str(), job, title.c_str(), CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE)
      return false;
    bool written = cups.writeRequestData(CUPS_HTTP_DEFAULT, bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE;
    ipp_status_t finished = cups.finishDocument(CUPS_HTTP_DEFAULT, name.c_str());
    return written && finished <= IPP_STATUS_OK_EVENTS_COMPLETE;
  }

  std::string queue_;
  std::string library_;
  bool tried_ = false;
  std::optional<Cups> cups_;
};

}  // namespace

std::unique_ptr<Printer> cupsPrinter(std::string queue, std::string library) {
  return std::make_unique<CupsPrinter>(std::move(queue), std::move(library));
}

}  // namespace qz
