// The mouse and the touch screen. Each screen says, while it waits, which
// rectangles of its page stand for which key; a click or a tap there comes
// to the game as that key, typed. The platform knows nothing of screens,
// and nothing here knows a window system.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/keys.h"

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
// the pointer moving over the rectangle tells of n too (hovered()).
void item(int left, int top, int right, int bottom, int key, int n, bool hover);
// A click anywhere in the window that no target claims gives key; so does
// a right click, unless right() says otherwise.
void anywhere(int key);
// A right click, or a long press on a touch screen, anywhere gives key.
void right(int key);

// The hover item the pointer last moved over, since the last call; -1.
int hovered();
// The item the click that gave the key just taken was made on; -1 when
// that key was typed or its target was no item.
int clicked();

// ---- for the backends ----------------------------------------------------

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

// A window position as a page position, the page placed in a surface of
// that size as present::area() places it for ega::aspect(). Outside the
// page the result lies outside 0..639 x 0..349.
struct Point {
    int x = 0, y = 0;
    constexpr bool operator==(const Point&) const = default;
};
Point to_page(int window_x, int window_y, int surface_w, int surface_h);

// The second click of a double click (the same spot, soon after) gives a
// key only where a target claims it: clicking one ball twice puts two
// balls, but a double click on "Рекорды" does not close the table it opened.
class Clicks {
public:
    static constexpr std::uint64_t DOUBLE_MS = 400;
    static constexpr int NEAR = 4;  // page pixels either way
    // False for the second click of a double click.
    bool fresh(int x, int y, std::uint64_t now_ms);

private:
    bool any_ = false;
    int x_ = 0, y_ = 0;
    std::uint64_t at_ = 0;
};

// A finger: a tap is a left click where it went down; held still for
// LONG_PRESS_MS it is a right click, given at once.
class Touch {
public:
    static constexpr std::uint64_t LONG_PRESS_MS = 500;
    static constexpr int SLOP = 8;  // page pixels a finger may wander
    void down(int x, int y, std::uint64_t now_ms);
    // A finger that wanders off is a drag: neither a tap nor a press.
    void move(int x, int y);
    // The finger lifted: true and the button when that makes a click.
    bool up(std::uint64_t now_ms, Button& b);
    // The finger was taken away from us (the browser took the touch over):
    // neither a tap nor a press.
    void cancel() { down_ = false; }
    // True once, when the press has just lasted long enough.
    bool held(std::uint64_t now_ms);
    // Milliseconds until held() turns true; -1 when it will not.
    int due(std::uint64_t now_ms) const;
    int x() const { return x_; }
    int y() const { return y_; }

private:
    bool down_ = false, spent_ = false;
    int x_ = 0, y_ = 0;
    std::uint64_t at_ = 0;
};

// The pointer shows over the window; in full screen it hides after
// HIDE_MS without movement and shows again when it moves.
class Cursor {
public:
    static constexpr std::uint64_t HIDE_MS = 2000;
    void moved(std::uint64_t now_ms) { at_ = now_ms; }
    bool visible(std::uint64_t now_ms, bool fullscreen) const { return !fullscreen || now_ms < at_ + HIDE_MS; }
    // Milliseconds until visible() changes by itself; -1 when it will not.
    int due(std::uint64_t now_ms, bool fullscreen) const;

private:
    std::uint64_t at_ = 0;
};

// The mouse or the finger of one window, as every backend has it: page
// positions in; clicks and taps into the keyboard's line, the hover to the
// screen waiting, a finger held still as a right click, and whether the
// pointer shows.
//
// Only a movement of the pointer selects: a position other than the last
// one known. Where the pointer is, is unknown when the window opens and once
// the pointer has left it; the position then reported (the pointer resting
// over the window as it opens, or crossing into it) is no movement.
//
// Moves are coalesced: those that come together, before settle() or the
// next press, count as one, to the last position. A flood of them costs no
// more than one and keeps nothing.
class Pointer {
public:
    explicit Pointer(keys::Keyboard& keyboard) : keyboard_(keyboard) {}

    // The window opened: the pointer shows, also in full screen, and where
    // it is is unknown.
    void opened(std::uint64_t now_ms);
    // The pointer left the window.
    void lost();
    // The pointer is known to be outside the window: the next position
    // reported is a movement onto it.
    void outside();
    // The mouse is at page position (x, y).
    void moved(int x, int y, std::uint64_t now_ms);
    // The page moved under the resting pointer (the window was resized): it
    // is over page position (x, y) now, which is no movement of it.
    void shifted(int x, int y);
    // The moves reported so far take effect.
    void settle();
    // A mouse button went down at (x, y).
    void pressed(int x, int y, Button b, std::uint64_t now_ms);
    // A finger on a touch screen. It moves no pointer: its tap and its long
    // press are told apart by how long it stays down (Touch).
    void finger_down(int x, int y, std::uint64_t now_ms);
    void finger_moved(int x, int y);
    void finger_up(std::uint64_t now_ms);
    void finger_lost();
    // What time alone does: a finger held long enough is a right click.
    void tick(std::uint64_t now_ms);

    // Whether the pointer shows; in full screen it hides when still.
    bool shown(std::uint64_t now_ms, bool fullscreen) const { return cursor_.visible(now_ms, fullscreen); }
    // Whether it shows, where that is not what was last given: what the
    // window system has to be told. The system's pointer shows at first.
    std::optional<bool> shown_change(std::uint64_t now_ms, bool fullscreen);
    // Milliseconds until tick() or shown() has something new; -1 never.
    int due(std::uint64_t now_ms, bool fullscreen) const;

private:
    void click(int x, int y, Button b, std::uint64_t now_ms);

    keys::Keyboard& keyboard_;
    Clicks clicks_;
    Touch touch_;
    Cursor cursor_;
    bool known_ = false;    // (x_, y_) is where the pointer is
    bool pending_ = false;  // (to_x_, to_y_) reported, not settled
    int x_ = 0, y_ = 0, to_x_ = 0, to_y_ = 0;
    std::uint64_t to_at_ = 0;
    bool told_shown_ = true;
};

}  // namespace mouse
