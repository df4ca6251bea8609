// The game's page in headless Chromium, played as a player would: the 4:3
// picture by default; then, in square pixels (?square-pixels), the main
// screen's pixels and its scaling, the keys the page keeps from the browser,
// the first tone recorded from the audio graph, a row played and scored, a
// game saved, the page reloaded and the game loaded back, a record won and
// still there after a reload, the ending line, then a game with the mouse
// and the finger (pointer.js), and no page errors. The
// screens are read by the desktop test's own readers (tests/e2e/*.py),
// which fetch the canvas from here as a PPM.
//   node run.js BUILD_WEB_DIR
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");
const { serve, launch, screens, storedFile } = require("./page.js");
const { pointerGame } = require("./pointer.js");
const { harness, sleep, GAMES, DRIVE_A } = require("./harness.js");

const BUILD = path.resolve(process.argv[2] || "build-web");
const FONT = path.join(BUILD, "generated", "font_cp866.inc");
const WORK = fs.mkdtempSync(path.join(os.tmpdir(), "razgadka-web-"));
const { check, until, reader, summary } = harness();

// Before the page's own scripts: the audio graph's output recorded through
// a tap at 44100 Hz, every scheduled change logged, page errors kept.
function instrument() {
  window.__errors = [];
  window.addEventListener("error", (e) => window.__errors.push(String(e.message)));
  // [hz, start] and [0, stop] of the oscillators, with the audio clock when
  // each was asked for: a change asked for late would play late.
  window.__changes = [];
  const start = OscillatorNode.prototype.start, stop = OscillatorNode.prototype.stop;
  OscillatorNode.prototype.start = function (at) {
    window.__changes.push([this.frequency.value, at, this.context.currentTime]);
    return start.call(this, at);
  };
  OscillatorNode.prototype.stop = function (at) {
    window.__changes.push([0, at, this.context.currentTime]);
    return stop.call(this, at);
  };
  window.__samples = [];
  const Real = window.AudioContext;
  window.AudioContext = function () {
    const ctx = new Real({ sampleRate: 44100 });
    const tap = ctx.createScriptProcessor(4096, 1, 1);
    tap.onaudioprocess = (e) => window.__samples.push(Array.from(e.inputBuffer.getChannelData(0)));
    tap.connect(ctx.destination);
    Object.defineProperty(ctx, "destination", { value: tap });
    window.__audio = ctx;
    return ctx;
  };
}

async function main() {
  const site = await serve(path.join(BUILD, "site"));
  const browser = await launch();
  const page = await browser.newPage();
  await page.setViewport({ width: 1400, height: 800 });
  const consoleErrors = [];
  page.on("console", (m) => m.type() === "error" && consoleErrors.push(m.text()));
  page.on("pageerror", (e) => consoleErrors.push(String(e.message || e)));
  await page.evaluateOnNewDocument(instrument);

  // The canvas and the window, served to the Python readers.
  const grabber = await screens(() => page);
  const { CANVAS, SCREEN } = grabber;

  const cdp = await page.createCDPSession();
  const key = (k) => page.keyboard.press(k);
  const keys = async (...ks) => {
    for (const k of ks) await key(k);
  };
  const type = (word) => keys(...word.split(""));
  // A letter of the Russian layout: the key's place, and the text it types.
  const russian = async (text, code) => {
    const ev = { key: text, code, text, unmodifiedText: text, windowsVirtualKeyCode: code.charCodeAt(3) };
    await cdp.send("Input.dispatchKeyEvent", { type: "keyDown", ...ev });
    await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", ...ev });
  };
  const combo = async (mod, k) => {
    await page.keyboard.down(mod);
    await key(k);
    await page.keyboard.up(mod);
  };
  const hint = () => page.evaluate(() => { const h = document.getElementById("hint"); return h.hidden ? "" : h.textContent; });
  // Every screen read pixel for pixel is shown in square pixels.
  const SQUARE = `${site.url}?square-pixels`;
  const start = async (what) => {
    const ok = await until(`${what}: the first frame is drawn`, () =>
      page.evaluate(() => window.Module && Module.firstFrameAt !== undefined));
    if (ok) check(`${what}: the first frame is drawn`, true);
  };

  // ---- the 4:3 picture, the default ----
  console.log("-- by default: the largest 4:3 area of a 1400x800 window, the canvas holding whole blocks");
  await page.goto(site.url);
  await start("the 4:3 page");
  const shape = await page.evaluate(() => {
    const c = document.querySelector("canvas"), r = c.getBoundingClientRect();
    // Each page pixel a uniform block of the canvas's whole scales.
    const sx = c.width / 640, sy = c.height / 350;
    const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
    let uneven = 0;
    for (let y = 0; y < c.height; ++y)
      for (let x = 0; x < c.width; ++x) {
        const i = 4 * (y * c.width + x), j = 4 * ((y - (y % sy)) * c.width + (x - (x % sx)));
        uneven += d[i] !== d[j] || d[i + 1] !== d[j + 1] || d[i + 2] !== d[j + 2];
      }
    return { box: [r.x, r.y, r.width, r.height], canvas: [c.width, c.height], uneven };
  });
  check("the canvas shows 4:3, the largest that fits: 1064x798 from (168, 1)",
    Math.abs(shape.box[2] * 3 - shape.box[3] * 4) <= 4 && shape.box.join() === "168,1,1064,798", shape.box.join());
  check("it holds the page at scales 2 and 3, the smallest covering it: 1280x1050",
    shape.canvas.join() === "1280,1050", shape.canvas.join());
  check("each page pixel a sharp 2x3 block of the canvas", shape.uneven === 0, `${shape.uneven} pixels not`);
  // The bars black but for the menu's control in a corner.
  const bars = async () => {
    await page.evaluate(() => (document.getElementById("corner").style.display = "none"));
    await reader("aspect.py", SCREEN, "bars", "1400", "800");
    await page.evaluate(() => (document.getElementById("corner").style.display = ""));
  };
  await bars();
  await page.setViewport({ width: 300, height: 200 });
  await sleep(100);
  check("the hint asks for 320x240 when the window is smaller", /320×240/.test(await hint()), await hint());
  await page.setViewport({ width: 1400, height: 800 });
  await sleep(100);
  await bars();

  // ---- the page, in square pixels ----
  await page.goto(SQUARE);
  await start("the page");
  check("the title is 'razgadka'", (await page.title()) === "razgadka");
  const icon = await page.evaluate(() => {
    const l = document.querySelector("link[rel=icon]");
    return l ? fetch(l.href).then((r) => r.ok && r.headers.get("content-type")) : null;
  });
  check("the icon is served as a PNG", icon === "image/png", String(icon));
  check("the canvas has the keyboard focus", await page.evaluate(() => document.activeElement === document.querySelector("canvas")));
  check("no sound before the first key", await page.evaluate(() => window.__audio === undefined));
  check("no hint in a large window", (await hint()) === "");

  console.log("-- at start, 'Новая игра' selected; at scale 2, centred, in a 1400x800 window");
  await reader("mainscreen.py", CANVAS, "0", "5");
  // The window black around the page but for the menu's control in its
  // corner, which is looked at in the hosting test, and the language's link
  // in it further on.
  await page.evaluate(() => (document.getElementById("corner").style.display = "none"));
  await reader("mainscreen.py", SCREEN, "0", "5", "2", "60", "50");
  await page.evaluate(() => (document.getElementById("corner").style.display = ""));
  console.log("-- a window too small for scale 1: the whole screen, scaled down, beside the menu's control; then the hint");
  const box = () => page.evaluate(() => { const r = document.querySelector("canvas").getBoundingClientRect(); return [r.x, r.y, r.width, r.height].join(); });
  // The page lays itself out again in its own time: each is waited for.
  const becomes = async (what, probe, want) => {
    const end = Date.now() + 10000;
    let got;
    while (!want(got = await probe()) && Date.now() < end) await sleep(20);
    check(what, want(got), got);
  };
  await page.setViewport({ width: 600, height: 330 });
  // 600x328 would leave the control no margin: a strip of 28 beside it.
  await becomes("the canvas shows the whole screen, 572 wide, the control's strip to its right", box, (b) =>
    /^0,\d+(\.\d+)?,572,312\.\d+$/.test(b));
  await becomes("no hint down to 320x240", hint, (h) => h === "");
  await page.setViewport({ width: 300, height: 200 });
  await becomes("the hint line shows below 320x240", hint, (h) => /320×240/.test(h));
  await page.setViewport({ width: 1400, height: 800 });
  await becomes("the hint goes when the window is large again", hint, (h) => h === "");

  // The page takes no default action for the game's keys: a listener after
  // the game's own sees them already prevented.
  await page.evaluate(() => {
    window.__prevented = {};
    window.addEventListener("keydown", (e) => (window.__prevented[e.code] = e.defaultPrevented));
  });
  console.log("-- '2', then '8': the selection moves and comes back");
  await key("2");
  await reader("mainscreen.py", CANVAS, "1", "5");
  check("sound starts with the first key", await page.evaluate(() => window.__audio && window.__audio.state === "running"));
  await key("8");
  await reader("mainscreen.py", CANVAS, "0", "5");
  // Keys the menu ignores: the page must not scroll or go anywhere.
  await keys("ArrowDown", "ArrowUp", "PageDown", "Space", "Backspace", "Delete", "Escape", "Tab");
  await reader("mainscreen.py", CANVAS, "0", "5");
  const prevented = await page.evaluate(() => window.__prevented);
  const leaked = ["Digit2", "Digit8", "ArrowDown", "ArrowUp", "PageDown", "Space", "Backspace", "Delete", "Escape", "Tab"]
    .filter((c) => prevented[c] !== true);
  check("the browser takes no default action for the game's keys", leaked.length === 0, leaked.join(" "));
  check("the page does not scroll", await page.evaluate(() => window.scrollX === 0 && window.scrollY === 0));

  // ---- the first tone: a ball of colour 1 sounds 262 Hz for 300 ms ----
  console.log("-- a new game, the easy level, a ball of colour 1: its tone from the audio graph");
  await keys("Enter", "1");
  await reader("board.py", CANVAS, FONT, "--row", "0:", "--hint", "Введите комбинацию", "--counter", "1", "--menu-black");
  await key("1");
  const changes = await until("the tone of the ball is scheduled and played", () =>
    page.evaluate(() => {
      const c = window.__changes;
      const off = c.findIndex((x) => x[0] === 0);
      return off > 0 && window.__audio.currentTime > c[off][1] + 0.2 ? c.slice(0, off + 1) : null;
    }));
  if (changes) {
    const on = changes[0], off = changes[changes.length - 1];
    check("the tone is 262 Hz, scheduled 300 ms long on the audio clock",
      changes.length === 2 && on[0] === 262 && Math.abs(off[1] - on[1] - 0.3) < 1e-9, JSON.stringify(changes));
    const samples = await page.evaluate(() => window.__samples.flat());
    const raw = Buffer.alloc(samples.length * 2);
    samples.forEach((v, i) => raw.writeInt16LE(Math.max(-32768, Math.min(32767, Math.round(v * 32767))), i * 2));
    fs.writeFileSync(path.join(WORK, "sound.raw"), raw);
    if (process.env.KEEP_SOUND) fs.writeFileSync(process.env.KEEP_SOUND, raw);
    await reader("tones.py", path.join(WORK, "sound.raw"), "262", "13230", "2");
  }

  // ---- a row played and scored ----
  console.log("-- Del takes the ball back; Alt and Ctrl combinations and F11 put none and take none; 1 2 3 4, Enter");
  await key("Delete");
  await reader("board.py", CANVAS, FONT, "--row", "0:", "--hint", "Введите комбинацию", "--menu-black");
  await combo("Alt", "KeyQ");
  await combo("Alt", "Digit1");
  await combo("Control", "KeyQ");
  // F11 is the browser's full-screen key: as a key of the game's it would
  // take the third ball back.
  await keys("1", "2", "3", "F11", "Escape");
  await reader("board.py", CANVAS, FONT, "--row", "0:123", "--hint", "Введите комбинацию", "--menu", "0:1");
  await keys("8", "8", "Enter");
  await key("4");
  await reader("board.py", CANVAS, FONT, "--row", "0:1234", "--hint", "Нажмите Enter...");
  await key("Enter");
  const row = await reader("board.py", CANVAS, FONT, "--row", "0:1234", "--row", "1:", "--hint", "Введите комбинацию",
    "--counter", "2", "--won-hint", "Вы выиграли!!!");
  if (row === 3) {
    console.log("NOTE: the secret was 1 2 3 4 (one game in 4096): the rest is not played");
    return finish();
  }

  // ---- saved, reloaded, loaded back ----
  console.log("-- Esc, 'Игра', 'Сохранить', 'gamesave', Enter; 'Вернуться' on both levels");
  await keys("Escape", "Enter", "Enter");
  await type("gamesave");
  await key("Enter");
  const saved = await until("the saved game reaches the browser's storage", () => storedFile(page, GAMES, "gamesave.txt"));
  await keys("8", "8", "Enter", "8", "8", "Enter");
  const SAVE = path.join(WORK, "gamesave.txt");
  if (saved) {
    // emscripten's umask would give a new file no permissions at all.
    check("the saved game is stored readable, mode 644", (saved.mode & 0o777) === 0o644, (saved.mode & 0o777).toString(8));
    fs.writeFileSync(SAVE, Buffer.from(saved.bytes));
    await reader("savedgame.py", SAVE, "1234");
    await reader("board.py", CANVAS, FONT, "--saved", SAVE, "--hint", "Введите комбинацию", "--counter", "2", "--menu-black");
  }

  console.log("-- the page reloaded: 'Загрузить игру', 'gamesave', Enter");
  await page.reload();
  await start("after the reload");
  await reader("mainscreen.py", CANVAS, "0", "5");
  await keys("2", "Enter");
  await type("gamesave");
  await key("Enter");
  if (saved) await reader("board.py", CANVAS, FONT, "--saved", SAVE, "--hint", "Введите комбинацию", "--counter", "1", "--menu-black");

  // ---- a record: the secret from the saved file, the name in Russian ----
  const secret = saved ? Buffer.from(saved.bytes).toString().split(/\s+/).slice(181, 185) : ["1", "1", "1", "1"];
  console.log(`-- the secret ${secret.join(" ")}, Enter: won with 4 x 14 x 10 = 560 points; the name 'Иван'`);
  const before = await page.evaluate(() => window.__changes.length);
  await keys(...secret, "Enter");
  await reader("board.py", CANVAS, FONT, "--hint", "Вы выиграли!!!");
  // The four balls, Enter, then the win, each tone and silence exactly as
  // long on the audio clock as the game held it.
  const NOTES = [262, 294, 330, 349, 392, 440, 494, 524];
  const want = secret.map((c) => [NOTES[c - 1], 300]).concat(
    [[500, 100], [550, 100], [333, 150], [280, 150], [300, 200], [333, 150], [280, 150], [300, 200]]);
  const played = await until("the win's tones are played", () =>
    page.evaluate((from, n) => {
      const c = window.__changes.slice(from), out = [];
      for (let i = 0; i + 1 < c.length; ++i) if (c[i][0] > 0) out.push([c[i][0], c[i][1], c[i + 1][1]]);
      return out.length >= n && window.__audio.currentTime > out[n - 1][2] ? out.slice(0, n) : null;
    }, before, want.length));
  const late = await page.evaluate(() => window.__changes.filter((c) => c[1] < c[2]));
  check("every change of tone was scheduled ahead of the audio clock", late.length === 0, JSON.stringify(late));
  if (played) {
    const wrong = played.filter((t, i) => t[0] !== want[i][0] || Math.abs(t[2] - t[1] - want[i][1] / 1000) > 1e-9);
    const gaps = played.slice(7).map((t, i) => t[1] - played[6 + i][2]);
    check("Enter and the win: every tone exactly as long as the game held it",
      played.length === want.length && wrong.length === 0, JSON.stringify(played));
    check("the win: 150 ms of silence between its tones, exactly", gaps.every((g) => Math.abs(g - 0.15) < 1e-9),
      JSON.stringify(gaps));
  }
  await key("Space");  // the win
  await key("Space");  // the score
  await russian("И", "KeyB");
  await russian("в", "KeyD");
  await russian("а", "KeyF");
  await russian("н", "KeyY");
  await key("Enter");
  await reader("screens.py", "records", CANVAS, FONT, "Иван:560");
  const table = await until("the records reach the browser's storage", () => storedFile(page, DRIVE_A, "records.txt"));
  if (table) {
    const first = Buffer.from(table.bytes.slice(0, 17));
    check("records.txt: 170 bytes, 'Иван' (code page 866) with 560 first",
      table.bytes.length === 170 && first.subarray(0, 5).equals(Buffer.from([0x88, 0xa2, 0xa0, 0xad, 0])) &&
        first.readInt16LE(15) === 560, `${table.bytes.length} bytes, ${first.toString("hex")}`);
    check("records.txt is stored readable, mode 644", (table.mode & 0o777) === 0o644, (table.mode & 0o777).toString(8));
  }
  await key("Space");  // back to the main menu
  const help = await until("help.txt reaches the browser's storage", () => storedFile(page, DRIVE_A, "help.txt"));
  if (help)
    check("the browser's help.txt was copied into the drive-A folder",
      Buffer.from(help.bytes).equals(fs.readFileSync(path.join(__dirname, "..", "..", "assets", "help-web.txt"))));

  console.log("-- the page reloaded: 'Рекорды'");
  await page.reload();
  await start("after the second reload");
  await secondPage(browser, site.url, null);
  await keys("2", "2", "2");
  await reader("mainscreen.py", CANVAS, "3", "5");
  await key("Enter");
  await reader("screens.py", "records", CANVAS, FONT, "Иван:560");
  await key("Space");

  // ---- the way out ----
  console.log("-- Alt+Enter: full screen and back; then 'Выход': the ending line");
  await combo("Alt", "Enter");
  await until("Alt+Enter gives full screen", () => page.evaluate(() => document.fullscreenElement !== null));
  await combo("Alt", "Enter");
  await until("Alt+Enter again leaves it", () => page.evaluate(() => document.fullscreenElement === null));
  await keys("2", "2");
  await reader("mainscreen.py", CANVAS, "5", "5");
  await key("Enter");
  await reader("screens.py", "ending", CANVAS, FONT);
  await keys("1", "Enter", "Escape");  // nothing is there to take them
  await sleep(200);
  await reader("screens.py", "ending", CANVAS, FONT);

  // ---- the mouse and the finger ----
  await pointerGame({ page, url: site.url, CANVAS, FONT, check, until, reader, start, combo });

  // ---- the language: asked in the address, or by the browser's ----
  const MENU_EN = ["New game", "Load game", "Delete game", "High scores", "Help", "Exit"];
  const MENU_RU = ["Новая игра", "Загрузить игру", "Удалить игру", "Рекорды", "Справка", "Выход"];
  // The link as the menu shows it, opened with the corner control.
  const link = async () => {
    await page.click("#menu-button");
    return page.evaluate(() => {
      const a = document.getElementById("lang"), r = a.getBoundingClientRect();
      return { text: a.textContent, href: a.getAttribute("href"), lang: document.documentElement.lang,
        shown: !a.closest("[hidden]") && r.width > 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight };
    });
  };
  const asked = () => page.evaluate(() => { const a = document.getElementById("ask"); return a.hidden ? "" : a.textContent; });
  console.log("-- ?numbers&square-pixels&lang=en: the game in English; the menu has a link to Russian");
  await page.goto(`${site.url}?numbers&square-pixels&lang=en`);
  await start("?lang=en");
  await reader("menuwords.py", CANVAS, FONT, "0", ...MENU_EN);
  let l = await link();
  check("the page is English and its menu links to ?numbers&square-pixels&lang=ru",
    l.lang === "en" && l.text === "Русский" && l.href === "?numbers&square-pixels&lang=ru" && l.shown, JSON.stringify(l));
  console.log("-- the link at the main menu: the page again, in Russian, with no question");
  await Promise.all([page.waitForNavigation(), page.click("#lang")]);
  await start("after the link");
  await reader("menuwords.py", CANVAS, FONT, "0", ...MENU_RU);
  l = await link();
  check("the page is Russian and its menu links to ?numbers&square-pixels&lang=en",
    l.lang === "ru" && l.text === "English" && l.href === "?numbers&square-pixels&lang=en" && l.shown, JSON.stringify(l));
  console.log("-- during a game the link asks first: 'Нет' keeps the game, 'Да' opens the page in English");
  await key("Escape");
  await keys("Enter", "1", "3");
  await reader("board.py", CANVAS, FONT, "--numbers", "--row", "0:3");
  await link();
  await page.click("#lang");
  check("the page asks before it leaves the game", /Идёт игра/.test(await asked()), await asked());
  await page.click("#ask-no");
  await sleep(300);
  check("'Нет': the page stays as it is", page.url().endsWith("lang=en") === false && (await asked()) === "", page.url());
  await key("4");
  await reader("board.py", CANVAS, FONT, "--numbers", "--row", "0:34");
  await link();
  await page.click("#lang");
  await Promise.all([page.waitForNavigation(), page.click("#ask-yes")]);
  await start("after 'Да'");
  await reader("menuwords.py", CANVAS, FONT, "0", ...MENU_EN);
  console.log("-- 'Help' in English: the browser's own help, of its storage and the page's menu");
  await keys("2", "2", "2", "2", "Enter");
  await reader("helpscreen.py", CANVAS, FONT, path.join(__dirname, "..", "..", "assets", "help-web-en.txt"));
  await key("Space");
  console.log("-- a browser of German, then English, and no language kept: the game in English; 'Exit'");
  await page.evaluate(() => localStorage.clear());
  await cdp.send("Emulation.setUserAgentOverride", { userAgent: await browser.userAgent(), acceptLanguage: "de-DE,en" });
  await page.goto(SQUARE);
  await start("a German browser");
  await reader("menuwords.py", CANVAS, FONT, "0", ...MENU_EN);
  await keys("8", "Enter");
  await reader("screens.py", "ending", CANVAS, FONT, "Game over. Reload the page to play again.");
  return finish();

  async function finish() {
    const errors = consoleErrors.concat(await page.evaluate(() => window.__errors));
    check("no errors on the page or in its console", errors.length === 0, errors.join(" | "));
    await secondPage(browser, site.url, "the first page's game has ended");
    await page.close();
    await graphicsFailure(browser, site.url);
    await browser.close();
    grabber.close();
    site.close();
  }
}

// Two pages would write the same storage over each other: while the game
// plays in one, a second page waits and says why; once it has ended there,
// a second page starts.
async function secondPage(browser, url, ended) {
  console.log(`-- a second page of the game${ended ? ` once ${ended}` : " while the first plays"}`);
  const page = await browser.newPage();
  await page.goto(url);
  const hint = () => page.evaluate(() => { const h = document.getElementById("hint"); return h.hidden ? "" : h.textContent; });
  const started = () => page.evaluate(() => window.Module && Module.firstFrameAt !== undefined);
  if (ended) {
    if (await until("a second page starts", started)) check(`a second page starts once ${ended}`, (await hint()) === "", await hint());
  } else if (await until("a second page says the game is open in another tab", async () => /другой вкладке/.test(await hint()))) {
    // Its first frame is drawn at once; then it waits, and plays nothing:
    // the sphere stands still, and a key moves no selection.
    const still = await page.evaluate(() => document.querySelector("canvas").toDataURL());
    await page.keyboard.press("2");
    await sleep(500);
    const after = await page.evaluate(() => document.querySelector("canvas").toDataURL());
    check("a second page says the game is open in another tab, and waits", (await started()) && still === after, await hint());
  }
  await page.close();
}

// A browser that gives the canvas no 2D drawing: the graphics error goes to
// the console, the key asked for is the end of input, and the page's hint
// line says the game is over.
async function graphicsFailure(browser, url) {
  console.log("-- no 2D drawing on the canvas: the graphics failure and its end");
  const page = await browser.newPage();
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  await page.evaluateOnNewDocument(() => {
    HTMLCanvasElement.prototype.getContext = () => null;
  });
  await page.goto(url);
  const said = () => page.evaluate(() => { const h = document.getElementById("hint"); return h.hidden ? "" : h.textContent; });
  const ending = "Игра окончена. Обновите страницу, чтобы начать заново.";
  if (await until("the hint line says the game is over", async () => (await said()) === ending)) {
    check("the hint line says the game is over", true);
  }
  check("'Graphics error: ...' and 'Press any key to halt:' in the console",
    lines.some((l) => /^Graphics error: ./.test(l)) && lines.some((l) => /Press any key to halt:/.test(l)), lines.join(" | "));
  await page.close();
}

main()
  .catch((e) => check("the browser test ran to its end", false, e.stack || String(e)))
  .finally(() => {
    fs.rmSync(WORK, { recursive: true, force: true });
    process.exit(summary());
  });
