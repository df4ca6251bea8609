// The page's copy of itself in the browser, so that after one visit the game
// starts and plays without the network. Each version of the page is kept
// whole under its own name: the program's files (the script and the
// program) fetched against the hashes they were built with, and the page
// taken only where it names this version (a host may add lines of its own
// to it); a server caught halfway through an update fails that, and the old
// version stays. Once it is whole it takes over, and the old one goes, all
// of it: a page already running keeps what it loaded, and the next start is
// the new version. (A page that was loading just then and meets the new
// version's files refuses them by their hashes, and says so.)
"use strict";

var VERSION = "@VERSION@";
var FILES = @FILES@;
var PREFIX = "razgadka " + self.registration.scope + " ";
var CACHE = PREFIX + VERSION;

function fetchWhole(url, integrity) {
  return fetch(url, { cache: "no-cache", integrity: integrity || "" }).then(function (r) {
    if (!r.ok) throw new Error(url + ": " + r.status);
    return r;
  });
}

// The page as the browser has just fetched it, at the folder's own address,
// where a server gives it; else by its name. Only this version's.
function fetchPage() {
  return fetchWhole("./").catch(function () {
    return fetchWhole("index.html");
  }).then(function (r) {
    return r.clone().text().then(function (page) {
      if (page.indexOf('"' + VERSION + '"') < 0) throw new Error("index.html is not version " + VERSION);
      return r;
    });
  });
}

self.addEventListener("install", function (e) {
  e.waitUntil(caches.open(CACHE).then(function (cache) {
    return Promise.all(FILES.map(function (f) {
      var got = f.url === "index.html" ? fetchPage() : fetchWhole(f.url, f.integrity);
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

// One of the program's files, as the page asks for it: with its hash.
function programFile(req) {
  for (var i = 0; i < FILES.length; ++i) {
    var f = FILES[i];
    if (f.integrity && new URL(f.url, self.registration.scope).href === req.url && req.integrity === f.integrity) return f;
  }
  return null;
}

self.addEventListener("fetch", function (e) {
  var req = e.request, url = new URL(req.url), scope = self.registration.scope;
  if (req.method !== "GET" || url.href.slice(0, scope.length) !== scope) return;
  // Asked past every copy: the page wants the server's own answer.
  if (req.cache === "no-store" || req.cache === "reload") return;
  // The page is the page whatever its address asks (?numbers).
  var page = req.mode === "navigate" && (url.pathname === new URL(scope).pathname || url.href.split("?")[0] === scope + "index.html");
  e.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(page ? "index.html" : req, { ignoreSearch: page }).then(function (hit) {
      if (hit) return hit;
      // A program's file the page found spoilt, and took out, is fetched
      // against its hash and kept again.
      return fetch(req).then(function (r) {
        var f = programFile(req);
        if (f && r.ok) return cache.put(f.url, r.clone()).then(function () { return r; }, function () { return r; });
        return r;
      });
    });
  }));
});
