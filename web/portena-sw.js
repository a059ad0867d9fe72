// The page's service worker, for a page served over HTTPS: it keeps the page, its manifest and
// its icons, so that the page installed on a home screen opens and answers offline. The page
// itself needs nothing else; a new page replaces the kept one at the next visit online.
"use strict";

const Kept = "portena-1";
const Files = ["portena.html", "portena.webmanifest", "icons/portena.svg", "icons/portena-256.png",
               "icons/portena-48.png"];

self.addEventListener("install", (event) => {
    event.waitUntil(caches.open(Kept).then((cache) => cache.addAll(Files)));
});

self.addEventListener("activate", (event) => {
    event.waitUntil(caches.keys().then((names) =>
        Promise.all(names.filter((name) => name !== Kept).map((name) => caches.delete(name)))));
});

// Online, the network's copy, which is then kept; offline, the kept one.
self.addEventListener("fetch", (event) => {
    if (event.request.method !== "GET") {
        return;
    }
    event.respondWith(fetch(event.request).then((response) => {
        if (response.ok) {
            const copy = response.clone();
            caches.open(Kept).then((cache) => cache.put(event.request, copy));
        }
        return response;
    }).catch(() => caches.match(event.request, { ignoreSearch: true })));
});
