// What the browser tests share around the page: PASS and FAIL lines counted,
// waits on a condition, the Python readers of the screen (tests/e2e/*.py and
// screens.py), and the saved games and storage entries the tests plant.
"use strict";

const { spawn } = require("child_process");
const fs = require("fs");
const path = require("path");

const E2E = path.join(__dirname, "..", "e2e");
const PY = fs.existsSync("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
const GAMES = "/home/web_user/games";
const DRIVE_A = "/home/web_user/.local/share/razgadka";

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function harness() {
  const counts = { passed: 0, failed: 0 };
  function check(name, ok, detail) {
    if (ok) ++counts.passed;
    else ++counts.failed;
    console.log(`${ok ? "PASS" : "FAIL"}: ${name}${ok || !detail ? "" : ` (${detail})`}`);
    return ok;
  }

  async function until(what, probe, ms = 10000) {
    const end = Date.now() + ms;
    for (;;) {
      const v = await probe();
      if (v) return v;
      if (Date.now() > end) return check(what, false, "timed out");
      await sleep(20);
    }
  }

  // A Python reader: its PASS and FAIL lines are counted here too. -B: no
  // __pycache__ is left in the source tree.
  function reader(script, ...args) {
    return new Promise((resolve) => {
      const child = spawn(PY, ["-B", path.join(script.startsWith("screens") ? __dirname : E2E, script), ...args]);
      let out = "";
      child.stdout.on("data", (d) => (out += d));
      child.stderr.on("data", (d) => (out += d));
      child.on("close", (status) => {
        for (const line of out.split("\n")) {
          if (line.startsWith("PASS:")) ++counts.passed;
          else if (line.startsWith("FAIL:")) ++counts.failed;
          if (line) console.log(line);
        }
        if (status !== 0 && status !== 3 && !/FAIL:/.test(out)) check(`${script} ran`, false, `status ${status}`);
        resolve(status);
      });
    });
  }

  function summary() {
    console.log(`${counts.passed} passed, ${counts.failed} failed`);
    return counts.failed === 0 && counts.passed > 0 ? 0 : 1;
  }

  return { check, until, reader, summary };
}

// A saved game the game takes: a fresh game of `dif` places, the secret
// `secret`, the rows `rows` played (each scored against it), as the game
// writes it (one number a line).
function savedGame(secret, rows = []) {
  const dif = secret.length, numbers = [];
  const marks = rows.map((row) => {
    let exact = 0, both = 0;
    const a = {}, b = {};
    row.forEach((c, j) => {
      exact += c === secret[j];
      a[c] = (a[c] || 0) + 1;
      b[secret[j]] = (b[secret[j]] || 0) + 1;
    });
    for (const c of Object.keys(a)) both += Math.min(a[c], b[c] || 0);
    return Array.from({ length: 6 }, (_, k) => (k < exact ? 8 : k < both ? 15 : 2));
  });
  for (let i = 0; i < 15; ++i) numbers.push(...(marks[i] || [2, 2, 2, 2, 2, 2]));
  for (let i = 0; i < 15; ++i) numbers.push(...Array.from({ length: 6 }, (_, j) => (rows[i] && j < dif ? rows[i][j] : 0)));
  numbers.push(rows.length);
  numbers.push(...Array.from({ length: 6 }, (_, j) => secret[j] || 1));
  numbers.push(0, 0, 0, 0, 0, 0, 0, dif, 1);
  return Buffer.from(numbers.map((n) => `${n}\n`).join(""));
}

// A records table of ten records (name, score), 17 bytes each, names in
// code page 866 (ASCII here).
function recordsTable(records) {
  const b = Buffer.alloc(170);
  records.forEach(([name, score], i) => {
    b.write(name, i * 17, "latin1");
    b.writeInt16LE(score, i * 17 + 15);
  });
  return b;
}

// Puts entries straight into the page's storage, as an earlier page would
// have left them: { key: { mode?, bytes | contents } } in the database of
// `folder`. Runs in the page; `bytes` are plain arrays.
function plant(page, folder, entries) {
  return page.evaluate(
    (folder, entries) =>
      new Promise((resolve, reject) => {
        const open = indexedDB.open(folder, 21);
        open.onupgradeneeded = () => {
          const store = open.result.createObjectStore("FILE_DATA");
          store.createIndex("timestamp", "timestamp", { unique: false });
        };
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const db = open.result;
          const tx = db.transaction("FILE_DATA", "readwrite");
          for (const [key, e] of Object.entries(entries)) {
            const value = { timestamp: new Date() };
            if (e.mode !== undefined) value.mode = e.mode;
            value.contents = e.size ? new Uint8Array(e.size).fill(0x31) : new Uint8Array(e.bytes);
            tx.objectStore("FILE_DATA").put(value, key);
          }
          tx.oncomplete = () => {
            db.close();
            resolve();
          };
          tx.onabort = () => reject(tx.error);
        };
      }),
    folder,
    Object.fromEntries(Object.entries(entries).map(([k, e]) => [k, { ...e, bytes: e.bytes ? Array.from(e.bytes) : undefined }])),
  );
}

// Every entry of a folder's database: { key: [bytes] }.
function storedFolder(page, folder) {
  return page.evaluate(
    (folder) =>
      new Promise((resolve, reject) => {
        const open = indexedDB.open(folder);
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const db = open.result, out = {};
          if (!db.objectStoreNames.contains("FILE_DATA")) {
            db.close();
            return resolve(out);
          }
          const tx = db.transaction("FILE_DATA", "readonly");
          tx.objectStore("FILE_DATA").openCursor().onsuccess = (e) => {
            const c = e.target.result;
            if (!c) return;
            const v = c.value && c.value.contents;
            out[c.key] = v ? (v.length > 100000 ? { length: v.length } : Array.from(v)) : null;
            c.continue();
          };
          tx.oncomplete = () => {
            db.close();
            resolve(out);
          };
        };
      }),
    folder,
  );
}

module.exports = { harness, sleep, savedGame, recordsTable, plant, storedFolder, GAMES, DRIVE_A, E2E, PY };
