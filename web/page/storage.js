// SPDX-License-Identifier: GPL-3.0-or-later
// Storage: the program's working directory kept in the browser's IndexedDB, and the settings
// file downloaded from it or loaded into it.
import { say } from "./status.js";

export const DIR = "/quizl";  // the program's working directory
const SETTINGS = "SYS.CFG";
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

export function downloadSettings() {
  const name = storedName(SETTINGS);
  if (!name) return say("No " + SETTINGS + " yet: it is written at the end of the first run");
  const url = URL.createObjectURL(new Blob([FS.readFile(DIR + "/" + name)], { type: "application/octet-stream" }));
  const link = document.createElement("a");
  link.href = url;
  link.download = SETTINGS;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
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
