// Key events as both backends report them, turned into BIOS keys: the
// desktop passes USB usage ids (SDL's scan codes), the browser its
// KeyboardEvent.code names; both pass the typed text after the press.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys.h"

namespace {

using keys::bios;

// One key event in the order the backend delivers it: the press with its modifiers first, then any
// text.
struct Press {
    std::string code;  // KeyboardEvent.code
    keys::Mods mods;
    // UTF-8, and possibly several characters: "Ёё" after one press gives two keys, while "€😀"
    // gives none.
    std::string text;  // what the window system types after it ("" none)
};

// Plays the presses into a Keyboard of its own, so no waiting key or half-finished combination
// carries over from one case to the next, and returns the resulting keys oldest first.
std::vector<std::uint16_t> feed(const std::vector<Press>& presses) {
    keys::Keyboard kb;
    for (const Press& p : presses) {
        // Going through the browser's name covers both steps at once, the lookup of the usage id
        // and the key made from it.
        kb.down(keys::usage_from_code(p.code), p.mods, false);
        // Empty text means no call at all, and that decides the keypad: Numpad8 followed by "8"
        // gives bios(0, '8'), Numpad8 with nothing after it gives bios(72, 0).
        if (!p.text.empty()) kb.text(p.text);
    }
    // Nothing is taken out until all presses are in, so a case has to stay within the fifteen keys
    // the keyboard holds or its last ones would be lost. A false from resolve() ends the reading.
    std::vector<std::uint16_t> out;
    while (kb.resolve()) out.push_back(kb.pop());
    return out;
}

constexpr keys::Mods NONE{};
// The left Alt sets the first two flags and the right Alt the second alone. The first flag is thus
// what separates a combination from typing: KeyQ gives bios(16, 0) with LALT but its text "@" with
// RALT.
constexpr keys::Mods LALT{true, true, false};
constexpr keys::Mods RALT{false, true, false};
constexpr keys::Mods CTRL{false, false, true};

struct Case {
    const char* what;
    std::vector<Press> presses;
    // The exact keys in order; an empty list says that the presses must leave nothing waiting.
    std::vector<std::uint16_t> want;
};

TEST(Keys, PressesBecomeBiosKeys) {
    // In bios(scan, character), typed text has scan 0 whatever key it came from. Alt with KeyQ
    // gives scan 16 and character 0; Ctrl with KeyQ gives the same scan and 17, as Q is the 17th
    // letter.
    const std::vector<Case> cases = {
        {"a letter comes from its text", {{"KeyA", NONE, "a"}}, {bios(0, 'a')}},
        {"a capital too", {{"KeyQ", NONE, "Q"}}, {bios(0, 'Q')}},
        {"Cyrillic from the layout, not the key",
         {{"KeyD", NONE, "в"}, {"KeyF", NONE, "А"}},
         {bios(0, 0xA2), bios(0, 0x80)}},
        {"Ё and ё", {{"Backquote", NONE, "Ёё"}}, {bios(0, 0xF0), bios(0, 0xF1)}},
        {"the code page's other letters and signs",
         {{"KeyS", NONE, "ЇєЎ№°"}},
         {bios(0, 0xF4), bios(0, 0xF3), bios(0, 0xF6), bios(0, 0xFC), bios(0, 0xF8)}},
        {"box drawing", {{"KeyS", NONE, "╬░"}}, {bios(0, 0xCE), bios(0, 0xB0)}},
        {"a letter the code page lacks: the nearest it has",
         {{"KeyE", NONE, "ë"}, {"KeyI", NONE, "і"}},
         {bios(0, 'e'), bios(0, 'i')}},
        {"one letter as two", {{"KeyS", NONE, "ß"}}, {bios(0, 's'), bios(0, 's')}},
        {"what has no near letter is dropped", {{"KeyE", NONE, "€😀"}}, {}},
        {"a digit", {{"Digit1", NONE, "1"}, {"Digit0", NONE, "0"}}, {bios(0, '1'), bios(0, '0')}},
        {"keypad with Num Lock: the digit",
         {{"Numpad1", NONE, "1"}, {"Numpad8", NONE, "8"}, {"Numpad0", NONE, "0"}},
         {bios(0, '1'), bios(0, '8'), bios(0, '0')}},
        {"keypad point, also as a comma", {{"NumpadDecimal", NONE, ","}}, {bios(0, ',')}},
        {"keypad without Num Lock: cursor keys",
         {{"Numpad8", NONE, ""}, {"Numpad2", NONE, ""}, {"Numpad7", NONE, ""}, {"NumpadDecimal", NONE, ""}},
         {bios(72, 0), bios(80, 0), bios(71, 0), bios(83, 0)}},
        {"Enter, Esc, Backspace, Tab",
         {{"Enter", NONE, ""},
          {"NumpadEnter", NONE, ""},
          {"Escape", NONE, ""},
          {"Backspace", NONE, ""},
          {"Tab", NONE, ""}},
         {bios(0x1C, 13), bios(0x1C, 13), bios(0x01, 27), bios(0x0E, 8), bios(0x0F, 9)}},
        {"arrows and Del",
         {{"ArrowUp", NONE, ""},
          {"ArrowDown", NONE, ""},
          {"ArrowLeft", NONE, ""},
          {"ArrowRight", NONE, ""},
          {"Delete", NONE, ""},
          {"Insert", NONE, ""}},
         {bios(72, 0), bios(80, 0), bios(75, 0), bios(77, 0), bios(83, 0), bios(82, 0)}},
        {"Home, End, PgUp, PgDn",
         {{"Home", NONE, ""}, {"End", NONE, ""}, {"PageUp", NONE, ""}, {"PageDown", NONE, ""}},
         {bios(71, 0), bios(79, 0), bios(73, 0), bios(81, 0)}},
        {"F-keys",
         {{"F1", NONE, ""}, {"F10", NONE, ""}, {"F11", NONE, ""}, {"F12", NONE, ""}},
         {bios(59, 0), bios(68, 0), bios(133, 0), bios(134, 0)}},
        {"left Alt with a letter: its scan code, no text",
         {{"KeyQ", LALT, "q"}, {"KeyN", LALT, "n"}},
         {bios(16, 0), bios(49, 0)}},
        {"left Alt with a digit or an F-key",
         {{"Digit1", LALT, "1"}, {"Digit0", LALT, "0"}, {"F10", LALT, ""}, {"F12", LALT, ""}},
         {bios(120, 0), bios(129, 0), bios(113, 0), bios(140, 0)}},
        {"the right Alt types", {{"KeyQ", RALT, "@"}}, {bios(0, '@')}},
        {"Ctrl with the right Alt is AltGr, which types", {{"KeyQ", {false, true, true}, "@"}}, {bios(0, '@')}},
        {"Ctrl with a letter: its control character",
         {{"KeyQ", CTRL, "q"}, {"KeyA", CTRL, ""}},
         {bios(16, 17), bios(30, 1)}},
        {"Ctrl with a digit types nothing of its own", {{"Digit1", CTRL, ""}}, {}},
        {"Alt+Enter is the window's, no key", {{"Enter", LALT, ""}, {"Enter", RALT, ""}}, {}},
        {"the text after a combination is dropped once",
         {{"KeyQ", LALT, "q"}, {"KeyW", NONE, "w"}},
         {bios(16, 0), bios(0, 'w')}},
    };
    for (const Case& c : cases) EXPECT_EQ(feed(c.presses), c.want) << c.what;
}

// The table takes the ends of each run: KeyA is 4 and KeyZ 4 + 25 = 29. Zero comes after nine, so
// Digit0 is 39 and Numpad0 is 98. Names just outside a run, such as F0, F13 or a bare "Key", give
// 0, and case matters.
TEST(Keys, TheBrowsersCodesNameTheUsageIds) {
    // The ids SDL's scan codes carry for the same keys.
    const std::vector<std::pair<const char*, int>> table = {
        {"KeyA", 4},         {"KeyZ", 29},          {"Digit1", 30},
        {"Digit9", 38},      {"Digit0", 39},        {"Enter", 40},
        {"Escape", 41},      {"Backspace", 42},     {"Tab", 43},
        {"F1", 58},          {"F12", 69},           {"Insert", 73},
        {"Home", 74},        {"PageUp", 75},        {"Delete", 76},
        {"End", 77},         {"PageDown", 78},      {"ArrowRight", 79},
        {"ArrowLeft", 80},   {"ArrowDown", 81},     {"ArrowUp", 82},
        {"NumpadEnter", 88}, {"Numpad1", 89},       {"Numpad9", 97},
        {"Numpad0", 98},     {"NumpadDecimal", 99}, {"ShiftLeft", 0},
        {"Key", 0},          {"Keya", 0},           {"F13", 0},
        {"F0", 0},           {"Digit", 0},
    };
    for (const auto& [code, usage] : table) EXPECT_EQ(keys::usage_from_code(code), usage) << code;
}

TEST(Keys, HoldsFifteenKeysAndDropsTheRest) {
    keys::Keyboard kb;
    // Text without a press before it is enough to make a key. Of the forty letters only the first
    // fifteen, 'a' to 'o', find room.
    for (int i = 0; i < 40; ++i) kb.text(std::string(1, static_cast<char>('a' + i % 26)));
    kb.down(keys::DELETE, NONE, false);  // a key without a character counts as one too
    // An assertion that stops the test, because the pops below rely on exactly this many keys
    // waiting.
    ASSERT_EQ(kb.size(), keys::MAX_WAITING);
    // The oldest keys survive and the late ones are refused; overwriting would make the first pop
    // something other than 'a'.
    for (std::size_t i = 0; i < keys::MAX_WAITING; ++i) EXPECT_EQ(kb.pop(), bios(0, 'a' + static_cast<int>(i)));
    EXPECT_FALSE(kb.resolve());
    // Room again: the next keys are taken, in order, across the ring's end.
    for (int i = 0; i < 20; ++i) kb.push(static_cast<std::uint16_t>(i));
    // Of 0 to 19 the last five are refused. The first key popped is 0, a value like any other, so
    // emptiness has to be read from resolve() and not from what pop() returns.
    for (int i = 0; i < 15; ++i) EXPECT_EQ(kb.pop(), i);
    EXPECT_FALSE(kb.resolve());
}

// The waiting keys deliberately equal the code that keypad 8 would add. That code finds no room,
// so the "8" after it has nothing of its own to replace; matching by value alone would turn the
// last waiting Up arrow into a digit.
TEST(Keys, AKeypadDigitFindsTheBufferFullWhenItsCodeDid) {
    keys::Keyboard kb;
    for (std::size_t i = 0; i < keys::MAX_WAITING; ++i) kb.push(bios(72, 0));
    kb.down(keys::KP_1 + 7, NONE, false);  // keypad 8: its cursor code is the Up arrow's
    kb.text("8");
    for (std::size_t i = 0; i < keys::MAX_WAITING; ++i) EXPECT_EQ(kb.pop(), bios(72, 0)) << i;
}

}  // namespace
