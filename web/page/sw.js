// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the page's files so that it works offline after its first visit: each request goes
// to the network first and falls back to the copy kept from the last time it was fetched.
const CACHE = "quizl-files";
const FILES = ["./", "index.html", "style.css", "quizl-page.js", "code-page.js", "controls.js", "key-codes.js",
               "keyboard.js", "progress.js", "screen.js", "file-names.js", "sound.js", "status.js", "storage.js",
               "quizl.js", "quizl.wasm", "cp437.font", "manual.doc", "manifest.webmanifest", "icon.svg"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => event.waitUntil(self.clients.claim()));

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    fetch(request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(CACHE).then((cache) => cache.put(request, copy));
        }
        return response;
      })
      .catch(() => caches.match(request, { ignoreSearch: true }).then((kept) => kept || Response.error())));
});
