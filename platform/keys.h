// From a window system's key events to keys as the PC BIOS reported them,
// (scan code << 8) | character, with no window system here: the desktop and
// the browser backends feed it alike.
//
// A physical key is named by its USB HID usage id: SDL's scan codes are
// those ids, and the browser's KeyboardEvent.code names them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace keys {

// The DOS keyboard buffer held 15 keys and dropped the rest; so do we, or a
// held key would keep the game busy long after it was let go.
inline constexpr std::size_t MAX_WAITING = 15;

enum Usage : int {
    A = 4,
    Z = 29,
    DIGIT_1 = 30,
    DIGIT_0 = 39,
    RETURN = 40,
    ESCAPE = 41,
    BACKSPACE = 42,
    TAB = 43,
    F1 = 58,
    F10 = 67,
    F11 = 68,
    F12 = 69,
    INSERT = 73,
    HOME = 74,
    PAGE_UP = 75,
    DELETE = 76,
    END = 77,
    PAGE_DOWN = 78,
    RIGHT = 79,
    LEFT = 80,
    DOWN = 81,
    UP = 82,
    KP_ENTER = 88,
    KP_1 = 89,
    KP_9 = 97,
    KP_0 = 98,
    KP_PERIOD = 99,
};

// The browser's KeyboardEvent.code as a usage id; 0 for a key the game has
// no use for beyond the text it types.
int usage_from_code(std::string_view code);

struct Mods {
    bool left_alt = false;  // the right Alt types characters on many layouts
    bool alt = false;       // either Alt
    bool ctrl = false;
};

constexpr std::uint16_t bios(int scan, int character) { return static_cast<std::uint16_t>((scan << 8) | character); }

// The BIOS code of a key that gives no text of its own (Enter, the arrows,
// F-keys, Alt or Ctrl with a letter, the keypad as cursor keys); -1 when the
// key's character will come as text.
int bios_code(int usage, Mods mods);

// The keys waiting to be read. A window system reports a press and then the
// text it typed; both go in here, in that order.
class Keyboard {
public:
    // A key went down. True when it was Alt+Enter, which is no key but the
    // window's full-screen switch.
    bool down(int usage, Mods mods, bool repeat);
    // Text typed, as UTF-8. A letter code page 866 lacks comes as the
    // nearest it has ("ë" as e, Ukrainian "і" as the Latin i); what has no
    // near letter, and control characters, are dropped.
    void text(std::string_view utf8);
    // A key that came another way.
    void push(std::uint16_t key);
    // A click at a page position. It waits in line with the keys and
    // becomes one when it is read: the screen waiting then says which
    // (targets.h). One that gives none there is dropped.
    // `second`: the second click of a double click, which only a target
    // takes (mouse::Clicks).
    void click(int x, int y, bool right, bool second = false);

    // Reads the clicks at the front of the line through the targets of the
    // screen waiting now: each becomes the key it stands for there, or is
    // dropped where it stands for none. True when a key then waits.
    bool resolve();
    std::size_t size() const { return count_; }
    std::uint16_t pop();  // the oldest; call only once resolve() is true
    // Forgets the keys and clicks waiting; the text of a key already
    // pressed is still its own when it comes.
    void drop() { first_ = count_ = 0; }
    void clear();

private:
    struct Waiting {
        std::uint16_t key = 0;
        std::int16_t x = 0, y = 0;
        std::int8_t click = 0;  // 0 a key, 1 a left click, 2 a right click, 3 a double click's second
        std::int8_t item = -1;  // what the click was made on, once read
    };
    Waiting& back() { return ring_[(first_ + count_ - 1) % MAX_WAITING]; }
    void put(const Waiting& w);

    std::array<Waiting, MAX_WAITING> ring_{};
    std::size_t first_ = 0, count_ = 0;
    // The text a combination queued by down() still brings is not a key.
    bool drop_text_ = false;
    // A keypad key is queued as its cursor code; when its digit follows as
    // text (Num Lock on) the digit takes the code's place. The window
    // system's idea of Num Lock can be stale; the text that comes, or not,
    // cannot.
    int last_keypad_ = -1;
    bool keypad_queued_ = false;
};

}  // namespace keys
