'use strict';
// Keeps one build of the site for offline visits. The build writes its name and file list below;
// a new build is a new sw.js, so the browser installs it beside the old one: it caches the new
// build's files whole, then takes over and deletes the old build's cache. Every file is answered
// from the one build's cache, so a page never runs one build's tessel.js with another's wasm.

const BUILD = '@TESSEL_BUILD@';
const FILES = ["@TESSEL_FILES@"];
const CACHE = `tessel-${BUILD}`;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await Promise.all(FILES.map(async (path) => {
      // The build's folder has a new name each build, so a copy the browser already holds (the
      // page has just loaded it) is the right one; the other files keep their names across
      // builds and are checked with the server.
      const versioned = path.startsWith(`${BUILD}/`);
      const response = await fetch(path, { cache: versioned ? 'default' : 'no-cache' });
      if (!response.ok) throw new Error(`${path}: HTTP ${response.status}`);
      await cache.put(path, response);
    }));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('tessel-') && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The site is one page: every address in it (with the game's options after '?') is that page.
    const hit = request.mode === 'navigate'
      ? await cache.match('./')
      : await cache.match(request, { ignoreSearch: true });
    return hit || fetch(request);
  })());
});
