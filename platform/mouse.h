// The mouse and the touch screen of a window: a window position as a page
// position, double clicks, a finger's tap and long press, the pointer hidden
// when still, and the Pointer every backend feeds with them. Its clicks wait
// in the keyboard's line, where the targets of the screen waiting then
// (targets.h) turn them into keys. Nothing here knows a window system.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/keys.h"
#include "platform/targets.h"

namespace mouse {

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
