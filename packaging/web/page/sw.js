// SPDX-License-Identifier: GPL-2.0-or-later
// Keeps every file of the game in a cache of this build's own, so it starts
// offline after the first visit; a new build's cache replaces the old one.
'use strict';
const CACHE = 'tillowby-@CACHE_KEY@';
const FILES = ['./', 'index.html', 'tillowby.js', 'tillowby.wasm', 'tillowby.data', 'manifest.webmanifest',
               'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('tillowby-') && n !== CACHE)
                                      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The cache first (the page's address with its options is the page itself),
// the network for anything else, such as the promotion server's answers.
self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  const key = url.pathname === scope.pathname ? './' : event.request;
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(key, { ignoreSearch: key === './' })
    .then((hit) => hit || fetch(event.request))));
});
