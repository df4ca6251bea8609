/*
 * Runs newgame() on queued keys and checks what it leaves behind: the reset game state, the
 * difficulty chosen, the picture of the difficulty screen and the secret. Each test first spoils
 * the globals it cares about, queues its keys and calls run(), which returns once the game asks
 * for a key that is not there. The results are then read from those same globals and from the
 * drawn page. Since the state is shared, a value must be set before run() for a check on it to
 * mean anything.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/console.h"
#include "platform/cp866.h"
#include "platform/graphics.h"
#include "platform/script/script.h"
#include "shell/shell.h"
#include "tests/support.h"

namespace {

using support::glyph_bits;
using support::lit_pixels;
using support::queue;
using support::text_at;
using support::X;

class NewGame : public support::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        shell::p = 0;
    }
    // The game itself waits for keys that are not there: it ends the run.
    static void run() { support::ran_out_of_keys(newgame); }
};

// Each starting value differs from the one expected afterwards, so a reset that was left out
// cannot go unnoticed.
TEST_F(NewGame, FreshStateWhateverCameBefore) {
    for (auto& row : mhelp)
        for (auto& v : row) v = 8;
    for (auto& row : mcol)
        for (auto& v : row) v = 3;
    hod = 9;
    fl = 4;
    soun = 0;
    dif = 6;
    const std::array<std::int16_t, 6> left = {26, 36, 5, 0, 7, 1};
    for (int i = 0; i < 6; ++i) mtemp[i] = left[i];
    // Outside 1..8, so a place of the secret that is not filled fails the range check below. All
    // six are checked, although '1' chooses a game of four.
    for (auto& m : mcomb) m = 99;

    queue({'1'});
    run();

    EXPECT_EQ(dif, 4);
    EXPECT_EQ(hod, 0);
    EXPECT_EQ(fl, 0);
    EXPECT_EQ(soun, 1);
    for (int i = 0; i < ROWS; ++i)
        for (int j = 0; j < PLACES; ++j) {
            ASSERT_EQ(mhelp[i][j], EMPTY_MARKER) << i << "," << j;
            ASSERT_EQ(mcol[i][j], 0) << i << "," << j;
        }
    for (int i = 0; i < 6; ++i) {
        EXPECT_GE(mcomb[i], 1);
        EXPECT_LE(mcomb[i], 8);
        EXPECT_EQ(mtemp[i], left[i]) << "the row being entered is the game's to overwrite";
    }
}

struct Choice {
    const char* what;
    std::vector<int> keys;
    int dif;  // 0: still waiting
};

class NewGameDifficulty : public NewGame, public testing::WithParamInterface<Choice> {};

TEST_P(NewGameDifficulty, OnlyOneTwoThreeLeaveTheScreen) {
    // No choice gives 0, so finding it unchanged means the screen is still waiting.
    dif = 0;
    queue(GetParam().keys);
    run();
    EXPECT_EQ(dif, GetParam().dif);
}

// The last argument turns each case's text into part of the test's name, so it may hold just
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(NewGame, NewGameDifficulty,
                         testing::Values(Choice{"easy", {'1'}, 4}, Choice{"medium", {'2'}, 5}, Choice{"hard", {'3'}, 6},
                                         Choice{"others_ignored", {27, 13, 'a', 'Q', ' ', '0', '4', '9', 8, 0xE1}, 0},
                                         Choice{"then_a_digit", {27, 13, '0', '7', 'x', '2'}, 5},
                                         // Alt+N has scan code 49, the code of "1"
                                         Choice{"scan_codes_like_digits", {X(49), X(50), X(51)}, 0},
                                         Choice{"scan_code_then_digit", {X(49), X(72), '3'}, 6},
                                         Choice{"first_digit_counts", {'2', '3'}, 5}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(NewGame, DifficultyScreenOnTheFramePage) {
    // An odd frame: the action shows page 1 and draws there.
    shell::p = 1;
    setactivepage(1);
    setfillstyle(1, 4);
    bar(0, 0, 639, 349);  // the menu frame that was there goes
    // A colour other than the expected 14, so the screen has to set its own.
    setcolor(9);
    run();  // no key: waits on the difficulty screen
    EXPECT_EQ(ega::visual_page(), 1);
    EXPECT_EQ(getcolor(), 14);
    const std::tuple<int, int, const char*> texts[] = {{320, 175, "Выберите сложность игры:"_cp},
                                                       {330, 185, "1 - Легко"_cp},
                                                       {330, 195, "2 - Средне"_cp},
                                                       {330, 205, "3 - Сложно"_cp}};
    int bits = 0;
    for (const auto& [x, y, s] : texts) {
        EXPECT_TRUE(text_at(x, y, s, 14, ega::page(1)));
        bits += glyph_bits(s);
    }
    // text_at() finds each text; the equal count adds that nothing else is lit, so the whole
    // filled page was wiped. Adding up the bits works because the texts do not overlap.
    EXPECT_EQ(lit_pixels(ega::page(1)), bits) << "something besides the four texts";
}

TEST_F(NewGame, EachGameGetsAFreshSecret) {
    std::set<std::array<std::int16_t, 6>> secrets;
    std::array<std::set<int>, 6> colours;
    for (int game = 0; game < 200; ++game) {
        delay(1);  // the clock moves on between two games, if only by a millisecond
        queue({'1'});
        run();
        std::array<std::int16_t, 6> s{};
        for (int i = 0; i < 6; ++i) {
            s[i] = mcomb[i];
            colours[i].insert(mcomb[i]);
        }
        secrets.insert(s);
    }
    // Leaves room for a few chance repeats. With 8^6 = 262,144 possible secrets, even one among
    // 200 games is unlikely.
    EXPECT_GT(secrets.size(), 190u) << "games a millisecond apart share secrets";
    // With even odds, a colour misses one place in all 200 games with probability (7/8)^200, far
    // below one in a billion, so a failure here points to the generator.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(colours[i], (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8})) << "place " << i;
}

}  // namespace
