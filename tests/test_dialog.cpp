/*
 * Drives the two line editors of the dialogs, filename_prompt and editline, with scripted keys,
 * then checks the buffer, the keys left over and the pixels on the page. Where only the result
 * matters, a test queues all its keys and then calls the editor, which runs until the key that
 * ends it. Where the screen between two keys matters, step_through hands the keys over in batches
 * from the wait callback. The key queue, the page and the drawing and fill settings are shared
 * state, so keys and colours are set before the editor is called.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialog/dialog.h"
#include "platform/cp866.h"
#include "platform/graphics.h"
#include "platform/script/script.h"
#include "tests/support.h"

namespace {

using support::px;
using support::queue;
using support::text_at;
using support::X;

// The area 310, 183 to 428, 195 and the limit 14 must agree with the player_name case of
// DialogBackspace, which runs editline on this line and checks the page against its own copy of
// the numbers.
const EditLine NAME_ENTRY{310, 185, 310, 183, 428, 195, 310, 185, 14, false};

class Dialog : public support::GraphicsTest {};

TEST(DialogFilter, AcceptsLatinLettersUnderscoreBackspaceEnterOnly) {
    for (int c = 0; c < 256; ++c) {
        const bool want = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == 8 || c == 13;
        // The counter is an int because a char could not reach 256. Where char is signed, the cast
        // hands over codes from 128 up as negative values, and those must be refused too.
        EXPECT_EQ(test(static_cast<char>(c)), want ? 1 : 0) << "code " << c;
    }
    // The ones a player most expects to work.
    for (const char* refused : {"0", "9", " ", ".", "-", "Я"_cp, "ж"_cp})
        EXPECT_EQ(test(refused[0]), 0) << static_cast<int>(static_cast<unsigned char>(refused[0]));
}

// One typed sequence and the text expected in the buffer, for both editors: the file name cases
// include the suffix, the player name cases do not. Keys are ints, so a code above 127 such as
// 0xC0 stays positive.
struct Typed {
    const char* what;
    std::vector<int> keys;
    const char* name;
};

class DialogFileName : public Dialog, public testing::WithParamInterface<Typed> {};

TEST_P(DialogFileName, GivesTheNameWithSuffix) {
    queue(GetParam().keys);
    char buf[16];
    // Filled with x so that the closing zero has to come from the prompt. The longest result,
    // abcdefgh.txt, needs 13 of the 16 bytes.
    std::memset(buf, 'x', sizeof buf);
    filename_prompt(buf);
    EXPECT_STREQ(buf, GetParam().name);
    EXPECT_EQ(script::keys_left(), 0u);  // Enter ended it, nothing read past it
}

// In room_after_backspace the i is dropped because eight letters are already in, so Backspace
// removes the h, not the i, and Z takes its place: abcdefgZ.
INSTANTIATE_TEST_SUITE_P(
    Dialog, DialogFileName,
    testing::Values(
        Typed{"enter_at_once", {13}, ".txt"},
        Typed{"eight_letters", {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 13}, "abcdefgh.txt"},
        Typed{"ninth_ignored", {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 13}, "abcdefgh.txt"},
        Typed{"room_after_backspace", {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 8, 'Z', 13}, "abcdefgZ.txt"},
        Typed{"case_kept", {'G', 'a', 'M', 'e', '_', '1', 13}, "GaMe_.txt"},
        Typed{"refused_dropped", {'a', '1', ' ', '.', '-', 0xC0, 0x8F, 'b', 13}, "ab.txt"},
        Typed{"backspace_on_empty", {8, 8, 'q', 13}, "q.txt"},
        Typed{"backspace_edits", {'a', 'b', 8, 'c', 13}, "ac.txt"},
        // The scan code of an arrow (75 "K"), Del (83 "S") or Alt+N (49)
        // is part of its key and types nothing.
        Typed{"extended_keys_whole", {'a', X(75), X(83), X(49), 'b', X(72), 13}, "ab.txt"},
        // Nor does a scan code that equals Backspace or Enter.
        Typed{"extended_scan_like_control", {'a', X(8), X(13), 'b', 13}, "ab.txt"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(Dialog, EscGivesUpAFileNameAndReadsNoFurther) {
    for (const std::vector<int>& keys : {std::vector<int>{27, 'z'}, {'a', 'b', 8, 'c', 27, 'z'}}) {
        support::open_graphics();
        queue(keys);
        char buf[16];
        std::memset(buf, 'x', sizeof buf);
        EXPECT_FALSE(filename_prompt(buf));
        EXPECT_STREQ(buf, "") << "no name";
        // The one key left is the z after Esc.
        EXPECT_EQ(script::keys_left(), 1u);
    }
    // Enter still gives the name.
    support::open_graphics();
    // The z of the last round must not reach this prompt, or the name would be za.txt.
    queue({'a', 13});
    char buf[16];
    EXPECT_TRUE(filename_prompt(buf));
    EXPECT_STREQ(buf, "a.txt");
}

class DialogNameEntry : public Dialog, public testing::WithParamInterface<Typed> {};

TEST_P(DialogNameEntry, TakesAnyCharacterUpToFourteen) {
    queue(GetParam().keys);
    // Fourteen characters and the closing zero fill these 15 bytes exactly; a fifteenth character
    // stored would run past the end.
    char buf[15];
    std::memset(buf, 'x', sizeof buf);
    editline(NAME_ENTRY, buf);
    EXPECT_STREQ(buf, GetParam().name);
    EXPECT_LE(std::strlen(buf), 14u);
}

INSTANTIATE_TEST_SUITE_P(
    Dialog, DialogNameEntry,
    testing::Values(Typed{"empty", {13}, ""},
                    // Esc is a character here as it always was: only file names give up.
                    Typed{"anything", {'A', '9', ' ', '.', '-', 0x88, 0xA2, 27, 13}, "A9 .-\x88\xA2\x1B"},
                    Typed{"fifteenth_ignored",
                          {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0', 'a', 'b', 'c', 'd', 'e', 'f', 13},
                          "1234567890abcd"},
                    Typed{"backspace", {8, 'a', 'b', 8, 8, 8, 'c', 13}, "c"},
                    // An arrow stores no zero byte and no scan-code letter.
                    Typed{"extended_key_whole", {'I', X(75), 'v', X(77), X(0x53), 'a', 'n', 13}, "Ivan"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(Dialog, NameEntryExtendedKeysDoNotCountTowardTheLimit) {
    std::vector<int> ks;
    for (int i = 0; i < 13; ++i) ks.push_back('a' + i);
    // With 13 letters in, z is the fourteenth and y one too many. If an arrow used up a place, z
    // would be lost as well.
    ks.insert(ks.end(), {X(75), X(75), 'z', 'y', 13});
    queue(ks);
    char buf[15];
    editline(NAME_ENTRY, buf);
    EXPECT_STREQ(buf, "abcdefghijklmz");
}

TEST_F(Dialog, FramePromptAndEcho) {
    queue({'a', 'B', '_', 13});
    char buf[16];
    filename_prompt(buf);
    // The frame: two rectangles three pixels apart, light green.
    // clang-format off
    for (auto [x, y] : {std::pair{290, 165}, {450, 165}, {290, 200}, {450, 200}, {370, 165}, {290, 182},
                        {287, 162}, {453, 162}, {287, 203}, {453, 203}, {370, 203}, {453, 182}})
        EXPECT_EQ(px(x, y), 10) << x << "," << y;
    // clang-format on
    EXPECT_EQ(px(289, 164), 0);
    EXPECT_EQ(px(288, 180), 0);
    EXPECT_EQ(getcolor(), 14);
    EXPECT_TRUE(text_at(300, 175, "Введите имя файла:"_cp, 14));
    // The five blanks are compared too: a suffix drawn after the name would light pixels in the
    // fourth to seventh cells.
    EXPECT_TRUE(text_at(310, 185, "aB_     ", 14));  // the suffix is not shown
}

TEST_F(Dialog, RamkaLeavesLightGreen) {
    setcolor(3);
    ramka();
    EXPECT_EQ(getcolor(), 10);
}

// Runs `check` each time the editor waits for a key, then gives it the next.
void step_through(std::vector<std::vector<int>> steps, std::function<void(std::size_t)> check) {
    // The callback outlives this call, so it copies the steps and shares the counter by pointer.
    // check receives the number of batches handed over so far: 0 before any key, 1 once the first
    // batch is used up. After the last batch nothing more is queued.
    auto n = std::make_shared<std::size_t>(0);
    script::on_wait([=] {
        check(*n);
        if (*n < steps.size()) queue(steps[(*n)++]);
    });
}

TEST_F(Dialog, KeyBeyondTheLimitDrawsNothing) {
    ega::Page before{};
    step_through({{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}, {'i'}, {13}}, [&](std::size_t n) {
        if (n == 2) before = ega::page(0);  // after the eighth letter
        if (n == 3) {
            EXPECT_TRUE(ega::page(0) == before) << "the ninth letter drew something";
        }
    });
    char buf[16];
    filename_prompt(buf);
    EXPECT_STREQ(buf, "abcdefgh.txt");
    EXPECT_TRUE(text_at(310, 185, "abcdefgh", 14));
}

struct Editor {
    const char* what;
    int pattern, colour;             // the fill its callers leave in force
    std::function<void(char*)> run;  // prompt and editor, as the game calls them
    int l, t, r, b;                  // the echo area
    int limit;
    const char* suffix;
};

class DialogBackspace : public Dialog, public testing::WithParamInterface<Editor> {};

TEST_P(DialogBackspace, BlanksTheEchoAreaAndOnlyIt) {
    const Editor& e = GetParam();
    // Paint around the echo area, to see exactly what Backspace blanks.
    setfillstyle(1, 5);
    bar(295, 178, 445, 198);
    setfillstyle(e.pattern, e.colour);
    std::string full;
    for (int i = 0; i < e.limit; ++i) full += static_cast<char>('A' + i);
    // The name after one Backspace: with a limit of 8, ABCDEFGH becomes ABCDEFG.
    const std::string left = full.substr(0, full.size() - 1);
    ega::Page before{};
    step_through({{full.begin(), full.end()}, {8}, {13}}, [&](std::size_t n) {
        if (n == 1) before = ega::page(0);
        if (n != 2) return;
        for (int y = 150; y < 220; ++y)
            for (int x = 280; x < 460; ++x) {
                const bool inside = x >= e.l && x <= e.r && y >= e.t && y <= e.b;
                // The cells of the remaining letters, 8 pixels each way, are left to text_at
                // below. Seven letters reach from x 310 to 365.
                const bool echo = x < 310 + 8 * static_cast<int>(left.size()) && y >= 185 && y < 193;
                if (!inside) {
                    ASSERT_EQ(px(x, y), before[y * SCREEN_W + x]) << "outside the echo area at " << x << "," << y;
                } else if (!echo) {
                    ASSERT_EQ(px(x, y), 0) << "echo area not blank at " << x << "," << y;
                }
            }
        EXPECT_TRUE(text_at(310, 185, left, 14));
        EXPECT_EQ(ega::fill_pattern(), 1);
        EXPECT_EQ(ega::fill_color(), 0);
    });
    char buf[16];
    e.run(buf);
    EXPECT_EQ(std::string(buf), left + e.suffix);
}

INSTANTIATE_TEST_SUITE_P(Dialog, DialogBackspace,
                         testing::Values(Editor{"file_name", 0, 0, [](char* buf) { filename_prompt(buf); }, 310, 183,
                                                380, 195, 8, ".txt"},
                                         Editor{"player_name", 1, 0,
                                                [](char* buf) {
                                                    ramka();
                                                    setcolor(14);
                                                    outtextxy(300, 175, "Введите ваше имя:"_cp);
                                                    editline(NAME_ENTRY, buf);
                                                },
                                                310, 183, 428, 195, 14, ""}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(Dialog, EchoRedrawsTheWholeNameInYellow) {
    // A colour other than the expected 14, so the yellow has to come from the editor.
    setcolor(3);
    queue({'W', 'x', 13});
    char buf[15];
    editline(NAME_ENTRY, buf);
    EXPECT_TRUE(text_at(310, 185, "Wx", 14));
}

TEST_F(Dialog, NewPromptStartsEmpty) {
    // Both names are queued at once, so the first prompt must stop at its own Enter and leave d
    // for the second.
    queue({'a', 'b', 'c', 13, 'd', 13});
    char first[16], second[16];
    filename_prompt(first);
    filename_prompt(second);
    EXPECT_STREQ(first, "abc.txt");
    EXPECT_STREQ(second, "d.txt");
}

}  // namespace
