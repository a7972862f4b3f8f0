// The service worker: after the first visit the whole build plays offline. Each build has its
// own cache (its version is written in below when the build is made); a new build installs
// beside the old one, takes over once it has everything, and deletes the old cache.
'use strict';
const Version = '__BUILD_VERSION__';
const CacheName = 'orvanta-' + Version;
// What the start screen and the first planet need; the other planets' packs are added to the
// same cache as the page fetches them during play.
const Precache = __PRECACHE__;

self.addEventListener('install', (event) => {
  // What the page already fetched into this build's cache is not fetched again.
  event.waitUntil(caches.open(CacheName)
    .then((cache) => Promise.all(Precache.map((url) => cache.match(url)
      .then((hit) => hit || cache.add(url)))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names
      .filter((n) => n.startsWith('orvanta-') && n !== CacheName)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The page and its build description come from the network when there is one (so a new build
// is seen at once) and from the cache offline; everything else is named by its content and
// never changes, so the cache answers first.
const Fresh = new Set(['', 'index.html', 'build.json', 'manifest.webmanifest']);

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  const path = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : url.pathname;
  if (Fresh.has(path)) {
    event.respondWith(fetch(request).then((res) => {
      if (res.ok) {
        const copy = res.clone();
        caches.open(CacheName).then((cache) => cache.put(request, copy));
      }
      return res;
    }).catch(() => caches.open(CacheName)
      .then((cache) => cache.match(request, { ignoreSearch: true }))
      .then((hit) => hit || (path === '' ? caches.match('index.html') : Response.error()))));
    return;
  }
  event.respondWith(caches.open(CacheName).then((cache) => cache.match(request).then((hit) => {
    if (hit) return hit;
    return fetch(request).then((res) => {
      if (res.ok) cache.put(request, res.clone());
      return res;
    });
  })));
});
