// SPDX-License-Identifier: GPL-2.0-or-later
// The page offline: its files kept in a cache of this version, each answered from there. A new
// build is a new worker, which takes over once no tab has the old page open, or when the page asks
// it to (the visitor took the new version); then it removes the caches of the versions before it. Builds served from two folders of one site each keep to the
// caches of their own folder (the worker's scope), which name it.
'use strict';

const VERSION = '@VERSION@';
const FILES = ['./', '@FILES@'];
const SCOPE = ` ${self.registration.scope}`;
const CACHE = VERSION + SCOPE;
// What builds before scopes were named called their caches, whichever folder they served.
const UNSCOPED = /^zize-[0-9a-f]{10}$/;

self.addEventListener('install', (event) => {
  // The files were just loaded by the page: the browser's own cache has them, so a first visit
  // downloads them only once.
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(
      FILES.map((name) => new Request(name, {cache: name === './' ? 'no-cache' : 'force-cache'})))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
      .then((names) => Promise.all(names.filter((name) => name !== CACHE && (name.endsWith(SCOPE) || UNSCOPED.test(name)))
          .map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

self.addEventListener('message', (event) => {
  if (event.data === 'take over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  const wanted = request.mode === 'navigate' ? './' : request;
  event.respondWith(caches.open(CACHE)
      .then((cache) => cache.match(wanted, {ignoreSearch: true}))
      .then((kept) => kept || fetch(request)));
});
