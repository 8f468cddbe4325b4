// SPDX-License-Identifier: GPL-3.0-or-later
// The page's status line: what went wrong with its files or storage, in words.
export function say(text) {
  document.getElementById("status").textContent = text;
}
