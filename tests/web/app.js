// The page as an app, each part in browser profiles of its own: the
// manifest and Chromium's installability check; a game saved, then played
// again with the network gone; an update from one version to the next, and
// a server caught halfway through one; the saves taken out (Download) and
// brought back into another profile (Upload), byte for byte, and uploads the
// game would refuse; the zip unpacked and served.
//   node app.js BUILD_WEB_DIR FONT
// CMAKE_COMMAND and RAZGADKA_SOURCE (set by ctest) make the next version.
"use strict";

const { spawnSync } = require("child_process");
const crypto = require("crypto");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { serve, launch, screens } = require("./page.js");
const { harness, sleep, savedGame, recordsTable, plant, storedFolder, GAMES, DRIVE_A, PY } = require("./harness.js");

const BUILD = path.resolve(process.argv[2]);
const FONT = path.resolve(process.argv[3]);
const SITE = path.join(BUILD, "site");
const SOURCE = process.env.RAZGADKA_SOURCE || path.join(__dirname, "..", "..");
const CMAKE = process.env.CMAKE_COMMAND || "cmake";
const WORK = fs.mkdtempSync(path.join(os.tmpdir(), "razgadka-app-"));
const { check, until, reader, summary } = harness();

let page = null;  // the page the readers look at
const errors = [];
const times = {};  // navigation to the first frame, for the report

// In square pixels, where the readers find the page's pixels on the canvas.
async function open(browser, url) {
  page = await browser.newPage();
  await page.setViewport({ width: 1400, height: 800 });
  page.on("pageerror", (e) => errors.push(String(e.message || e)));
  await page.goto(`${url}?square-pixels`);
  return started();
}

// What the page says, or undefined while it is (re)loading itself.
const ask = (fn, ...args) => page.evaluate(fn, ...args).catch(() => undefined);

// The first frame is up and the files are read in: when the first frame came.
async function started(what = "the page") {
  const at = await until(`${what}: the first frame is drawn`, () => ask(() => window.Module && Module.firstFrameAt));
  await until(`${what}: the files are read in`, () => ask(() => Module.razFiles && Module.razFiles.ready));
  return at;
}

const keys = async (...ks) => {
  for (const k of ks) await page.keyboard.press(k);
};
const version = () => page.evaluate(() => BUILD.version);
const controlled = () => until("the page's offline copy takes it", () =>
  page.evaluate(() => !!navigator.serviceWorker.controller), 15000);
const sha = (b) => crypto.createHash("sha256").update(b).digest("hex");

// Every cache of the page's: { name: { url: sha256 of the body } }.
function cached() {
  return page.evaluate(async () => {
    const out = {};
    for (const name of await caches.keys()) {
      const cache = await caches.open(name), files = {};
      for (const req of await cache.keys()) {
        const body = new Uint8Array(await (await cache.match(req)).arrayBuffer());
        const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", body));
        files[new URL(req.url).pathname.split("/").pop()] = Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("");
      }
      out[name] = files;
    }
    return out;
  });
}

function pngSize(file) {
  const b = fs.readFileSync(file);
  return b.toString("latin1", 1, 4) === "PNG" ? `${b.readUInt32BE(16)}x${b.readUInt32BE(20)}` : "";
}

// ---- the manifest, and whether Chromium would install the page ----
async function installable(browser, url) {
  console.log("-- the manifest: its fields, its icons' sizes, its start_url; Chromium's installability check");
  times.cold = await open(browser, url);
  await controlled();
  const m = await page.evaluate(async () => {
    const link = document.querySelector("link[rel=manifest]");
    const r = await fetch(link.href);
    return { href: r.url, type: r.headers.get("content-type"), json: await r.json() };
  });
  const j = m.json;
  check("the manifest is served as application/manifest+json", /manifest\+json/.test(m.type), m.type);
  check("name and short name", j.name === "razgadka" && j.short_name === "razgadka", `${j.name} ${j.short_name}`);
  check("display standalone, full screen where the platform allows",
    j.display === "standalone" && (j.display_override || [])[0] === "fullscreen", JSON.stringify([j.display, j.display_override]));
  check("landscape, on black", j.orientation === "landscape" && j.background_color === "#000000",
    `${j.orientation} ${j.background_color}`);
  for (const size of ["192x192", "512x512"]) {
    const icon = (j.icons || []).find((i) => i.sizes === size);
    const file = icon && path.join(SITE, icon.src);
    check(`an icon of ${size}, a PNG of that size`, !!icon && icon.type === "image/png" && fs.existsSync(file) && pngSize(file) === size,
      icon ? `${icon.src}: ${file && fs.existsSync(file) ? pngSize(file) : "missing"}` : "none");
  }
  const mask = (j.icons || []).find((i) => i.purpose === "maskable");
  const maskFile = mask && path.join(SITE, mask.src);
  check("a maskable icon of 512x512, a PNG of that size", !!mask && mask.sizes === "512x512" && fs.existsSync(maskFile) &&
    pngSize(maskFile) === "512x512", JSON.stringify(mask));
  check("a description in both languages", /[а-я]{4}/.test(j.description || "") && /\b(guess|find)/i.test(j.description || "") && !j.lang,
    `${j.description} (lang ${j.lang})`);
  const start = new URL(j.start_url, m.href).href;
  const startPage = await page.evaluate(async (u) => { const r = await fetch(u); return r.ok ? r.text() : ""; }, start);
  check("start_url resolves to the page", start.startsWith(url) && /<canvas/.test(startPage), start);
  const cdp = await page.createCDPSession();
  const parsed = await cdp.send("Page.getAppManifest");
  check("Chromium reads the manifest without errors", (parsed.errors || []).length === 0, JSON.stringify(parsed.errors));
  const inst = await cdp.send("Page.getInstallabilityErrors");
  console.log(`NOTE: Chromium's installability check: ${JSON.stringify(inst.installabilityErrors)}`);
  check("Chromium finds the page installable", inst.installabilityErrors.length === 0, JSON.stringify(inst.installabilityErrors));
  await page.reload();
  times.warm = await started("reloaded with its copy");
  check("reloaded, the page comes from its copy", await page.evaluate(() => !!navigator.serviceWorker.controller));
  await page.close();
}

// ---- the storage asked to stay; where the browser refuses, nothing changes ----
async function persistence(browser, site) {
  console.log("-- the page asks the browser to keep its storage; refused, it plays and saves as ever");
  page = await browser.newPage();
  await page.setViewport({ width: 1400, height: 800 });
  await page.evaluateOnNewDocument(() => {
    window.__persist = 0;
    navigator.storage.persist = () => {
      ++window.__persist;
      return Promise.resolve(false);
    };
  });
  await page.goto(site.url);
  await started();
  check("the page asks once", (await page.evaluate(() => window.__persist)) === 1);
  await keys("Enter", "1", "5", "Escape", "Enter", "Enter", ..."kept".split(""), "Enter");
  check("refused, a game is saved all the same",
    await until("the saved game reaches storage", async () => (await storedFolder(page, GAMES))[`${GAMES}/kept.txt`]));
  await page.close();
}

// ---- a game saved, then played again with the network gone ----
async function offline(browser, site) {
  console.log("-- a row played and saved; the network gone; reloaded, the game starts and the saved game loads");
  await open(browser, site.url);
  await controlled();
  await keys("Enter", "1", "1", "2", "3", "4", "Enter");
  const row = await reader("board.py", grab.CANVAS, FONT, "--row", "0:1234", "--row", "1:", "--hint", "Введите комбинацию",
    "--won-hint", "Вы выиграли!!!");
  if (row === 3) {
    console.log("NOTE: the secret was 1 2 3 4 (one game in 4096): the offline part is not played");
    return page.close();
  }
  await keys("Escape", "Enter", "Enter", ..."away".split(""), "Enter");
  const saved = await until("the saved game reaches storage", async () => (await storedFolder(page, GAMES))[`${GAMES}/away.txt`]);
  await keys("8", "8", "Enter", "8", "8", "Enter");
  const file = path.join(WORK, "away.txt");
  fs.writeFileSync(file, Buffer.from(saved || []));
  site.state.offline = true;
  await page.setOfflineMode(true);
  await page.reload();
  times.offline = await started("offline");
  check("offline: the page is the game's", await page.evaluate(() => !!document.querySelector("canvas")));
  await keys("2", "Enter", ..."away".split(""), "Enter");
  await reader("board.py", grab.CANVAS, FONT, "--saved", file, "--hint", "Введите комбинацию", "--menu-black");
  await page.setOfflineMode(false);
  site.state.offline = false;
  await page.close();
}

// ---- a next version, whole and halfway ----
// The next version of the site: the script and the program changed (a
// comment, a custom section the program ignores), the site made anew.
function nextVersion(name, { oldProgram } = {}) {
  const program = path.join(WORK, `${name}-program`), icons = path.join(WORK, `${name}-icons`), out = path.join(WORK, name);
  fs.mkdirSync(program, { recursive: true });
  fs.writeFileSync(path.join(program, "razgadka.js"), Buffer.concat([fs.readFileSync(path.join(SITE, "razgadka.js")), Buffer.from("\n// the next version\n")]));
  const section = Buffer.from([0, 9, 8, ...Buffer.from("razgadka")]);
  fs.writeFileSync(path.join(program, "razgadka.wasm"), Buffer.concat([fs.readFileSync(path.join(SITE, "razgadka.wasm")), section]));
  // The icons the built site has, from the native build's folders as ever.
  const sizes = fs.readdirSync(SITE).map((f) => /^icon-(\d+)\.png$/.exec(f)).filter(Boolean).map((m) => m[1]);
  for (const size of sizes) {
    fs.mkdirSync(path.join(icons, `${size}x${size}`), { recursive: true });
    fs.copyFileSync(path.join(SITE, `icon-${size}.png`), path.join(icons, `${size}x${size}`, "razgadka.png"));
  }
  const r = spawnSync(CMAKE, [`-DSOURCE=${path.join(SOURCE, "platform", "web")}`, `-DPROGRAM=${program}`, `-DICONS=${icons}`,
    `-DICON_SIZES=${sizes.join(";")}`, `-DMASKABLE=${path.join(SITE, "icon-maskable.png")}`, `-DSITE=${out}`, `-DZIP=${out}.zip`, "-DVERSION=0.0.1", "-P", path.join(SOURCE, "cmake", "site.cmake")], { encoding: "utf8" });
  if (r.status !== 0) throw new Error(`site.cmake: ${r.stderr}`);
  // A server halfway through the update: all of the new site but the old program.
  if (oldProgram) fs.copyFileSync(path.join(SITE, "razgadka.wasm"), path.join(out, "razgadka.wasm"));
  return out;
}

function siteVersion(dir) {
  return /version: "([^"]+)"/.exec(fs.readFileSync(path.join(dir, "index.html"), "utf8"))[1];
}

async function update(browser, site) {
  const B = nextVersion("B"), half = nextVersion("half", { oldProgram: true });
  const a = siteVersion(SITE), b = siteVersion(B);
  console.log(`-- version ${a}, then a server halfway to ${b} (the new script, the old program), then all of ${b}`);
  site.state.dir = SITE;
  await open(browser, site.url);
  await controlled();
  check(`version ${a} runs`, (await version()) === a, await version());
  site.state.dir = half;
  for (let i = 0; i < 2; ++i) {
    await page.reload();
    await started(`halfway, reload ${i + 1}`);
    await sleep(1000);  // the offline copy tries the new version meanwhile
  }
  check("halfway: the old version still runs", (await version()) === a, await version());
  let kept = await cached();
  check("halfway: only the old version is kept", Object.keys(kept).length === 1 && Object.keys(kept)[0].endsWith(a),
    Object.keys(kept).join(" | "));
  site.state.dir = B;
  await page.reload();
  await started("the new version served");
  check(`the next version fetched, ${a} still runs`, (await version()) === a, await version());
  await until("the new version is fetched whole, and has taken over", () => ask(async (b) => {
    const names = await caches.keys(), reg = await navigator.serviceWorker.getRegistration();
    return names.length === 1 && names[0].endsWith(b) && reg.active && reg.active.state === "activated";
  }, b));
  await page.reload();
  await started(b);
  check(`after two reloads version ${b} runs`, (await version()) === b, await version());
  kept = await cached();
  const files = kept[Object.keys(kept).find((n) => n.endsWith(b))] || {};
  check(`nothing of ${a} is left in the cache`, Object.keys(kept).length === 1 && Object.keys(kept)[0].endsWith(b),
    Object.keys(kept).join(" | "));
  // All that the worker lists (not itself, nor the icons only an installing
  // browser asks for).
  const names = JSON.parse(/FILES = (\[[^]*?\]);/.exec(fs.readFileSync(path.join(B, "sw.js"), "utf8"))[1]).map((f) => f.url);
  check(`the cache holds ${b}'s files, byte for byte`,
    names.every((f) => files[f] === sha(fs.readFileSync(path.join(B, f)))), JSON.stringify(files));
  await page.close();
  site.state.dir = SITE;

  console.log("-- a first visit to a server halfway through an update: the page says so and never starts");
  const fresh = await launch();
  page = await fresh.newPage();
  site.state.dir = half;
  await page.goto(site.url);
  const said = await until("the page says the server is halfway through an update", () =>
    page.evaluate(() => { const h = document.getElementById("hint"); return !h.hidden && /разных версий/.test(h.textContent); }));
  if (said) check("the page says the server is halfway through an update", true);
  await sleep(1000);
  check("the mixture never starts", await page.evaluate(() => window.Module.firstFrameAt === undefined));
  await fresh.close();
  site.state.dir = SITE;
}

// ---- the saves taken out and brought back ----
async function download(downloads) {
  const cdp = await page.createCDPSession();
  for (const domain of ["Browser", "Page"])
    await cdp.send(`${domain}.setDownloadBehavior`, { behavior: "allow", downloadPath: downloads }).catch(() => {});
  // By the keyboard: the corner control takes the focus as any button does,
  // Enter opens its menu on its first entry, Enter again chooses it.
  await page.focus("#menu-button");
  await page.keyboard.press("Enter");
  check("the menu opens on Export", await page.evaluate(() => document.activeElement.id === "download"));
  await page.keyboard.press("Enter");
  const name = await until("the download lands", () => {
    const done = fs.readdirSync(downloads).filter((f) => f.endsWith(".json"));
    return done[0];
  });
  const focus = await page.evaluate(() => document.activeElement === document.querySelector("canvas"));
  check("after the download the keys are the game's again", focus);
  return name && path.join(downloads, name);
}

// An upload as the player makes it; where the page asks first (in itself:
// a browser's dialog may be refused), `answer` is clicked. Whatever comes,
// no dialog of the browser's.
async function upload(file, answer) {
  const asked = [], dialogs = [];
  const onDialog = (d) => {
    dialogs.push(d.message());
    return d.dismiss();
  };
  page.on("dialog", onDialog);
  await page.evaluate(() => {
    document.getElementById("note").hidden = true;
    document.getElementById("upload-file").value = "";
  });
  await (await page.$("#upload-file")).uploadFile(file);
  const note = await until("the page says what the upload did", async () => {
    const [question, told] = await page.evaluate(() => {
      const a = document.getElementById("ask"), n = document.getElementById("note");
      return [!a.hidden && document.getElementById("ask-text").textContent, !n.hidden && n.textContent];
    });
    if (question) {
      asked.push(question);
      await page.click(answer ? "#ask-yes" : "#ask-no");
    }
    return told;
  });
  page.off("dialog", onDialog);
  check("no dialog of the browser's", dialogs.length === 0, dialogs.join(" | "));
  return { note: note || "", asked };
}

async function exchange(browser, site) {
  console.log("-- records, the player's own help and two saved games: downloaded, uploaded into a fresh browser");
  await open(browser, site.url);
  const records = recordsTable([["anna", 900], ["boris", 560]]);
  const alpha = savedGame([1, 2, 3, 4], [[1, 1, 2, 2], [5, 6, 7, 8]]), beta = savedGame([4, 4, 5, 5, 6], [[1, 2, 3, 4, 5]]);
  const help = Buffer.from("Своя справка.\r\n");
  await plant(page, DRIVE_A, { [`${DRIVE_A}/records.txt`]: { mode: 0o100644, bytes: records }, [`${DRIVE_A}/help.txt`]: { mode: 0o100644, bytes: help } });
  await plant(page, GAMES, { [`${GAMES}/alpha.txt`]: { mode: 0o100644, bytes: alpha }, [`${GAMES}/beta.txt`]: { mode: 0o100644, bytes: beta } });
  await page.reload();
  await started("with the files planted");
  const downloads = path.join(WORK, "downloads");
  fs.mkdirSync(downloads);
  const file = await download(downloads);
  const day = new Date(), pad = (n) => String(n).padStart(2, "0");
  check("the download is named for the day", file && path.basename(file) === `razgadka-${day.getFullYear()}-${pad(day.getMonth() + 1)}-${pad(day.getDate())}.json`, file);
  const exported = file ? JSON.parse(fs.readFileSync(file, "utf8")) : { files: [] };
  check("it holds the records, the help and both saved games",
    exported.files.map((f) => `${f.folder}/${f.name}`).sort().join(" ") === "drive-a/help.txt drive-a/records.txt games/alpha.txt games/beta.txt",
    exported.files.map((f) => f.name).join(" "));
  const before = { a: await storedFolder(page, DRIVE_A), g: await storedFolder(page, GAMES) };
  await page.close();

  const other = await launch();
  try {
    await open(other, site.url);
    const shippedHelp = await storedFolder(page, DRIVE_A);
    const r = await upload(file, true);
    check("the upload is taken whole", /Загружено файлов: 4/.test(r.note), r.note);
    check("no question asked at the main menu", r.asked.length === 0, r.asked.join(" | "));
    const after = { a: await storedFolder(page, DRIVE_A), g: await storedFolder(page, GAMES) };
    const same = (k, x, y) => JSON.stringify(x[k]) === JSON.stringify(y[k]);
    check("in the new browser's storage: the records, the help and the saved games, byte for byte",
      same(`${DRIVE_A}/records.txt`, after.a, before.a) && same(`${DRIVE_A}/help.txt`, after.a, before.a) &&
      same(`${GAMES}/alpha.txt`, after.g, before.g) && same(`${GAMES}/beta.txt`, after.g, before.g),
      `${Object.keys(after.a).join(" ")} ${Object.keys(after.g).join(" ")}`);
    check("the shipped help had been there, and the player's replaced it", !!shippedHelp[`${DRIVE_A}/help.txt`]);
    console.log("-- on the screen: the records, and a saved game loaded");
    await keys("2", "2", "2", "Enter");
    await reader("screens.py", "records", grab.CANVAS, FONT, "anna:900", "boris:560");
    await keys("Space", "8", "8", "Enter", ..."alpha".split(""), "Enter");
    const alphaFile = path.join(WORK, "alpha.txt");
    fs.writeFileSync(alphaFile, alpha);
    await reader("board.py", grab.CANVAS, FONT, "--saved", alphaFile, "--hint", "Введите комбинацию", "--menu-black");

    console.log("-- an upload brought during a game: asked first; refused, nothing changes; taken, the game stays");
    const gamma = path.join(WORK, "gamma.json");
    fs.writeFileSync(gamma, JSON.stringify({ game: "razgadka", files: [{ folder: "games", name: "alpha.txt", data: beta.toString("base64") }] }));
    const kept = await storedFolder(page, GAMES);
    let u = await upload(gamma, false);
    check("asked first during a game", u.asked.length === 1, u.asked.join(" | "));
    check("declined: the files stay", /отменена/.test(u.note) && JSON.stringify(await storedFolder(page, GAMES)) === JSON.stringify(kept), u.note);
    u = await upload(gamma, true);
    const now = await storedFolder(page, GAMES);
    check("accepted: the file is replaced", /Загружено файлов: 1/.test(u.note) && Buffer.from(now[`${GAMES}/alpha.txt`]).equals(beta), u.note);
    await page.evaluate(() => document.querySelector("canvas").focus());
    await reader("board.py", grab.CANVAS, FONT, "--saved", alphaFile, "--hint", "Введите комбинацию", "--menu-black");

    console.log("-- an upload of a damaged saved game, a 5-KB file, a records table of 169 bytes and a name the game never writes");
    await keys("Escape", "2", "Enter");  // given up: back to the main menu after the secret
    await sleep(2500);
    await keys("Space");
    const bad = path.join(WORK, "bad.json");
    const damaged = Buffer.from(alpha.toString().replace(/^\d+\n/, "7\n"));  // no such marker
    fs.writeFileSync(bad, JSON.stringify({ game: "razgadka", files: [
      { folder: "games", name: "alpha.txt", data: beta.toString("base64") },
      { folder: "games", name: "broken.txt", data: damaged.toString("base64") },
      { folder: "games", name: "large.txt", data: Buffer.alloc(5120, 0x31).toString("base64") },
      { folder: "drive-a", name: "records.txt", data: records.subarray(0, 169).toString("base64") },
      { folder: "games", name: "toolongname.txt", data: alpha.toString("base64") },
    ] }));
    const untouched = { a: await storedFolder(page, DRIVE_A), g: await storedFolder(page, GAMES) };
    u = await upload(bad, true);
    for (const [name, why] of [["broken.txt", "повреждена"], ["large.txt", "больше 4 КБ"], ["records.txt", "170 байт"], ["toolongname.txt", "имя"]])
      check(`${name} is refused and named: ${why}`, new RegExp(`${name.replace(".", "\\.")}: [^\\n]*${why}`).test(u.note), u.note);
    check("alpha.txt, which was fit, is not named", !/alpha\.txt/.test(u.note), u.note);
    check("the files already there are untouched",
      JSON.stringify({ a: await storedFolder(page, DRIVE_A), g: await storedFolder(page, GAMES) }) === JSON.stringify(untouched));
  } finally {
    await other.close();
  }
}

// ---- the saves of an earlier page ----
// export-0.1.0.json was exported by the page as it was before its script was
// minified: the records of vera and oleg, and kept.txt, a game two rows in.
async function earlierExport(browser, site) {
  console.log("-- an export made by an earlier page: imported whole; its records and its saved game are the game's");
  await open(browser, site.url);
  const file = path.join(__dirname, "export-0.1.0.json");
  const r = await upload(file, true);
  check("the earlier export is taken whole", /Загружено файлов: 2/.test(r.note), r.note);
  await keys("2", "2", "2", "Enter");
  await reader("screens.py", "records", grab.CANVAS, FONT, "vera:720", "oleg:300");
  const kept = JSON.parse(fs.readFileSync(file, "utf8")).files.find((f) => f.name === "kept.txt");
  const keptFile = path.join(WORK, "kept.txt");
  fs.writeFileSync(keptFile, Buffer.from(kept.data, "base64"));
  await keys("Space", "8", "8", "Enter", ..."kept".split(""), "Enter");
  await reader("board.py", grab.CANVAS, FONT, "--saved", keptFile, "--hint", "Введите комбинацию", "--menu-black");
  await page.close();
}

// ---- the zip ----
async function zip(browser) {
  console.log("-- the zip: index.html at its root; unpacked and served, the page plays");
  const zipFile = fs.readdirSync(BUILD).find((f) => /^razgadka-.*-web\.zip$/.test(f));
  if (!check("make web made razgadka-<version>-web.zip", !!zipFile)) return;
  const out = path.join(WORK, "unzipped");
  const r = spawnSync(PY, ["-c", "import json, sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\nprint(json.dumps(z.namelist()))\nz.extractall(sys.argv[2])",
    path.join(BUILD, zipFile), out], { encoding: "utf8" });
  const names = r.status === 0 ? JSON.parse(r.stdout) : [];
  check("index.html at the zip's root", names.includes("index.html"), names.join(" "));
  check("at most 1000 files, every path under 240 characters", names.length > 0 && names.length <= 1000 && names.every((n) => n.length < 240));
  check("only what a web server needs", names.every((n) => !/CMake|\.cmake|Makefile/.test(n)), names.join(" "));
  const unzipped = await serve(out);
  try {
    await open(browser, unzipped.url);
    await keys("Enter", "1", "3");
    await reader("board.py", grab.CANVAS, FONT, "--row", "0:3");
    await page.close();
  } finally {
    unzipped.close();
  }
}

let grab;
async function main() {
  const site = await serve(SITE);
  grab = await screens(() => page);
  try {
    for (const part of [(b) => installable(b, site.url), (b) => persistence(b, site), (b) => offline(b, site), (b) => update(b, site), (b) => exchange(b, site),
      (b) => earlierExport(b, site), zip]) {
      const browser = await launch();
      try {
        await part(browser);
      } finally {
        await browser.close();
      }
    }
    check("no errors on the pages", errors.length === 0, errors.join(" | "));
    console.log(`NOTE: navigation to the first frame: cold ${times.cold && times.cold.toFixed(1)} ms, ` +
      `with the copy ${times.warm && times.warm.toFixed(1)} ms, offline ${times.offline && times.offline.toFixed(1)} ms`);
  } finally {
    grab.close();
    site.close();
  }
}

main()
  .catch((e) => check("the app tests ran to their end", false, e.stack || String(e)))
  .finally(() => {
    fs.rmSync(WORK, { recursive: true, force: true });
    process.exit(summary());
  });
