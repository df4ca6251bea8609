// Presenting a page: what changed, where it goes, and the pixels written.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <random>
#include <vector>

#include "platform/palette.h"
#include "platform/present.h"

using present::PAGE_H;
using present::PAGE_W;
using present::Placement;
using present::Rect;

namespace {

using Page = std::vector<std::uint8_t>;

Page page_of(auto colour_at) {
    Page p(PAGE_W * PAGE_H);
    for (int y = 0; y < PAGE_H; ++y)
        for (int x = 0; x < PAGE_W; ++x) p[y * PAGE_W + x] = static_cast<std::uint8_t>(colour_at(x, y));
    return p;
}

// A page where neighbouring pixels differ, so a misplaced pixel shows.
Page busy_page() {
    return page_of([](int x, int y) { return (x * 7 + y * 3 + x / 16) % 16; });
}

// A surface with guard bytes around every row and above and below it, all
// set to a sentinel, so a write outside the surface is caught.
struct Canvas {
    static constexpr std::uint8_t SENTINEL = 0xA5;
    static constexpr int GUARD = 64;
    int w, h, bytes;
    int pitch;
    std::vector<std::uint8_t> memory;

    Canvas(int w_, int h_, int bytes_ = 4)
        : w(w_), h(h_), bytes(bytes_), pitch(w_ * bytes_ + GUARD),
          memory(static_cast<std::size_t>(pitch) * (h_ + 2) + 2 * GUARD, SENTINEL) {}

    std::uint8_t* origin() { return memory.data() + GUARD + pitch; }
    present::Surface surface() { return {origin(), pitch, w, h, bytes}; }

    std::uint32_t pixel(int x, int y) {
        const std::uint8_t* p = origin() + y * pitch + x * bytes;
        if (bytes == 3) {  // the byte order SDL gives 24-bit pixels
            if constexpr (std::endian::native == std::endian::little) return p[0] | p[1] << 8 | p[2] << 16;
            return p[2] | p[1] << 8 | p[0] << 16;
        }
        std::uint32_t v4 = 0;
        std::uint16_t v2 = 0;
        if (bytes == 4) std::memcpy(&v4, p, 4);
        if (bytes == 2) std::memcpy(&v2, p, 2);
        return bytes == 4 ? v4 : bytes == 2 ? v2 : p[0];
    }
    bool untouched(int x, int y) {
        const std::uint8_t* p = origin() + y * pitch + x * bytes;
        return std::all_of(p, p + bytes, [](std::uint8_t b) { return b == SENTINEL; });
    }
    // Everything outside the w x h pixels still holds the sentinel.
    bool guards_intact() {
        for (std::size_t i = 0; i < memory.size(); ++i) {
            const std::ptrdiff_t off = static_cast<std::ptrdiff_t>(i) - (GUARD + pitch);
            const bool inside = off >= 0 && off < static_cast<std::ptrdiff_t>(pitch) * h &&
                                off % pitch < w * bytes;
            if (!inside && memory[i] != SENTINEL) return false;
        }
        return true;
    }
};

// Sixteen values that differ in every byte a pixel of this size has.
present::Colours distinct_colours(int bytes) {
    present::Colours c{};
    for (std::size_t i = 0; i < c.size(); ++i)
        for (int k = 0; k < bytes; ++k) c[i] |= ((i * 16 + k * 5 + 1) & 0xFFu) << (8 * k);
    return c;
}

}  // namespace

TEST(Present, EveryPaletteEntryLandsExactlyInEveryPixelSize) {
    // Index 16 + i must not read past the colours; it shows colour i.
    const Page p = page_of([](int x, int) { return x % 32 < 16 ? x % 16 : 16 + x % 16; });
    for (int bytes : {4, 3, 2, 1}) {
        SCOPED_TRACE(bytes);
        const present::Colours colours = distinct_colours(bytes);
        Canvas c(PAGE_W, PAGE_H, bytes);
        present::draw(p.data(), present::WHOLE_PAGE, colours, {1, 0, 0}, c.surface());
        for (int x = 0; x < 32; ++x) EXPECT_EQ(c.pixel(x, 0), colours[x % 16]) << x;
        EXPECT_EQ(c.pixel(639, 349), colours[639 % 16]);
        EXPECT_TRUE(c.guards_intact());
    }
    Canvas c(PAGE_W, PAGE_H);
    present::draw(p.data(), present::WHOLE_PAGE, EGA_PALETTE, {1, 0, 0}, c.surface());
    for (int i = 0; i < 16; ++i) EXPECT_EQ(c.pixel(i, 100), EGA_PALETTE[i]) << i;
}

TEST(Present, ScalingRepeatsEachPixelAsASquareBlock) {
    const Page p = busy_page();
    for (int scale : {1, 2, 3}) {
        SCOPED_TRACE(scale);
        Canvas c(PAGE_W * scale, PAGE_H * scale);
        const Rect out = present::draw(p.data(), present::WHOLE_PAGE, EGA_PALETTE,
                                       present::fit(c.w, c.h), c.surface());
        EXPECT_EQ(out, (Rect{0, 0, c.w, c.h}));
        int wrong = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                wrong += c.pixel(x, y) != EGA_PALETTE[p[(y / scale) * PAGE_W + x / scale]];
        EXPECT_EQ(wrong, 0);
        EXPECT_TRUE(c.guards_intact());
    }
}

// Drawing part of the page writes its image and nothing else, also when the
// surface is too small for the page or the area reaches off the page.
TEST(Present, AnAreaTouchesOnlyItsImageInsideTheSurface) {
    struct Case {
        Rect area;
        int surface_w, surface_h;
        Placement at;
        Rect expected;
    };
    const Case cases[] = {
        {{5, 7, 3, 2}, 1280, 700, {2, 0, 0}, {10, 14, 6, 4}},
        {{5, 7, 3, 2}, 1400, 760, {2, 60, 30}, {70, 44, 6, 4}},         // letterboxed
        {{0, 0, 640, 350}, 2000, 1100, {3, 40, 25}, {40, 25, 1920, 1050}},
        {{630, 340, 50, 50}, 640, 350, {1, 0, 0}, {630, 340, 10, 10}},  // off the page
        {{-4, -4, 6, 6}, 640, 350, {1, 0, 0}, {0, 0, 2, 2}},
        {{0, 0, 640, 350}, 100, 60, {1, -270, -145}, {0, 0, 100, 60}},  // the middle only
        {{0, 0, 640, 350}, 101, 61, {2, -3, -5}, {0, 0, 101, 61}},      // cut through blocks
        {{0, 0, 10, 10}, 100, 60, {1, -270, -145}, {}},                 // wholly outside
        {{300, 150, 0, 5}, 640, 350, {1, 0, 0}, {}},                    // empty
    };
    const Page p = busy_page();
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.area.x << "," << k.area.y << " " << k.area.w << "x"
                                        << k.area.h << " on " << k.surface_w << "x" << k.surface_h);
        Canvas c(k.surface_w, k.surface_h);
        const Rect out = present::draw(p.data(), k.area, EGA_PALETTE, k.at, c.surface());
        EXPECT_EQ(out, k.expected);
        int wrong = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const bool in = x >= out.x && x < out.x + out.w && y >= out.y && y < out.y + out.h;
                if (!in) {
                    wrong += !c.untouched(x, y);
                    continue;
                }
                const int px = (x - k.at.x) / k.at.scale, py = (y - k.at.y) / k.at.scale;
                wrong += c.pixel(x, y) != EGA_PALETTE[p[py * PAGE_W + px]];
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_TRUE(c.guards_intact());
    }
}

TEST(Present, ChangedIsTheBoundingBoxOfTheDifferences) {
    struct Point {
        int x, y;
    };
    const std::vector<std::vector<Point>> cases = {
        {},
        {{0, 0}},
        {{639, 0}},
        {{0, 349}},
        {{639, 349}},
        {{7, 100}, {8, 101}},  // either side of a word boundary
        {{631, 5}, {632, 5}, {1, 340}},
        {{320, 175}, {40, 70}, {270, 285}},
    };
    const Page before = busy_page();
    for (const auto& points : cases) {
        Page after = before;
        Rect expected{};
        if (!points.empty()) {
            int x0 = PAGE_W, y0 = PAGE_H, x1 = -1, y1 = -1;
            for (const Point& q : points) {
                after[q.y * PAGE_W + q.x] ^= 0x10;
                x0 = std::min(x0, q.x), y0 = std::min(y0, q.y);
                x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
            }
            expected = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
        }
        EXPECT_EQ(present::changed(before.data(), after.data()), expected)
            << points.size() << " points, first at " << (points.empty() ? -1 : points[0].x);
    }
    const Page other = page_of([](int, int) { return 0; });
    EXPECT_EQ(present::changed(before.data(), other.data()), present::WHOLE_PAGE);
}

TEST(Present, ChangedAgreesWithAPixelByPixelSearch) {
    std::mt19937 rng(866);
    const Page before = busy_page();
    for (int round = 0; round < 200; ++round) {
        Page after = before;
        const int n = 1 + static_cast<int>(rng() % 4);
        for (int i = 0; i < n; ++i) after[rng() % after.size()] ^= 0x0F;
        int x0 = PAGE_W, y0 = PAGE_H, x1 = -1, y1 = -1;
        for (int y = 0; y < PAGE_H; ++y)
            for (int x = 0; x < PAGE_W; ++x)
                if (before[y * PAGE_W + x] != after[y * PAGE_W + x])
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        const Rect expected = x1 < 0 ? Rect{} : Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
        ASSERT_EQ(present::changed(before.data(), after.data()), expected) << "round " << round;
    }
}

TEST(Present, FitTakesTheLargestWholeScaleAndCentresIt) {
    struct Case {
        int w, h;
        Placement expected;
    };
    const Case cases[] = {
        {640, 350, {1, 0, 0}},      {1280, 700, {2, 0, 0}},       {1920, 1080, {3, 0, 15}},
        {1366, 768, {2, 43, 34}},   {2560, 1440, {4, 0, 20}},     {1280, 1024, {2, 0, 162}},
        {1279, 700, {1, 319, 175}}, {100, 60, {1, -270, -145}},   {0, 0, {1, -320, -175}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(present::fit(k.w, k.h), k.expected) << k.w << "x" << k.h;
}

// ---- the 4:3 picture -----------------------------------------------------------

namespace {

struct Target {
    int w, h;
    Rect area;
};

// Windows at 4:3, the default window on a 1920x1080 desktop with a panel,
// and a full screen of another shape, with bars at the sides.
const Target TARGETS[] = {
    {640, 480, {0, 0, 640, 480}},     {1248, 936, {0, 0, 1248, 936}},     {1280, 960, {0, 0, 1280, 960}},
    {1920, 1440, {0, 0, 1920, 1440}}, {2560, 1440, {320, 0, 1920, 1440}},
};

// The page drawn whole at 4:3 onto a fresh surface of that size.
Canvas monitor_picture(const Page& p, int w, int h, int bytes = 4, Rect* out = nullptr) {
    Canvas c(w, h, bytes);
    present::Scaler scaler(w, h, present::Aspect::monitor);
    const present::Colours colours = bytes == 4 || bytes == 3 ? EGA_PALETTE : distinct_colours(bytes);
    const Rect r = scaler.draw(p.data(), present::WHOLE_PAGE, colours, c.surface());
    if (out) *out = r;
    return c;
}

// Each channel of v the same fraction of c's: c blended with black.
bool faded(std::uint32_t v, std::uint32_t c) {
    for (int shift : {0, 8, 16}) {
        const int vi = v >> shift & 0xFF, ci = c >> shift & 0xFF;
        if (vi > ci) return false;
        for (int other : {0, 8, 16}) {
            const int vj = v >> other & 0xFF, cj = c >> other & 0xFF;
            if (std::abs(vi * cj - vj * ci) > 2 * (ci + cj)) return false;  // rounding's slack
        }
    }
    return v >> 24 == 0;
}

}  // namespace

TEST(PresentMonitor, AreaIsTheLargestFourByThreeCentred) {
    for (const Target& t : TARGETS)
        EXPECT_EQ(present::area(t.w, t.h, present::Aspect::monitor), t.area) << t.w << "x" << t.h;
    struct Case {
        int w, h;
        Rect area;
    };
    const Case more[] = {
        {1366, 768, {171, 0, 1024, 768}}, {1600, 1000, {134, 0, 1332, 999}},  // bars beside
        {1280, 1024, {0, 32, 1280, 960}},                                     // above and below
        {1301, 976, {0, 0, 1300, 975}},                                       // 4:3 exactly, one column of bar
        {600, 400, {-20, -40, 640, 480}},                                     // too small: the middle
        {0, 0, {-320, -240, 640, 480}},
    };
    for (const Case& k : more)
        EXPECT_EQ(present::area(k.w, k.h, present::Aspect::monitor), k.area) << k.w << "x" << k.h;
    // Square pixels: fit()'s block.
    EXPECT_EQ(present::area(1500, 800, present::Aspect::square), (Rect{110, 50, 1280, 700}));
    EXPECT_EQ(present::area(100, 60, present::Aspect::square), (Rect{-270, -145, 640, 350}));
}

TEST(PresentMonitor, WindowSizeFitsNinetyPercentOfTheDesktop) {
    struct Case {
        int scale, w, h;
        present::Aspect aspect;
        present::Size size;
    };
    using present::Aspect;
    const Case cases[] = {
        {0, 1920, 1040, Aspect::monitor, {1248, 936}},  // a full HD desktop with a panel
        {0, 1920, 1080, Aspect::monitor, {1296, 972}},
        {0, 1366, 768, Aspect::monitor, {920, 690}},
        {0, 3840, 2160, Aspect::monitor, {2592, 1944}},
        {0, 1600, 1000, Aspect::monitor, {1200, 900}},
        {0, 3840, 1080, Aspect::monitor, {1296, 972}},  // the height decides
        {0, 800, 600, Aspect::monitor, {720, 540}},
        {0, 640, 480, Aspect::monitor, {640, 480}},  // never below 640 x 480
        {0, 0, 0, Aspect::monitor, {640, 480}},
        {0, 30000, 20000, Aspect::monitor, {5120, 3840}},
        {2, 100, 100, Aspect::monitor, {1280, 960}},
        {3, 0, 0, Aspect::monitor, {1920, 1440}},
        {0, 1920, 1080, Aspect::square, {1280, 700}},
        {3, 0, 0, Aspect::square, {1920, 1050}},
        {0, 3840, 2160, Aspect::square, {3200, 1750}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(present::window_size(c.scale, c.w, c.h, c.aspect), c.size)
            << "scale " << c.scale << " on " << c.w << "x" << c.h << (c.aspect == Aspect::square ? " square" : "");
}

TEST(PresentMonitor, ThePageFillsItsAreaAndLeavesTheBarsAlone) {
    const Page p = busy_page();
    for (const Target& t : TARGETS) {
        SCOPED_TRACE(testing::Message() << t.w << "x" << t.h);
        Rect out;
        Canvas c = monitor_picture(p, t.w, t.h, 4, &out);
        EXPECT_EQ(out, t.area);
        int wrong = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const bool in = x >= t.area.x && x < t.area.x + t.area.w && y >= t.area.y && y < t.area.y + t.area.h;
                wrong += c.untouched(x, y) == in;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_TRUE(c.guards_intact());
    }
}

// Lone pixels of colour on black, three apart: each shows as its colour
// wherever a window pixel lies wholly within the page pixel, as its colour
// faded on the rows and columns its edges cross, and nowhere else.
TEST(PresentMonitor, APixelStaysWithinItsBlockBlendingOnlyOnItsEdges) {
    const auto lone = [](int x, int y) { return (x % 3 == 0 && y % 3 == 0) || (x == 639 && y == 349); };
    const Page p = page_of([&](int x, int y) { return lone(x, y) ? 1 + (x / 3 + 2 * (y / 3)) % 15 : 0; });
    for (const Target& t : TARGETS) {
        SCOPED_TRACE(testing::Message() << t.w << "x" << t.h);
        Canvas c = monitor_picture(p, t.w, t.h);
        const Rect a = t.area;
        int wrong = 0, sharp = 0, blended = 0;
        for (int y = 0; y < a.h; ++y)
            for (int x = 0; x < a.w; ++x) {
                // The page pixels this window pixel overlaps, and whether it
                // lies wholly within one.
                const int px0 = x * PAGE_W / a.w, px1 = ((x + 1) * PAGE_W - 1) / a.w;
                const int py0 = y * PAGE_H / a.h, py1 = ((y + 1) * PAGE_H - 1) / a.h;
                const std::uint32_t v = c.pixel(a.x + x, a.y + y);
                int colour = 0;
                for (int py = py0; py <= py1; ++py)
                    for (int px = px0; px <= px1; ++px)
                        if (p[py * PAGE_W + px] != 0) colour = p[py * PAGE_W + px];
                if (px0 == px1 && py0 == py1) {
                    wrong += v != EGA_PALETTE[colour];
                    sharp += colour != 0;
                } else {
                    const bool ok = colour == 0 ? v == 0 : faded(v, EGA_PALETTE[colour]);
                    wrong += !ok;
                    blended += colour != 0 && v != EGA_PALETTE[colour] && v != 0;
                }
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(blended, 0);
        if (a.h > 480) {
            EXPECT_GT(sharp, 0);
        }
    }
}

// Columns of colour, each its own: at a width of 640 x N every window pixel
// is exactly its page column's colour; at 1248 the columns' edges blend.
TEST(PresentMonitor, AtWidthsOf640TimesNNoColumnBlends) {
    const Page p = page_of([](int x, int) { return 1 + x % 15; });
    for (const Target& t : TARGETS) {
        SCOPED_TRACE(testing::Message() << t.w << "x" << t.h);
        Canvas c = monitor_picture(p, t.w, t.h);
        int exact = 0;
        for (int y = 0; y < t.area.h; y += 7)
            for (int x = 0; x < t.area.w; ++x)
                exact += c.pixel(t.area.x + x, t.area.y + y) == EGA_PALETTE[p[x * PAGE_W / t.area.w]];
        const int all = t.area.w * ((t.area.h + 6) / 7);
        if (t.area.w % PAGE_W == 0)
            EXPECT_EQ(exact, all);
        else
            EXPECT_LT(exact, all);
    }
}

// What changed, drawn over the old picture, gives the picture of the new
// page, blended edges included, and nothing outside the rectangle returned
// is written.
TEST(PresentMonitor, TheChangedAreaRedrawsWhatTheWholePageWould) {
    const Page before = busy_page();
    const Rect changes[] = {{0, 0, 1, 1},     {639, 349, 1, 1}, {320, 175, 1, 1}, {40, 70, 231, 216},
                            {639, 0, 1, 350}, {0, 200, 640, 1}, {5, 5, 3, 2}};
    for (const Target& t : TARGETS)
        for (const Rect& r : changes) {
            SCOPED_TRACE(testing::Message()
                         << t.w << "x" << t.h << ", " << r.w << "x" << r.h << " at " << r.x << "," << r.y);
            Page after = before;
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x) after[y * PAGE_W + x] ^= 0x0F;
            const Canvas old_picture = monitor_picture(before, t.w, t.h);
            const Canvas new_picture = monitor_picture(after, t.w, t.h);
            Canvas c = monitor_picture(before, t.w, t.h);
            present::Scaler scaler(t.w, t.h, present::Aspect::monitor);
            const Rect out =
                scaler.draw(after.data(), present::changed(before.data(), after.data()), EGA_PALETTE, c.surface());
            EXPECT_FALSE(out.empty());
            int wrong = 0;
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x) {
                    const bool in = x >= out.x && x < out.x + out.w && y >= out.y && y < out.y + out.h;
                    const std::size_t at = static_cast<std::size_t>(y) * c.pitch + static_cast<std::size_t>(x) * 4;
                    const std::uint8_t* got = c.origin() + at;
                    wrong += std::memcmp(got, new_picture.memory.data() + (got - c.memory.data()), 4) != 0;
                    if (!in) wrong += std::memcmp(got, old_picture.memory.data() + (got - c.memory.data()), 4) != 0;
                }
            EXPECT_EQ(wrong, 0);
        }
}

// Three bytes a pixel blend as four do; one and two, whose bytes are no
// colour channels, show one of the page's colours everywhere.
TEST(PresentMonitor, EveryPixelSize) {
    const Page p = busy_page();
    const Canvas four = monitor_picture(p, 1248, 936, 4);
    Canvas three = monitor_picture(p, 1248, 936, 3);
    int wrong = 0;
    for (int y = 0; y < 936; ++y)
        for (int x = 0; x < 1248; ++x) wrong += three.pixel(x, y) != (const_cast<Canvas&>(four).pixel(x, y) & 0xFFFFFF);
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(three.guards_intact());
    for (int bytes : {2, 1}) {
        SCOPED_TRACE(bytes);
        Canvas c = monitor_picture(p, 1248, 936, bytes);
        const present::Colours colours = distinct_colours(bytes);
        int foreign = 0;
        for (int y = 0; y < 936; ++y)
            for (int x = 0; x < 1248; ++x)
                foreign += std::find(colours.begin(), colours.end(), c.pixel(x, y)) == colours.end();
        EXPECT_EQ(foreign, 0);
        EXPECT_TRUE(c.guards_intact());
    }
}
