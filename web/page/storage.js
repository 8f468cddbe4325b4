// SPDX-License-Identifier: GPL-3.0-or-later
// Storage: the program's working directory kept in the browser's IndexedDB, and the settings
// file downloaded from it or loaded into it.
import { SETTINGS_FILE_NAME as SETTINGS } from "./settings-file.js";
import { say } from "./status.js";

export const DIR = "/quizl";  // the program's working directory
const TRICKY = "TRICKY.TXT";  // the parent's switch: the one word "on" or "off"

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

export function storeFiles(done) {
  FS.syncfs(false, (error) => {
    if (error) say("Could not keep the settings in this browser");
    done(error ? 1 : 0);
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
  FS.writeFile(DIR + "/" + (storedName(TRICKY) || TRICKY), on ? "on\n" : "off\n");
  storeFiles(() => {});
}

// A loaded file replaces the stored one; the program starts again to read it.
export async function uploadSettings(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  const old = storedName(SETTINGS);
  if (old && old !== SETTINGS) FS.unlink(DIR + "/" + old);
  FS.writeFile(DIR + "/" + SETTINGS, bytes);
  storeFiles(() => location.reload());
}
