// SPDX-License-Identifier: GPL-3.0-or-later
// The printer services: parallel-port status, device printing, the manual job and its failures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "machine/printers.h"
#include "state/print_file.h"
#include "support/editor_rig.h"

namespace qz::test {
namespace {

namespace fs = std::filesystem;
using namespace qz::keys;

// The manual is read from the source tree through QZ_SOURCE_DIR, not from the test's working
// directory, so these tests check the copy that ships.
const fs::path kShippedManual = fs::path(QZ_SOURCE_DIR) / "doc" / "manual.doc";

// Returns each byte value from 0 to 255 once, in order. A print test can then show that no byte is
// dropped or translated on its way to the device, including NUL, CR, LF and form feed.
std::string everyByte() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  return bytes;
}

// Status bits as the Linux lp driver reports them.
constexpr int kNotBusy = 0x80, kAck = 0x40, kPaperOut = 0x20, kSelected = 0x10, kNoError = 0x08;

// A status is ready only when not-busy, selected and no-error are all set and paper-out is clear.
// The acknowledge bit alone changes nothing, and an all-zero status counts as nothing attached.
TEST(ParallelStatus, ReadyOnlyWhenSelectedNotBusyWithoutErrorOrPaperOut) {
  struct Case {
    const char* what;
    int status;
    bool ready;
  } cases[] = {
      {"selected, not busy, no error", kNotBusy | kSelected | kNoError, true},
      {"acknowledge does not matter", kNotBusy | kSelected | kNoError | kAck, true},
      {"busy", kSelected | kNoError, false},
      {"not selected (off line)", kNotBusy | kNoError, false},
      {"error", kNotBusy | kSelected, false},
      {"paper out", kNotBusy | kSelected | kNoError | kPaperOut, false},
      {"nothing attached", 0, false},
  };
  for (const Case& c : cases) EXPECT_EQ(parallelStatusReady(c.status), c.ready) << c.what;
}

// An empty regular file stands in for the device. A missing path and a directory both report not
// ready, and probing the missing path must not leave a file behind.
TEST(DevicePrinter, ReadyOnlyWhenTheDeviceOpensForWriting) {
  TempWorkDir dir;
  writeBytes("lp0", "");
  fs::create_directory("not-a-device");
  EXPECT_TRUE(devicePrinter((dir.path() / "lp0").string())->ready());
  EXPECT_FALSE(devicePrinter((dir.path() / "missing").string())->ready());
  EXPECT_FALSE(devicePrinter((dir.path() / "not-a-device").string())->ready());
  EXPECT_FALSE(fs::exists("missing")) << "the ready test must not create a device";
}

// Two jobs in a row must end up one after the other: all 256 bytes, then CR LF. The second job
// must not replace the first, and nothing may be added between or around them.
TEST(DevicePrinter, WritesEveryByteUnchangedOneJobAfterAnother) {
  TempWorkDir dir;
  writeBytes("lp0", "");
  std::unique_ptr<Printer> printer = devicePrinter((dir.path() / "lp0").string());
  EXPECT_TRUE(printer->print("first", everyByte()).ok);
  EXPECT_TRUE(printer->print("second", "\r\n").ok);
  EXPECT_EQ(fileBytes("lp0"), everyByte() + "\r\n");
}

// When the device path does not exist, the result carries ENOENT as its system error and a
// non-empty detail text for the failure alert.
TEST(DevicePrinter, MissingDeviceFailsWithItsSystemError) {
  TempWorkDir dir;
  PrintResult result = devicePrinter((dir.path() / "missing").string())->print("job", "x");
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.osError, ENOENT);
  EXPECT_FALSE(result.detail.empty());
}

TEST(CupsPrinter, WithoutAUsableCupsLibraryIsNotReadyAndTheJobGoesToTheFailureHandler) {
  // A library that does not exist, and one that loads but is not the CUPS client library.
  for (std::string library : {"libquizl-no-such-cups.so.2", "libm.so.6"}) {
    EditorRig rig;
    writeBytes("manual.doc", "page one\r\n");
    std::unique_ptr<Printer> printer = cupsPrinter("Kitchen_Laser", library);
    EXPECT_FALSE(printer->ready()) << library;
    PrintResult result = printer->print("job", "x");
    EXPECT_FALSE(result.ok) << library;
    EXPECT_EQ(result.detail, "CUPS library " + library + " not found");

    std::vector<std::string> alerts;
    // Each answer captures the screen at the moment a key is asked for, then returns that key.
    // This lets every alert's text be checked after printFile has finished.
    auto answer = [&](int key) {
      return [&, key] {
        alerts.push_back(screenText(rig.con));
        return key;
      };
    };
    // The failure handler asks twice. 'r' retries the job, which fails again, and 'd' gives up, so
    // printFile returns false and exactly two alerts are captured.
    rig.terminal.then(answer('r')).then(answer('d'));
    EXPECT_FALSE(printFile(rig.ctx, *printer, "manual.doc")) << library;
    ASSERT_EQ(alerts.size(), 2u) << library;
    for (const std::string& alert : alerts) {
      EXPECT_NE(alert.find("Error PRINTER/1  Print error: Kitchen_Laser "), std::string::npos) << alert;
      EXPECT_NE(alert.find(" CUPS library " + library + " not found "), std::string::npos) << alert;
      EXPECT_NE(alert.find("Retry"), std::string::npos) << alert;
      EXPECT_NE(alert.find("Default"), std::string::npos) << alert;
    }
    EXPECT_TRUE(rig.terminal.finished());
  }
}

// The printer variable's value is taken as is: a device path or a queue name. An empty or unset
// variable both mean the default printer. The original value is put back afterwards, because a
// failed EXPECT does not stop the test.
TEST(UserPrinter, ChosenByTheEnvironment) {
  const char* saved = std::getenv(kPrinterVariable);
  const std::string keep = saved ? saved : "";
  struct Case {
    const char* value;  // nullptr: unset
    std::string where;
  } cases[] = {{"/dev/usb/lp0", "/dev/usb/lp0"}, {"Kitchen_Laser", "Kitchen_Laser"}, {"", "default printer"},
               {nullptr, "default printer"}};
  for (const Case& c : cases) {
    if (c.value)
      ::setenv(kPrinterVariable, c.value, 1);
    else
      ::unsetenv(kPrinterVariable);
    EXPECT_EQ(userPrinter()->where(), c.where) << (c.value ? c.value : "(unset)");
  }
  if (saved)
    ::setenv(kPrinterVariable, keep.c_str(), 1);
  else
    ::unsetenv(kPrinterVariable);
}

// Every LF must follow a CR, and at most 80 bytes may stand before that CR. For example, with
// lineStart 0 and the LF at byte 81, the CR sits at byte 80 and 81 - 1 - 0 = 80 passes. Every
// other byte must be CR or printable ASCII from 32 to 126.
TEST(ShippedManual, IsPlainTextWithCarriageReturnLineFeedsThatFitsAPage) {
  std::optional<std::string> manual = fileBytes(kShippedManual);
  ASSERT_TRUE(manual) << kShippedManual;
  ASSERT_GT(manual->size(), 4000u);
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < manual->size(); ++i) {
    const unsigned char ch = (*manual)[i];
    if (ch == '\n') {
      ASSERT_GT(i, 0u);
      EXPECT_EQ((*manual)[i - 1], '\r') << "line ending at byte " << i;
      EXPECT_LE(i - 1 - lineStart, 80u) << "line ending at byte " << i;
      lineStart = i + 1;
    } else {
      EXPECT_TRUE(ch == '\r' || (ch >= 32 && ch < 127)) << "byte " << i << " is " << int(ch);
    }
  }
  // The manual must name each of these topics somewhere.
  for (const char* topic : {"MODIFY NUMBER DEFAULTS", "F7", "SYS.CFG", "LAST 5 WINNERS", "GO FOR THE PRIZE",
                            "APPLICATION USAGE/SUPPORT", "QUIZL_PRINTER"})
    EXPECT_NE(manual->find(topic), std::string::npos) << topic;
}

// printFile sends the file's bytes unchanged, then exactly one form feed and carriage return. A
// file holding every byte value gets the same treatment.
TEST(PrintFile, SendsTheManualUnchangedFollowedByOnePageEject) {
  EditorRig rig;
  writeBytes("lp0", "");
  std::unique_ptr<Printer> printer = devicePrinter((rig.dir.path() / "lp0").string());
  EXPECT_TRUE(printFile(rig.ctx, *printer, kShippedManual));
  EXPECT_EQ(fileBytes("lp0"), *fileBytes(kShippedManual) + "\f\r");

  writeBytes("lp0", "");
  writeBytes("binary.doc", everyByte());
  EXPECT_TRUE(printFile(rig.ctx, *printer, "binary.doc"));
  EXPECT_EQ(fileBytes("lp0"), everyByte() + "\f\r");
}

// The first attempt fails because lp0 does not exist yet. While the alert is shown, the scripted
// key creates the device and answers 'r', so the retry succeeds and the device holds the page and
// the eject.
TEST(PrintFile, RefusedJobGoesToTheFailureHandlerWhichMayRetryOrGoOn) {
  EditorRig rig;
  writeBytes("manual.doc", "page one\r\n");
  const fs::path device = rig.dir.path() / "lp0";
  std::unique_ptr<Printer> printer = devicePrinter(device.string());
  std::string alert;
  rig.terminal.then([&] {
    alert = screenText(rig.con);
    writeBytes(device, "");  // the user fixes the printer, then retries
    return 'r';
  });
  EXPECT_TRUE(printFile(rig.ctx, *printer, "manual.doc"));
  EXPECT_NE(alert.find("Error PRINTER/1  Print error"), std::string::npos) << alert;
  EXPECT_NE(alert.find("Retry"), std::string::npos) << alert;
  EXPECT_NE(alert.find("Default"), std::string::npos) << alert;
  EXPECT_EQ(fileBytes(device), "page one\r\n\f\r");

  // With the device removed, the job fails again, and the one queued 'd' gives up, leaving no
  // scripted key unused.
  fs::remove(device);
  rig.terminal.key('d');
  EXPECT_FALSE(printFile(rig.ctx, *printer, "manual.doc"));
  EXPECT_TRUE(rig.terminal.finished());
}

// A source file that is missing shows an open error naming the file, and the device stays empty
// even though it could be written.
TEST(PrintFile, UnreadableManualIsAnOpenErrorAndNothingIsPrinted) {
  EditorRig rig;
  writeBytes("lp0", "");
  std::unique_ptr<Printer> printer = devicePrinter((rig.dir.path() / "lp0").string());
  std::string alert;
  rig.terminal.then([&] {
    alert = screenText(rig.con);
    return 'd';
  });
  EXPECT_FALSE(printFile(rig.ctx, *printer, "gone.doc"));
  EXPECT_NE(alert.find("Open error: gone.doc"), std::string::npos) << alert;
  EXPECT_EQ(fileBytes("lp0"), "");
}

}  // namespace
}  // namespace qz::test
