// The page built unoptimised (debug.sh) played through every wait the game
// has: the main menu, the help and the records, the difficulty, balls put
// and taken back, a row scored, the game menu, a save and its name, a game
// given up, a game loaded and won, the winner's name, a delete, the way out.
// An indirect call below a wait traps there ("RuntimeError: unreachable"):
// the page must show each screen, and no error.
//   node debug.js SITE_DIR FONT
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");
const { serve, launch, screens, storedFile } = require("./page.js");
const { harness, sleep, GAMES } = require("./harness.js");

const SITE = path.resolve(process.argv[2]);
const FONT = path.resolve(process.argv[3]);
const HELP = path.join(__dirname, "..", "..", "assets", "help-web.txt");
const WORK = fs.mkdtempSync(path.join(os.tmpdir(), "razgadka-debug-"));
const { check, until, reader, summary } = harness();

async function main() {
  const site = await serve(SITE);
  const browser = await launch();
  const page = await browser.newPage();
  await page.setViewport({ width: 1400, height: 800 });
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e.message || e)));
  page.on("console", (m) => m.type() === "error" && errors.push(m.text()));
  const grab = await screens(() => page);
  const CANVAS = grab.CANVAS;
  const keys = async (...ks) => {
    for (const k of ks) await page.keyboard.press(k);
  };
  try {
    await page.goto(`${site.url}?square-pixels`);
    const up = await until("the first frame is drawn", () => page.evaluate(() => window.Module && Module.firstFrameAt !== undefined));
    if (up) check("the unoptimised page shows its first frame", true);
    await until("the files are read in", () => page.evaluate(() => Module.razFiles && Module.razFiles.ready));
    await reader("mainscreen.py", CANVAS, "0", "5");

    console.log("-- the help, the records, then a new game of the easy level");
    await keys("2", "2", "2", "2", "Enter");
    await reader("helpscreen.py", CANVAS, FONT, HELP);
    // No records yet: a line of its own, in the last colour; a key ends it.
    await keys("Space", "8", "Enter");
    await sleep(300);
    await keys("Space");
    await reader("mainscreen.py", CANVAS, "3", "5");
    await keys("8", "8", "8", "Enter", "1");
    await reader("board.py", CANVAS, FONT, "--row", "0:", "--hint", "Введите комбинацию", "--menu-black");

    console.log("-- a ball, taken back; 1 2 3 4 scored; the game menu's cells; saved as 'dbg'");
    await keys("1", "Delete", "1", "2", "3", "4", "Enter");
    const row = await reader("board.py", CANVAS, FONT, "--row", "0:1234", "--row", "1:", "--counter", "2", "--won-hint", "Вы выиграли!!!");
    if (row === 3) {
      console.log("NOTE: the secret was 1 2 3 4 (one game in 4096): the rest is not played");
      return;
    }
    await keys("Escape", "2", "8", "Enter", "Enter", "d", "b", "g", "Enter");
    const saved = await until("the saved game reaches storage", () => storedFile(page, GAMES, "dbg.txt"));
    await reader("board.py", CANVAS, FONT, "--menu", "1:1");
    await keys("8", "8", "Enter", "8", "8", "Enter");

    console.log("-- given up; then 'dbg' loaded and won; the winner's name");
    await keys("Escape", "2", "Enter");
    await reader("board.py", CANVAS, FONT, "--hint", "Вы проиграли :) !!!");
    await sleep(2000);  // what is typed during the loss's tones is dropped
    await keys("Space", "2", "Enter", "d", "b", "g", "Enter");
    const file = path.join(WORK, "dbg.txt");
    fs.writeFileSync(file, Buffer.from(saved ? saved.bytes : []));
    await reader("board.py", CANVAS, FONT, "--saved", file, "--hint", "Введите комбинацию");
    const secret = saved ? Buffer.from(saved.bytes).toString().split(/\s+/).slice(181, 185) : ["1", "1", "1", "1"];
    await keys(...secret, "Enter");
    await reader("board.py", CANVAS, FONT, "--hint", "Вы выиграли!!!");
    await sleep(2000);  // and during the win's
    await keys("Space", "Space", "d", "b", "g", "Enter");
    await reader("screens.py", "records", CANVAS, FONT, "dbg:560");

    console.log("-- 'dbg' deleted; 'Выход': the ending line");
    await keys("Space", "2", "Enter", "d", "b", "g", "Enter");
    check("the deleted game leaves storage", await until("the deleted game leaves storage", async () =>
      (await storedFile(page, GAMES, "dbg.txt")) === null));
    await keys("2", "2", "2", "Enter");
    await reader("screens.py", "ending", CANVAS, FONT);
  } finally {
    check("no error on the page (no trap below a wait)", errors.length === 0, errors.join(" | "));
    await browser.close();
    grab.close();
    site.close();
  }
}

main()
  .catch((e) => check("the unoptimised page's test ran to its end", false, e.stack || String(e)))
  .finally(() => {
    fs.rmSync(WORK, { recursive: true, force: true });
    process.exit(summary());
  });
