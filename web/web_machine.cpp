// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/web_machine.h"

#include <emscripten.h>

#include <array>
#include <cerrno>
#include <cstdint>

#include "console/cp437.h"

// The page's side of each service lives in page/quizl-page.js as the global object QZ.
// The functions that wait return through Asyncify.handleSleep and are listed in the
// link's ASYNCIFY_IMPORTS.

EM_JS(void, qz_present, (const std::uint8_t* cells, int cursorShown, int row, int col), {
  QZ.present(HEAPU8.subarray(cells, cells + 4000), cursorShown != 0, row, col);
});

// The C++ caller stays suspended until the page calls wakeUp with the key's code.
EM_JS(int, qz_wait_key, (double timeoutMs), {
  return Asyncify.handleSleep(function(wakeUp) { QZ.waitKey(timeoutMs, wakeUp); });
});

EM_JS(void, qz_discard_keys, (), { QZ.discardKeys(); });

EM_JS(int, qz_key_waiting, (), { return QZ.keyWaiting() ? 1 : 0; });

EM_JS(int, qz_has_colours, (), { return QZ.colourDisplay ? 1 : 0; });

// Local time as seconds with a fraction. For example, 01:02:03.500 gives 3600 + 120 + 3 + 0.5 =
// 3723.5.
EM_JS(double, qz_seconds_since_midnight, (), {
  var now = new Date();
  return now.getHours() * 3600 + now.getMinutes() * 60 + now.getSeconds() + now.getMilliseconds() / 1000;
});

// The call returns only once the page calls wakeUp, so C++ callers block while the page goes on
// handling events.
EM_JS(void, qz_sleep, (double ms), {
  return Asyncify.handleSleep(function(wakeUp) { QZ.sleep(ms, wakeUp); });
});

EM_JS(void, qz_tone, (double hertz, double seconds), { QZ.tone(hertz, seconds); });

EM_JS(void, qz_print, (const char* bytes, int length), {
  QZ.print(HEAPU8.slice(bytes, bytes + length));
});

// Keeps the file in the browser's storage, and only that file.
EM_JS(int, qz_store_file, (const char* path), {
  var name = UTF8ToString(path);
  return Asyncify.handleSleep(function(wakeUp) { QZ.storeFile(name, wakeUp); });
});

// The lock of a settings file shared by the site's tabs (Web Locks), held from a save's read
// to its store. Once held, the file as another tab stored it in IndexedDB replaces this
// tab's copy, so that the save starts from it. Without Web Locks only the copy is renewed.
EM_JS(void, qz_lock_file, (const char* path), {
  var name = UTF8ToString(path);
  if (name.indexOf("./") === 0) name = name.substring(2);
  var absolute = name.charAt(0) === "/" ? name : FS.cwd() + "/" + name;
  return Asyncify.handleSleep(function(wakeUp) {
    // Looks up this path's record in the IndexedDB database of the working directory's mount and
    // overwrites the in-memory file with it. An error or a missing record leaves the copy as it
    // was, but the caller is still woken.
    function renew() {
      IDBFS.getDB(FS.lookupPath(FS.cwd()).node.mount.mountpoint, function(error, db) {
        if (error) return wakeUp();
        var request = db.transaction([IDBFS.DB_STORE_NAME], "readonly").objectStore(IDBFS.DB_STORE_NAME).get(absolute);
        request.onsuccess = function() {
          if (request.result && request.result.contents) FS.writeFile(absolute, request.result.contents);
          wakeUp();
        };
        request.onerror = function() { wakeUp(); };
      });
    }
    // Without Web Locks the copy is renewed with no lock held. qz_unlock_file then finds no
    // release function and does nothing.
    if (!navigator.locks) return renew();
    // The lock is held until the Promise resolves, which happens when qz_unlock_file calls the
    // release kept below. The C++ caller wakes as soon as renew finishes, with the lock already
    // held.
    navigator.locks.request("quizl " + absolute, function() {
      return new Promise(function(release) {
        // There is a single slot, so one held lock at a time is tracked.
        Module.qzReleaseFileLock = release;
        renew();
      });
    });
  });
});

// The slot is cleared before release is called, so a second call finds nothing to release.
EM_JS(void, qz_unlock_file, (), {
  var release = Module.qzReleaseFileLock;
  Module.qzReleaseFileLock = null;
  if (release) release();
});

// Shifting the byte address right by two turns it into a HEAPU32 index. slice copies the 256
// entries, so the page's table outlives the C++ array.
EM_JS(void, qz_share_glyphs, (const std::uint32_t* codePoints), {
  QZ.setGlyphTable(HEAPU32.slice(codePoints >> 2, (codePoints >> 2) + 256));
});

EM_JS(void, qz_wait_restart, (int status, const char* errorText), {
  return Asyncify.handleSleep(function(wakeUp) { QZ.programEnded(status, UTF8ToString(errorText), wakeUp); });
});

namespace qz::web {

void PageTerminal::present(const CellGrid& grid, bool cursorShown, int row, int col) {
  // qz_present reads a fixed 4000 bytes from the first cell. This check keeps each cell at two
  // bytes and the grid unpadded.
  static_assert(sizeof(Cell) == 2 && sizeof(CellGrid) == 2 * kRows * kCols);
  qz_present(&grid.at(0, 0).ch, cursorShown ? 1 : 0, row, col);
}

int PageTerminal::readKey(double timeoutSeconds) {
  // Seconds become milliseconds, so 2.5 becomes 2500. Any negative timeout is sent as -1.
  return qz_wait_key(timeoutSeconds < 0 ? -1.0 : timeoutSeconds * 1000.0);
}

void PageTerminal::discardInput() { qz_discard_keys(); }

bool PageTerminal::keyWaiting() { return qz_key_waiting() != 0; }

bool PageTerminal::hasColours() const { return qz_has_colours() != 0; }

double PageClock::secondsSinceMidnight() {
  double seconds = qz_seconds_since_midnight();
  // Values of 86400 or more become 0, so the result always lies below one day.
  return seconds >= 86400.0 ? 0.0 : seconds;
}

void PageClock::sleep(double seconds) {
  // A zero or negative duration is sent as 0 ms.
  qz_sleep(seconds > 0 ? seconds * 1000.0 : 0.0);
}

void PageSpeaker::tone(double hertz, double seconds) {
  qz_tone(hertz, seconds);
  // The page only starts the tone. Sleeping for its length makes the call last as long as the
  // sound.
  clock_.sleep(seconds);
}

PrintResult PagePrinter::print(std::string_view, std::string_view bytes) {
  qz_print(bytes.data(), static_cast<int>(bytes.size()));
  // The result is default-constructed, whatever the page does with the bytes.
  return {};
}

int StoredFiles::replace(const std::string& path, std::string_view bytes) {
  if (int error = PosixFiles::replace(path, bytes)) return error;
  // The file is written through to storage only after the in-memory write succeeds. Any nonzero
  // answer from the page is reported as EIO.
  return qz_store_file(path.c_str()) == 0 ? 0 : EIO;
}

int StoredFiles::whileLocked(const std::string& path, const std::function<int()>& work) {
  // The destructor releases the lock whether work returns or throws.
  struct Held {
    explicit Held(const std::string& path) { qz_lock_file(path.c_str()); }
    ~Held() { qz_unlock_file(); }
  } held(path);
  return work();
}

int StoredFiles::append(const std::string& path, std::string_view header, std::string_view line) {
  if (int error = PosixFiles::append(path, header, line)) return error;
  // Uses the same write-through to storage as replace.
  return qz_store_file(path.c_str()) == 0 ? 0 : EIO;
}

void shareGlyphTable() {
  std::array<std::uint32_t, 256> codePoints{};
  // Entry i holds the Unicode code point of code-page-437 byte i, covering bytes 0 to 255.
  for (int code = 0; code < 256; ++code) codePoints[code] = cp437ToUnicode(static_cast<std::uint8_t>(code));
  qz_share_glyphs(codePoints.data());
}

// The C string stays valid throughout, because errorText outlives the sleeping call.
void waitForRestart(int status, const std::string& errorText) { qz_wait_restart(status, errorText.c_str()); }

}  // namespace qz::web
