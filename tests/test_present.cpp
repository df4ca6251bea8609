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
