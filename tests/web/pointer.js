// The page played with the mouse and the finger alone, with "?numbers" in
// its address: the hover and a click in the main menu, the first click
// starting the sound, palette balls and their labels, the row's last ball,
// a right click opening the in-game menu with no context menu, taps, a drag
// that does nothing, a long press, a tap on the hint line scoring the row,
// the pointer hidden in full screen, and the game given up and left, with
// clicks on the page's black margin too, which is the game's window as the
// desktop's letterbox is. Every
// ball shown carries its number.
//
// A click waits with the keys (15 at most) and becomes one when the game
// reads it; the balls' tones take their time. So the clicks go in small
// batches, each read back from the screen before the next.
"use strict";

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function pointerGame({ page, url, CANVAS, FONT, check, until, reader, start, combo }) {
  console.log("-- the page with '?numbers': the pointer over 'Удалить игру' selects it, and sounds nothing");
  await page.evaluateOnNewDocument(() => {
    // Whether the page, once it has seen a right click, lets the browser
    // show its menu.
    window.__menus = [];
    window.addEventListener("contextmenu", (e) => setTimeout(() => window.__menus.push(e.defaultPrevented)));
  });
  await page.goto(`${url}?numbers&square-pixels`);
  await start("with '?numbers'");
  // The middle of a page pixel, where the browser's window has it.
  const r = await page.evaluate(() => {
    const b = document.querySelector("canvas").getBoundingClientRect();
    return { x: b.x, y: b.y, sx: b.width / 640, sy: b.height / 350 };
  });
  const at = (x, y) => [r.x + (x + 0.5) * r.sx, r.y + (y + 0.5) * r.sy];
  let movedAt = 0;
  const move = async (x, y) => {
    await page.mouse.move(...at(x, y));
    movedAt = Date.now();
  };
  const click = async (x, y, button = "left") => {
    await page.mouse.click(...at(x, y), { button });
    movedAt = Date.now();
  };
  const tap = (x, y) => page.touchscreen.tap(...at(x, y));
  const board = (...args) => reader("board.py", CANVAS, FONT, "--numbers", ...args);
  const pointerShown = () => page.evaluate(() => document.documentElement.style.cursor !== "none");

  await move(420, 93);
  await reader("mainscreen.py", CANVAS, "2", "5");
  check("moving the pointer starts no sound", await page.evaluate(() => window.__audio === undefined));

  console.log("-- a click on 'Новая игра', on '1 - Легко'; on ball 1, the label '- 2', ball 3");
  await click(420, 34);
  await click(350, 188);
  await board("--row", "0:", "--hint", "Введите комбинацию", "--menu-black");
  check("sound starts with the first click", await page.evaluate(() => window.__audio && __audio.state === "running"));
  await click(450, 100);
  await board("--row", "0:1");
  await click(485, 124);
  await click(450, 142);
  await board("--row", "0:123");

  console.log("-- a right click: the in-game menu, and no menu of the browser's; 'Вернуться'; the row's last ball");
  await click(100, 100, "right");
  await reader("board.py", CANVAS, FONT, "--menu", "0:1");
  const menus = await page.evaluate(() => window.__menus);
  check("the browser shows no context menu of its own", menus.length > 0 && menus.every((p) => p), JSON.stringify(menus));
  await click(530, 333);
  await board("--row", "0:123", "--menu-black");
  await click(242, 320);
  await board("--row", "0:12", "--hint", "Введите комбинацию");

  console.log("-- the finger: a drag from ball 5 puts nothing; taps on balls 3 and 4; a tap on the hint line");
  check("a touch on the page neither scrolls nor zooms it", await page.evaluate(() =>
    ["html", "body", "canvas"].every((e) => getComputedStyle(document.querySelector(e)).touchAction === "none")));
  await page.touchscreen.touchStart(...at(450, 184));
  await page.touchscreen.touchMove(...at(450, 230));
  await page.touchscreen.touchMove(...at(300, 250));
  await page.touchscreen.touchEnd();
  await tap(450, 142);
  await tap(450, 163);
  await board("--row", "0:1234", "--hint", "Нажмите Enter...");
  await tap(490, 27);
  await board("--row", "0:1234", "--row", "1:", "--counter", "2", "--hint", "Введите комбинацию");
  check("the page has not scrolled", await page.evaluate(() => window.scrollX === 0 && window.scrollY === 0));

  console.log("-- a long press: the in-game menu; a tap on 'Вернуться'");
  await page.touchscreen.touchStart(...at(100, 100));
  await reader("board.py", CANVAS, FONT, "--menu", "0:1");
  await page.touchscreen.touchEnd();
  await tap(530, 333);
  await board("--row", "0:1234", "--row", "1:", "--menu-black");

  console.log("-- a right click on the black margin: the menu; 'Сдаюсь'");
  await click(-20, 100, "right");
  await reader("board.py", CANVAS, FONT, "--menu", "0:1");
  await click(410, 330);
  await reader("board.py", CANVAS, FONT, "--hint", "Вы проиграли :) !!!");
  // The loss's sound, which drops the clicks made during it, and the
  // pointer kept still long enough to hide in full screen.
  await sleep(Math.max(1600, movedAt + 2300 - Date.now()));
  console.log("-- the secret shown: the pointer shown in a window when still; in full screen hidden after 2 s still, shown on a move");
  check("in a window the pointer shows though it kept still", await pointerShown());
  await combo("Alt", "Enter");
  await until("Alt+Enter gives full screen", () => page.evaluate(() => document.fullscreenElement !== null));
  await move(300, 200);
  const moved = Date.now();
  check("in full screen the pointer shows right after a move", await pointerShown());
  if (await until("in full screen the pointer hides when still", async () => !(await pointerShown()), 5000)) {
    const still = Date.now() - moved;
    check("in full screen the pointer hides after 2 s still", still >= 1900, `${still} ms`);
  }
  await move(310, 200);
  await until("a move shows the pointer again", pointerShown, 2000);
  await combo("Alt", "Enter");
  await until("Alt+Enter again leaves full screen", () => page.evaluate(() => document.fullscreenElement === null));

  console.log("-- a tap on the margin goes on; 'Выход' clicked: the ending line");
  await tap(200, -20);
  await reader("mainscreen.py", CANVAS, "0", "5");
  await click(420, 184);
  await reader("screens.py", "ending", CANVAS, FONT);
  await click(420, 34);  // nothing is there to take them
  await tap(100, 100);
  await sleep(200);
  await reader("screens.py", "ending", CANVAS, FONT);
}

module.exports = { pointerGame };
