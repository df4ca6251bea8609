// The software EGA read back as colour indices: what each operation lights,
// what it must leave alone, and that no argument gets it off the pages.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/cp866.h"
#include "platform/graphics.h"
#include "platform/script/script.h"
#include "tests/support.h"

namespace {

using support::init_graphics;
using support::px;

// Calls the drawing functions and reads the result back pixel by pixel as colour indices, mostly
// comparing an exact total over the page with a check of where the pixels lie. Most tests run on a
// fixture that starts graphics first and stops if that failed. Colour, fill style, text size and
// page selection persist from one call to the next, so a test sets what it depends on before it
// draws. The closing tests go through a scripted backend, which can refuse to open and which
// counts the frames handed to it.
bool on_screen(int x, int y) { return x >= 0 && x < SCREEN_W && y >= 0 && y < SCREEN_H; }

// Scans the whole active page, not just the area a test drew in, so an exact total also exposes
// stray pixels elsewhere. It follows setactivepage, so the page has to be selected before
// counting.
int count(int colour) {
    int n = 0;
    for (auto v : ega::page(ega::active_page())) n += v == colour;
    return n;
}

// A glyph is eight bytes, top row first, with the leftmost column in the high bit: row 2 of code
// 65 is byte 65 * 8 + 2 = 522, and column 0 is tested with 0x80.
bool glyph_bit(unsigned char c, int row, int col) {
    return ega::font()[c * 8u + static_cast<unsigned>(row)] & (0x80 >> col);
}

class Graphics : public support::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test draws without
        // working graphics.
        ASSERT_EQ(graphresult(), grOk);
    }
};

struct Seg {
    int x1, y1, x2, y2;
};

TEST_F(Graphics, LineLightsBothEndsAndOnePixelPerStep) {
    const Seg cases[] = {
        {100, 100, 100, 100},  // a single point
        {10, 20, 60, 20},      // horizontal
        {60, 20, 10, 20},      // horizontal, reversed
        {30, 5, 30, 300},      // vertical
        {30, 300, 30, 5},      // vertical, reversed
        {0, 0, 100, 100},      // diagonal
        {10, 10, 200, 47},     // shallow
        {200, 47, 10, 10},     // shallow, reversed
        {300, 20, 317, 340},   // steep
        {317, 340, 300, 20},   // steep, reversed
        {500, 300, 400, 301},  // nearly flat, leftwards
        {0, 0, 3, 1},          // rounds, not truncates
    };
    for (const Seg& s : cases) {
        SCOPED_TRACE(testing::Message() << s.x1 << "," << s.y1 << " - " << s.x2 << "," << s.y2);
        cleardevice();
        setcolor(9);
        line(s.x1, s.y1, s.x2, s.y2);
        EXPECT_EQ(px(s.x1, s.y1), 9);
        EXPECT_EQ(px(s.x2, s.y2), 9);
        // One pixel for every step along the longer axis, each within half a
        // pixel of the true line: an 8-connected line without doubled pixels.
        const bool steep = std::abs(s.y2 - s.y1) > std::abs(s.x2 - s.x1);
        // The longer axis sets the pixel count: from (10,10) to (200,47) the spans are 190 and 37,
        // so 191 pixels are expected, both ends included.
        const int steps = std::max(std::abs(s.x2 - s.x1), std::abs(s.y2 - s.y1));
        EXPECT_EQ(count(9), steps + 1);
        // Indexed by x for shallow lines and by y for steep ones; SCREEN_W is the larger
        // dimension, so one size serves both.
        std::vector<int> per_step(SCREEN_W, 0);
        for (int y = 0; y < SCREEN_H; ++y)
            for (int x = 0; x < SCREEN_W; ++x)
                if (px(x, y) == 9) {
                    EXPECT_TRUE(x >= std::min(s.x1, s.x2) && x <= std::max(s.x1, s.x2) && y >= std::min(s.y1, s.y2) &&
                                y <= std::max(s.y1, s.y2))
                        << x << "," << y;
                    // The cross product is the pixel's distance from the true line along the
                    // shorter axis, multiplied by steps, which keeps the half-pixel test in
                    // integers. For (0,0)-(3,1), pixel (2,1) gives 3 - 2 = 1 and passes as 2 <= 3,
                    // while a truncated (2,0) gives -2 and fails as 4 > 3.
                    const int off = (y - s.y1) * (s.x2 - s.x1) - (x - s.x1) * (s.y2 - s.y1);
                    EXPECT_LE(2 * std::abs(off), steps) << x << "," << y << " is off the line";
                    ++per_step[static_cast<std::size_t>(steep ? y : x)];
                }
        // With steps + 1 pixels inside the bounding box and at most one per step, each step must
        // have exactly one, so the line has no gaps either.
        for (int v : per_step) ASSERT_LE(v, 1);
    }
}

// The spans here can exceed int: INT_MAX - INT_MIN needs 33 bits with a sign. The clipped part
// must still lie where the unclipped line would, so the full diagonal crosses the screen along y =
// x and lights one pixel per row.
TEST_F(Graphics, LinesWithFarEndsDrawTheirPartOnScreen) {
    struct Case {
        Seg s;
        int lit;
        int x, y;  // one pixel that must be lit
    };
    const Case cases[] = {
        {{-100, 10, 700, 10}, SCREEN_W, 0, 10},
        {{320, INT_MIN, 320, INT_MAX}, SCREEN_H, 320, 0},
        {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, SCREEN_H, 349, 349},
        {{INT_MAX, INT_MIN, INT_MIN, INT_MAX}, 0, -1, -1},  // passes far from the screen
        {{INT_MIN, 0, INT_MAX, 0}, SCREEN_W, 639, 0},
        {{-5, -5, -1, 349}, 0, -1, -1},
        {{640, 0, 700, 349}, 0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.s.x1 << "," << c.s.y1 << " - " << c.s.x2 << "," << c.s.y2);
        cleardevice();
        line(c.s.x1, c.s.y1, c.s.x2, c.s.y2);
        // No colour is set in this test; 15 is the drawing colour that initgraph leaves.
        EXPECT_EQ(count(15), c.lit);
        // A negative x in the table marks a line that lights nothing, so there is no pixel to look
        // up.
        if (c.x >= 0) {
            EXPECT_EQ(px(c.x, c.y), 15);
        }
    }
}

// Lines, circles, bars, texts and images pushed over each edge of the screen
// show exactly the part of the whole shape that stays on it.
TEST_F(Graphics, ShapesOverAnEdgeAreClippedNotBent) {
    // An image to put: a disc and a word, with black around them.
    setcolor(14);
    circle(40, 40, 25);
    setfillstyle(1, 3);
    // The border argument is the circle's own colour, so the fill stops at the outline just drawn.
    floodfill(40, 40, 14);
    outtextxy(10, 60, "Ёж"_cp);
    const unsigned size = imagesize(0, 0, 79, 79);
    std::vector<unsigned char> image(size);
    // The image is taken before the shapes are drawn, because each of them starts by clearing the
    // page.
    getimage(0, 0, 79, 79, image.data());

    struct Shape {
        const char* name;
        std::function<void(int, int)> draw;  // centred near (x, y)
    };
    const Shape shapes[] = {
        {"line", [](int x, int y) { line(x - 60, y - 20, x + 50, y + 33); }},
        {"steep line", [](int x, int y) { line(x + 7, y - 60, x - 9, y + 60); }},
        {"circle", [](int x, int y) { circle(x, y, 37); }},
        {"bar", [](int x, int y) { bar(x - 30, y - 20, x + 25, y + 15); }},
        {"text", [](int x, int y) { outtextxy(x - 24, y - 4, "Жук"_cp); }},
        {"big text",
         [](int x, int y) {
             // Text size outlives the call, so it is put back to 1 to keep later text from being
             // drawn doubled.
             settextstyle(0, 0, 2);
             outtextxy(x - 48, y - 8, "Жук"_cp);
             settextstyle(0, 0, 1);
         }},
        {"image", [&](int x, int y) { putimage(x - 40, y - 40, image.data(), 0); }},
    };
    // The reference position is the middle of the screen, where every shape fits whole: none
    // reaches further than 60 pixels from its centre.
    const int cx = 320, cy = 175;
    struct At {
        int x, y;
    };
    // Four edges and three corners, each cutting through a shape, then two positions so far out
    // that nothing may show.
    const At places[] = {{5, cy}, {634, cy}, {cx, 3}, {cx, 346}, {0, 0}, {639, 349}, {639, 0}, {-500, cy}, {cx, 5000}};
    for (const Shape& shape : shapes) {
        setcolor(12);
        setfillstyle(1, 6);
        cleardevice();
        shape.draw(cx, cy);
        // Held as a separate page, since the live one is cleared and redrawn for each position
        // below.
        const ega::Page whole = ega::page(0);
        for (const At& at : places) {
            SCOPED_TRACE(testing::Message() << shape.name << " at " << at.x << "," << at.y);
            cleardevice();
            shape.draw(at.x, at.y);
            for (int y = 0; y < SCREEN_H; ++y)
                for (int x = 0; x < SCREEN_W; ++x) {
                    // Maps a screen pixel back to its place in the centred drawing: with the shape
                    // at (5,175), pixel (0,175) corresponds to (315,175). A pixel that maps
                    // outside the reference must be black, which holds because the whole shape
                    // lies inside it.
                    const int wx = x - at.x + cx, wy = y - at.y + cy;
                    const int want = on_screen(wx, wy) ? whole[static_cast<std::size_t>(wy * SCREEN_W + wx)] : 0;
                    ASSERT_EQ(px(x, y), want) << x << "," << y;
                }
        }
    }
}

TEST_F(Graphics, WildArgumentsStayOnThePages) {
    // Each call has arguments that are off the screen, extreme, negative or null, and must leave
    // the page entirely black. Anything that is meant to light pixels belongs after the loop.
    const std::vector<std::function<void()>> calls = {
        [] { putpixel(INT_MIN, INT_MAX, 1); },
        [] { putpixel(-1, 0, 1); },
        [] { putpixel(SCREEN_W, SCREEN_H - 1, 1); },
        [] { circle(INT_MAX, INT_MIN, INT_MAX); },
        [] { circle(320, 175, INT_MAX); },
        [] { circle(320, 175, -5); },
        [] { bar(1000, 400, 2000, 500); },
        [] { bar(-20, -20, -1, -1); },
        [] { outtextxy(0, SCREEN_H, "Abc"); },
        [] { circle(INT_MIN, 0, 3); },
        [] { floodfill(INT_MIN, 0, 15); },
        [] { floodfill(SCREEN_W, 0, 15); },
        [] { outtextxy(INT_MAX, 0, "Abc"); },
        [] { outtextxy(INT_MIN, INT_MIN, "Abc"); },
        [] { outtextxy(0, 0, nullptr); },
        [] {
            // At size 2 the three characters take 48 columns, so adding the text width to INT_MAX
            // - 10 would overflow int.
            settextstyle(0, 0, 2);
            outtextxy(INT_MAX - 10, INT_MAX - 10, "Abc");
        },
        [] { putimage(0, 0, nullptr, 0); },
        [] { getimage(0, 0, 10, 10, nullptr); },
        [] {
            // A valid image is captured first, so the calls that follow exercise only the position
            // arithmetic.
            std::vector<unsigned char> b(imagesize(0, 0, 9, 9));
            getimage(0, 0, 9, 9, b.data());
            putimage(INT_MAX, INT_MIN, b.data(), 0);
            putimage(INT_MIN, INT_MAX, b.data(), 0);
            putimage(-5, SCREEN_H + 1, b.data(), 0);
        },
    };
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        cleardevice();
        calls[i]();
        EXPECT_EQ(count(0), SCREEN_W * SCREEN_H) << "call " << i << " drew on screen";
    }
    // Reading outside the page gives 0, the same value as a black pixel.
    EXPECT_EQ(getpixel(-1, 0), 0);
    EXPECT_EQ(getpixel(INT_MAX, INT_MIN), 0);
    EXPECT_EQ(imagesize(INT_MIN, INT_MIN, INT_MAX, INT_MAX), 0u) << "too big for a 16-bit header";

    // Whole-screen cases and colours out of range: pages keep indices 0..15.
    setfillstyle(1, 0x7FF3);
    bar(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    // The colour 0x7FF3 is stored as 3, its low four bits, and the extreme corners are cut to
    // exactly the full screen.
    EXPECT_EQ(count(3), SCREEN_W * SCREEN_H);
    setcolor(-1);
    line(INT_MIN, 5, INT_MAX, 5);
    // Colour -1 has all its bits set, so its low four give 15.
    EXPECT_EQ(px(0, 5), 15);
    putpixel(1, 1, 300);
    EXPECT_LT(px(1, 1), 16);

    // A huge circle whose arc crosses the screen is drawn there, and quickly.
    cleardevice();
    // The lowest point is at -1000000000 + 1000000175 = 175. Over the 320 columns to either side
    // the arc rises by only about 320 * 320 / 2000000000 of a pixel, so it crosses the screen as a
    // practically flat row. The colour is still the 15 left by setcolor(-1).
    circle(320, -1000000000, 1000000175);
    EXPECT_EQ(px(320, 175), 15);
    EXPECT_GT(count(15), 600);
}

// A plain point; the flood fill tests also use it for their seeds.
struct Centre {
    int x, y;
};

// The outline is closed for a 4-connected fill: filling from the centre
// never reaches a pixel outside the circle, on screen or over its edges.
TEST_F(Graphics, CircleHoldsAFloodFillForEveryRadius) {
    const Centre centres[] = {{320, 175}, {0, 0}, {639, 349}, {3, 175}, {320, 347}, {636, 2}};
    for (const Centre& c : centres)
        for (int r = 0; r <= 45; ++r) {
            SCOPED_TRACE(testing::Message() << "centre " << c.x << "," << c.y << " radius " << r);
            cleardevice();
            setcolor(15);
            circle(c.x, c.y, r);
            setfillstyle(1, 4);
            // At radius 0 the seed is itself the lit outline pixel, so nothing is filled and the
            // count stays 0.
            floodfill(c.x, c.y, 15);
            int filled = 0;
            // The box extends one pixel past the radius, so a leak just outside the outline is
            // seen with its position; the total after the loops catches leaks further away.
            for (int y = std::max(0, c.y - r - 1); y <= std::min(SCREEN_H - 1, c.y + r + 1); ++y)
                for (int x = std::max(0, c.x - r - 1); x <= std::min(SCREEN_W - 1, c.x + r + 1); ++x) {
                    const int dx = x - c.x, dy = y - c.y, d2 = dx * dx + dy * dy;
                    if (px(x, y) == 4) {
                        ++filled;
                        ASSERT_LT(d2, r * r) << "leaked to " << x << "," << y;
                    } else {
                        // Pixels left unfilled may lie only in the outermost ring. For radius 10,
                        // a squared distance of 80 must be filled, 81 to 99 may be either outline
                        // or fill, and 100 must not be filled. Radius 0 is exempt because (r - 1)
                        // squared would be 1 and reject the centre pixel.
                        ASSERT_TRUE(r == 0 || d2 >= (r - 1) * (r - 1)) << "not filled at " << x << "," << y;
                    }
                }
            ASSERT_EQ(count(4), filled) << "fill escaped the circle's box";
            // Square pixels: the four extremes at the same distance.
            for (Centre e : {Centre{c.x + r, c.y}, Centre{c.x - r, c.y}, Centre{c.x, c.y + r}, Centre{c.x, c.y - r}})
                if (on_screen(e.x, e.y)) {
                    EXPECT_EQ(px(e.x, e.y), 15) << e.x << "," << e.y;
                }
        }
}

class FloodFill : public Graphics {
protected:
    // A diamond of diagonal lines: only a 4-connected fill stays inside.
    void SetUp() override {
        // Graphics has to be started before the diamond is drawn, as initgraph blanks the pages.
        Graphics::SetUp();
        setcolor(15);
        line(100, 50, 150, 100);
        line(150, 100, 100, 150);
        line(100, 150, 50, 100);
        line(50, 100, 100, 50);
        putpixel(100, 80, 3);  // specks of other colours inside
        putpixel(110, 100, 14);
        putpixel(300, 300, 5);  // and one outside
    }
    // The diamond's edge is where the two distances add up to exactly 50, so the strict comparison
    // leaves the border out: (100,50) is on it, (100,51) is inside.
    static bool inside(int x, int y) { return std::abs(x - 100) + std::abs(y - 100) < 50; }
};

TEST_F(FloodFill, FillsTheRegionUpToTheBorderAndNoFurther) {
    setfillstyle(1, 2);
    floodfill(100, 100, 15);
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x) {
            const int v = px(x, y);
            // Inside, the specks of colours 3 and 14 must be painted over too: only the border
            // colour stops the fill, not a change of colour.
            if (inside(x, y))
                ASSERT_EQ(v, 2) << x << "," << y;
            else
                ASSERT_NE(v, 2) << "leaked to " << x << "," << y;
        }
    EXPECT_EQ(px(300, 300), 5);
    // Four edges of 51 pixels share four corners: 4 * 51 - 4 = 200.
    EXPECT_EQ(count(15), 200) << "the border itself is kept";
}

TEST_F(FloodFill, ASeedOnTheBorderOrOffTheScreenFillsNothing) {
    // The whole page is compared with this snapshot, so a single changed pixel fails the test.
    const ega::Page before = ega::page(0);
    setfillstyle(1, 2);
    for (Centre s : {Centre{100, 50}, Centre{150, 100}, Centre{-1, 100}, Centre{SCREEN_W, 0}, Centre{0, SCREEN_H},
                     Centre{INT_MIN, INT_MAX}}) {
        floodfill(s.x, s.y, 15);
        ASSERT_TRUE(ega::page(0) == before) << s.x << "," << s.y;
    }
}

TEST_F(FloodFill, FillingWithTheColourAlreadyThereEnds) {
    // Black on black, bounded by white: the visited marks end it.
    setfillstyle(1, 0);
    floodfill(100, 100, 15);
    for (int y = 51; y < 150; ++y)
        for (int x = 51; x < 150; ++x)
            if (inside(x, y)) {
                // Most of the region was black already; the two specks turning black show that the
                // fill really passed through.
                ASSERT_EQ(px(x, y), 0) << x << "," << y;
            }
    EXPECT_EQ(px(300, 300), 5);
}

TEST_F(FloodFill, PatternZeroFillsWithTheBackground) {
    // The diamond is first filled with 6, so that a later 0 can only come from the pattern 0 fill
    // and not from the initial black.
    setfillstyle(1, 6);
    floodfill(100, 100, 15);
    setfillstyle(0, 9);
    EXPECT_EQ(ega::fill_pattern(), 0);
    // The colour is still remembered under pattern 0; it is just not used for filling.
    EXPECT_EQ(ega::fill_color(), 9);
    floodfill(100, 100, 15);
    EXPECT_EQ(px(100, 100), 0);
    EXPECT_EQ(px(100, 80), 0);
    bar(0, 0, 10, 10);
    EXPECT_EQ(count(9), 0);
}

TEST_F(Graphics, FloodFillCoversTheWholeScreenAndAWindingPath) {
    setfillstyle(1, 4);
    // With no pixel of the border colour on the page, the screen edges are the only limit.
    floodfill(320, 175, 15);
    EXPECT_EQ(count(4), SCREEN_W * SCREEN_H);

    // A serpentine of walls every other column, open at alternate ends: the
    // longest path the screen can hold, run to the end without recursion.
    cleardevice();
    setcolor(15);
    // Walls at x = 1, 5, 9 leave the bottom row open and those at 3, 7, 11 the top row, so the
    // fill has to run the full height of every even column to reach the next.
    for (int x = 1; x < SCREEN_W; x += 2)
        if (x % 4 == 1)
            line(x, 0, x, SCREEN_H - 2);
        else
            line(x, 1, x, SCREEN_H - 1);
    const int walls = count(15);
    setfillstyle(1, 10);
    floodfill(0, 0, 15);
    // Equality means every pixel that is not a wall was reached, up to the far end of the path.
    EXPECT_EQ(count(10), SCREEN_W * SCREEN_H - walls);
}

TEST_F(Graphics, BarFillsItsCornersInclusiveWithoutOutline) {
    struct Case {
        int l, t, r, b;
    };
    // The first three cases name the same rectangle by different corners and must give the same 21
    // by 6 = 126 pixels; the fourth is a single pixel.
    const Case cases[] = {{10, 20, 30, 25}, {30, 25, 10, 20}, {30, 20, 10, 25}, {7, 7, 7, 7}, {0, 0, 639, 349}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.l << "," << c.t << " - " << c.r << "," << c.b);
        cleardevice();
        // The line colour differs from the fill colour so that an outline would show up in the
        // count.
        setcolor(2);
        setfillstyle(1, 5);
        bar(c.l, c.t, c.r, c.b);
        const int l = std::min(c.l, c.r), r = std::max(c.l, c.r), t = std::min(c.t, c.b), b = std::max(c.t, c.b);
        EXPECT_EQ(count(5), (r - l + 1) * (b - t + 1));
        EXPECT_EQ(px(l, t), 5);
        EXPECT_EQ(px(r, b), 5);
        EXPECT_EQ(count(2), 0) << "no outline in the line colour";
    }
}

// The cells of `text` at (x, y) hold the font's bits at `size`: set bits in
// `colour`, the rest as `ground`.
testing::AssertionResult shows_text(int x, int y, const std::string& text, int size, int colour, int ground) {
    for (std::size_t k = 0; k < text.size(); ++k)
        for (int dy = 0; dy < 8 * size; ++dy)
            for (int dx = 0; dx < 8 * size; ++dx) {
                // Without the cast, codes from 0x80 up would be negative where char is signed and
                // would index outside the font.
                const auto c = static_cast<unsigned char>(text[k]);
                const bool blank = c == 0x0A || c == 0x0D;
                // Dividing by the size maps each block of screen pixels to one font bit: at size
                // 2, dx 6 and 7 both read column 3.
                const int want = !blank && glyph_bit(c, dy / size, dx / size) ? colour : ground;
                const int sx = x + static_cast<int>(k) * 8 * size + dx, sy = y + dy;
                if (px(sx, sy) != want)
                    return testing::AssertionFailure() << "character " << k << ": (" << sx << "," << sy << ") is "
                                                       << px(sx, sy) << ", want " << want;
            }
    return testing::AssertionSuccess();
}

TEST_F(Graphics, TextDrawsOnlyTheGlyphPixelsAtSizesOneAndTwo) {
    std::string text = "Aя Ж0"_cp;  // Latin, Cyrillic, a digit,
    text += "\xB0";                 // a shade block
    for (int size : {1, 2}) {
        SCOPED_TRACE(size);
        cleardevice();
        setfillstyle(1, 1);
        bar(0, 0, 639, 349);  // glyph gaps must keep what is under them
        settextstyle(0, 0, size);
        EXPECT_EQ(ega::text_size(), size);
        setcolor(14);
        outtextxy(101, 33, text.c_str());
        EXPECT_TRUE(shows_text(101, 33, text, size, 14, 1));
        EXPECT_EQ(count(14) + count(1), SCREEN_W * SCREEN_H) << "nothing outside the cells";
    }
}

TEST_F(Graphics, LineEndsInTextDrawNothingButKeepTheirCell) {
    const std::string text = "a\nb\rc";
    for (unsigned char c : {0x0A, 0x0D}) {
        int bits = 0;
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col) bits += glyph_bit(c, row, col);
        // Set bits in the font's own glyph mean that an empty cell has to come from the text
        // drawing, not from an empty glyph.
        ASSERT_GT(bits, 0) << "the font has a glyph here; it must not show";
    }
    setcolor(7);
    outtextxy(200, 100, text.c_str());
    // Line ends neither move down nor return: in this text b stands in the third cell, at x = 216,
    // on the same row.
    EXPECT_TRUE(shows_text(200, 100, text, 1, 7, 0));
}

TEST_F(Graphics, TextSizeIsClamped) {
    // Sizes are held to 1 through 10, with the values on both sides of each limit tried.
    const int cases[][2] = {{0, 1}, {-3, 1}, {1, 1}, {2, 2}, {10, 10}, {11, 10}, {INT_MAX, 10}};
    for (const auto& c : cases) {
        settextstyle(0, 0, c[0]);
        EXPECT_EQ(ega::text_size(), c[1]) << c[0];
    }
}

TEST_F(Graphics, ImageRoundTripsAndCopiesOverWhatIsThere) {
    // Horizontal neighbours differ by 7 and vertical ones by 3 modulo 16, so an image displaced by
    // one pixel cannot match.
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x) putpixel(x, y, (x * 7 + y * 3) % 16);
    const unsigned size = imagesize(50, 40, 149, 89);
    EXPECT_EQ(size, imagesize(149, 89, 50, 40));
    // Sixteen guard bytes follow the image, so a write past the reported size is noticed.
    std::vector<unsigned char> image(size + 16, 0xEE);
    getimage(50, 40, 149, 89, image.data());
    for (std::size_t i = size; i < image.size(); ++i) ASSERT_EQ(image[i], 0xEE) << "wrote past imagesize";

    const ega::Page painted = ega::page(0);
    setfillstyle(1, 12);
    // The ground is a uniform 12, so image pixels of index 0 must also be copied over it rather
    // than treated as transparent.
    bar(0, 0, 639, 349);
    putimage(300, 200, image.data(), 0);
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x) {
            const bool in = x >= 300 && x < 400 && y >= 200 && y < 250;
            // The image came from (50,40) and went to (300,200), so its source pixel lies 250 to
            // the left and 160 up.
            const int want = in ? painted[static_cast<std::size_t>((y - 160) * SCREEN_W + x - 250)] : 12;
            ASSERT_EQ(px(x, y), want) << x << "," << y;
        }
}

TEST_F(Graphics, ImagePartlyOffTheScreenReadsZerosThere) {
    setfillstyle(1, 11);
    bar(0, 0, 639, 349);
    std::vector<unsigned char> image(imagesize(-3, -2, 4, 5));
    getimage(-3, -2, 4, 5, image.data());
    cleardevice();
    putimage(100, 100, image.data(), 0);
    // The 8 by 8 area starts three columns left of and two rows above the screen, so those columns
    // and rows of the image hold 0 and the remaining 5 by 6 hold 11.
    for (int y = 100; y < 108; ++y)
        for (int x = 100; x < 108; ++x) ASSERT_EQ(px(x, y), x >= 103 && y >= 102 ? 11 : 0) << x << "," << y;
    EXPECT_EQ(count(11), 5 * 6);
}

TEST_F(Graphics, PagesAreDrawnAndShownIndependently) {
    setactivepage(1);
    setcolor(6);
    line(0, 0, 100, 0);
    bar(10, 10, 20, 20);
    outtextxy(50, 50, "Ok");
    EXPECT_EQ(ega::visual_page(), 0);
    EXPECT_EQ(getpixel(0, 0), 6) << "reads the page drawn on";
    for (auto v : ega::page(0)) ASSERT_EQ(v, 0) << "page 0 was drawn on";

    setvisualpage(1);
    EXPECT_EQ(ega::active_page(), 1);
    setactivepage(0);
    EXPECT_EQ(ega::visual_page(), 1);
    EXPECT_EQ(getpixel(0, 0), 0);
    cleardevice();
    // Element 0 is pixel (0,0), where the line on page 1 began.
    EXPECT_EQ(ega::page(1)[0], 6) << "cleardevice clears only the page drawn on";

    // An invalid page number leaves the current choice as it was; it neither wraps nor falls back
    // to page 0, which is why the shown page stays 1.
    for (int bad : {2, -1, 255, INT_MIN, INT_MAX}) {
        setactivepage(bad);
        setvisualpage(bad);
        EXPECT_EQ(ega::active_page(), 0) << bad;
        EXPECT_EQ(ega::visual_page(), 1) << bad;
    }
}

TEST_F(Graphics, InitgraphBlanksBothPagesAndResetsTheState) {
    // Both pages are filled and the settings moved off their defaults, so each check after the
    // restart can tell a reset from a value that was never changed.
    for (int page : {0, 1}) {
        setactivepage(page);
        setfillstyle(1, 7);
        bar(0, 0, 639, 349);
    }
    setvisualpage(1);
    setcolor(3);
    setfillstyle(0, 9);
    setbkcolor(4);
    settextstyle(0, 0, 2);

    init_graphics();
    EXPECT_EQ(graphresult(), grOk);
    for (int page : {0, 1})
        for (auto v : ega::page(page)) ASSERT_EQ(v, 0) << "page " << page;
    EXPECT_EQ(ega::active_page(), 0);
    EXPECT_EQ(ega::visual_page(), 0);
    EXPECT_EQ(getcolor(), 15);
    EXPECT_EQ(ega::fill_pattern(), 1);
    EXPECT_EQ(ega::fill_color(), 15);
    EXPECT_EQ(ega::text_size(), 1);
    putpixel(5, 5, 2);
    // The background colour is not read directly; clearing uses it, so a leftover 4 would appear
    // here.
    cleardevice();
    EXPECT_EQ(px(5, 5), 0) << "background back to black";
}

// Uses no fixture, because the fixture's setup insists that graphics starts. The script is reset
// first so that the number of presents begins at zero.
TEST(GraphicsStart, AFailingBackendReportsItsReasonAndShowsNothing) {
    script::reset();
    script::fail_open("no display: DISPLAY is not set");
    init_graphics();
    const int code = graphresult();
    EXPECT_EQ(code, grNotDetected);
    EXPECT_STREQ(grapherrormsg(code), "no display: DISPLAY is not set");
    ega::present();
    // Asking for page 1 while graphics is down must not carry over: the successful start below
    // shows page 0.
    setvisualpage(1);
    EXPECT_EQ(script::presents(), 0u);

    // Once the display opens, graphics starts as if nothing had happened.
    script::fail_open("");
    init_graphics();
    EXPECT_EQ(graphresult(), grOk);
    EXPECT_EQ(ega::visual_page(), 0);
}

// Presenting happens when the shown page changed, never from drawing alone.
TEST_F(Graphics, PresentsOnlyWhenTheShownPageChanged) {
    struct Step {
        const char* what;
        std::function<void()> run;
        std::uint64_t presents;  // total after the step
    };
    // The steps depend on their order, since each starts from the pages the previous one left and
    // the totals accumulate. A flip presents by itself, with no call to present, even when the
    // newly shown page has not been drawn on since.
    const Step steps[] = {
        {"first present after initgraph", [] { ega::present(); }, 1},
        {"nothing changed", [] { ega::present(); }, 1},
        {"drawing alone", [] { line(0, 0, 9, 9); }, 1},
        {"drawn on the shown page", [] { ega::present(); }, 2},
        {"drawn on the hidden page",
         [] {
             setactivepage(1);
             bar(0, 0, 5, 5);
             ega::present();
         },
         2},
        {"flip to it", [] { setvisualpage(1); }, 3},
        {"flip to the same page", [] { setvisualpage(1); }, 3},
        {"clear the shown page",
         [] {
             cleardevice();
             ega::present();
         },
         4},
        {"flip back, unchanged", [] { setvisualpage(0); }, 5},
        {"initgraph again",
         [] {
             init_graphics();
             ega::present();
         },
         6},
    };
    std::uint64_t before = 0;
    for (const Step& s : steps) {
        s.run();
        EXPECT_EQ(script::presents(), s.presents) << s.what;
        // Frames are compared only when the total rose; after a step that presents nothing, the
        // last frame may rightly lag behind what has been drawn.
        if (script::presents() > before) {
            EXPECT_TRUE(
                std::equal(script::shown().begin(), script::shown().end(), ega::page(ega::visual_page()).begin()))
                << s.what << ": the backend was given the shown page";
        }
        before = script::presents();
    }
}

}  // namespace
