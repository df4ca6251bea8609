// The game's files in the browser's storage (IndexedDB), put at the top of
// razgadka.js. What lies outside the script is named in quotes (storage's
// entries, the exported files, what the page and the browser call), so the
// minifier, which renames every other property, keeps those names. Each kept folder is a database named by its path, with one
// entry per file: { timestamp, mode, contents }, under the file's full path,
// as emscripten's IDBFS lays them out, so what earlier pages stored is read.
//
// Read in once at start, into the program's in-memory files; after that each
// write or delete of the game goes to storage as that one entry, and nothing
// else is ever written or removed: an entry the page did not read (one it
// cannot use, one past the game's limits, or all of them when reading
// failed) stays as it is. Where the browser gives the page no storage at all
// (a frame sandboxed without allow-same-origin) the game plays on its
// in-memory files alone, and the page says so once.
"use strict";

var razStorage = (function () {
  var DB_VERSION = 21, STORE = "FILE_DATA";
  var FILE_TYPE = 0xF000, PLAIN_FILE = 0x8000, PLAIN_644 = 0x81A4;
  var folders = [];
  var limit = 0;          // the largest file the game reads whole: the game's own
  var started = null;     // the lock held, then every folder read (or not)
  var release = null;     // lets the next page of the game start
  var queue = Promise.resolve();  // writes one after another, in order
  var none = false;       // no storage here at all

  function note(key) {
    if (Module["note"]) Module["note"](key);
  }

  // Storage refused outright, not failing: no IndexedDB, or a page without
  // an origin of its own.
  function refusedOutright(e) {
    return !e || e.name === "SecurityError";
  }

  // Storage's writes go one after another, in the order asked for.
  function inTurn(step) {
    var done = queue.then(step);
    queue = done;
    return done;
  }

  function failed(e) {
    console.warn("razgadka: the browser's storage failed:", e);
    return false;
  }

  // A file into the game's own files, as storage holds it (`partial`: only
  // its beginning was read).
  function putInGame(f, path, bytes, mode, time, partial) {
    FS.writeFile(path, bytes, { canOwn: true });
    FS.chmod(path, mode & 0xFFF);
    FS.utime(path, time, time);
    f.known[path] = { partial: partial };
  }
  var waiting = "";  // what the page says while another one plays

  function open(f) {
    if (!f.db) {
      f.db = new Promise(function (resolve, reject) {
        if (typeof indexedDB === "undefined" || !indexedDB) return reject(null);
        var r = indexedDB.open(f.path, DB_VERSION);
        r.onupgradeneeded = function () {
          var db = r.result;
          var store = db.objectStoreNames.contains(STORE) ? r.transaction.objectStore(STORE) : db.createObjectStore(STORE);
          if (!store.indexNames.contains("timestamp")) store.createIndex("timestamp", "timestamp", { unique: false });
        };
        r.onsuccess = function () {
          var db = r.result;
          db.onversionchange = function () { db.close(); f.db = null; };
          resolve(db);
        };
        r.onerror = function (e) { e.preventDefault(); reject(r.error); };
      }).catch(function (e) {
        f.db = null;  // tried again at the next write
        throw e;
      });
    }
    return f.db;
  }

  // Two pages of the game would each write over what the other wrote: one
  // plays at a time, and a second one waits for the first to close. (A
  // browser without locks, or a page not served securely, has none; one that
  // refuses the lock, in a sandboxed frame, gets no wait.)
  function oneAtATime() {
    var locks = navigator["locks"];
    if (!locks) return Promise.resolve();
    return new Promise(function (resolve) {
      function hold() {
        resolve();
        return new Promise(function (r) { release = r; });  // for as long as the page lives
      }
      locks["request"]("razgadka", { "ifAvailable": true }, function (lock) {
        if (lock) return hold();
        if (Module["say"]) Module["say"](waiting);
        Module["razFiles"]["waiting"] = true;
        locks["request"]("razgadka", function () {
          Module["razFiles"]["waiting"] = false;
          if (Module["hint"]) Module["hint"](null);
          return hold();
        }).catch(resolve);
        return null;
      }).catch(resolve);
    });
  }

  // The help files earlier pages copied into the drive-A folder: the
  // desktop's, which speak of folders and variables the browser has none
  // of. Such a copy is not read in, so the page's own help takes its place;
  // a help the player brought stays. Each: its length and its FNV-1a.
  var EARLIER_HELP = ["1611:85648679", "1678:22bd81a0", "1684:cf72d66b", "1698:c1962b87", "1749:76101c97"];
  function earlierHelp(f, key, bytes) {
    if (f !== folders[0] || !/\/help(-en)?\.txt$/.test(key)) return false;
    if (!EARLIER_HELP.some(function (e) { return e.split(":")[0] === String(bytes.length); })) return false;
    var h = 0x811c9dc5;
    for (var i = 0; i < bytes.length; ++i) h = Math.imul(h ^ bytes[i], 0x01000193);
    return EARLIER_HELP.indexOf(bytes.length + ":" + ("0000000" + (h >>> 0).toString(16)).slice(-8)) >= 0;
  }

  // The folder's own files as the game can use them: a plain file at the
  // folder's top, and of one past the limit only its beginning, which a
  // saved game then shows as damaged, as the desktop refuses it unread, and
  // of which the records and the help read no further anyway.
  function read(f) {
    return open(f).then(function (db) {
      return new Promise(function (resolve, reject) {
        var tx = db.transaction(STORE, "readonly"), got = [], prefix = f.path + "/";
        tx.objectStore(STORE).openCursor().onsuccess = function (e) {
          var c = e.target.result;
          if (!c) return;
          var key = c.key, v = c.value, bytes = v && v["contents"];
          var mode = v && typeof v["mode"] === "number" ? v["mode"] : PLAIN_644;
          if (typeof key === "string" && key.length > prefix.length && key.lastIndexOf("/") === prefix.length - 1 &&
              key.slice(0, prefix.length) === prefix && bytes && typeof bytes.length === "number" &&
              (mode & FILE_TYPE) === PLAIN_FILE && !earlierHelp(f, key, bytes)) {
            var whole = bytes.length <= limit, part = whole ? bytes : bytes.slice(0, limit + 1);
            got.push({
              path: key, mode: mode, partial: !whole,
              contents: part instanceof Uint8Array ? part : new Uint8Array(part),
              time: v["timestamp"] instanceof Date ? v["timestamp"].getTime() : Date.now(),
            });
          }
          c.continue();
        };
        tx.oncomplete = function () { resolve(got); };
        tx.onabort = function () { reject(tx.error); };
      });
    });
  }

  function folderOf(path) {
    var dir = path.slice(0, path.lastIndexOf("/"));
    for (var i = 0; i < folders.length; ++i) if (folders[i].path === dir) return folders[i];
    return null;
  }

  function plainFile(path) {
    try {
      return FS.isFile(FS.lstat(path).mode);
    } catch (e) {
      return false;
    }
  }

  // Puts one file's entry as the game has the file now, or removes it when
  // the game has none. Where the folder was not read, an entry the page has
  // not written itself is never replaced: it may be a file the player has
  // not seen. True once storage has it.
  function writeOne(path) {
    var f = folderOf(path);
    if (!f) return Promise.resolve(false);
    if (none) return Promise.resolve(true);  // the player was told: the page's files are all there is
    var entry = null;
    if (plainFile(path)) {
      var node = FS.lookupPath(path).node;
      entry = { "timestamp": new Date(node.timestamp), "mode": node.mode, "contents": FS.readFile(path) };
    } else if (!f.known[path]) {
      return Promise.resolve(true);  // never stored: nothing to remove
    }
    return open(f).then(function (db) {
      return new Promise(function (resolve) {
        var tx = db.transaction(STORE, "readwrite"), store = tx.objectStore(STORE);
        if (!entry) {
          store.delete(path);
        } else if (f.read || f.known[path]) {
          store.put(entry, path);
        } else {
          store.count(path).onsuccess = function (e) {
            if (e.target.result) tx.abort();
            else store.put(entry, path);
          };
        }
        tx.oncomplete = function () {
          if (entry) f.known[path] = { partial: false };
          else delete f.known[path];
          resolve(true);
        };
        tx.onabort = function () {
          console.warn("razgadka: the browser's storage did not take " + path + ":", tx.error || "an entry not read is there");
          resolve(false);
        };
      });
    }).catch(failed);
  }

  // ---- the files taken out of the page and brought back ----

  // Folders by what they hold, not by where the page keeps them.
  var FOLDER_NAMES = ["drive-a", "games"];
  var SHIPPED = "/usr/share/games/razgadka/";  // the help files as shipped
  var SCRATCH = "/tmp/razgadka-upload";

  function cString(s) {
    var n = lengthBytesUTF8(s) + 1, p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
  }

  // The game's own judgement of a file in folder `i`: its name (all of its
  // bytes: a NUL would end it early for the game) and size, then what it
  // holds. "" when the game could have written it, else the key of the
  // page's words for what is wrong (shell/exchange.cpp names them).
  function judge(i, name, bytes) {
    var n = cString(name), empty = cString(""), p = cString(SCRATCH), length = lengthBytesUTF8(name);
    try {
      var v = UTF8ToString(_razgadka_check(i, n, length, bytes.length, empty));
      if (!v) {
        FS.writeFile(SCRATCH, bytes);
        v = UTF8ToString(_razgadka_check(i, n, length, bytes.length, p));
        FS.unlink(SCRATCH);
      }
      return v;
    } finally {
      _free(n);
      _free(empty);
      _free(p);
    }
  }

  function same(a, b) {
    if (a.length !== b.length) return false;
    for (var i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  function toBase64(bytes) {
    var s = "";
    for (var i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s);
  }

  function fromBase64(text) {
    var s = atob(text), out = new Uint8Array(s.length);
    for (var i = 0; i < s.length; ++i) out[i] = s.charCodeAt(i);
    return out;
  }

  function shipped(name) {
    try {
      return FS.readFile(SHIPPED + name);
    } catch (e) {
      return null;
    }
  }

  // Every file of the folders that an upload takes back: the records, a
  // help file the player changed, every saved game.
  function exportFiles() {
    var out = [];
    folders.forEach(function (f, i) {
      FS.readdir(f.path).sort().forEach(function (name) {
        var path = f.path + "/" + name, k = f.known[path];
        if (!plainFile(path) || (k && k.partial)) return;
        var bytes = FS.readFile(path), original = i === 0 && shipped(name);
        if (original && same(bytes, original)) return;
        if (judge(i, name, bytes)) return;
        out.push({ "folder": FOLDER_NAMES[i], "name": name, "data": toBase64(bytes) });
      });
    });
    return JSON.stringify({ "game": "razgadka", "saved": new Date().toISOString(), "files": out }, null, 1);
  }

  // Every file of an export, judged as the game judges it; then all of them
  // put in storage, folder by folder, each in one go, and only then given
  // to the game. Either every folder takes its files or none keeps them:
  // a folder that took them gets back what it held when the next one
  // fails. { refused: [{name, why}], names, stored, unread, inPage,
  // replaced, left }: nothing is written unless every file is fit; `unread`
  // when a folder not read at start holds a file of a name uploaded, which
  // is not written over; `replaced` and `left` name the files of a folder
  // that could not be put back, and of those not taken.
  function importFiles(text) {
    var parsed = null;
    try {
      parsed = JSON.parse(text);
    } catch (e) {}
    var refused = [], names = [];
    var outcome = { "refused": refused, "names": names, "stored": false, "unread": false, "inPage": none, "replaced": [], "left": [] };
    if (!parsed || parsed["game"] !== "razgadka" || !Array.isArray(parsed["files"])) {
      refused.push({ "name": "", "why": "notExport" });
      return Promise.resolve(outcome);
    }
    var take = folders.map(function () { return {}; });
    parsed["files"].forEach(function (e) {
      var i = e ? FOLDER_NAMES.indexOf(e["folder"]) : -1, name = e && typeof e["name"] === "string" ? e["name"] : "";
      var bytes = null;
      try {
        bytes = typeof e["data"] === "string" ? fromBase64(e["data"]) : null;
      } catch (err) {}
      var why = i < 0 || !name ? "name" : !bytes ? "notExport" : judge(i, name, bytes);
      if (!why && Object.prototype.hasOwnProperty.call(take[i], name)) why = "twice";
      if (why) refused.push({ "name": name || "?", "why": why });
      else take[i][name] = bytes;
    });
    take.forEach(function (t, i) {
      Object.keys(t).forEach(function (n) { names.push(FOLDER_NAMES[i] + "/" + n); });
    });
    if (refused.length) return Promise.resolve(outcome);
    var now = Date.now();
    return inTurn(function () {
      return putEach(0, take, new Date(now), []);
    }).then(function (r) {
      if (r.stored) {
        folders.forEach(function (f, i) {
          Object.keys(take[i]).forEach(function (n) { putInGame(f, f.path + "/" + n, take[i][n], PLAIN_644, now, false); });
        });
      }
      outcome["stored"] = r.stored;
      outcome["unread"] = r.unread;
      outcome["replaced"] = r.replaced;
      outcome["left"] = r.left;
      return outcome;
    });
  }

  // Folder `i` and those after it take their files; `done` holds what each
  // folder before held, to put back should one fail.
  function putEach(i, take, time, done) {
    if (i === folders.length) return Promise.resolve({ stored: true, unread: false, replaced: [], left: [] });
    return putAll(folders[i], take[i], time).then(function (r) {
      if (r.ok) {
        done.push({ f: folders[i], old: r.old });
        return putEach(i + 1, take, time, done);
      }
      return putBack(done).then(function (stuck) {
        var left = [];
        for (var j = i; j < folders.length; ++j) left = left.concat(Object.keys(take[j]));
        return { stored: false, unread: r.unread, replaced: stuck, left: left };
      });
    });
  }

  // The files of one folder into storage in one transaction, each entry's
  // old value kept. Where the folder was not read at start, an entry the
  // page has not seen is never written over: the save's own rule.
  // { ok, unread, old: { path: value or undefined } }.
  function putAll(f, files, time) {
    var names = Object.keys(files), old = {};
    if (!names.length || none) return Promise.resolve({ ok: true, old: old });
    return open(f).then(function (db) {
      return new Promise(function (resolve) {
        var tx = db.transaction(STORE, "readwrite"), store = tx.objectStore(STORE), unread = false;
        names.forEach(function (n) {
          var path = f.path + "/" + n;
          store.get(path).onsuccess = function (e) {
            old[path] = e.target.result;
            if (old[path] !== undefined && !f.read && !f.known[path]) {
              unread = true;
              return tx.abort();
            }
            store.put({ "timestamp": time, "mode": PLAIN_644, "contents": files[n] }, path);
          };
        });
        tx.oncomplete = function () { resolve({ ok: true, old: old }); };
        tx.onabort = function () {
          console.warn("razgadka: the browser's storage did not take the upload:", tx.error || "an entry not read is there");
          resolve({ ok: false, unread: unread });
        };
      });
    }).catch(function (e) {
      failed(e);
      return { ok: false, unread: false };
    });
  }

  // What each folder held before, put back; the names of the files that
  // could not be.
  function putBack(done) {
    return Promise.all(done.map(function (d) {
      var paths = Object.keys(d.old);
      return open(d.f).then(function (db) {
        return new Promise(function (resolve) {
          var tx = db.transaction(STORE, "readwrite"), store = tx.objectStore(STORE);
          paths.forEach(function (p) {
            if (d.old[p] === undefined) store.delete(p);
            else store.put(d.old[p], p);
          });
          tx.oncomplete = function () { resolve([]); };
          tx.onabort = function () { resolve(paths); };
        });
      }).catch(function () { return paths; });
    })).then(function (stuck) {
      return [].concat.apply([], stuck).map(function (p) { return p.slice(p.lastIndexOf("/") + 1); });
    });
  }

  // What the page's script asks of the files; quoted, as the page calls
  // them by these names.
  Module["razFiles"] = {
    "ready": false,
    "waiting": false,
    "exportFiles": exportFiles,
    "importFiles": importFiles,
    "inGame": function () { return _razgadka_in_game() !== 0; },
  };

  // The game's own files, in its memory, as the tests look at them there:
  // the page's script never does, and a minified runtime has no FS of
  // that name.
  Module["razMemory"] = {
    "read": function (path) { return plainFile(path) ? FS.readFile(path) : null; },
    "list": function (dir) { return FS.readdir(dir).filter(function (n) { return n !== "." && n !== ".."; }); },
    "held": function (path) { return plainFile(path) ? FS.lookupPath(path).node.usedBytes : -1; },
  };

  return {
    // At start, without waiting: the lock, then each folder read. `wait` is
    // what the page says while another page of the game plays.
    start: function (paths, wait) {
      limit = _razgadka_read_limit();
      waiting = wait;
      folders = paths.map(function (p) { return { path: p, db: null, read: false, got: [], known: {} }; });
      // Storage the browser may evict under pressure holds the player's
      // games: ask to keep it. Where it refuses, nothing changes.
      var kept = navigator["storage"];
      if (kept && kept["persist"]) kept["persist"]().catch(function () {});
      started = oneAtATime().then(function () {
        return Promise.all(folders.map(function (f) {
          return read(f).then(function (got) {
            f.got = got;
            f.read = true;
          }, function (e) {
            if (refusedOutright(e)) none = true;
            else console.warn("razgadka: the browser's storage could not be read:", e);
          });
        }));
      });
    },

    // Once the start is over: what was read becomes the game's files. 1 when
    // every folder was read.
    ready: function () {
      return started.then(function () {
        var whole = true;
        folders.forEach(function (f) {
          whole = whole && f.read;
          f.got.forEach(function (e) {
            try {
              putInGame(f, e.path, e.contents, e.mode, e.time, e.partial);
            } catch (err) {
              console.warn("razgadka: " + e.path + " could not be read in:", err);
            }
          });
          f.got = [];
        });
        if (none) note("noStorage");
        else if (!whole) note("storageUnread");
        Module["razFiles"]["ready"] = true;
        return whole ? 1 : 0;
      });
    },

    // After the game wrote or deleted the file at `path` (a full, plain path).
    wrote: function (path) {
      return inTurn(function () { return writeOne(path); });
    },

    done: function () {
      if (release) release();
    },
  };
})();
