// --numbers, by the pixels: every colour ball carries its number in the
// game's font, centred, black or white against the ball; markers carry
// none; and without the option the screen is as it always was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "platform/graphics.h"
#include "platform/options.h"
#include "platform/script/script.h"
#include "tests/support.h"

namespace {

using support::px;

// The colour of each ball's number: the one that stands out against it.
constexpr int NUMBER_COLOUR[9] = {-1, 15, 0, 0, 15, 15, 15, 0, 15};

bool glyph_lit(int col, int gx, int gy) {
    return (ega::font()[static_cast<unsigned>('0' + col) * 8 + static_cast<unsigned>(gy)] & (0x80 >> gx)) != 0;
}

// The 21 x 21 box of a ball that cir alone draws, on a page of its own.
std::vector<int> plain_ball(int col) {
    const int page = ega::active_page();
    setactivepage(1 - page);
    cleardevice();
    cir(20, 20, col);
    std::vector<int> box;
    for (int dy = -10; dy <= 10; ++dy)
        for (int dx = -10; dx <= 10; ++dx) box.push_back(getpixel(20 + dx, 20 + dy));
    cleardevice();
    setactivepage(page);
    return box;
}

// The ball at (x, y) is cir's ball of that colour, with its number on top
// when `numbered`: the glyph's lit pixels of the cell centred on the ball
// in the number's colour, nothing else changed.
testing::AssertionResult ball_is(support::Screen s, int x, int y, int col, bool numbered) {
    const std::vector<int> plain = plain_ball(col);
    for (int dy = -10; dy <= 10; ++dy)
        for (int dx = -10; dx <= 10; ++dx) {
            const int gx = dx + 4, gy = dy + 4;
            const bool in_glyph = numbered && gx >= 0 && gx < 8 && gy >= 0 && gy < 8 && glyph_lit(col, gx, gy);
            const int want = in_glyph ? NUMBER_COLOUR[col] : plain[static_cast<std::size_t>((dy + 10) * 21 + dx + 10)];
            if (px(x + dx, y + dy, s) != want)
                return testing::AssertionFailure() << "ball " << col << " at (" << x << ", " << y << "): ("
                                                   << x + dx << ", " << y + dy << ") is " << px(x + dx, y + dy, s)
                                                   << ", want " << want;
        }
    return testing::AssertionSuccess();
}

struct Ball {
    int x, y, col;
};

class Numbers : public testing::Test {
protected:
    void SetUp() override {
        support::open_graphics();
        support::fresh_state({5, 6, 7, 8, 1, 2});
    }
    void TearDown() override { ball_numbers = false; }

    // A game with two rows scored, two balls in the third, then given up:
    // the screen at its last wait, with the secret shown.
    static std::vector<std::uint8_t> given_up_game(bool numbers) {
        support::open_graphics();
        support::fresh_state({5, 6, 7, 8, 1, 2});
        ball_numbers = numbers;
        script::keys("1234\r8765\r23\x1b"
                     "888\r");
        std::vector<std::uint8_t> seen;
        script::on_wait([&] { seen = script::shown(); });
        support::ran_out_of_keys(pole);
        script::on_wait(nullptr);
        return seen;
    }

    // Every colour ball of that game.
    static std::vector<Ball> balls() {
        std::vector<Ball> b;
        for (int n = 1; n <= 8; ++n) b.push_back({450, 100 + 21 * (n - 1), n});  // the palette
        const int rows[3][4] = {{1, 2, 3, 4}, {8, 7, 6, 5}, {2, 3, 0, 0}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 4; ++j)
                if (rows[i][j]) b.push_back({194 + 24 * j, 320 - 21 * i, rows[i][j]});
        for (int j = 0; j < 4; ++j) b.push_back({430 + 24 * j, 325, 5 + j});  // the secret
        return b;
    }
};

TEST_F(Numbers, EachColourHasItsNumberInTheContrastingColour) {
    ball_numbers = true;
    for (int col = 1; col <= 8; ++col) {
        cleardevice();
        setcolor(4);
        ball(100, 100, col);
        EXPECT_TRUE(ball_is(support::active(), 100, 100, col, true));
        EXPECT_EQ(getcolor(), 15) << "colour 15 left, as cir leaves it";
    }
}

TEST_F(Numbers, EveryBallOfAGameIsNumberedAndNoMarker) {
    const std::vector<std::uint8_t> s = given_up_game(true);
    ASSERT_FALSE(s.empty());
    for (const Ball& b : balls()) EXPECT_TRUE(ball_is(s, b.x, b.y, b.col, true));
    // Row 1 (8 7 6 5 against 5 6 7 8) earned four colour markers.
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(ball_is(s, 150 - 24 * k, 299, COLOUR_MARKER, false)) << "marker " << k;
}

TEST_F(Numbers, WithoutTheOptionTheScreenIsAsItWas) {
    const std::vector<std::uint8_t> plain = given_up_game(false);
    const std::vector<std::uint8_t> numbered = given_up_game(true);
    ASSERT_EQ(plain.size(), numbered.size());
    for (const Ball& b : balls()) EXPECT_TRUE(ball_is(plain, b.x, b.y, b.col, false));
    // Nothing else differs but the numbers' pixels.
    std::vector<bool> digit(plain.size(), false);
    for (const Ball& b : balls())
        for (int gy = 0; gy < 8; ++gy)
            for (int gx = 0; gx < 8; ++gx)
                if (glyph_lit(b.col, gx, gy)) digit[static_cast<std::size_t>((b.y - 4 + gy) * SCREEN_W + b.x - 4 + gx)] = true;
    int differing = 0;
    for (std::size_t i = 0; i < plain.size(); ++i)
        if (plain[i] != numbered[i]) {
            ++differing;
            EXPECT_TRUE(digit[i]) << "(" << i % SCREEN_W << ", " << i / SCREEN_W << ") differs";
        }
    EXPECT_GT(differing, 100);
}

TEST_F(Numbers, ATakenBackBallGoesWholeWhateverTheNumbersColour) {
    for (char col : std::string("12345678")) {
        support::open_graphics();
        support::fresh_state({5, 6, 7, 8, 1, 2});
        ball_numbers = true;
        script::key(col);
        script::key('\b');
        ASSERT_TRUE(support::ran_out_of_keys(pole));
        EXPECT_TRUE(support::blank(184, 310, 204, 330, script::shown())) << "ball " << col << " left a trace";
    }
}

}  // namespace
