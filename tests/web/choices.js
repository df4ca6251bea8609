// The page's own menu beyond the saves, each part in a browser profile of its
// own: the player's choices (the picture, the numbers, the language) taken at
// once or after asking, kept for the plain address, and an address deciding
// over them for its visit only; a numbered game named in the title, in the
// menu and beside the picture, the reason an address's game is refused, and
// a finished game's result shared through the system's share sheet, the
// clipboard, or copied by hand where the page is not served securely;
// assisted play's two keys from the menu, by touch.
//   node choices.js SITE_DIR FONT
"use strict";

const path = require("path");
const { serve, eachInABrowser, screens, LAN_HOST } = require("./page.js");
const { harness, sleep } = require("./harness.js");

const SITE = path.resolve(process.argv[2]);
const FONT = path.resolve(process.argv[3]);
const { check, until, reader, summary } = harness();

let page = null;  // the page the readers look at
let errors = [];

const MENU_EN = ["New game", "Load game", "Delete game", "High scores", "Help", "Exit"];
const MENU_RU = ["Новая игра", "Загрузить игру", "Удалить игру", "Рекорды", "Справка", "Выход"];
// Game 20270103's secret at four balls (tests/test_numbered.cpp pins it).
const DAILY = 20270103, DAILY_SECRET = ["6", "7", "8", "3"];

async function fresh(context, url, viewport = { width: 1400, height: 800 }) {
  page = await context.newPage();
  await page.setViewport(viewport);
  page.on("pageerror", (e) => errors.push(String(e.message || e)));
  await page.goto(url);
  return started();
}

// What the page says, or undefined while it is (re)loading itself.
const ask = (fn, ...args) => page.evaluate(fn, ...args).catch(() => undefined);

async function started(what = "the page") {
  const ok = await until(`${what}: the first frame is drawn`, () =>
    ask(() => window.Module && Module.firstFrameAt !== undefined && !document.getElementById("corner").hidden));
  await until(`${what}: the files are read in`, () => ask(() => Module.razFiles && Module.razFiles.ready));
  return ok;
}

const keys = async (...ks) => {
  for (const k of ks) await page.keyboard.press(k);
};
const note = () => ask(() => { const n = document.getElementById("note"); return n.hidden ? "" : n.textContent; });
const asked = () => ask(() => { const a = document.getElementById("ask"); return a.hidden ? "" : a.textContent; });
// The menu's entries as it shows them: { id: { shown, checked, disabled } }.
const entries = () => ask(() => {
  const out = {};
  for (const e of document.querySelectorAll("#menu .item, #named")) {
    const r = e.getBoundingClientRect();
    out[e.id] = { shown: !e.closest("[hidden]") && r.width > 0, checked: e.getAttribute("aria-checked"), disabled: !!e.disabled,
      text: e.textContent };
  }
  return out;
});
// An entry of the menu, opened by the corner control, clicked or tapped.
async function choose(id, touch = false) {
  await (touch ? page.tap("#menu-button") : page.click("#menu-button"));
  await (touch ? page.tap(`#${id}`) : page.click(`#${id}`));
}
// A mark on the window's own state: gone once the page loads again.
const mark = () => page.evaluate(() => (window.__same = 1));
const same = () => ask(() => window.__same === 1);
const aspect = () => ask(() => { const c = document.querySelector("canvas"); return `${c.dataset.aspect} ${c.width}x${c.height}`; });
// What the page keeps in the browser's storage for the site.
const kept = () => ask(() => JSON.stringify(Object.values(localStorage).map((v) => JSON.parse(v))));
function noErrors(what) {
  check(`${what}: no uncaught error`, errors.length === 0, errors.join(" | "));
  errors = [];
}

// ---- the player's choices ----

async function keptChoices(browser, grab) {
  console.log("-- a first visit at the plain address: 4:3, no numbers, Russian; the menu says so");
  const site = await serve(SITE);
  const context = await browser.createBrowserContext();
  try {
    if (!(await fresh(context, site.url))) return;
    let e = await (async () => { await page.click("#menu-button"); return entries(); })();
    check("the menu offers the picture and the numbers beside the language: 4:3 ticked, the numbers not",
      e.monitor.shown && e.monitor.checked === "true" && e.square.checked === "false" && e.numbers.checked === "false" &&
      e.lang.shown && e.numbers.text === "Номера цветов в шарах" && e.square.text === "Квадратные пиксели", JSON.stringify(e));
    await keys("Escape");

    console.log("-- 'Квадратные пиксели' at the main menu: taken at once, the screen drawn again in them");
    await mark();
    await choose("square");
    await until("the canvas is in square pixels", async () => /^square 640x350$/.test(await aspect()));
    check("square pixels at once: the canvas holds the page's own 640x350, the page not loaded again",
      (await aspect()) === "square 640x350" && (await same()), await aspect());
    await reader("mainscreen.py", grab.CANVAS, "0", "5");

    console.log("-- the numbers at the main menu: taken at once; the next board has them");
    await choose("numbers");
    check("the numbers are ticked, the page not loaded again", (await entries()).numbers.checked === "true" && (await same()));
    await keys("Enter", "1", "3");
    await reader("board.py", grab.CANVAS, FONT, "--numbers", "--row", "0:3");

    console.log("-- the picture during a game: 4:3 and back at once, the game goes on");
    await choose("monitor");
    await until("the canvas holds 4:3 blocks", async () => /^monitor /.test(await aspect()));
    check("4:3 at once, the page not loaded again", /^monitor \d+x\d+$/.test(await aspect()) && (await same()), await aspect());
    await choose("square");
    await until("the canvas is in square pixels again", async () => /^square 640x350$/.test(await aspect()));
    await keys("4");
    await reader("board.py", grab.CANVAS, FONT, "--numbers", "--row", "0:34");

    console.log("-- the numbers during a game: asked first; 'Нет' keeps the game, 'Да' starts again without them");
    await choose("numbers");
    check("the page asks before the game starts again", /Идёт игра[^]*без номеров цветов/.test(await asked()), await asked());
    await page.click("#ask-no");
    await keys("5");
    await reader("board.py", grab.CANVAS, FONT, "--numbers", "--row", "0:345");
    await choose("numbers");
    await Promise.all([page.waitForNavigation(), page.click("#ask-yes")]);
    await started("after 'Да'");
    await keys("Enter", "1", "3");
    await reader("board.py", grab.CANVAS, FONT, "--row", "0:3");
    check("the numbers are kept off, square pixels on", /"numbers":false/.test(await kept()) && /"square":true/.test(await kept()),
      await kept());
    await keys("Escape", "2", "Enter");  // given up
    await sleep(2500);
    await keys("Space");

    console.log("-- 'English' at the main menu: the page again, in English, at the plain address");
    await Promise.all([page.waitForNavigation(), page.click("#menu-button").then(() => page.click("#lang"))]);
    await started("after 'English'");
    await reader("menuwords.py", grab.CANVAS, FONT, "0", ...MENU_EN);
    check("the address stays plain: the choice is kept, not put in it", new URL(page.url()).search === "", page.url());

    console.log("-- the plain address again, as the installed app opens it: English and square pixels, as left");
    await page.goto(site.url);
    await started("the plain address");
    await reader("menuwords.py", grab.CANVAS, FONT, "0", ...MENU_EN);
    check("square pixels, as left", (await aspect()) === "square 640x350", await aspect());
    e = await (async () => { await page.click("#menu-button"); return entries(); })();
    check("the menu shows what is kept: square pixels ticked, the link to Russian",
      e.square.checked === "true" && e.numbers.checked === "false" && e.lang.text === "Русский", JSON.stringify(e));
    await keys("Escape");

    console.log("-- ?lang=ru&numbers: the address decides for its visit, and is not kept");
    const before = await kept();
    await page.goto(`${site.url}?lang=ru&numbers`);
    await started("?lang=ru&numbers");
    await reader("menuwords.py", grab.CANVAS, FONT, "0", ...MENU_RU);
    await keys("Enter", "1", "3");
    await reader("board.py", grab.CANVAS, FONT, "--numbers", "--row", "0:3");
    check("the kept choices are as they were", (await kept()) === before, `${before} -> ${await kept()}`);
    await page.goto(site.url);
    await started("the plain address after it");
    await reader("menuwords.py", grab.CANVAS, FONT, "0", ...MENU_EN);
    await keys("Enter", "1", "3");
    await reader("board.py", grab.CANVAS, FONT, "--row", "0:3");
    await keys("Escape", "2", "Enter");  // given up
    await sleep(2500);
    await keys("Space");

    console.log("-- ?no-numbers&picture=4:3, then the numbers and square pixels from the menu: a reload keeps them");
    await page.goto(`${site.url}?no-numbers&picture=4:3`);
    await started("?no-numbers&picture=4:3");
    check("4:3, as the address asks over the kept square pixels", /^monitor /.test(await aspect()), await aspect());
    await choose("numbers");
    await choose("square");
    await until("the canvas is in square pixels", async () => /^square 640x350$/.test(await aspect()));
    check("the address loses the words that took them back", new URL(page.url()).search === "", page.url());
    await page.reload();
    await started("the reload");
    e = await (async () => { await page.click("#menu-button"); return entries(); })();
    check("after the reload: the numbers and square pixels, as chosen", e.numbers.checked === "true" &&
      e.square.checked === "true" && (await aspect()) === "square 640x350", `${JSON.stringify(e)} ${await aspect()}`);
    await keys("Escape");

    console.log("-- a host's 600-character tracking word in the address: the kept choices hold all the same");
    await page.goto(`${site.url}?utm_campaign=${"x".repeat(600)}&lang=ru`);
    await started("the long address");
    await reader("menuwords.py", grab.CANVAS, FONT, "0", ...MENU_RU);
    check("square pixels, as kept", (await aspect()) === "square 640x350", await aspect());
    await keys("Enter", "1", "3");
    await reader("board.py", grab.CANVAS, FONT, "--numbers", "--row", "0:3");
    noErrors("the choices");
  } finally {
    await context.close();
    site.close();
  }
}

// ---- numbered games ----

async function numberedGame(browser, grab) {
  console.log(`-- ?game=${DAILY} in a 1400x800 window: the title, the menu and a line above the picture name it`);
  const site = await serve(SITE);
  const context = await browser.createBrowserContext();
  try {
    if (!(await fresh(context, `${site.url}?square-pixels&game=${DAILY}`))) return;
    const want = `razgadka — игра №${DAILY}`;
    check("the title names the game", (await page.title()) === want, await page.title());
    const line = await ask(() => {
      const box = (e) => { const r = e.getBoundingClientRect(); return { l: r.left, t: r.top, r: r.right, b: r.bottom }; };
      const l = document.getElementById("game-line");
      return { text: l.textContent, shown: !l.hidden, line: box(l), canvas: box(document.querySelector("canvas")),
        control: box(document.getElementById("menu-button")) };
    });
    const apart = (a, b) => a.r <= b.l || b.r <= a.l || a.b <= b.t || b.b <= a.t;
    check("the line outside the picture names it, apart from the picture and the corner control",
      line.shown && line.text === want && apart(line.line, line.canvas) && apart(line.line, line.control), JSON.stringify(line));
    await page.click("#menu-button");
    let e = await entries();
    check("the menu names it too; no share yet, and no assisted play's keys",
      e.named.shown && e.named.text === want && !e.share.shown && !e.left.shown && !e.suggest.shown, JSON.stringify(e));
    await keys("Escape");
    console.log("-- 800x600 in 4:3: no room beside the picture, so the title and the menu alone name it");
    await page.goto(`${site.url}?game=${DAILY}`);
    await page.setViewport({ width: 800, height: 600 });
    await started("800x600");
    await sleep(100);
    check("no line over the picture", await ask(() => document.getElementById("game-line").hidden));
    check("the title names the game", (await page.title()) === want, await page.title());

    console.log("-- ?game=x: the plain game, and a line saying why");
    await page.goto(`${site.url}?game=x`);
    await started("?game=x");
    const said = await until("the note says why", () => note());
    check("the note says why the game is plain", said === "Номер игры — целое число от 1 до 99999999, а не «x»: это обычная игра.", said);
    check("the title is plain, and no line", (await page.title()) === "razgadka" && (await ask(() => document.getElementById("game-line").hidden)));
    noErrors("numbered games");
  } finally {
    await context.close();
    site.close();
  }

  // The game won in one row, then its result shared as each browser can.
  const WON = `razgadka ${DAILY} · 4 шара · 1/15\n●●●●\n`;
  const cases = [
    ["the system's share sheet", {}, () => {
      navigator.share = (data) => { window.__shared = data.text; return Promise.resolve(); };
    }, /отправлен/],
    ["the clipboard, where there is no share sheet", {}, () => {
      delete Navigator.prototype.share;
      navigator.clipboard.writeText = (t) => { window.__shared = t; return Promise.resolve(); };
    }, /скопирован/],
    ["a share sheet the frame refuses: the clipboard", {}, () => {
      navigator.share = () => Promise.reject(new DOMException("refused", "NotAllowedError"));
      navigator.clipboard.writeText = (t) => { window.__shared = t; return Promise.resolve(); };
    }, /скопирован/],
    [`plain http at ${LAN_HOST}: no clipboard of the page's, the text copied as a player would`, { host: LAN_HOST }, () => {
      delete Navigator.prototype.share;
      const real = document.execCommand.bind(document);
      document.execCommand = (what) => {
        if (what === "copy") window.__shared = document.activeElement.value.slice(document.activeElement.selectionStart,
          document.activeElement.selectionEnd);
        return real(what);
      };
    }, /скопирован/],
    ["a browser that copies nothing: the text shown to copy by hand", {}, () => {
      delete Navigator.prototype.share;
      navigator.clipboard.writeText = () => Promise.reject(new DOMException("refused", "NotAllowedError"));
      document.execCommand = () => false;
    }, /скопируйте сами[^]*razgadka 20270103/],
  ];
  for (const [what, how, stub, said] of cases) {
    console.log(`-- game ${DAILY} won, its result shared: ${what}`);
    const site = await serve(SITE, how);
    const context = await browser.createBrowserContext();
    try {
      page = await context.newPage();
      await page.evaluateOnNewDocument(stub);
      // A 4:3 window, which the picture fills.
      await page.setViewport({ width: 1024, height: 768 });
      page.on("pageerror", (e) => errors.push(String(e.message || e)));
      await page.goto(`${site.url}?game=${DAILY}`);
      if (!(await started(what))) continue;
      await keys("Enter", "1", ...DAILY_SECRET, "Enter");
      const offered = await until("the note offers to share the result", async () => /Поделиться итогом/.test(await note()) && (await note()));
      if (!offered) continue;
      // The hint line says the game is won: the offer leaves it in sight.
      const over = await ask(() => {
        const c = document.querySelector("canvas").getBoundingClientRect(), n = document.getElementById("note").getBoundingClientRect();
        const sx = c.width / 640, sy = c.height / 350, hint = { l: c.left + 415 * sx, t: c.top + 20 * sy, r: c.left + 570 * sx, b: c.top + 35 * sy };
        return n.right <= hint.l || hint.r <= n.left || n.bottom <= hint.t || hint.b <= n.top ? "" : JSON.stringify({ note: n, hint });
      });
      check(`${what}: the offer leaves the hint line ('Вы выиграли!!!') in sight`, over === "", over);
      await page.click("#menu-button");
      check(`${what}: the menu has 'Поделиться итогом' now`, (await entries()).share.shown);
      await page.click("#menu-button");
      await page.click("#note button");
      const told = await until(`${what}: the note says what was done`, async () => said.test(await note()) && (await note()));
      check(`${what}: the note says what was done`, !!told, await note());
      if (!/сами/.test(String(said))) {
        const got = await ask(() => window.__shared);
        check(`${what}: the text of the game: its number, balls and rows`, got === WON, JSON.stringify(got));
      }
      noErrors(what);
    } finally {
      await context.close();
      site.close();
    }
  }
}

// ---- assisted play's keys, by touch ----

async function assistByTouch(browser, grab) {
  console.log(`-- ?game=${DAILY}&assist on a touch screen: the menu's two entries send ? and !`);
  const site = await serve(SITE);
  const context = await browser.createBrowserContext();
  try {
    if (!(await fresh(context, `${site.url}?square-pixels&game=${DAILY}&assist`, { width: 1400, height: 800, hasTouch: true }))) return;
    await page.tap("#menu-button");
    let e = await entries();
    check("at the main menu they are there, and not to be used", e.left.shown && e.suggest.shown && e.left.disabled && e.suggest.disabled,
      JSON.stringify(e));
    await page.tap("#menu-button");
    await keys("Enter", "1");
    await reader("board.py", grab.CANVAS, FONT, "--row", "0:", "--hint", "Введите комбинацию");
    await choose("left", true);
    await reader("board.py", grab.CANVAS, FONT, "--row", "0:", "--hint", "Осталось: 4096");
    await choose("suggest", true);
    await reader("board.py", grab.CANVAS, FONT, "--row", "0:1234");
    noErrors("assisted play");
  } finally {
    await context.close();
    site.close();
  }
}

async function main() {
  const grab = await screens(() => page);
  try {
    await eachInABrowser([keptChoices, numberedGame, assistByTouch], (part, browser) => part(browser, grab));
  } finally {
    grab.close();
  }
}

main()
  .catch((e) => check("the menu's tests ran to their end", false, e.stack || String(e)))
  .finally(() => process.exit(summary()));
