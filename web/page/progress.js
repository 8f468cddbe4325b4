// SPDX-License-Identifier: GPL-3.0-or-later
// The page's Progress and Download buttons: the progress report of the records kept in this
// browser (made by the program itself, qz_progress_html), shown over the page, and the two
// records saved as files, which the terminal edition's report reads too.
import { ANSWERS_FILE_NAME, HISTORY_FILE_NAME } from "./file-names.js";
import { say } from "./status.js";
import { downloadStored } from "./storage.js";

const RECORDS = [HISTORY_FILE_NAME, ANSWERS_FILE_NAME];

function downloadRecord(wanted) {
  downloadStored(wanted, "text/csv", "No " + wanted + " yet: it is written once a practice or prize game has been played");
}

function reportHtml() {
  const pointer = _qz_progress_html();
  if (!pointer) return null;
  const html = UTF8ToString(pointer);
  _free(pointer);
  return html;
}

function showProgress() {
  const html = reportHtml();
  if (html === null) return say("The report could not be made");
  const frame = document.getElementById("progress-frame");
  frame.srcdoc = html;
  document.getElementById("progress").hidden = false;
}

function button(id, text, onClick) {
  const element = document.createElement("button");
  element.id = id;
  element.type = "button";
  element.textContent = text;
  element.addEventListener("click", () => { onClick(); element.blur(); });
  return element;
}

export function addProgressControls() {
  const bar = document.getElementById("bar");
  const status = document.getElementById("status");
  bar.insertBefore(button("show-progress", "Progress", showProgress), status);
  for (const name of RECORDS)
    bar.insertBefore(button("download-" + name.split(".")[0].toLowerCase(), "Download " + name,
                            () => downloadRecord(name)), status);
  const panel = document.createElement("div");
  panel.id = "progress";
  panel.hidden = true;
  const frame = document.createElement("iframe");
  frame.id = "progress-frame";
  frame.title = "Progress report";
  frame.setAttribute("sandbox", "");
  panel.append(button("close-progress", "Close", () => { panel.hidden = true; }), frame);
  document.getElementById("app").append(panel);
}
