// What a click or a tap on a screen stands for. Each screen says, while it
// waits, which rectangles of its page stand for which key; a click or a tap
// there comes to the game as that key, typed. The keyboard's line reads its
// clicks here; the pointer (mouse.h) tells it where the pointer moves. The
// platform knows nothing of screens, and nothing here knows a window system.
#pragma once

namespace mouse {

// ---- what a screen registers while it waits ----------------------------
//
// Keys are as the BIOS reports them, (scan << 8) | character. A screen's
// targets hold until the next key is taken; a screen that waits without
// registering any has none, and a click on it does nothing.

inline constexpr int ENTER = 0x1C0D;
inline constexpr int ESC = 0x011B;
inline constexpr int DEL = 0x5300;
// The key of a digit on the main keyboard, 0 to 9.
constexpr int digit(int n) { return ((n == 0 ? 11 : n + 1) << 8) | ('0' + n); }

// No targets: a click does nothing.
void clear();
// A left click or a tap inside the rectangle (corners included) gives key.
void target(int left, int top, int right, int bottom, int key);
// The same, and the key then tells of item n (clicked()). With `hover`,
// the pointer moving over the rectangle tells of n too (take_hovered()).
void item(int left, int top, int right, int bottom, int key, int n, bool hover);
// A click anywhere in the window that no target claims gives key; so does
// a right click, unless right() says otherwise.
void anywhere(int key);
// A right click, or a long press on a touch screen, anywhere gives key.
void right(int key);

// The hover item the pointer last moved over, -1 for none; taking it
// forgets it, so the next call tells only of a movement since.
int take_hovered();
// The item the click that gave the key just taken was made on; -1 when
// that key was typed or its target was no item.
int clicked();

// ---- for the keyboard's line and the pointer -----------------------------

enum class Button { left, right };

// The key a click at page position (x, y) gives on the screen waiting now,
// -1 for none; `n` gets the item it names, or -1.
// `claimed` tells a target's key from the key of anywhere().
int key_at(int x, int y, Button b, int& n, bool* claimed = nullptr);
// The pointer moved to page position (x, y). The backends tell it through
// a Pointer, which tells only movements.
void moved(int x, int y);
// The program took a key that came from item n (-1: typed, or no item):
// the screen that waited for it is done with its targets.
void taken(int n);

}  // namespace mouse
