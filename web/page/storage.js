// SPDX-License-Identifier: GPL-3.0-or-later
// Storage: the program's working directory kept in the browser's IndexedDB, and the settings
// file downloaded from it or loaded into it.
import { SETTINGS_FILE_NAME as SETTINGS, TRICKY_FACTS_FILE_NAME as TRICKY } from "./file-names.js";
import { say } from "./status.js";

export const DIR = "/quizl";  // the program's working directory

// The stored name of a file of the working directory in any letter case, or null.
export function storedName(wanted) {
  return FS.readdir(DIR).find((name) => name.toUpperCase() === wanted.toUpperCase()) || null;
}

// Mounts the working directory and brings back the files kept from the last visit.
export function restoreFiles() {
  FS.mkdir(DIR);
  FS.mount(IDBFS, {}, DIR);
  FS.chdir(DIR);
  return new Promise((resolve) => FS.syncfs(true, (error) => {
    if (error) say("This browser keeps no settings: they last until the page is closed");
    resolve();
  }));
}

// Keeps files of the working directory in the browser's storage: `paths` as they are now,
// `gone` removed, and nothing else: a sync of the whole directory would put this tab's older
// copy of a file (the settings and their board) over what another tab of the site has stored
// since. `done` gets 0, or 1 after a word on the status line.
export function storeFiles(paths, done, gone = []) {
  let finished = false;
  const finish = (status) => {
    if (finished) return;
    finished = true;
    if (status) say("Could not keep the settings in this browser");
    done(status);
  };
  const absolute = (path) => (path.startsWith("/") ? path : FS.cwd() + "/" + path.replace(/^\.\//, ""));
  IDBFS.getDB(DIR, (error, db) => {
    if (error) return finish(1);
    const transaction = db.transaction([IDBFS.DB_STORE_NAME], "readwrite");
    const store = transaction.objectStore(IDBFS.DB_STORE_NAME);
    transaction.oncomplete = () => finish(0);
    transaction.onerror = transaction.onabort = () => finish(1);
    for (const path of gone) store.delete(absolute(path));
    for (const path of paths)
      IDBFS.loadLocalEntry(absolute(path), (loadError, entry) => {
        if (loadError) transaction.abort();
        else store.put(entry, absolute(path));
      });
  });
}

// Saves a file of the working directory under its own name, or says `missing` while there is
// none yet.
export function downloadStored(wanted, type, missing) {
  const name = storedName(wanted);
  if (!name) return say(missing);
  const url = URL.createObjectURL(new Blob([FS.readFile(DIR + "/" + name)], { type }));
  const link = document.createElement("a");
  link.href = url;
  link.download = wanted;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

export function downloadSettings() {
  downloadStored(SETTINGS, "application/octet-stream", "No " + SETTINGS + " yet: it is written at the end of the first run");
}

// Whether practice brings tricky facts back: the switch file's first word is "on".
export function trickyFactsOn() {
  const name = storedName(TRICKY);
  if (!name) return false;
  const word = FS.readFile(DIR + "/" + name, { encoding: "utf8" }).trim().split(/\s+/)[0];
  return word.toLowerCase() === "on";
}

// Records the switch as the command line does, in the file's stored name, and keeps it.
export function setTrickyFacts(on) {
  const path = DIR + "/" + (storedName(TRICKY) || TRICKY);
  FS.writeFile(path, on ? "on\n" : "off\n");
  storeFiles([path], () => {});
}

// A loaded file replaces the stored one; the program starts again to read it.
export async function uploadSettings(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  const old = storedName(SETTINGS);
  const gone = old && old !== SETTINGS ? [DIR + "/" + old] : [];
  for (const path of gone) FS.unlink(path);
  FS.writeFile(DIR + "/" + SETTINGS, bytes);
  storeFiles([DIR + "/" + SETTINGS], () => location.reload(), gone);
}
