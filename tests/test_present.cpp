// Presenting a page: what changed, where it goes, and the pixels written.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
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
        : w(w_),
          h(h_),
          bytes(bytes_),
          pitch(w_ * bytes_ + GUARD),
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
            const bool inside = off >= 0 && off < static_cast<std::ptrdiff_t>(pitch) * h && off % pitch < w * bytes;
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
        const Rect out = present::draw(p.data(), present::WHOLE_PAGE, EGA_PALETTE, present::fit(c.w, c.h), c.surface());
        EXPECT_EQ(out, (Rect{0, 0, c.w, c.h}));
        int wrong = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) wrong += c.pixel(x, y) != EGA_PALETTE[p[(y / scale) * PAGE_W + x / scale]];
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
        {{5, 7, 3, 2}, 1400, 760, {2, 60, 30}, {70, 44, 6, 4}},  // letterboxed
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
        SCOPED_TRACE(testing::Message() << k.area.x << "," << k.area.y << " " << k.area.w << "x" << k.area.h << " on "
                                        << k.surface_w << "x" << k.surface_h);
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
        {640, 350, {1, 0, 0}},      {1280, 700, {2, 0, 0}},     {1920, 1080, {3, 0, 15}},
        {1366, 768, {2, 43, 34}},   {2560, 1440, {4, 0, 20}},   {1280, 1024, {2, 0, 162}},
        {1279, 700, {1, 319, 175}}, {100, 60, {1, -270, -145}}, {0, 0, {1, -320, -175}},
    };
    for (const Case& k : cases) EXPECT_EQ(present::fit(k.w, k.h), k.expected) << k.w << "x" << k.h;
}

// ---- the 4:3 picture -----------------------------------------------------------

namespace {

struct Target {
    int w, h;
    Rect area;
};

// Windows at 4:3, the default windows on a 1920x1080 desktop with a panel
// and on 1366x768, windows a little wider than 1 and 2 times 640x480, which
// show those, and a full screen of another shape, with bars at the sides.
const Target TARGETS[] = {
    {640, 480, {0, 0, 640, 480}},     {1248, 936, {0, 0, 1248, 936}},     {1280, 960, {0, 0, 1280, 960}},
    {920, 690, {0, 0, 920, 690}},     {700, 525, {30, 22, 640, 480}},     {1296, 972, {8, 6, 1280, 960}},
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

double to_linear(int v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
int to_value(double l) {
    return static_cast<int>(std::lround(255 * (l <= 0.0031308 ? 12.92 * l : 1.055 * std::pow(l, 1 / 2.4) - 0.055)));
}
int channel(std::uint32_t v, int k) { return static_cast<int>(v >> (16 - 8 * k) & 0xFF); }

// c blended with black in linear light: each channel of v the same
// fraction of c's light, within a step of rounding.
bool faded(std::uint32_t v, std::uint32_t c) {
    if (v >> 24 != 0) return false;
    int brightest = 0;
    for (int k = 1; k < 3; ++k)
        if (channel(c, k) > channel(c, brightest)) brightest = k;
    const double part = to_linear(channel(v, brightest)) / to_linear(channel(c, brightest));
    for (int k = 0; k < 3; ++k)
        if (std::abs(channel(v, k) - to_value(part * to_linear(channel(c, k)))) > 1) return false;
    return true;
}

// The light of a 4-byte pixel: its channels' linear light, added.
double light_of(std::uint32_t v) {
    return to_linear(channel(v, 0)) + to_linear(channel(v, 1)) + to_linear(channel(v, 2));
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
        {1366, 768, {171, 0, 1024, 768}},
        {1700, 1100, {118, 1, 1464, 1098}},  // bars beside
        {1280, 1024, {0, 32, 1280, 960}},    // above and below
        {1501, 1126, {0, 0, 1500, 1125}},    // one column and row of bar
        // Up to a tenth wider than a whole multiple of 640 x 480: that.
        {704, 528, {32, 24, 640, 480}},
        {708, 531, {0, 0, 708, 531}},
        {1408, 1056, {64, 48, 1280, 960}},
        {1412, 1059, {0, 0, 1412, 1059}},
        {1600, 1000, {160, 20, 1280, 960}},
        {2112, 1584, {96, 72, 1920, 1440}},
        {600, 400, {-20, -40, 640, 480}},  // too small: the middle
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
        {0, 1920, 1080, Aspect::monitor, {1280, 960}},  // 1296 x 972 would show 1280 x 960
        {0, 1366, 768, Aspect::monitor, {920, 690}},
        {0, 3840, 2160, Aspect::monitor, {2560, 1920}},  // not 2592 x 1944
        {0, 1600, 1000, Aspect::monitor, {1200, 900}},
        {0, 3840, 1080, Aspect::monitor, {1280, 960}},  // the height decides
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

// --scale N on a desktop too small for it: the largest scale that fits,
// the window manager's frame included.
TEST(PresentMonitor, FittingScaleIsTheLargestWhoseWindowFits) {
    struct Case {
        int scale, w, h, frame_w, frame_h;
        present::Aspect aspect;
        int fitting;
    };
    using present::Aspect;
    const Case cases[] = {
        {2, 1366, 768, 0, 0, Aspect::monitor, 1},    // 1280 x 960 is taller
        {2, 1366, 728, 0, 0, Aspect::square, 2},     // 1280 x 700 fits a panel's desktop
        {2, 1366, 728, 2, 30, Aspect::square, 1},    // but not with a title bar
        {3, 1920, 1080, 0, 0, Aspect::monitor, 2},   // 1920 x 1440, then 1280 x 960
        {3, 1920, 1040, 2, 30, Aspect::monitor, 2},  // and 990 with a frame
        {2, 1080, 1920, 0, 0, Aspect::monitor, 1},   // a portrait screen: 1280 is wider
        {8, 3840, 2160, 0, 0, Aspect::square, 6},    // 3840 x 2100
        {4, 640, 480, 0, 0, Aspect::monitor, 1},
        {2, 500, 300, 0, 0, Aspect::monitor, 1},  // nothing fits: 1 all the same
        {8, 0, 0, 0, 0, Aspect::monitor, 8},      // the desktop unknown: as asked
        {1, 1920, 1080, 0, 0, Aspect::monitor, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(present::fitting_scale(c.scale, c.w, c.h, c.frame_w, c.frame_h, c.aspect), c.fitting)
            << "--scale " << c.scale << " on " << c.w << "x" << c.h << " with a frame of " << c.frame_w << "x"
            << c.frame_h << (c.aspect == Aspect::square ? " square" : "");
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

// Three bytes a pixel blend as four do; two (a 16-bit X visual: 5 bits of
// red, 6 of green, 5 of blue) blend too, each channel within a step of its
// bits of the four-byte picture. A surface of palette entries, which have
// no channels, shows one of the page's colours everywhere.
TEST(PresentMonitor, EveryPixelSize) {
    const Page p = busy_page();
    const Canvas four = monitor_picture(p, 1248, 936, 4);
    Canvas three = monitor_picture(p, 1248, 936, 3);
    int wrong = 0;
    for (int y = 0; y < 936; ++y)
        for (int x = 0; x < 1248; ++x) wrong += three.pixel(x, y) != (const_cast<Canvas&>(four).pixel(x, y) & 0xFFFFFF);
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(three.guards_intact());

    present::Colours rgb565{};
    for (std::size_t i = 0; i < 16; ++i) {
        const std::uint32_t c = EGA_PALETTE[i];  // as SDL maps a colour to it
        rgb565[i] = (c >> 19 & 0x1F) << 11 | (c >> 10 & 0x3F) << 5 | (c >> 3 & 0x1F);
    }
    for (const auto& [w, h] : {std::pair{1248, 936}, std::pair{920, 690}, std::pair{640, 480}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        Canvas sixteen(w, h, 2);
        Canvas full = monitor_picture(p, w, h, 4);
        present::Scaler scaler(w, h, present::Aspect::monitor);
        present::Surface s = sixteen.surface();
        s.channels = present::RGB565;
        EXPECT_EQ(scaler.draw(p.data(), present::WHOLE_PAGE, rgb565, s), (Rect{0, 0, w, h}));
        int far = 0, blends = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint32_t v = sixteen.pixel(x, y), want = full.pixel(x, y);
                const int got[3] = {static_cast<int>(v >> 11) * 255 / 31, static_cast<int>(v >> 5 & 0x3F) * 255 / 63,
                                    static_cast<int>(v & 0x1F) * 255 / 31};
                const int step[3] = {9, 5, 9};
                for (int k = 0; k < 3; ++k) far += std::abs(got[k] - channel(want, k)) > step[k];
                blends += std::find(rgb565.begin(), rgb565.end(), v) == rgb565.end();
            }
        EXPECT_EQ(far, 0);
        EXPECT_GT(blends, w * h / 10) << "rows or columns blend";
        EXPECT_TRUE(sixteen.guards_intact());
    }

    for (int bytes : {2, 1}) {
        SCOPED_TRACE(bytes);
        Canvas c(1248, 936, bytes);
        present::Scaler scaler(1248, 936, present::Aspect::monitor);
        present::Surface s = c.surface();
        s.channels = present::PALETTE_ENTRIES;
        const present::Colours colours = distinct_colours(bytes);
        scaler.draw(p.data(), present::WHOLE_PAGE, colours, s);
        int foreign = 0;
        for (int y = 0; y < 936; ++y)
            for (int x = 0; x < 1248; ++x)
                foreign += std::find(colours.begin(), colours.end(), c.pixel(x, y)) == colours.end();
        EXPECT_EQ(foreign, 0);
        EXPECT_TRUE(c.guards_intact());
    }
}

// A line one page pixel wide gives the window the same light wherever it
// lies, its own light times the window's pixels per page pixel: columns
// and rows of colour 9, the board frame's, three apart, at sizes where
// they blend. Blended as stored values, a line lying across two window
// pixels came out a third darker than one lying in one.
TEST(PresentMonitor, EveryLineGivesTheSameLight) {
    const double own = light_of(EGA_PALETTE[9]);
    for (const auto& [w, h] : {std::pair{1248, 936}, std::pair{920, 690}, std::pair{1464, 1098}, std::pair{2400, 1800},
                               std::pair{708, 531}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        double least = 1e9, most = 0;
        for (int phase = 0; phase < 3; ++phase) {
            const Page columns = page_of([&](int x, int) { return x % 3 == phase ? 9 : 0; });
            const Page rows = page_of([&](int, int y) { return y % 3 == phase ? 9 : 0; });
            Canvas across = monitor_picture(columns, w, h), down = monitor_picture(rows, w, h);
            for (int c = phase; c < PAGE_W; c += 3) {  // along row h / 2
                double sum = 0;
                for (int x = c * w / PAGE_W; x < ((c + 1) * w + PAGE_W - 1) / PAGE_W; ++x)
                    sum += light_of(across.pixel(x, h / 2));
                least = std::min(least, sum / own), most = std::max(most, sum / own);
            }
            for (int r = phase; r < PAGE_H; r += 3) {  // along column w / 2
                double sum = 0;
                for (int y = r * h / PAGE_H; y < ((r + 1) * h + PAGE_H - 1) / PAGE_H; ++y)
                    sum += light_of(down.pixel(w / 2, y));
                sum = sum * w * PAGE_H / (static_cast<double>(PAGE_W) * h);  // in column widths
                least = std::min(least, sum / own), most = std::max(most, sum / own);
            }
        }
        const double share = static_cast<double>(w) / PAGE_W;
        EXPECT_NEAR(least, share, share * 0.03);
        EXPECT_NEAR(most, share, share * 0.03);
    }
}
