// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file: exact bytes, order, patterns, additive load, malformed files and saves
// that fail without harming the file already there.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include "console/files.h"
#include "state/catalogue.h"
#include "state/settings_file.h"
#include "support/scripted.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace qz {
namespace {

namespace fs = std::filesystem;

// The settings file's name, for the C calls and the tables of directory entries.
const std::string kSettingsFile{kSettingsFileName};

// A 32-byte record header made by hand: name, type byte, bytes 16 and 17.
std::string head(std::string_view name, unsigned char type, unsigned char b16, unsigned char b17) {
  // All 32 bytes start as zero. At most 11 name bytes are copied, so a longer name is cut and an
  // 11-byte name has no zero after it.
  std::string h(32, '\0');
  name.copy(h.data(), std::min<std::size_t>(name.size(), 11));
  h[11] = static_cast<char>(type);
  h[16] = static_cast<char>(b16);
  h[17] = static_cast<char>(b17);
  return h;
}

// Native byte order, the same as the encoder's.
std::string doubleBytes(double value) {
  std::string out(8, '\0');
  std::memcpy(out.data(), &value, 8);  // the test machine is little-endian
  return out;
}

// The middle field goes to byte 16 and the last, the decimals, to byte 17, as PART's header below
// shows.
Value num(double v) { return Number{v, 10, 0}; }

// A state holding all 67 settings: the defaults, a display type and a printer answer.
ProgramState defaultSettings() {
  ProgramState state;
  assignDefaults(state);
  state.setText("SV_MONO", "N");
  state.setText("SV_PRINT", "Y");
  return state;
}

TEST(SettingsImage, RecordsHaveTheirExactBytes) {
  ProgramState state = defaultSettings();
  // A single name used as the pattern gives one record: 32 header bytes, 21 text bytes and the end
  // byte. Byte 16 holds 21, which is the 20 text characters plus a zero byte.
  const std::string prize = encodeSettings(state, "SV_ADDPRIZ");
  ASSERT_EQ(prize.size(), 53u + 1);
  EXPECT_EQ(prize.substr(0, 11), std::string("SV_ADDPRIZ\0", 11));
  EXPECT_EQ(static_cast<unsigned char>(prize[11]), 0xC3);
  EXPECT_EQ(prize[16], 21);
  EXPECT_EQ(prize[17], 0);
  EXPECT_EQ(prize.substr(32), std::string("EXTRA HOUR OF TV    \0\x1A", 22));

  // A number record is 32 header bytes plus an 8-byte double. Bytes 16 and 17 are 10 and the
  // decimals.
  const std::string problems = encodeSettings(state, "SV_ADDPROB");
  ASSERT_EQ(problems.size(), 40u + 1);
  EXPECT_EQ(problems.substr(0, 11), std::string("SV_ADDPROB\0", 11));
  EXPECT_EQ(static_cast<unsigned char>(problems[11]), 0xCE);
  EXPECT_EQ(problems[16], 10);
  EXPECT_EQ(problems[17], 0);
  EXPECT_EQ(problems.substr(32, 8), std::string("\0\0\0\0\0\0\x59\x40", 8));  // 100.0
  EXPECT_EQ(problems.back(), '\x1A');

  // A whole number read with decimals of its own is written with 0 decimals; a fraction keeps them.
  ProgramState numbers;
  // Worked example: 100 read with 2 decimals is written with byte 17 = 0, while 2.5 keeps its 1.
  // Records come out in name order, so PART precedes WHOLE.
  numbers.set("WHOLE", Number{100, 10, 2});
  numbers.set("PART", Number{2.5, 10, 1});
  const std::string numeric = encodeSettings(numbers, "*");
  EXPECT_EQ(numeric, head("PART", 0xCE, 10, 1) + doubleBytes(2.5) + head("WHOLE", 0xCE, 10, 0) + doubleBytes(100) +
                         "\x1A");

  ProgramState other;
  other.setText("EMPTY", "");
  other.set("FLAG", true);
  other.set("WHEN", Date{2448568});
  other.set("NEVER", Date{});
  const std::string image = encodeSettings(other, "*");
  // An empty text still takes one zero byte and a length of 1. A logical is one byte. An empty
  // date is written as 1e99, and a date as its day number.
  const std::string expected = head("EMPTY", 0xC3, 1, 0) + std::string(1, '\0') +  //
                               head("FLAG", 0xCC, 1, 0) + "\x01" +                 //
                               head("NEVER", 0xC4, 1, 0) + doubleBytes(1e99) +      //
                               head("WHEN", 0xC4, 1, 0) + doubleBytes(2448568) + "\x1A";
  EXPECT_EQ(image, expected);
  EXPECT_EQ(decodeSettings(image),
            (std::vector<SettingsRecord>{
                {"EMPTY", std::string()}, {"FLAG", true}, {"NEVER", Date{}}, {"WHEN", Date{2448568}}}));
}

TEST(SettingsImage, AllDefaultsInAscendingOrderAndBack) {
  ProgramState state = defaultSettings();
  // Neither CHOICE nor C_NORMAL matches "SV*", so the loaded state below equals plain defaults.
  state.setNumber("CHOICE", 3);
  state.setText("C_NORMAL", "W+/B,GR+/BG");
  const std::string image = encodeSettings(state, "SV*");
  EXPECT_EQ(image.back(), '\x1A');
  const std::vector<SettingsRecord> records = decodeSettings(image);
  ASSERT_EQ(records.size(), 67u);
  // 48 ranges, 4 counts and 4 minutes of 40 bytes, 4 prizes of 53, 5 names of 48, 2 flags of 34.
  EXPECT_EQ(image.size(), 56 * 40 + 4 * 53 + 5 * 48 + 2 * 34 + 1u);
  EXPECT_EQ(records.front().name, "SV_AADDFRO");
  EXPECT_EQ(records[1].name, "SV_AADDTO");
  EXPECT_EQ(records[2].name, "SV_ADDMIN");
  EXPECT_EQ(records.back().name, "SV_SUBPROB");
  // Names are compared as strings, so the order is by byte value.
  for (std::size_t i = 1; i < records.size(); ++i) EXPECT_LT(records[i - 1].name, records[i].name);

  ProgramState loaded;
  applySettings(loaded, records);
  EXPECT_EQ(loaded.values(), defaultSettings().values());
  EXPECT_EQ(loaded.number("SV_BDIVFRO"), 1);
  EXPECT_EQ(loaded.number("SV_CDIVFRO"), 0);
  EXPECT_EQ(loaded.text("SV_NAME3"), "NONE YET       ");
}

TEST(SettingsImage, PatternRules) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  };
  // '?' matches exactly one character, and case counts. Without '*', the pattern must cover the
  // whole name. '*' matches the rest, whatever follows it in the pattern: "?B*X" matches "AB". An
  // empty pattern matches only an empty name.
  for (Case c : {Case{"SV_MONO", "SV*", true}, {"SVX", "SV*", true}, {"SV", "SV*", true}, {"S", "SV*", false},
                 {"C_NORMAL", "SV*", false}, {"SV_MONO", "sv*", false}, {"SV_MONO", "SV_MONO", true},
                 {"SV_MONO", "SV_MON", false}, {"SV_MON", "SV_MONO", false}, {"SV_NAME3", "SV_NAME?", true},
                 {"SV_NAME", "SV_NAME?", false}, {"SV_NAME12", "SV_NAME?", false}, {"AB", "?B*X", true},
                 {"ANY", "*", true}, {"", "*", true}, {"", "", true}, {"A", "", false}})
    EXPECT_EQ(matchesPattern(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

TEST(SettingsImage, ValuesWithoutAValueAreNotWritten) {
  ProgramState state;
  // A value-less setting is skipped. OTHER is left out by the pattern.
  state.set("SV_GONE", Value{});
  state.setText("SV_HERE", "x");
  state.setText("OTHER", "y");
  const auto records = decodeSettings(encodeSettings(state, "SV*"));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].name, "SV_HERE");
}

TEST(SettingsImage, TextLongerThanTheLengthFieldIsCut) {
  ProgramState state;
  // Text length sits in bytes 16 and 17, low byte first. The text plus its zero byte must fit in
  // 65535, so 70000 characters become 65534.
  state.setText("LONG", std::string(70000, 'x'));
  const auto records = decodeSettings(encodeSettings(state, "*"));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(std::get<std::string>(records[0].value).size(), 65534u);
}

// Hand-made images and the records they give.
TEST(SettingsImage, MalformedImagesLoadWhatIsWhole) {
  const std::string seven = doubleBytes(7);
  struct Case {
    const char* what;
    std::string image;
    std::vector<SettingsRecord> records;
  };
  // Names are read in upper case, cut to 10 characters, and end at a blank. An unknown type gives
  // a record with no value and reads no data, so the next header follows at once. A text length
  // longer than what remains drops the record. Cut numbers, logicals and dates give nothing. A
  // date out of range or NaN becomes an empty date.
  const std::vector<Case> cases = {
      {"empty file", "", {}},
      {"only the end byte", "\x1A", {}},
      {"lower-case name", head("sv_mono", 0xC3, 2, 0) + std::string("Y\0", 2) + "\x1A", {{"SV_MONO", "Y"}}},
      {"name without a zero byte", head("ABCDEFGHIJKL", 0xCE, 10, 0) + seven, {{"ABCDEFGHIJ", num(7)}}},
      {"name ends at a blank", head("AB CD", 0xCC, 1, 0) + "\x02", {{"AB", true}}},
      {"unknown type consumes nothing",
       head("ODD", 0xD8, 9, 9) + head("NEXT", 0xCE, 4, 2) + seven,
       {{"ODD", Value{}}, {"NEXT", Number{7, 4, 2}}}},
      {"type byte without its high bit", head("PLAIN", 'N', 10, 0) + seven, {{"PLAIN", num(7)}}},
      {"text of length 0", head("NOTHING", 0xC3, 0, 0) + head("X", 0xCC, 1, 0) + std::string(1, '\0'),
       {{"NOTHING", ""}, {"X", false}}},
      {"header cut short", head("A", 0xCE, 10, 0) + seven + head("B", 0xCE, 10, 0).substr(0, 31),
       {{"A", num(7)}}},
      {"text length 65535 at the end", head("A", 0xCE, 10, 0) + seven + head("T", 0xC3, 0xFF, 0xFF) + "abc\x1A",
       {{"A", num(7)}}},
      {"number cut short", head("N", 0xCE, 10, 0) + seven.substr(0, 7), {}},
      {"logical cut short", head("L", 0xCC, 1, 0), {}},
      {"date cut short", head("D", 0xC4, 1, 0) + "\x1A", {}},
      {"text keeps inner zero bytes", head("Z", 0xC3, 4, 0) + std::string("a\0b\0", 4), {{"Z", std::string("a\0b", 3)}}},
      {"date out of range", head("D", 0xC4, 1, 0) + doubleBytes(1e300) + head("E", 0xC4, 1, 0) + doubleBytes(NAN),
       {{"D", Date{}}, {"E", Date{}}}},
      {"32 bytes after the end byte are read as a header",
       head("A", 0xCC, 1, 0) + "\x01\x1A" + head("B", 0xCC, 1, 0) + "\x01",
       {{"A", true}, {"\x1A" "B", Value{}}}},
  };
  for (const Case& c : cases) EXPECT_EQ(decodeSettings(c.image), c.records) << c.what;
}

// Random images and random damage to a real image: decoding never fails and never reads
// beyond the image (the sanitizer build checks the reads), and what it gives saves and loads
// back unchanged.
TEST(SettingsImage, RandomAndDamagedImages) {
  // A fixed seed keeps failures reproducible.
  std::mt19937 random(20240611);
  const std::string good = encodeSettings(defaultSettings(), "SV*");
  for (int i = 0; i < 3000; ++i) {
    std::string image;
    // Even rounds make up to 199 random bytes, with byte 11 forced to one of the four types seen
    // above, so decoding gets past the first type check. Odd rounds cut the good image and
    // overwrite up to 3 of its bytes.
    if (i % 2 == 0) {
      image.resize(random() % 200);
      for (char& ch : image) ch = static_cast<char>(random());
      if (image.size() > 11) image[11] = "\xC3\xCE\xCC\xC4"[random() % 4];
    } else {
      image = good.substr(0, random() % good.size());
      for (int flips = random() % 4; flips > 0 && !image.empty(); --flips)
        image[random() % image.size()] = static_cast<char>(random());
    }
    ProgramState state;
    applySettings(state, decodeSettings(image));
    ProgramState again;
    // Whatever was decoded must encode and decode back to the same values.
    applySettings(again, decodeSettings(encodeSettings(state, "*")));
    for (const auto& [name, value] : state.values()) {
      // Value-less entries are not written, so nothing comes back for them.
      if (std::holds_alternative<std::monostate>(value)) continue;
      const Value* back = again.find(name);
      ASSERT_NE(back, nullptr) << name;
      if (const auto* n = std::get_if<Number>(&value)) {
        // NaN never compares equal, so it is skipped.
        if (std::isnan(n->value)) continue;
        // A whole number comes back with 0 decimals.
        Number expected = *n;
        if (std::isfinite(n->value) && std::floor(n->value) == n->value) expected.decimals = 0;
        EXPECT_TRUE(*back == Value{expected}) << name;
        continue;
      }
      EXPECT_TRUE(*back == value) << name;
    }
  }
}

TEST(SettingsImage, CataloguedSettingsKeepTheirType) {
  // Catalogued settings convert to their own type. The text " 9x" becomes the number 9, the number
  // 5 becomes the text "5", and true becomes "T". An empty date becomes 0.
  const std::string image = head("SV_AADDTO", 0xC3, 4, 0) + std::string(" 9x\0", 4) +  //
                            head("SV_MONO", 0xCE, 10, 0) + doubleBytes(5) +            //
                            head("SV_PRINT", 0xCC, 1, 0) + "\x01" +                    //
                            head("SV_ADDMIN", 0xC4, 1, 0) + doubleBytes(1e99) +        //
                            head("SV_NEW", 0xC3, 2, 0) + std::string("7\0", 2) +       //
                            head("SV_SUBMIN", 0xD8, 0, 0) + "\x1A";
  ProgramState state = defaultSettings();
  applySettings(state, decodeSettings(image));
  EXPECT_TRUE(*state.find("SV_AADDTO") == num(9));  // a text read as the number it starts with
  EXPECT_TRUE(*state.find("SV_MONO") == Value{std::string("5")});
  EXPECT_TRUE(*state.find("SV_PRINT") == Value{std::string("T")});
  EXPECT_TRUE(*state.find("SV_ADDMIN") == num(0));
  EXPECT_TRUE(*state.find("SV_NEW") == Value{std::string("7")});  // not catalogued: as stored
  EXPECT_FALSE(state.has("SV_SUBMIN"));                           // unknown type: no value
  EXPECT_EQ(state.number("SV_SUBMIN"), 0);
}

// Each test runs in an empty directory of its own.
class SettingsFile : public ::testing::Test {
 protected:
  static std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void write(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // Sorted, so comparisons do not depend on directory order.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Answers the alert box with `key` after checking that it shows `message`.
  void answerAlert(std::string message, int key) {
    // Runs when the program next waits for a key. It checks the screen, counts the alert and
    // returns the key as the answer.
    rig.terminal.then([this, message, key] {
      const std::string screen = test::screenText(rig.con);
      EXPECT_NE(screen.find(message), std::string::npos) << test::screenDump(rig.con);
      ++alerts;
      return key;
    });
  }

  test::TempWorkDir dir{"qz-settings"};
  test::TestRig rig;
  int alerts = 0;
};

TEST_F(SettingsFile, SaveAndLoadTheDefaults) {
  rig.state = defaultSettings();
  rig.state.setNumber("CHOICE", 2);
  saveSettings(rig.ctx, kSettingsFile, "SV*");
  EXPECT_EQ(entries(), std::vector<std::string>{kSettingsFile});
  // Only SV settings are written, and no temporary file remains beside the result.
  EXPECT_EQ(contents(kSettingsFile), encodeSettings(defaultSettings(), "*"));

  test::TestRig fresh;
  loadSettings(fresh.ctx, kSettingsFile);
  EXPECT_EQ(fresh.state.values(), defaultSettings().values());
  EXPECT_EQ(alerts, 0);
}

TEST_F(SettingsFile, LoadIsAdditiveAndLoadingTwiceChangesNothing) {
  ProgramState saved;
  saved.setText("SV_MONO", "Y");
  saved.setNumber("SV_EXTRA", 42);
  write(kSettingsFile, encodeSettings(saved, "*"));

  // Loading sets SV_MONO and adds SV_EXTRA, but leaves CHOICE, which the file lacks, alone.
  rig.state.setText("SV_MONO", "N");
  rig.state.setNumber("CHOICE", 4);
  loadSettings(rig.ctx, kSettingsFile);
  const auto once = rig.state.values();
  EXPECT_EQ(rig.state.text("SV_MONO"), "Y");
  EXPECT_EQ(rig.state.number("SV_EXTRA"), 42);
  EXPECT_EQ(rig.state.number("CHOICE"), 4);
  loadSettings(rig.ctx, kSettingsFile);
  EXPECT_EQ(rig.state.values(), once);
}

TEST_F(SettingsFile, NameInAnyLetterCaseIsTheSameFile) {
  // The lower-case file is found and written in place. No second file appears, and "Sys.Cfg" then
  // reads the same file.
  write("sys.cfg", encodeSettings(defaultSettings(), "*"));
  loadSettings(rig.ctx, kSettingsFile);
  EXPECT_EQ(rig.state.text("SV_MONO"), "N");
  rig.state.setText("SV_MONO", "Y");
  saveSettings(rig.ctx, kSettingsFile, "SV*");
  EXPECT_EQ(entries(), std::vector<std::string>{"sys.cfg"});
  test::TestRig fresh;
  loadSettings(fresh.ctx, "Sys.Cfg");
  EXPECT_EQ(fresh.state.text("SV_MONO"), "Y");
}

TEST_F(SettingsFile, SaveKeepsThePermissionsOfTheFile) {
  write(kSettingsFile, "\x1A");
  fs::permissions(kSettingsFile, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  test::giveToUnprivileged(kSettingsFile);  // the superuser saves a file another user owns
  struct stat before {};
  ASSERT_EQ(::stat(kSettingsFile.c_str(), &before), 0);
  rig.state = defaultSettings();
  saveSettings(rig.ctx, kSettingsFile, "SV*");
  // The file's mode, owner and group after the save match what it had before.
  EXPECT_EQ(fs::status(kSettingsFile).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  struct stat after {};
  ASSERT_EQ(::stat(kSettingsFile.c_str(), &after), 0);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_EQ(contents(kSettingsFile), encodeSettings(defaultSettings(), "*"));
}

TEST_F(SettingsFile, SaveOntoADirectoryReportsTheCreateErrorAndChangesNothing) {
  fs::create_directory(kSettingsFile);
  rig.state = defaultSettings();
  // Answering D takes the default; the directory must stay and no temporary file may remain.
  answerAlert("Error BASE/2006  Create error: SYS.CFG", 'D');
  saveSettings(rig.ctx, kSettingsFile, "SV*");
  EXPECT_EQ(alerts, 1);
  EXPECT_TRUE(rig.terminal.finished());
  EXPECT_TRUE(fs::is_directory(kSettingsFile));
  EXPECT_EQ(entries(), std::vector<std::string>{kSettingsFile});  // no temporary file left behind
}

// Limits the size of files this process writes, as a full disk would.
class FileSizeLimit {
 public:
  // Ignoring SIGXFSZ makes a write past the limit fail with EFBIG instead of ending the process.
  // The old handler and limits are restored on destruction.
  explicit FileSizeLimit(rlim_t bytes) : handler_(std::signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    set(bytes);
  }
  ~FileSizeLimit() {
    lift();
    std::signal(SIGXFSZ, handler_);
  }
  // Changes only the soft limit, keeping the hard one.
  void set(rlim_t bytes) {
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  void lift() { setrlimit(RLIMIT_FSIZE, &saved_); }

 private:
  rlimit saved_{};
  void (*handler_)(int);
};

// The old file stays byte for byte when the disk is full; Retry once there is room saves.
TEST_F(SettingsFile, SaveThatRunsOutOfSpaceLeavesTheOldFileAndRetrySaves) {
  ProgramState old;
  old.setText("SV_MONO", "Y");
  const std::string oldBytes = encodeSettings(old, "*");
  write(kSettingsFile, oldBytes);
  rig.state = defaultSettings();
  // The defaults image is 2761 bytes, so a 100-byte limit cannot hold it.
  FileSizeLimit disk(100);

  answerAlert("Error BASE/2006  Create error: SYS.CFG", 'D');
  saveSettings(rig.ctx, kSettingsFile, "SV*");
  EXPECT_EQ(alerts, 1);
  EXPECT_EQ(contents(kSettingsFile), oldBytes);
  EXPECT_EQ(entries(), std::vector<std::string>{kSettingsFile});

  // The second alert shows EFBIG's code. The limit is lifted before R is returned, so the retried
  // save succeeds.
  rig.terminal.then([&] {
    EXPECT_NE(test::screenText(rig.con).find("(DOS Error " + std::to_string(EFBIG) + ")"), std::string::npos);
    disk.lift();
    return 'R';
  });
  saveSettings(rig.ctx, kSettingsFile, "SV*");
  EXPECT_TRUE(rig.terminal.finished());
  EXPECT_EQ(contents(kSettingsFile), encodeSettings(defaultSettings(), "*"));
  EXPECT_EQ(entries(), std::vector<std::string>{kSettingsFile});
}

// How a save run in a child ended: saved without an alert, or refused with the create error
// (answered Default), or anything else.
enum class SaveEnd { kSaved = 0, kCreateError = 1, kOther = 2 };

// Saves the defaults to SYS.CFG with a rig of its own, in a child as the unprivileged user
// or here as the current one.
SaveEnd saveDefaults(bool unprivileged) {
  // Every alert is answered D. The result is 0 if saved with no alert, 1 if there was exactly one
  // alert showing the create error, and 2 otherwise.
  auto save = [] {
    test::TestRig rig;
    int alerts = 0;
    bool createError = true;
    rig.terminal.then([&] {
      ++alerts;
      createError = createError && test::screenText(rig.con).find("Error BASE/2006  Create error: SYS.CFG") !=
                                       std::string::npos;
      return 'D';
    });
    rig.state = defaultSettings();
    saveSettings(rig.ctx, kSettingsFile, "SV*");
    if (alerts == 0) return static_cast<int>(SaveEnd::kSaved);
    return static_cast<int>(alerts == 1 && createError ? SaveEnd::kCreateError : SaveEnd::kOther);
  };
  // Runs in this process as the current user. Otherwise the child's int comes back through
  // runUnprivileged.
  if (!unprivileged) return static_cast<SaveEnd>(save());
  return static_cast<SaveEnd>(test::runUnprivileged(save));
}

TEST_F(SettingsFile, SaveIntoADirectoryWithoutWriteAccessChangesNothing) {
  // Neither the directory nor the file may be written by the user who saves.
  write(kSettingsFile, "\x1A");
  test::giveToUnprivileged(kSettingsFile);
  fs::permissions(kSettingsFile, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(".", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_EQ(saveDefaults(true), SaveEnd::kCreateError);
  EXPECT_EQ(contents(kSettingsFile), "\x1A");
  EXPECT_EQ(entries(), std::vector<std::string>{kSettingsFile});
}

// A SYS.CFG that others own, links, special files and a read-only directory, each in a
// directory of its own holding an "other" directory beside SYS.CFG.
TEST_F(SettingsFile, SaveUnderHostileConditionsWritesOnlyWhereAPlainWriteWould) {
  // A save keeps the board the file holds (another copy's winners), so the old file differs
  // from the saved one in a setting the save writes: the prize.
  ProgramState old = defaultSettings();
  old.setText("SV_ADDPRIZ", "OLD PRIZE           ");
  const std::string oldBytes = encodeSettings(old, "*");
  const std::string newBytes = encodeSettings(defaultSettings(), "*");
  // Mode 0777 lets the unprivileged user create files in the directory, so any refusal comes from
  // the file itself.
  const fs::perms everyoneWrites = fs::perms::all;
  const fs::perms readOnlyDir = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec;
  auto oldFile = [&](const fs::path& path, fs::perms mode) {
    write(path, oldBytes);
    fs::permissions(path, mode);
  };
  auto isLink = [] { return fs::is_symlink(kSettingsFile); };
  struct Case {
    const char* name;
    std::function<void()> prepare;
    bool unprivileged;                     // saved by the unprivileged user
    SaveEnd end;
    const char* file;                      // holds the new bytes when saved, else the old ones
    std::vector<std::string> otherEntries;  // what "other" holds afterwards
    std::function<bool()> stillThere;      // what must be as it was
    std::vector<std::string> entries = {kSettingsFile, "other"};  // what the directory holds afterwards
  };
  // Mode 000 and 0444 files of another owner are refused. A link to another directory saves into
  // its target, which keeps its mode, and the link remains. A dangling link creates its target.
  // /dev/null and FIFOs are refused without blocking. A writable file in a read-only directory is
  // still saved in place, and a leftover .tmp file is left untouched.
  const std::vector<Case> cases = {
      {"mode 000, owned by another user",
       [&] {
         fs::permissions(".", everyoneWrites);
         oldFile(kSettingsFile, fs::perms::none);
       },
       true, SaveEnd::kCreateError, kSettingsFile.c_str(), {},
       [] { return (fs::status(kSettingsFile).permissions() & fs::perms::all) == fs::perms::none; }},
      {"mode 0444, owned by another user",
       [&] {
         fs::permissions(".", everyoneWrites);
         oldFile(kSettingsFile, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       },
       true, SaveEnd::kCreateError, kSettingsFile.c_str(), {},
       [] { return (fs::status(kSettingsFile).permissions() & fs::perms::all) == (fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read); }},
      {"link to a file in another directory",
       [&] {
         oldFile("other/real.cfg", fs::perms::owner_read | fs::perms::owner_write);
         fs::create_symlink("other/real.cfg", kSettingsFile);
       },
       false, SaveEnd::kSaved, "other/real.cfg", {"real.cfg"},
       [&] { return isLink() && (fs::status("other/real.cfg").permissions() & fs::perms::all) == (fs::perms::owner_read | fs::perms::owner_write); }},
      {"dangling link", [&] { fs::create_symlink("other/new.cfg", kSettingsFile); }, false, SaveEnd::kSaved,
       "other/new.cfg", {"new.cfg"}, isLink},
      {"link to /dev/null",
       [&] {
         fs::permissions(".", everyoneWrites);
         fs::create_symlink("/dev/null", kSettingsFile);
       },
       true, SaveEnd::kCreateError, nullptr, {},
       [&] { return isLink() && fs::is_character_file("/dev/null") && !fs::exists("/dev/null.tmp"); }},
      {"FIFO named SYS.CFG", [] { ::mkfifo(kSettingsFile.c_str(), 0644); }, false, SaveEnd::kCreateError, nullptr, {},
       [] { return fs::is_fifo(fs::symlink_status(kSettingsFile)); }},
      {"link to a FIFO in another directory",
       [&] {
         ::mkfifo("other/pipe", 0644);
         fs::create_symlink("other/pipe", kSettingsFile);
       },
       false, SaveEnd::kCreateError, nullptr, {"pipe"}, [&] { return isLink() && fs::is_fifo("other/pipe"); }},
      {"read-only directory with a writable file",
       [&] {
         oldFile(kSettingsFile, fs::perms::owner_read | fs::perms::owner_write);
         test::giveToUnprivileged(kSettingsFile);
         fs::permissions(".", readOnlyDir);
         fs::permissions("other", readOnlyDir);
       },
       true, SaveEnd::kSaved, kSettingsFile.c_str(), {}, [] { return fs::is_regular_file(fs::symlink_status(kSettingsFile)); }},
      {"read-only directory with a writable file and a leftover temporary file",
       [&] {
         oldFile(kSettingsFile, fs::perms::owner_read | fs::perms::owner_write);
         test::giveToUnprivileged(kSettingsFile);
         write(kSettingsFile + ".tmp", "left over");
         fs::permissions(".", readOnlyDir);
       },
       true, SaveEnd::kSaved, kSettingsFile.c_str(), {}, [] { return contents(kSettingsFile + ".tmp") == "left over"; },
       {kSettingsFile, kSettingsFile + ".tmp", "other"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh working directory, with "other" made inside it.
    test::TempWorkDir caseDir{"qz-settings-case"};
    fs::create_directory("other");
    c.prepare();
    EXPECT_EQ(saveDefaults(c.unprivileged), c.end);
    // A null `file` means there is no regular file whose bytes can be checked.
    if (c.file) {
      EXPECT_EQ(contents(c.file), c.end == SaveEnd::kSaved ? newBytes : oldBytes);
    }
    EXPECT_EQ(entries(), c.entries);  // no temporary file left
    std::vector<std::string> other;
    for (const auto& entry : fs::directory_iterator("other")) other.push_back(entry.path().filename().string());
    EXPECT_EQ(other, c.otherEntries);
    EXPECT_TRUE(c.stillThere());
  }
}

// A special file is no settings file: the look-up passes it over and a load neither blocks on
// it nor reads it.
TEST_F(SettingsFile, SpecialFilesAreNeitherFoundNorRead) {
  // The cases are a FIFO, a link to an endless device and a link to nothing.
  for (const char* kind : {"fifo", "link to /dev/zero", "dangling link"}) {
    SCOPED_TRACE(kind);
    if (std::string_view(kind) == "fifo") ::mkfifo(kSettingsFile.c_str(), 0644);
    else fs::create_symlink(std::string_view(kind) == "dangling link" ? "nowhere.cfg" : "/dev/zero", kSettingsFile);
    // The lower-case look-up does not find any of them.
    EXPECT_FALSE(fileExists(rig.files, "sys.cfg"));
    // A load then reports the open error, as for a missing file, and changes no value.
    answerAlert("Error BASE/2005  Open error: SYS.CFG", 'D');
    const auto before = rig.state.values();
    loadSettings(rig.ctx, kSettingsFile);
    EXPECT_TRUE(rig.terminal.finished());
    EXPECT_EQ(rig.state.values(), before);
    fs::remove(kSettingsFile);
  }
}

TEST_F(SettingsFile, MissingFileReportsTheOpenErrorAndLoadsNothing) {
  rig.state.setText("SV_MONO", "N");
  const auto before = rig.state.values();
  answerAlert("Error BASE/2005  Open error: SYS.CFG", 'D');
  loadSettings(rig.ctx, kSettingsFile);
  EXPECT_EQ(alerts, 1);
  EXPECT_EQ(rig.state.values(), before);
}

TEST_F(SettingsFile, RetriedOpenReadsTheFileOnceItIsThere) {
  // The file is created before the lower-case r is returned, so the retried open finds it.
  rig.terminal.then([&] {
    write(kSettingsFile, encodeSettings(defaultSettings(), "*"));
    return 'r';
  });
  loadSettings(rig.ctx, kSettingsFile);
  EXPECT_TRUE(rig.terminal.finished());
  EXPECT_EQ(rig.state.values(), defaultSettings().values());
}

TEST_F(SettingsFile, QuitAtTheCreateErrorEndsWithTheCallChain) {
  fs::create_directory(kSettingsFile);
  // Q chooses Quit at the alert.
  rig.terminal.key('Q');
  // Adds CREABASE to the call chain. The error text lists SAVEVARS before it, so the innermost
  // call comes first.
  ProcGuard proc(rig.calls, "CREABASE", std::source_location::current());
  try {
    saveSettings(rig.ctx, kSettingsFile, "SV*");
    FAIL() << "Quit should end the program";
  } catch (const ProgramExit& exit) {
    // Quit ends with status 1, carrying the full error text and call chain.
    EXPECT_EQ(exit.status, 1);
    const std::string& text = exit.errorText;
    EXPECT_NE(text.find("Error BASE/2006  Create error: SYS.CFG (DOS Error "), std::string::npos) << text;
    EXPECT_LT(text.find("Called from SAVEVARS("), text.find("Called from CREABASE(")) << text;
  }
}

}  // namespace
}  // namespace qz
