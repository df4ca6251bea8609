#include "platform/keys.h"

#include <string>
#include <utility>

#include "platform/cp866.h"
#include "platform/targets.h"

namespace keys {

namespace {

struct Control {
    int usage;
    std::uint16_t code;
};
// Keys that give no text: what the BIOS reported for them.
// clang-format off
constexpr std::array<Control, 27> CONTROL = {{
    {RETURN, bios(0x1C, 13)}, {KP_ENTER, bios(0x1C, 13)}, {ESCAPE, bios(0x01, 27)},
    {BACKSPACE, bios(0x0E, 8)}, {TAB, bios(0x0F, 9)},     {UP, bios(72, 0)},
    {DOWN, bios(80, 0)},        {LEFT, bios(75, 0)},      {RIGHT, bios(77, 0)},
    {HOME, bios(71, 0)},        {END, bios(79, 0)},       {PAGE_UP, bios(73, 0)},
    {PAGE_DOWN, bios(81, 0)},   {INSERT, bios(82, 0)},    {DELETE, bios(83, 0)},
    {F1, bios(59, 0)},          {F1 + 1, bios(60, 0)},    {F1 + 2, bios(61, 0)},
    {F1 + 3, bios(62, 0)},      {F1 + 4, bios(63, 0)},    {F1 + 5, bios(64, 0)},
    {F1 + 6, bios(65, 0)},      {F1 + 7, bios(66, 0)},    {F1 + 8, bios(67, 0)},
    {F10, bios(68, 0)},         {F11, bios(133, 0)},      {F12, bios(134, 0)},
}};
// clang-format on

// The PC scan codes of the letter keys a to z: what Alt and Ctrl with a
// letter report.
constexpr std::array<int, 26> LETTER_SCAN = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                             49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// The keypad from 1 to 9, then 0 and the point: a cursor key's code, or with
// Num Lock on its character.
struct Keypad {
    std::uint16_t code;
    char digit;
};
constexpr std::array<Keypad, 11> KEYPAD = {{
    {bios(79, 0), '1'},
    {bios(80, 0), '2'},
    {bios(81, 0), '3'},
    {bios(75, 0), '4'},
    {bios(76, 0), '5'},
    {bios(77, 0), '6'},
    {bios(71, 0), '7'},
    {bios(72, 0), '8'},
    {bios(73, 0), '9'},
    {bios(82, 0), '0'},
    {bios(83, 0), '.'},
}};

bool keypad(int usage) { return usage >= KP_1 && usage <= KP_PERIOD; }

// With the left Alt held the BIOS gives no character: a letter, digit or
// F-key comes as 0 and a code of its own, so Alt+Q is no "q" and Alt+1 no "1".
int alt_code(int u) {
    if (u >= A && u <= Z) return bios(LETTER_SCAN[static_cast<std::size_t>(u - A)], 0);
    if (u >= DIGIT_1 && u <= DIGIT_0) return bios(120 + (u - DIGIT_1), 0);
    if (u >= F1 && u <= F10) return bios(104 + (u - F1), 0);
    if (u == F11) return bios(139, 0);
    if (u == F12) return bios(140, 0);
    return -1;
}

// With Ctrl held a letter gives its control character, 1 to 26.
int ctrl_code(int u) {
    if (u < A || u > Z) return -1;
    const int i = u - A;
    return bios(LETTER_SCAN[static_cast<std::size_t>(i)], i + 1);
}

struct Named {
    std::string_view code;
    int usage;
};
// clang-format off
constexpr std::array<Named, 16> NAMED = {{
    {"Enter", RETURN},     {"NumpadEnter", KP_ENTER}, {"Escape", ESCAPE},       {"Backspace", BACKSPACE},
    {"Tab", TAB},          {"Insert", INSERT},        {"Home", HOME},           {"PageUp", PAGE_UP},
    {"Delete", DELETE},    {"End", END},              {"PageDown", PAGE_DOWN},  {"ArrowRight", RIGHT},
    {"ArrowLeft", LEFT},   {"ArrowDown", DOWN},       {"ArrowUp", UP},          {"NumpadDecimal", KP_PERIOD},
}};
// clang-format on

// The number a name like "Digit7" or "F11" ends in; -1 for another name.
int number_after(std::string_view code, std::string_view prefix) {
    if (!code.starts_with(prefix)) return -1;
    code.remove_prefix(prefix.size());
    int n = 0;
    if (code.empty() || code.size() > 2) return -1;
    for (char c : code) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

int usage_from_code(std::string_view code) {
    if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z') return A + (code[3] - 'A');
    if (const int d = number_after(code, "Digit"); d >= 0 && d <= 9) return d == 0 ? DIGIT_0 : DIGIT_1 + d - 1;
    if (const int d = number_after(code, "Numpad"); d >= 0 && d <= 9) return d == 0 ? KP_0 : KP_1 + d - 1;
    if (const int f = number_after(code, "F"); f >= 1 && f <= 12) return F1 + f - 1;
    for (const Named& n : NAMED)
        if (n.code == code) return n.usage;
    return 0;
}

int bios_code(int usage, Mods mods) {
    if (mods.left_alt) {
        if (const int c = alt_code(usage); c >= 0) return c;
    } else if (mods.ctrl && !mods.alt) {  // Ctrl with the right Alt is AltGr, which types
        if (const int c = ctrl_code(usage); c >= 0) return c;
    }
    for (const Control& k : CONTROL)
        if (k.usage == usage) return k.code;
    if (keypad(usage)) return KEYPAD[static_cast<std::size_t>(usage - KP_1)].code;
    return -1;
}

bool Keyboard::down(int usage, Mods mods, bool repeat) {
    last_keypad_ = -1;
    drop_text_ = false;
    if ((usage == RETURN || usage == KP_ENTER) && mods.alt) return !repeat;
    const int code = bios_code(usage, mods);
    if (code < 0) return false;  // its character comes with the text
    // A combination's text ("q" for Alt+Q) is not typed.
    drop_text_ = (mods.left_alt && alt_code(usage) >= 0) || (!mods.alt && mods.ctrl && ctrl_code(usage) >= 0);
    const std::size_t before = count_;
    push(static_cast<std::uint16_t>(code));
    if (keypad(usage) && !drop_text_) {
        last_keypad_ = usage;
        keypad_queued_ = count_ > before;
    }
    return false;
}

void Keyboard::text(std::string_view utf8) {
    if (std::exchange(drop_text_, false)) return;
    int kp = std::exchange(last_keypad_, -1);
    // A letter the code page lacks comes as the nearest it has.
    for (const char byte : cp866::nearest_text(utf8)) {
        const int c = static_cast<unsigned char>(byte);
        if (c < 0x20 || c == 0x7F) continue;
        if (kp >= 0) {
            const Keypad& k = KEYPAD[static_cast<std::size_t>(kp - KP_1)];
            kp = -1;
            if (c == k.digit || (k.digit == '.' && c == ',')) {
                // The digit replaces its key's cursor code; when that code
                // found the buffer full, the digit finds it full too.
                if (keypad_queued_ && count_ > 0 && back().click == 0 && back().key == k.code) back().key = bios(0, c);
                continue;
            }
        }
        push(bios(0, c));
    }
}

void Keyboard::put(const Waiting& w) {
    if (count_ == MAX_WAITING) return;
    ring_[(first_ + count_) % MAX_WAITING] = w;
    ++count_;
}

void Keyboard::push(std::uint16_t key) { put({key, 0, 0, 0, -1}); }

void Keyboard::click(int x, int y, bool right, bool second) {
    const auto clamp16 = [](int v) { return static_cast<std::int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v); };
    put({0, clamp16(x), clamp16(y), static_cast<std::int8_t>(right ? 2 : second ? 3 : 1), -1});
}

bool Keyboard::resolve() {
    while (count_ > 0 && ring_[first_].click != 0) {
        Waiting& w = ring_[first_];
        int n = -1;
        bool claimed = false;
        const int key = mouse::key_at(w.x, w.y, w.click == 2 ? mouse::Button::right : mouse::Button::left, n, &claimed);
        if (key >= 0 && (w.click != 3 || claimed)) {
            w = {static_cast<std::uint16_t>(key), w.x, w.y, 0, static_cast<std::int8_t>(n)};
            break;
        }
        first_ = (first_ + 1) % MAX_WAITING;
        --count_;
    }
    return count_ > 0;
}

std::uint16_t Keyboard::pop() {
    resolve();  // a click at the front is read before it is taken
    const Waiting w = ring_[first_];
    first_ = (first_ + 1) % MAX_WAITING;
    --count_;
    mouse::taken(w.item);
    return w.key;
}

void Keyboard::clear() {
    first_ = count_ = 0;
    drop_text_ = false;
    last_keypad_ = -1;
}

}  // namespace keys
