// The page's copy of itself in the browser, so that after one visit the game
// starts and plays without the network. Each version of the page is kept
// whole under its own name: fetched file by file against the hashes it was
// built with (a server caught halfway through an update fails that, and the
// old version stays). Once it is whole it takes over, and the old one goes,
// all of it: a page already running keeps what it loaded, and the next
// start is the new version. (A page that was loading just then and meets
// the new version's files refuses them by their hashes, and says so.)
"use strict";

var VERSION = "@VERSION@";
var FILES = @FILES@;
var PREFIX = "razgadka " + self.registration.scope + " ";
var CACHE = PREFIX + VERSION;

function fetchWhole(url, integrity) {
  return fetch(url, { cache: "no-cache", integrity: integrity }).then(function (r) {
    if (!r.ok) throw new Error(url + ": " + r.status);
    return r;
  });
}

self.addEventListener("install", function (e) {
  e.waitUntil(caches.open(CACHE).then(function (cache) {
    return Promise.all(FILES.map(function (f) {
      // The page as the browser has just fetched it, at the folder's own
      // address, where a server gives it; else by its name.
      var got = f.url === "index.html" ? fetchWhole("./", f.integrity).catch(function () {
        return fetchWhole(f.url, f.integrity);
      }) : fetchWhole(f.url, f.integrity);
      return got.then(function (r) { return cache.put(f.url, r); });
    }));
  }).then(function () {
    return self.skipWaiting();
  }).catch(function (err) {
    return caches.delete(CACHE).then(function () { throw err; });
  }));
});

self.addEventListener("activate", function (e) {
  e.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) {
      return n.slice(0, PREFIX.length) === PREFIX && n !== CACHE;
    }).map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener("fetch", function (e) {
  var req = e.request, url = new URL(req.url), scope = self.registration.scope;
  if (req.method !== "GET" || url.href.slice(0, scope.length) !== scope) return;
  // The page is the page whatever its address asks (?numbers).
  var page = req.mode === "navigate" && (url.pathname === new URL(scope).pathname || url.href.split("?")[0] === scope + "index.html");
  e.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(page ? "index.html" : req, { ignoreSearch: page });
  }).then(function (hit) {
    return hit || fetch(req);
  }));
});
