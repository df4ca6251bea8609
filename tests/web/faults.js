// Faults of the page that lost or spoiled a player's game, each in a
// browser profile of its own: storage that failed at start (and an upload
// after it), entries the page cannot use, `q` on the board, a tone while
// the browser suspends the sound or throttles its timers, a planted giant
// of a saved game; uploads the game must refuse or take whole (names with
// a NUL, one folder's storage failing, ten thousand entries), the file
// dialog cancelled, a second tab's menu; and what the page says when it is
// opened from a file, or held upright on a phone.
//   node faults.js SITE_DIR FONT
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");
const { serve, eachInABrowser, screens } = require("./page.js");
const { harness, sleep, savedGame, recordsTable, plant, storedFolder, GAMES, DRIVE_A } = require("./harness.js");

const SITE = path.resolve(process.argv[2]);
const FONT = path.resolve(process.argv[3]);
const { check, until, reader, summary } = harness();

let page = null;  // the page the readers look at
let errors = [];

// Before the page's own scripts: uncaught errors, and the oscillators still
// sounding (started, and not yet ended).
function instrument() {
  window.__errors = [];
  window.addEventListener("error", (e) => window.__errors.push(String(e.message)));
  window.addEventListener("unhandledrejection", (e) => window.__errors.push(`unhandled: ${e.reason}`));
  window.__live = new Set();
  window.__tones = [];
  // [hz, at, the audio clock when asked] of each start, [0, at, ...] of each stop.
  window.__changes = [];
  const start = OscillatorNode.prototype.start, stop = OscillatorNode.prototype.stop;
  OscillatorNode.prototype.start = function (at) {
    window.__live.add(this);
    window.__tones.push(this.frequency.value);
    window.__changes.push([this.frequency.value, at, this.context.currentTime]);
    this.addEventListener("ended", () => window.__live.delete(this));
    return start.call(this, at);
  };
  OscillatorNode.prototype.stop = function (at) {
    window.__changes.push([0, at, this.context.currentTime]);
    return stop.call(this, at);
  };
  // A storage write the test refuses (window.__refuse(key)) aborts its
  // transaction, as a full disk would.
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (value, key) {
    if (window.__refuse && typeof key === "string" && window.__refuse(key)) return this.transaction.abort();
    return put.call(this, value, key);
  };
  const Real = window.AudioContext;
  window.AudioContext = function () {
    const ctx = new Real();
    window.__audio = ctx;
    return ctx;
  };
}

async function fresh(browser, url, before) {
  page = await browser.newPage();
  await page.setViewport({ width: 1400, height: 800 });
  errors = [];
  page.on("pageerror", (e) => errors.push(String(e.message || e)));
  // A dialog of the browser's would hold the page: the page asks in itself.
  page.on("dialog", (d) => {
    errors.push(`a dialog: ${d.message()}`);
    d.accept();
  });
  await page.evaluateOnNewDocument(instrument);
  if (before) await page.evaluateOnNewDocument(before);
  await page.goto(url);
  await started();
  return page;
}

// The first frame is up, and the page has had the time to read its files.
async function started() {
  await until("the first frame is drawn", () => page.evaluate(() => window.Module && Module.firstFrameAt !== undefined));
  await until("the files are read in", () => page.evaluate(() => !Module.razFiles || Module.razFiles.ready));
  await sleep(300);
}

const keys = async (...ks) => {
  for (const k of ks) await page.keyboard.press(k);
};
const hint = () => page.evaluate(() => { const h = document.getElementById("hint"); return h && !h.hidden ? h.textContent : ""; });
const note = () => page.evaluate(() => { const n = document.getElementById("note"); return n && !n.hidden ? n.textContent : ""; });

// An upload of `json` as the player makes it (yes, where the page asks
// first); what the page's note says.
async function upload(json) {
  const file = path.join(os.tmpdir(), `razgadka-faults-${process.pid}.json`);
  fs.writeFileSync(file, JSON.stringify(json));
  await page.evaluate(() => {
    document.getElementById("note").hidden = true;
    document.getElementById("upload-file").value = "";
  });
  await (await page.$("#upload-file")).uploadFile(file);
  const told = await until("the page says what the upload did", async () => {
    if (await page.evaluate(() => { const a = document.getElementById("ask"); return a && !a.hidden; })) await page.click("#ask-yes");
    return note();
  });
  fs.rmSync(file, { force: true });
  return told || "";
}
const entry = (folder, name, bytes) => ({ folder, name, data: Buffer.from(bytes).toString("base64") });

// Enter on "Новая игра", the easy level: the empty board.
async function newGame(CANVAS) {
  await keys("Enter", "1");
  await reader("board.py", CANVAS, FONT, "--row", "0:", "--menu-black");
}

// Esc, "Игра", "Сохранить", the name, Enter: once storage has the game,
// the menu is back on "Сохранить" with no word of a failure.
async function save(CANVAS, name) {
  await keys("Escape", "Enter", "Enter", ...name.split(""), "Enter");
  const key = `${GAMES}/${name}.txt`;
  if (await until(`${name}.txt reaches storage`, async () => (await storedFolder(page, GAMES))[key]))
    await reader("board.py", CANVAS, FONT, "--menu", "1:1", "--timeout", "5");
}

async function storageFailsAtStart(browser, url, CANVAS) {
  console.log("-- storage that cannot be opened at start: the saves already there stay, a new one is kept and said so");
  await fresh(browser, url);
  const a = savedGame([1, 2, 3, 4], [[5, 5, 5, 5]]), b = savedGame([2, 2, 3, 3]);
  await plant(page, GAMES, { [`${GAMES}/a.txt`]: { mode: 0o100644, bytes: a }, [`${GAMES}/b.txt`]: { mode: 0o100644, bytes: b } });
  await page.evaluateOnNewDocument(() => {
    let n = 0;
    const open = IDBFactory.prototype.open;
    IDBFactory.prototype.open = function (...args) {
      if (n++ < 2) throw new DOMException("simulated", "UnknownError");
      return open.apply(this, args);
    };
  });
  await page.reload();
  await started();
  check("the page's note says the saved files could not be read", /не дал прочитать/.test(await note()), await note());
  await keys("2", "Enter", "a", "Enter");
  await reader("screens.py", "message", CANVAS, FONT, "Файл не найден!");
  await keys("Space", "8");
  await newGame(CANVAS);
  await save(CANVAS, "c");
  const stored = await storedFolder(page, GAMES);
  check("a.txt and b.txt, stored before, are still there as they were",
    Buffer.from(stored[`${GAMES}/a.txt`] || []).equals(a) && Buffer.from(stored[`${GAMES}/b.txt`] || []).equals(b),
    Object.keys(stored).join(" "));
  check("c.txt, the new save, is stored", Array.isArray(stored[`${GAMES}/c.txt`]), Object.keys(stored).join(" "));
  console.log("-- saved as 'a', a name storage holds but the page could not read: refused and told, a.txt kept");
  await keys("Enter", "a", "Enter");  // "Сохранить" again
  await reader("screens.py", "menu-area", CANVAS, FONT, "Ошибка записи!");
  const after = await storedFolder(page, GAMES);
  check("a.txt is still the one stored before", Buffer.from(after[`${GAMES}/a.txt`] || []).equals(a));
  console.log("-- an upload of a.txt there: refused as the save is, and told why; a.txt kept");
  const told = await upload({ game: "razgadka", files: [entry("games", "a.txt", b)] });
  check("the note says the files not read at start are kept from the upload", /не дал прочитать[^]*ничего не загружено/.test(told), told);
  const last = await storedFolder(page, GAMES);
  check("a.txt is still the one stored before the upload", Buffer.from(last[`${GAMES}/a.txt`] || []).equals(a));
  await page.close();
}

async function entriesNotRead(browser, url, CANVAS) {
  console.log("-- entries the page does not read (no mode; a folder's file without the folder): a save leaves them");
  await fresh(browser, url);
  const game = savedGame([3, 3, 4, 4], [[1, 1, 1, 1]]);
  const odd = { [`${GAMES}/nomode.txt`]: { bytes: game }, [`${GAMES}/sub/deep.txt`]: { mode: 0o100644, bytes: game } };
  await plant(page, GAMES, odd);
  await page.reload();
  await started();
  await newGame(CANVAS);
  await save(CANVAS, "d");
  const stored = await storedFolder(page, GAMES);
  check("the entries not read are still there, as they were",
    Object.keys(odd).every((k) => Buffer.from(stored[k] || []).equals(game)), Object.keys(stored).join(" "));
  check("d.txt, the new save, is stored", Array.isArray(stored[`${GAMES}/d.txt`]), Object.keys(stored).join(" "));
  await page.close();
}

async function quitOnTheBoard(browser, url, CANVAS) {
  console.log("-- Enter, 1, q: the ending line, and no error on the page");
  await fresh(browser, url);
  await newGame(CANVAS);
  await keys("q");
  await reader("screens.py", "ending", CANVAS, FONT);
  await sleep(300);
  const all = errors.concat(await page.evaluate(() => window.__errors));
  check("q on the board leaves no error on the page", all.length === 0, all.join(" | "));
  await page.close();
}

async function suspendedSound(browser, url, CANVAS) {
  console.log("-- the sound suspended during the loss tone, resumed 3 s later: no tone drones on");
  await fresh(browser, url);
  await newGame(CANVAS);
  await keys("Escape", "2", "Enter");  // "Сдаюсь"
  if (await until("the loss tone sounds", () => page.evaluate(() => window.__tones.includes(33)))) {
    await page.evaluate(() => window.__audio.suspend());
    await sleep(3000);
    await page.evaluate(() => window.__audio.resume());
    await sleep(1500);
    const live = await page.evaluate(() => Array.from(window.__live).map((o) => o.frequency.value));
    check("every tone has ended once the sound is back", live.length === 0, `still sounding: ${live.join(" ")} Hz`);
  }
  await page.close();
}

async function giantEntry(browser, url, CANVAS) {
  console.log("-- a saved game of 40 MB planted in storage: not read into memory; loading it says it is damaged");
  await fresh(browser, url);
  await plant(page, GAMES, { [`${GAMES}/huge.txt`]: { mode: 0o100644, size: 40 << 20 } });
  await page.reload();
  await started();
  const held = await page.evaluate((p) => Module.razMemory.held(p), `${GAMES}/huge.txt`);
  check("the game holds no more of it than it would read", held >= 0 && held <= 4097, `${held} bytes`);
  const cdp = await page.createCDPSession();
  await cdp.send("HeapProfiler.collectGarbage");
  const heap = await cdp.send("Runtime.getHeapUsage");
  const used = heap.usedSize + (heap.backingStorageSize || 0);
  check("the page's memory stays small (under 30 MB)", used < 30 << 20, `${(used / 1048576).toFixed(1)} MB`);
  await keys("2", "Enter", "h", "u", "g", "e", "Enter");
  await reader("screens.py", "message", CANVAS, FONT, "Файл повреждён!");
  const stored = await storedFolder(page, GAMES);
  check("the entry itself is left as it was", stored[`${GAMES}/huge.txt`] && stored[`${GAMES}/huge.txt`].length === 40 << 20);
  await page.close();
}

async function fromAFile(browser) {
  console.log("-- the page opened from a file: it says to serve it, and how");
  page = await browser.newPage();
  await page.goto(`file://${path.join(SITE, "index.html")}`);
  const said = await until("the page says it must be served", async () => /python3 -m http\.server/.test(await hint()) && (await hint()));
  if (said) check("the page opened from a file says to serve it with python3 -m http.server", true);
  await page.close();
}

async function throttledSound(browser, url, CANVAS) {
  console.log("-- the timers throttled to a second, as in a hidden tab: a ball's tone still ends after 300 ms");
  await fresh(browser, url);
  await newGame(CANVAS);
  await page.evaluate(() => {
    window.__realTimeout = window.setTimeout;
    window.setTimeout = (f, ms, ...rest) => window.__realTimeout(f, Math.max(ms || 0, 1000), ...rest);
    window.__changes = [];
  });
  await keys("1");
  const tone = await until("the tone's start and stop are scheduled", () => page.evaluate(() => {
    const on = window.__changes.find((c) => c[0] === 262), off = on && window.__changes.find((c) => c[0] === 0 && c[1] > on[1]);
    return on && off ? { on, off } : null;
  }), 5000);
  await page.evaluate(() => { window.setTimeout = window.__realTimeout; });
  if (tone) {
    check("the tone lasts 300 ms on the audio clock", Math.abs(tone.off[1] - tone.on[1] - 0.3) < 1e-6, JSON.stringify(tone));
    check("its end was scheduled as it started, not once the late timer fired", tone.off[2] < tone.off[1], JSON.stringify(tone));
  }
  await page.close();
}

async function uploads(browser, url, CANVAS) {
  console.log("-- uploads: names with a NUL are refused before anything is stored, and the help shipped stays");
  await fresh(browser, url);
  const r1 = recordsTable([["anna", 900]]), r2 = recordsTable([["boris", 40]]);
  await plant(page, DRIVE_A, { [`${DRIVE_A}/records.txt`]: { mode: 0o100644, bytes: r1 } });
  await page.reload();
  await started();
  const shipped = () => page.evaluate(() => Array.from(Module.razMemory.read("/usr/share/games/razgadka/help.txt")));
  const help = await shipped();
  const game = savedGame([1, 2, 3, 4]);
  let told = await upload({ game: "razgadka", files: [
    entry("games", "a.txt\u0000/../keep.txt", game),
    entry("drive-a", "help.txt\u0000/../../../usr/share/games/razgadka/help.txt", "Чужая справка\r\n"),
  ] });
  check("both names are refused as names the game does not write", (told.match(/такое имя игра не пишет/g) || []).length === 2, told);
  const stored = { ...(await storedFolder(page, GAMES)), ...(await storedFolder(page, DRIVE_A)) };
  check("storage holds no key of theirs", Object.keys(stored).every((k) => !k.includes("\u0000") && !k.includes("keep")),
    JSON.stringify(Object.keys(stored)));
  check("the help shipped in the page is as it was", JSON.stringify(await shipped()) === JSON.stringify(help));
  check("no stray file in the saved games", (await page.evaluate((dir) => Module.razMemory.list(dir), GAMES)).length === 0);

  console.log("-- the saved games' storage failing: the records it took are put back, and the note says nothing changed");
  await page.evaluate((games) => { window.__refuse = (key) => key.startsWith(games); }, GAMES);
  told = await upload({ game: "razgadka", files: [entry("drive-a", "records.txt", r2), entry("games", "new.txt", game)] });
  check("the note says nothing changed", /не сохранил файлы: ничего не изменилось/.test(told), told);
  let a = await storedFolder(page, DRIVE_A);
  check("records.txt in storage is the one before", Buffer.from(a[`${DRIVE_A}/records.txt`] || []).equals(r1));
  check("no new.txt in storage", !(`${GAMES}/new.txt` in (await storedFolder(page, GAMES))));
  await page.evaluate(() => { window.__refuse = null; });
  await keys("2", "2", "2", "Enter");
  await reader("screens.py", "records", CANVAS, FONT, "anna:900");
  await keys("Space", "8", "8", "8");

  console.log("-- and the records' putting back failing too: the note names what was replaced and what was not taken");
  await page.evaluate((games, driveA) => {
    let seen = 0;
    window.__refuse = (key) => key.startsWith(games) || (key.startsWith(driveA) && seen++ > 0);
  }, GAMES, DRIVE_A);
  told = await upload({ game: "razgadka", files: [entry("drive-a", "records.txt", r2), entry("games", "new.txt", game)] });
  check("the note says records.txt was replaced and new.txt not taken", /Заменены: records\.txt\. Не загружены: new\.txt\./.test(told), told);
  await page.evaluate(() => { window.__refuse = null; });

  console.log("-- 10,000 entries refused: the note names the first few and counts the rest, and fits the window");
  const many = Array.from({ length: 10000 }, (_, i) => entry("games", `bad name ${i}.txt`, "1"));
  told = await upload({ game: "razgadka", files: many });
  const box = await page.evaluate(() => { const r = document.getElementById("note").getBoundingClientRect(); return [r.top, r.bottom, innerHeight]; });
  check("a note of at most ten lines, the rest counted", told.split("\n").length <= 10 && /ещё 9992/.test(told), `${told.split("\n").length} lines: ${told.slice(-80)}`);
  check("the note lies within the window", box[0] >= 0 && box[1] <= box[2], JSON.stringify(box));
  await page.close();
}

async function earlierHelp(browser, url, CANVAS) {
  console.log("-- the desktop's help an earlier page copied into storage: the browser's own takes its place; the player's own stays");
  await fresh(browser, url);
  const assets = path.join(__dirname, "..", "..", "assets");
  const own = Buffer.from("Своя справка.\r\n");
  await plant(page, DRIVE_A, {
    [`${DRIVE_A}/help.txt`]: { mode: 0o100644, bytes: fs.readFileSync(path.join(assets, "help.txt")) },
    [`${DRIVE_A}/help-en.txt`]: { mode: 0o100644, bytes: own },
  });
  await page.reload();
  await started();
  await keys("2", "2", "2", "2", "Enter");
  await reader("helpscreen.py", CANVAS, FONT, path.join(assets, "help-web.txt"));
  await keys("Space");
  const a = await until("the browser's help reaches storage", async () => {
    const got = await storedFolder(page, DRIVE_A);
    return Buffer.from(got[`${DRIVE_A}/help.txt`] || []).equals(fs.readFileSync(path.join(assets, "help-web.txt"))) && got;
  });
  check("storage's help.txt is the browser's now, its help-en.txt the player's still",
    !!a && Buffer.from(a[`${DRIVE_A}/help-en.txt`] || []).equals(own));
  await page.close();
}

async function cancelledPicker(browser, url, CANVAS) {
  console.log("-- the file dialog of Загрузить cancelled: the keys are the game's again");
  await fresh(browser, url);
  await until("the corner control shows", () => page.evaluate(() => !document.getElementById("corner").hidden));
  await page.click("#menu-button");
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click("#upload")]);
  await chooser.cancel();
  await sleep(300);
  await keys("2");
  await reader("mainscreen.py", CANVAS, "1", "5");
  await page.close();
}

async function secondTab(browser, url) {
  console.log("-- a second tab waiting for the first: its menu says the other tab holds the game");
  await fresh(browser, url);
  const first = page;
  page = await browser.newPage();
  await page.goto(url);
  await until("the second tab says the game is open in another", async () => /другой вкладке/.test(await hint()));
  await until("its corner control shows", () => page.evaluate(() => !document.getElementById("corner").hidden));
  for (const what of ["download", "upload"]) {
    await page.click("#menu-button");
    await page.click(`#${what}`);
    const told = await until(`${what}: the page says why not`, note);
    check(`${what} in the second tab: the other tab holds the game`, /сохранения там/.test(told || ""), told);
    await page.keyboard.press("Escape");
  }
  await page.close();
  await first.close();
}

async function phoneUpright(browser, url, CANVAS) {
  console.log("-- a phone held upright is told to turn it, and taps on the message reach no game; on its side the game shows");
  page = await browser.newPage();
  const phone = { isMobile: true, hasTouch: true, deviceScaleFactor: 3 };
  await page.setViewport({ width: 390, height: 844, ...phone });
  await page.goto(url);
  await started();
  const turn = () => page.evaluate(() => {
    const t = document.getElementById("turn");
    return t && getComputedStyle(t).display !== "none" ? t.textContent : "";
  });
  check("upright: the page says to turn the phone", /Поверните/.test(await turn()), await turn());
  // Where a page pixel lies under the message: "Выход", "Новая игра".
  const place = async (x, y) => page.evaluate((x, y) => {
    const r = document.querySelector("canvas").getBoundingClientRect();
    return [r.x + (x * r.width) / 640, r.y + (y * r.height) / 350];
  }, x, y);
  for (const [x, y] of [[420, 185], [420, 185], [420, 35], [100, 100]]) {
    await page.touchscreen.tap(...(await place(x, y)));
    await sleep(150);
  }
  await page.mouse.click(...(await place(420, 185)));
  await sleep(300);
  await page.setViewport({ width: 844, height: 390, ...phone });
  await sleep(200);
  check("on its side: nothing over the game", (await turn()) === "", await turn());
  console.log("-- the taps and the click on the message left the main menu as it was");
  await reader("mainscreen.py", CANVAS, "0", "5");
  await page.close();

  console.log("-- a tablet held upright, its picture 768 wide: no word of turning it");
  page = await browser.newPage();
  await page.setViewport({ width: 768, height: 1024, ...phone, deviceScaleFactor: 2 });
  await page.goto(url);
  await started();
  check("a tablet upright is not told to turn", (await turn()) === "", await turn());
  await page.close();
}

async function main() {
  const site = await serve(SITE);
  const grabber = await screens(() => page);
  try {
    const all = [storageFailsAtStart, entriesNotRead, quitOnTheBoard, suspendedSound, throttledSound, giantEntry, uploads,
      earlierHelp, cancelledPicker, secondTab, fromAFile, phoneUpright];
    // In square pixels, where the readers find the page's pixels on the canvas.
    await eachInABrowser(all, (test, browser) => test(browser, `${site.url}?square-pixels`, grabber.CANVAS));
  } finally {
    grabber.close();
    site.close();
  }
}

main()
  .catch((e) => check("the fault tests ran to their end", false, e.stack || String(e)))
  .finally(() => process.exit(summary()));
