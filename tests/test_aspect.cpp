// The pages drawn for the 4:3 monitor: circle() draws the ellipse that
// looks round there, and the balls the game fills inside it, their
// highlights and their erasing stay exactly within it.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game/game.h"
#include "platform/graphics.h"
#include "platform/options.h"
#include "platform/script/script.h"
#include "tests/support.h"

namespace {

using support::px;

// The vertical radius the monitor needs, r x (350 x 4) / (640 x 3), rounded.
long long vertical(long long r) { return (r * 1400 * 2 + 1920) / (1920 * 2); }

class Monitor : public support::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        ega::set_aspect(present::Aspect::monitor);
    }
    void TearDown() override {
        ega::set_aspect(present::Aspect::square);
        ball_numbers = false;
    }
};

struct Box {
    int left = SCREEN_W, top = SCREEN_H, right = -1, bottom = -1;
    void add(int x, int y) {
        left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
    }
};

Box lit_box(int colour) {
    Box b;
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x)
            if (px(x, y) == colour) b.add(x, y);
    return b;
}

TEST_F(Monitor, CircleSpansTwoRadiiAcrossAndTheMonitorsRadiusDown) {
    struct Case {
        int radius, width, height;
    };
    // 0.729 r rounded: 1 for the highlight's 2, 7 for the ball's 10.
    const Case cases[] = {{2, 5, 3}, {10, 21, 15}, {0, 1, 1}, {1, 3, 3}, {37, 75, 55}, {45, 91, 67}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        cleardevice();
        setcolor(14);
        circle(320, 175, c.radius);
        const Box b = lit_box(14);
        EXPECT_EQ(b.right - b.left + 1, c.width);
        EXPECT_EQ(b.bottom - b.top + 1, c.height);
        EXPECT_EQ(b.left + b.right, 640) << "centred across";
        EXPECT_EQ(b.top + b.bottom, 350) << "centred down";
        for (const auto& [x, y] : {std::pair{320 - c.radius, 175}, std::pair{320 + c.radius, 175},
                                   std::pair{320, 175 - (c.height - 1) / 2}, std::pair{320, 175 + (c.height - 1) / 2}})
            EXPECT_EQ(px(x, y), 14) << x << "," << y;
    }
}

// The textbook midpoint ellipse, stepping pixel by pixel: the flat part
// along x while 2b^2 x < 2a^2 y, then the steep part along y.
std::vector<std::uint8_t> stepped_ellipse(int cx, int cy, long long a, long long b) {
    std::vector<std::uint8_t> page(SCREEN_W * SCREEN_H, 0);
    const auto plot4 = [&](long long x, long long y) {
        for (const auto& [sx, sy] : {std::pair{1, 1}, std::pair{-1, 1}, std::pair{1, -1}, std::pair{-1, -1}}) {
            const long long px_ = cx + sx * x, py_ = cy + sy * y;
            if (px_ >= 0 && px_ < SCREEN_W && py_ >= 0 && py_ < SCREEN_H) page[py_ * SCREEN_W + px_] = 1;
        }
    };
    if (a == 0 || b == 0) {
        plot4(0, 0);
        return page;
    }
    // 4 f at a point given in half pixels: b^2 x^2 + a^2 y^2 - a^2 b^2.
    const auto f = [&](long long x2, long long y2) { return b * b * x2 * x2 + a * a * y2 * y2 - 4 * a * a * b * b; };
    long long x = 0, y = b;
    while (b * b * x < a * a * y) {
        plot4(x, y);
        if (f(2 * x + 2, 2 * y - 1) >= 0) --y;
        ++x;
    }
    for (; y >= 0; --y) {
        plot4(x, y);
        if (f(2 * x + 1, 2 * y - 2) <= 0) ++x;
    }
    return page;
}

TEST_F(Monitor, CircleIsTheSteppedMidpointEllipseAlsoOverTheEdges) {
    struct Centre {
        int x, y;
    };
    for (const Centre c :
         {Centre{320, 175}, Centre{0, 0}, Centre{639, 349}, Centre{-40, 100}, Centre{700, 20}, Centre{300, 500}})
        for (int r = 0; r <= 300; ++r) {
            cleardevice();
            setcolor(15);
            circle(c.x, c.y, r);
            const auto want = stepped_ellipse(c.x, c.y, r, vertical(r));
            int wrong = 0;
            for (std::size_t i = 0; i < want.size(); ++i) wrong += (ega::page(0)[i] == 15) != (want[i] == 1);
            ASSERT_EQ(wrong, 0) << "radius " << r << " at " << c.x << "," << c.y;
        }
}

// Where the ellipse with radii a and b may reach and where it must: a pixel
// whose corner nearest the centre lies outside it stays untouched; one
// lying wholly inside it is covered.
double reach(int dx, int dy, double a, double b, double half) {
    const double x = std::max(std::abs(dx) + half, 0.0) / a, y = std::max(std::abs(dy) + half, 0.0) / b;
    return x * x + y * y;
}
bool may_cover(int dx, int dy, int a, int b) { return a == 0 ? dx == 0 && dy == 0 : reach(dx, dy, a, b, -0.5) < 1; }
bool must_cover(int dx, int dy, int a, int b) { return a == 0 ? dx == 0 && dy == 0 : reach(dx, dy, a, b, 0.5) <= 1; }

TEST_F(Monitor, EllipseHoldsAFloodFillForEveryRadius) {
    struct Centre {
        int x, y;
    };
    for (const Centre c : {Centre{320, 175}, Centre{0, 0}, Centre{639, 349}, Centre{3, 175}, Centre{320, 347}})
        for (int r = 0; r <= 45; ++r) {
            SCOPED_TRACE(testing::Message() << "centre " << c.x << "," << c.y << " radius " << r);
            const int b = static_cast<int>(vertical(r));
            cleardevice();
            setcolor(15);
            circle(c.x, c.y, r);
            setfillstyle(1, 4);
            floodfill(c.x, c.y, 15);
            for (int y = 0; y < SCREEN_H; ++y)
                for (int x = 0; x < SCREEN_W; ++x) {
                    const int dx = x - c.x, dy = y - c.y, v = px(x, y);
                    if (v != 0) {
                        ASSERT_TRUE(may_cover(dx, dy, r, b)) << "leaked to " << x << "," << y;
                    } else {
                        ASSERT_FALSE(must_cover(dx, dy, r, b)) << "not filled at " << x << "," << y;
                    }
                }
        }
}

TEST_F(Monitor, WildRadiiStayOnThePageAndAHugeOneCrossesIt) {
    for (const auto& [x, y, r] : {std::tuple{INT_MAX, INT_MIN, INT_MAX}, std::tuple{320, 175, INT_MAX},
                                  std::tuple{320, 175, -5}, std::tuple{INT_MIN, 0, 3}}) {
        cleardevice();
        circle(x, y, r);
        EXPECT_EQ(lit_box(15).right, -1) << x << "," << y << " radius " << r;
    }
    // The bottom of an ellipse a billion pixels wide, just on the screen:
    // nearly flat, across all of it.
    const int r = 1000000000;
    cleardevice();
    circle(320, static_cast<int>(175 - vertical(r)), r);
    EXPECT_EQ(px(320, 175), 15);
    const Box b = lit_box(15);
    EXPECT_EQ(b.left, 0);
    EXPECT_EQ(b.right, SCREEN_W - 1);
    EXPECT_EQ(b.bottom, 175);
}

// ---- the game's balls --------------------------------------------------------

struct BallCase {
    int col;
    bool numbers;
};

class MonitorBalls : public Monitor, public testing::WithParamInterface<BallCase> {};

// A ball on the board, on black: everything it changes lies within its
// ellipse of 10 x 7, every pixel wholly inside is painted (no black left),
// and the highlight's ellipse of 2 x 1 is white, but where the number is.
TEST_P(MonitorBalls, FillItsEllipseAndTouchNothingOutside) {
    const BallCase k = GetParam();
    ball_numbers = k.numbers;
    support::draw_board();
    const ega::Page before = ega::page(0);
    const int x = 194 + 24 * 2, y = 320 - 21 * 3;  // a place among others
    ball(x, y, k.col);
    const int number = k.col == 15 ? -1 : (k.col == 2 || k.col == 3 || k.col == 7 ? 0 : 15);
    // With its number, the number's cell is a row lower and the highlight
    // further up and right, apart from it.
    const int cell_dy = k.numbers ? -3 : -4, light_dx = k.numbers ? 5 : 3, light_dy = k.numbers ? -4 : -3;
    const auto in_number = [&](int dx, int dy) {
        const int gx = dx + 4, gy = dy - cell_dy;
        return k.numbers && gx >= 0 && gx < 8 && gy >= 0 && gy < 8 &&
               (ega::font()[static_cast<unsigned>('0' + k.col) * 8 + static_cast<unsigned>(gy)] & (0x80 >> gx));
    };
    Box changed;
    for (int py = 0; py < SCREEN_H; ++py)
        for (int px_ = 0; px_ < SCREEN_W; ++px_) {
            const std::size_t i = static_cast<std::size_t>(py * SCREEN_W + px_);
            const int dx = px_ - x, dy = py - y, v = ega::page(0)[i];
            if (v != before[i]) changed.add(px_, py);
            if (!may_cover(dx, dy, 10, 7)) {
                ASSERT_EQ(v, before[i]) << "touched (" << px_ << ", " << py << ")";
                continue;
            }
            if (in_number(dx, dy)) {
                ASSERT_EQ(v, number) << "number at (" << px_ << ", " << py << ")";
            } else if (may_cover(dx - light_dx, dy - light_dy, 2, 1)) {
                ASSERT_TRUE(v == 15 || (v == k.col && !must_cover(dx - light_dx, dy - light_dy, 2, 1)))
                    << "highlight at (" << px_ << ", " << py << ") is " << v;
            } else if (must_cover(dx, dy, 10, 7)) {
                ASSERT_EQ(v, k.col) << "body at (" << px_ << ", " << py << ")";
            }
        }
    EXPECT_EQ(changed.right - changed.left + 1, 21);
    EXPECT_EQ(changed.bottom - changed.top + 1, 15);
}

// The colours of the balls, and 8 and 15 of the markers.
INSTANTIATE_TEST_SUITE_P(EveryColour, MonitorBalls,
                         testing::Values(BallCase{1, false}, BallCase{2, false}, BallCase{3, false}, BallCase{4, false},
                                         BallCase{5, false}, BallCase{6, false}, BallCase{7, false}, BallCase{8, false},
                                         BallCase{15, false}, BallCase{1, true}, BallCase{2, true}, BallCase{3, true},
                                         BallCase{4, true}, BallCase{5, true}, BallCase{6, true}, BallCase{7, true},
                                         BallCase{8, true}));

// Del in a game takes the ball back whole: the page is again what it was
// before the ball came, with or without its number.
TEST_F(Monitor, ABallTakenBackLeavesThePageAsItWas) {
    for (const bool numbers : {false, true})
        for (const char col : std::string("12345678")) {
            SCOPED_TRACE(testing::Message() << "ball " << col << (numbers ? " numbered" : ""));
            support::open_graphics();
            support::fresh_state({5, 6, 7, 8, 1, 2});
            ball_numbers = numbers;
            script::keys(std::string("12") + col + "\b");
            // The page as each key came, and at the end.
            std::vector<std::vector<std::uint8_t>> seen;
            script::on_key([&] { seen.push_back(script::shown()); });
            script::on_wait([&] { seen.push_back(script::shown()); });
            ASSERT_TRUE(support::ran_out_of_keys(pole));
            script::on_key(nullptr);
            script::on_wait(nullptr);
            ASSERT_EQ(seen.size(), 5u);
            EXPECT_NE(seen[3], seen[2]) << "the third ball was shown";
            EXPECT_EQ(seen[4], seen[2]) << "and went without a trace";
        }
}

}  // namespace
