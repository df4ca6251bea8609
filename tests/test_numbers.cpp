// --numbers, by the pixels: every colour ball carries its number in the
// game's font, in the middle, black or white against the ball, with its
// highlight kept apart from the digit; markers carry none; and without the
// option the screen is as it always was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "game/game.h"
#include "platform/graphics.h"
#include "platform/options.h"
#include "platform/present.h"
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

using Pixels = std::vector<std::pair<int, int>>;

// The ball at (x, y) is cir's ball of that colour; when `numbered`, its
// number is on it, read off the page wherever it stands: the glyph's lit
// pixels, all in the number's colour, in the one place near the middle
// where they fit, the glyph's middle within a pixel and a half of the
// ball's. The white left over is the highlight, as large as cir's; at
// least one pixel of the ball's colour lies between it and the digit, so
// that it does not read as part of it ("8•"). Everything else inside the
// ball is its colour, and nothing outside it is drawn.
testing::AssertionResult ball_is(support::Screen s, int x, int y, int col, bool numbered) {
    const std::vector<int> plain = plain_ball(col);
    const auto plain_at = [&](int dx, int dy) { return plain[static_cast<std::size_t>((dy + 10) * 21 + dx + 10)]; };
    const auto fail = [&] {
        return testing::AssertionFailure() << "ball " << col << " at (" << x << ", " << y << "): ";
    };
    if (!numbered) {
        for (int dy = -10; dy <= 10; ++dy)
            for (int dx = -10; dx <= 10; ++dx)
                if (px(x + dx, y + dy, s) != plain_at(dx, dy))
                    return fail() << "(" << x + dx << ", " << y + dy << ") is " << px(x + dx, y + dy, s) << ", want "
                                  << plain_at(dx, dy);
        return testing::AssertionSuccess();
    }
    // The glyph's lit box within its cell, for its middle.
    int gx0 = 8, gx1 = -1, gy0 = 8, gy1 = -1;
    for (int gy = 0; gy < 8; ++gy)
        for (int gx = 0; gx < 8; ++gx)
            if (glyph_lit(col, gx, gy))
                gx0 = std::min(gx0, gx), gx1 = std::max(gx1, gx), gy0 = std::min(gy0, gy), gy1 = std::max(gy1, gy);
    std::vector<std::pair<int, int>> cells;  // where the cell's corner may be
    for (int cy = y - 10; cy <= y + 2; ++cy)
        for (int cx = x - 10; cx <= x + 2; ++cx) {
            bool fits = true;
            for (int gy = 0; gy < 8 && fits; ++gy)
                for (int gx = 0; gx < 8 && fits; ++gx)
                    fits = !glyph_lit(col, gx, gy) || px(cx + gx, cy + gy, s) == NUMBER_COLOUR[col];
            if (fits) cells.emplace_back(cx, cy);
        }
    if (cells.size() != 1) return fail() << "its number fits " << cells.size() << " places, not one";
    const auto [cx, cy] = cells[0];
    if (std::abs(2 * (cx + gx0) + (gx1 - gx0) - 2 * x) > 3 || std::abs(2 * (cy + gy0) + (gy1 - gy0) - 2 * y) > 3)
        return fail() << "its number stands off the middle, its cell at (" << cx << ", " << cy << ")";
    Pixels digit, highlight;
    int highlight_wanted = 0;
    for (int dy = -10; dy <= 10; ++dy)
        for (int dx = -10; dx <= 10; ++dx) {
            const int gx = x + dx - cx, gy = y + dy - cy, got = px(x + dx, y + dy, s);
            highlight_wanted += plain_at(dx, dy) == 15;
            if (gx >= 0 && gx < 8 && gy >= 0 && gy < 8 && glyph_lit(col, gx, gy)) {
                if (plain_at(dx, dy) == 0)
                    return fail() << "its number reaches out of it at (" << x + dx << ", " << y + dy << ")";
                digit.emplace_back(x + dx, y + dy);
            } else if (plain_at(dx, dy) == 0) {
                if (got != 0) return fail() << "(" << x + dx << ", " << y + dy << ") outside it is drawn";
            } else if (got == 15) {
                highlight.emplace_back(x + dx, y + dy);
            } else if (got != col) {
                return fail() << "(" << x + dx << ", " << y + dy << ") is " << got << ", want " << col;
            }
        }
    if (static_cast<int>(highlight.size()) != highlight_wanted)
        return fail() << "its highlight has " << highlight.size() << " pixels, cir's " << highlight_wanted;
    for (const auto& [hx, hy] : highlight)
        for (const auto& [dx, dy] : digit)
            if (std::abs(hx - dx) <= 1 && std::abs(hy - dy) <= 1)
                return fail() << "its highlight at (" << hx << ", " << hy << ") touches its number at (" << dx << ", "
                              << dy << ")";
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
        script::keys("1234\r8765\r23\x1b");
        script::keys("888\r");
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

TEST_F(Numbers, EachColourHasItsNumberInTheContrastingColourApartFromTheHighlight) {
    ball_numbers = true;
    for (const auto aspect : {present::Aspect::square, present::Aspect::monitor}) {
        ega::set_aspect(aspect);
        for (int col = 1; col <= 8; ++col) {
            cleardevice();
            setcolor(4);
            ball(100, 100, col);
            EXPECT_TRUE(ball_is(support::active(), 100, 100, col, true))
                << (aspect == present::Aspect::square ? "square pixels" : "4:3");
            EXPECT_EQ(getcolor(), 15) << "colour 15 left, as cir leaves it";
        }
    }
    ega::set_aspect(present::Aspect::square);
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
    // Nothing else differs but the balls.
    std::vector<bool> in_ball(plain.size(), false);
    for (const Ball& b : balls())
        for (int dy = -10; dy <= 10; ++dy)
            for (int dx = -10; dx <= 10; ++dx)
                in_ball[static_cast<std::size_t>((b.y + dy) * SCREEN_W + b.x + dx)] = true;
    int differing = 0;
    for (std::size_t i = 0; i < plain.size(); ++i)
        if (plain[i] != numbered[i]) {
            ++differing;
            EXPECT_TRUE(in_ball[i]) << "(" << i % SCREEN_W << ", " << i / SCREEN_W << ") differs";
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
