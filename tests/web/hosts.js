// The page as hosts serve it and players open it, each case in a browser
// profile of its own: under a folder of a site, the program sent as
// application/octet-stream, plain http at a LAN name, a host that adds lines
// to index.html, a spoilt offline copy; what the page says for each start
// that cannot succeed; framed by a page of another site at 640x360 and at
// 320x240, and sandboxed with allow-scripts alone (with and without CORS
// headers) and with allow-same-origin.
//   node hosts.js SITE_DIR FONT
"use strict";

const path = require("path");
const { serve, framing, eachInABrowser, screens, LAN_HOST } = require("./page.js");
const { harness, sleep, storedFolder, GAMES } = require("./harness.js");

const SITE = path.resolve(process.argv[2]);
const FONT = path.resolve(process.argv[3]);
const { check, until, reader, summary } = harness();

let target = null;  // the page or the frame the readers look at
let errors = [];
const TWO_VERSIONS = /разных версий|old and new/;

// Before the page's own scripts, in every frame: uncaught errors kept.
function instrument() {
  window.__errors = [];
  window.addEventListener("error", (e) => window.__errors.push(String(e.message)));
  window.addEventListener("unhandledrejection", (e) => window.__errors.push(`unhandled: ${e.reason}`));
}

async function fresh(browser, url, before) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 700 });
  errors = [];
  page.on("pageerror", (e) => errors.push(String(e.message || e)));
  await page.evaluateOnNewDocument(instrument);
  if (before) await page.evaluateOnNewDocument(before);
  await page.goto(url);
  target = page;
  return page;
}

const ask = (fn, ...args) => target.evaluate(fn, ...args).catch(() => undefined);
const hint = () => ask(() => { const h = document.getElementById("hint"); return h && !h.hidden ? h.textContent : ""; });
const note = () => ask(() => { const n = document.getElementById("note"); return n && !n.hidden ? n.textContent : ""; });

async function started(what) {
  const ok = await until(`${what}: the first frame is drawn`, () => ask(() => window.Module && Module.firstFrameAt !== undefined), 15000);
  if (ok) check(`${what}: the first frame is drawn`, true);
  await until(`${what}: the files are read in`, () => ask(() => Module.razFiles && Module.razFiles.ready));
  return ok;
}

// Keys reach the page through the browser's focus; a frame gets it with a
// click on its canvas, at a corner no target of the main menu takes.
async function focus(page) {
  if (target === page) return;
  const canvas = await target.$("canvas");
  const box = await canvas.boundingBox();
  await page.mouse.click(box.x + 3, box.y + box.height - 3);
  // A frame of another origin takes the focus a moment after the click;
  // keys pressed before then go to the portal's page and are lost.
  await until("the frame has the keys", () => ask(() => document.hasFocus()), 5000);
}
const keys = async (page, ...ks) => {
  for (const k of ks) await page.keyboard.press(k);
};

// A new game of the easy level, ball 3: the board shows it.
async function plays(page, grab, what) {
  await focus(page);
  await keys(page, "Enter", "1", "3");
  const status = await reader("board.py", grab.CANVAS, FONT, "--row", "0:3");
  check(`${what}: a game is played`, status === 0);
}

// Esc, Игра, Сохранить, the name, Enter: in storage once the page keeps it.
async function saves(page, name, what) {
  await keys(page, "Escape", "Enter", "Enter", ...name.split(""), "Enter");
  const key = `${GAMES}/${name}.txt`;
  const ok = await until(`${what}: the saved game reaches storage`, async () => (await storedFolder(target, GAMES))[key]);
  if (ok) check(`${what}: the saved game is kept in the browser's storage`, true);
  await keys(page, "8", "8", "Enter", "8", "8", "Enter");  // Вернуться, twice
}

const controlled = (what) => until(`${what}: the offline copy takes the page`, () =>
  ask(() => !!navigator.serviceWorker.controller), 15000);

// The network gone, the page reloaded: it starts from its copy, and plays.
async function playsOffline(page, site, grab, what) {
  if (!(await controlled(what))) return;
  site.state.offline = true;
  await page.setOfflineMode(true);
  await page.reload();
  if (await started(`${what}, offline`)) await plays(page, grab, `${what}, offline`);
  await page.setOfflineMode(false);
  site.state.offline = false;
}

function noErrors(what) {
  return ask(() => window.__errors).then((inPage) => {
    const all = errors.concat(inPage || ["(the page was not watched)"]);
    check(`${what}: no uncaught error`, all.length === 0, all.join(" | "));
  });
}

// ---- hosts ----

async function atAFolder(browser, grab) {
  console.log("-- the site under /games/razgadka/ of a host: it plays, saves, plays offline; its app id is its folder");
  const site = await serve(SITE, { folder: "/games/razgadka/" });
  try {
    const page = await fresh(browser, `${site.url}?square-pixels`);
    if (await started("under a folder")) {
      await plays(page, grab, "under a folder");
      await saves(page, "folder", "under a folder");
      const cdp = await page.createCDPSession();
      const id = await cdp.send("Page.getAppId").catch((e) => ({ appId: String(e) }));
      check("the app's id is the site's folder, not the host's root", id.appId === site.url, JSON.stringify(id));
      await playsOffline(page, site, grab, "under a folder");
    }
    await page.close();
  } finally {
    site.close();
  }
}

async function octetStream(browser, grab) {
  console.log("-- razgadka.wasm sent as application/octet-stream: it plays, and offline too");
  const site = await serve(SITE, { types: { ".wasm": "application/octet-stream" } });
  try {
    const page = await fresh(browser, `${site.url}?square-pixels`);
    if (await started("the program as octet-stream")) {
      await plays(page, grab, "the program as octet-stream");
      await playsOffline(page, site, grab, "the program as octet-stream");
      await noErrors("the program as octet-stream");
    }
    await page.close();
  } finally {
    site.close();
  }
}

// Chromium refused, on the page's thread, to compile or instantiate a
// program larger than a few kilobytes at once (others may still): the page
// then takes the asynchronous way.
async function instantiatedLater(browser, grab) {
  console.log("-- a browser that will not compile or instantiate the program at once on the page's thread: it plays all the same");
  const site = await serve(SITE);
  try {
    const page = await fresh(browser, `${site.url}?square-pixels`, () => {
      for (const what of ["Module", "Instance"]) {
        WebAssembly[what] = function () {
          throw new RangeError(`WebAssembly.${what} is disallowed on the main thread, if the buffer size is larger than 4KB.`);
        };
      }
    });
    if (await started("instantiated later")) {
      await plays(page, grab, "instantiated later");
      await noErrors("instantiated later");
    }
    await page.close();
  } finally {
    site.close();
  }
}

async function lanName(browser, grab) {
  console.log(`-- plain http at a LAN name (http://${LAN_HOST}/), no secure context: it plays and saves, and says it needs the network`);
  const site = await serve(SITE, { host: LAN_HOST });
  try {
    const page = await fresh(browser, `${site.url}?square-pixels`);
    check("the page is no secure context there", (await ask(() => window.isSecureContext)) === false);
    if (await started("at a LAN name")) {
      check("the page says it plays but will not open without the network", /без сети|without the network/.test(await note()), await note());
      await plays(page, grab, "at a LAN name");
      await saves(page, "lan", "at a LAN name");
      await noErrors("at a LAN name");
    }
    await page.close();
  } finally {
    site.close();
  }
}

async function injected(browser, grab) {
  console.log("-- a host that adds a script to index.html's head and a bar to its body: it plays, and offline too");
  const site = await serve(SITE, {
    inject: "<script>window.hostWasHere = 1;</script>\n",
    bar: '<div id="host-bar" style="position:fixed;left:0;bottom:0;background:#fc0;color:#000">A host\'s bar</div>',
  });
  try {
    const page = await fresh(browser, `${site.url}?square-pixels`);
    if (await started("with the host's lines")) {
      check("the host's lines are on the page", await ask(() => window.hostWasHere === 1 && !!document.getElementById("host-bar")));
      await plays(page, grab, "with the host's lines");
      await playsOffline(page, site, grab, "with the host's lines");
    }
    await page.close();
  } finally {
    site.close();
  }
}

async function spoiltCopy(browser, grab) {
  console.log("-- 11 junk bytes in place of the offline copy's razgadka.wasm: the next start fetches it again and plays, offline too");
  const site = await serve(SITE);
  try {
    const page = await fresh(browser, `${site.url}?square-pixels`);
    if ((await started("a first visit")) && (await controlled("a first visit"))) {
      const spoilt = await ask(async () => {
        let n = 0;
        for (const name of await caches.keys()) {
          const cache = await caches.open(name);
          for (const req of await cache.keys())
            if (req.url.endsWith("/razgadka.wasm")) {
              await cache.put(req, new Response("junk bytes!", { headers: { "Content-Type": "application/wasm" } }));
              ++n;
            }
        }
        return n;
      });
      check("the copy's razgadka.wasm is spoilt", spoilt === 1, String(spoilt));
      await page.reload();
      if (await started("with the spoilt copy")) {
        check("no word of two versions", !TWO_VERSIONS.test(await hint()), await hint());
        await plays(page, grab, "with the spoilt copy");
        await playsOffline(page, site, grab, "once the copy is mended");
      }
    }
    await page.close();
  } finally {
    site.close();
  }
}

// ---- starts that cannot succeed: each says what it is ----

async function startFailures(browser) {
  console.log("-- starts that cannot succeed, each told as what it is, in the page's language");
  const cases = [
    ["razgadka.wasm missing (404) on a first visit", { missing: ["razgadka.wasm"] }, "", null, /нет файла razgadka\.wasm[^]*404/],
    ["razgadka.js missing (404)", { missing: ["razgadka.js"] }, "", null, /нет файла razgadka\.js[^]*404/],
    ["razgadka.wasm missing, in English", { missing: ["razgadka.wasm"] }, "?lang=en", null, /The server has no razgadka\.wasm[^]*404/],
    ["razgadka.js sent as text/plain with nosniff", { types: { ".js": "text/plain" }, headers: { "X-Content-Type-Options": "nosniff" } }, "",
      null, /razgadka\.js как text\/plain/],
    ["a page of the host's in place of razgadka.wasm", { replace: { "razgadka.wasm": "<!doctype html><p>Nothing here</p>" } }, "",
      null, /вместо razgadka\.wasm/],
    ["the browser gives no memory", {}, "",
      () => {
        WebAssembly.Instance = function () { throw new RangeError("WebAssembly.Instance(): Out of memory"); };
        WebAssembly.instantiate = () => Promise.reject(new RangeError("WebAssembly.instantiate(): Out of memory"));
      }, /памяти/],
    ["a browser without WebAssembly", {}, "", () => { delete window.WebAssembly; }, /WebAssembly/],
  ];
  for (const [what, how, query, before, want] of cases) {
    const site = await serve(SITE, how);
    const context = await browser.createBrowserContext();
    try {
      const page = await context.newPage();
      if (before) await page.evaluateOnNewDocument(before);
      await page.goto(`${site.url}${query}`);
      target = page;
      const said = await until(`${what}: the page says so`, async () => want.test(await hint()), 8000);
      check(`${what}: the page says so, and nothing of two versions`, said && !TWO_VERSIONS.test(await hint()), await hint());
    } finally {
      await context.close();
      site.close();
    }
  }
}

// ---- framed by a page of another site ----

// The frame of the game, once the portal's page has it.
async function gameFrame(page, origin) {
  const frame = await until("the game's frame is there", () => page.frames().find((f) => f.url().startsWith(origin)));
  target = frame || page;
  return frame;
}

const apart = (a, b) => a.r <= b.l || b.r <= a.l || a.b <= b.t || b.b <= a.t;

// Where the picture, the corner control and the hint lie in the frame.
const layout = () => ask(() => {
  const box = (e) => { const r = e.getBoundingClientRect(); return { l: r.left, t: r.top, r: r.right, b: r.bottom }; };
  const c = document.querySelector("canvas"), m = document.getElementById("menu-button"), h = document.getElementById("hint");
  const g = document.getElementById("game-line");
  return {
    w: innerWidth, h: innerHeight, canvas: box(c),
    control: m && getComputedStyle(m).visibility === "visible" && !m.closest("[hidden]") ? box(m) : null,
    hint: h.hidden ? "" : h.textContent,
    line: g && !g.hidden ? box(g) : null,
  };
});

async function frameSizes(browser) {
  console.log("-- framed at 640x360, 320x240 and 300x200: the whole 4:3 picture and the corner control in the frame, apart");
  const site = await serve(SITE);
  try {
    for (const [w, h, fits] of [[640, 360, true], [320, 240, true], [300, 200, false]]) {
      const portal = await framing(site.url, `width="${w}" height="${h}"`);
      const page = await fresh(browser, portal.url);
      if (await gameFrame(page, site.origin)) {
        await started(`a ${w}x${h} frame`);
        await until("the corner control shows", async () => (await layout()).control);
        const l = await layout(), c = l.canvas, cw = c.r - c.l, ch = c.b - c.t;
        if (fits) {
          check(`${w}x${h}: the whole picture inside the frame, 4:3`, c.l >= 0 && c.t >= 0 && c.r <= w && c.b <= h &&
            Math.abs(cw * 3 - ch * 4) <= 4 && cw >= Math.min(w - 40, (h * 4) / 3 - 40), JSON.stringify(l));
          check(`${w}x${h}: no hint`, l.hint === "", l.hint);
          check(`${w}x${h}: the corner control in the frame, off the picture`,
            l.control && apart(l.control, c) && l.control.l >= 0 && l.control.t >= 0 && l.control.r <= w && l.control.b <= h,
            JSON.stringify(l));
        } else {
          check(`${w}x${h}: the hint says the frame is too small`, /320×240/.test(l.hint), l.hint);
        }
      }
      await page.close();
      portal.close();
    }
  } finally {
    site.close();
  }
}

async function windowSizes(browser) {
  console.log("-- windows of 4:3 and others, a phone on its side, a numbered game with assisted play: the corner control and");
  console.log("   the game's line off the picture, every entry of the menu one click away; once more with a result to share");
  const site = await serve(SITE);
  try {
    const page = await fresh(browser, `${site.url}?game=20270103&assist`);
    const sizes = [[800, 600], [1024, 768], [1180, 820], [1400, 800], [844, 390, true], [320, 240]];
    // Once the game has ended the menu offers its result too; in a low
    // window that entry stands for the game's name.
    const sharing = [[320, 240], [800, 600]];
    for (const [round, list] of [["", sizes], [" with a result to share", sharing]]) {
      if (round) await ask(() => window.razShare("razgadka 20270103 · 4 balls · 1/15\n●●●●\n"));
      for (const [w, h, phone] of list) {
        const size = `${w}x${h}${round}`;
        await page.setViewport({ width: w, height: h, ...(phone ? { isMobile: true, hasTouch: true, deviceScaleFactor: 3 } : {}) });
        if (phone) await page.reload();
        await started(size);
        const l = await until(`${size}: the corner control shows`, async () => { const l = await layout(); return l.control && l; });
        if (!l) continue;
        check(`${size}: the corner control in the window, off the picture`,
          apart(l.control, l.canvas) && l.control.t >= 0 && l.control.r <= w, JSON.stringify(l));
        check(`${size}: the game's line, where it shows, off the picture and the control`,
          !l.line || (apart(l.line, l.canvas) && apart(l.line, l.control) && l.line.l >= 0 && l.line.t >= 0), JSON.stringify(l));
        await (phone ? page.tap("#menu-button") : page.click("#menu-button"));
        const ids = [...(round && h <= 300 ? ["share"] : round ? ["named", "share"] : ["named"]),
          "left", "suggest", "download", "upload", "monitor", "square", "numbers", "lang"];
        const entries = await ask((ids) => ids.map((id) => {
          const r = document.getElementById(id).getBoundingClientRect();
          return r.width > 0 && r.top >= 0 && r.bottom <= innerHeight && r.left >= 0 && r.right <= innerWidth ? "" : id;
        }).filter(Boolean), ids);
        check(`${size}: its menu shows every entry whole, without scrolling: ${ids.join(", ")}`,
          entries.length === 0, entries.join(" "));
        await page.keyboard.press("Escape");
      }
    }
    await page.close();
  } finally {
    site.close();
  }
}

async function framed(browser, grab, { sandbox, cors }) {
  const site = await serve(SITE, cors ? { headers: { "Access-Control-Allow-Origin": "*" } } : {});
  const portal = await framing(`${site.url}?square-pixels`, `width="800" height="450"${sandbox === null ? "" : ` sandbox="${sandbox}"`}`);
  try {
    const page = await fresh(browser, portal.url);
    page.on("dialog", (d) => d.accept());
    return { page, frame: await gameFrame(page, site.origin), site };
  } finally {
    portal.close();
  }
}

async function sandboxScriptsAlone(browser, grab) {
  console.log("-- framed with sandbox=\"allow-scripts\" alone, the server sending CORS headers: it plays without storage, and says so once");
  const { page, frame, site } = await framed(browser, grab, { sandbox: "allow-scripts", cors: true });
  if (frame && (await started("allow-scripts alone"))) {
    const said = await note();
    check("it says once that saves will not be kept", /не сохранятся|not be kept/.test(said), said);
    await plays(page, grab, "allow-scripts alone");
    console.log("-- a game saved there: the menu goes on, and the game loads back while the page lasts");
    await keys(page, "Escape", "Enter", "Enter", ..."memo".split(""), "Enter");
    await reader("board.py", grab.CANVAS, FONT, "--menu", "1:1", "--timeout", "5");
    check("nothing more is said at the save", (await note()) === "", await note());
    await keys(page, "8", "8", "Enter", "8", "8", "Enter", "Escape", "2", "Enter");  // back, then Сдаюсь
    await sleep(2500);
    await keys(page, "Space", "2", "Enter", ..."memo".split(""), "Enter");
    await reader("board.py", grab.CANVAS, FONT, "--row", "0:3");
    console.log("-- the menu's choices there, with nothing kept: the numbers at once; the language in the address");
    await keys(page, "Escape", "2", "Enter");  // given up
    await sleep(2500);
    await keys(page, "Space");
    await frame.click("#menu-button");
    await frame.click("#numbers");
    await keys(page, "Enter", "1", "3");
    await reader("board.py", grab.CANVAS, FONT, "--numbers", "--row", "0:3");
    await keys(page, "Escape", "2", "Enter");
    await sleep(2500);
    await keys(page, "Space");
    await frame.click("#menu-button");
    await frame.click("#lang");
    const english = await until("the frame opens the game in English", async () =>
      /lang=en/.test(target.url()) && (await ask(() => window.Module && Module.firstFrameAt !== undefined)));
    if (english) {
      await reader("menuwords.py", grab.CANVAS, FONT, "0", "New game", "Load game", "Delete game", "High scores", "Help", "Exit");
      check("the address carries the choices made, nothing kept having taken them", /[?&]numbers\b/.test(target.url()) &&
        /[?&]lang=en\b/.test(target.url()), target.url());
    }
    await noErrors("allow-scripts alone");
  }
  await page.close();
  site.close();
}

async function sandboxWithoutCors(browser) {
  console.log("-- framed with sandbox=\"allow-scripts\" alone, the server sending no CORS headers: it says why it cannot start");
  const { page, frame, site } = await framed(browser, null, { sandbox: "allow-scripts", cors: false });
  if (frame) {
    const said = await until("the page says the sandbox and the server keep it from its files",
      async () => /allow-same-origin/.test(await hint()), 8000);
    check("the page says the sandbox and the server keep it from its files", said, await hint());
  }
  await page.close();
  site.close();
}

async function sandboxSameOrigin(browser, grab) {
  console.log("-- framed with sandbox=\"allow-scripts allow-same-origin\": it plays and saves; the menu says what the frame does not allow");
  const { page, frame, site } = await framed(browser, grab, { sandbox: "allow-scripts allow-same-origin", cors: false });
  if (frame && (await started("allow-scripts allow-same-origin"))) {
    await plays(page, grab, "allow-scripts allow-same-origin");
    await saves(page, "framed", "allow-scripts allow-same-origin");
    console.log("-- the menu's Export: the note says the frame does not allow downloads");
    await until("the corner control shows", async () => (await layout()).control);
    await frame.click("#menu-button");
    await frame.click("#download");
    const said = await until("the note says the frame does not allow downloads", async () => /allow-downloads/.test(await note()));
    if (said) check("the note says the frame does not allow downloads", true);
    console.log("-- an import during a game: asked in the page itself, taken once answered");
    await page.keyboard.press("Escape");
    const file = path.join(require("os").tmpdir(), `razgadka-framed-${process.pid}.json`);
    require("fs").writeFileSync(file, JSON.stringify({ game: "razgadka", files: [] }));
    await (await frame.$("#upload-file")).uploadFile(file);
    const asked = await until("the page asks in itself", () => ask(() => { const a = document.getElementById("ask"); return a && !a.hidden && a.textContent; }));
    if (asked) {
      check("the page asks in itself, with no dialog of the browser's", /Идёт игра/.test(asked), asked);
      await frame.click("#ask-yes");
      const told = await until("the import is told", () => note());
      check("answered yes, the import is taken", /Загружено файлов: 0/.test(told || ""), told);
    }
    require("fs").rmSync(file, { force: true });
    await noErrors("allow-scripts allow-same-origin");
  }
  await page.close();
  site.close();
}

async function main() {
  const grab = await screens(() => target);
  try {
    const parts = [atAFolder, octetStream, instantiatedLater, lanName, injected, spoiltCopy, startFailures, windowSizes, frameSizes, sandboxScriptsAlone,
      sandboxWithoutCors, sandboxSameOrigin];
    await eachInABrowser(parts, (part, browser) => part(browser, grab));
  } finally {
    grab.close();
  }
}

main()
  .catch((e) => check("the hosting tests ran to their end", false, e.stack || String(e)))
  .finally(() => process.exit(summary()));
