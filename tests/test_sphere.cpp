// The title sphere: its rotation matrices, its grid points and the picture
// one frame leaves on the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "platform/graphics.h"
#include "platform/script/script.h"
#include "sphere/sphere.h"
#include "tests/support.h"

namespace {

using namespace sphere;

constexpr double PI = std::numbers::pi;

using Point = double[4];
using Matrix = double[4][4];

void fill_nan(Matrix m) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m[i][j] = std::numeric_limits<double>::quiet_NaN();
}

// ---- rotation matrices -----------------------------------------------------

TEST(Rotation, AngleZeroBuildsTheIdentityInEveryElement) {
    for (auto make : {makerz, makerx}) {
        Matrix m;
        fill_nan(m);  // every element must be written
        make(m, 0.0);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) EXPECT_EQ(m[i][j], i == j ? 1.0 : 0.0) << i << "," << j;
    }
}

TEST(Rotation, PointsTurnInPlaceFromTheirOldCoordinates) {
    struct Case {
        const char* name;
        void (*rotate)(double*, double (*)[4], double);
        bool about_z;
        double angle;
        Point in, out;
    };
    // (1, 2, 3) by a quarter turn: a coordinate computed from an already
    // updated neighbour would come out wrong. w = 5 shows it is carried.
    const Case cases[] = {
        {"z unit", rotatez, true, PI / 2, {1, 0, 0, 1}, {0, 1, 0, 1}},
        {"x unit", rotatex, false, PI / 2, {0, 1, 0, 1}, {0, 0, 1, 1}},
        {"z in place", rotatez, true, PI / 2, {1, 2, 3, 5}, {-2, 1, 3, 5}},
        {"x in place", rotatex, false, PI / 2, {1, 2, 3, 5}, {1, -3, 2, 5}},
        {"z by 0", rotatez, true, 0.0, {1, 2, 3, 1}, {1, 2, 3, 1}},
        {"x by 0", rotatex, false, 0.0, {1, 2, 3, 1}, {1, 2, 3, 1}},
        {"z negative", rotatez, true, -PI / 2, {1, 2, 3, 1}, {2, -1, 3, 1}},
        {"x negative", rotatex, false, -PI / 2, {1, 2, 3, 1}, {1, 3, -2, 1}},
    };
    for (const Case& c : cases) {
        Point v = {c.in[0], c.in[1], c.in[2], c.in[3]};
        c.rotate(v, c.about_z ? rz : rx, c.angle);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(v[i], c.out[i], 1e-15) << c.name << " [" << i << "]";
        // The axis coordinate and w are not touched at all.
        EXPECT_EQ(v[c.about_z ? 2 : 0], c.in[c.about_z ? 2 : 0]) << c.name;
        EXPECT_EQ(v[3], c.in[3]) << c.name;
    }
}

TEST(Rotation, EachCallRebuildsItsOwnGlobalMatrixForItsAngle) {
    // Angles as the sphere sees them, the last one far past a whole turn:
    // it goes to sin and cos as it is.
    for (double a : {0.7, -0.05, 0.0, 2.5, 1000.05}) {
        Matrix want_z, want_x;
        makerz(want_z, a);
        makerx(want_x, a);
        EXPECT_DOUBLE_EQ(want_z[1][0], std::sin(a));
        EXPECT_DOUBLE_EQ(want_x[1][1], std::cos(a));

        Matrix rx_before;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) rx_before[i][j] = rx[i][j];
        Point v = {1, 2, 3, 1};
        rotatez(v, rz, a);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                EXPECT_EQ(rz[i][j], want_z[i][j]) << "a=" << a;
                EXPECT_EQ(rx[i][j], rx_before[i][j]) << "rotatez touched rx";
            }
        rotatex(v, rx, a);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) EXPECT_EQ(rx[i][j], want_x[i][j]) << "a=" << a;
    }
}

TEST(Rotation, PointIsMultipliedByTheMatrixPassed) {
    // The global is rebuilt, but the product is with the caller's matrix.
    Matrix scale = {{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {1, 1, 1, 1}};
    Point v = {1, 1, 1, 1};
    rotatez(v, scale, 0.3);
    EXPECT_EQ(v[0], 2.0);
    EXPECT_EQ(v[1], 3.0);
    EXPECT_EQ(v[2], 4.0);
    EXPECT_EQ(v[3], 4.0);
    EXPECT_DOUBLE_EQ(rz[0][0], std::cos(0.3));
}

// ---- grid points -----------------------------------------------------------

TEST(Podschet, PointsOfTheSphereAtLongitudeAndLatitude) {
    struct Case {
        std::int16_t radius;
        double l, b;
        double x, y, z;
        double tolerance;
    };
    // clang-format off
    const Case cases[] = {
        {60, 0.0, 0.0, 0.0, 60.0, 0.0, 0.0},            // longitude 0 on the equator
        {60, PI / 2, 0.0, 60.0, 0.0, 0.0, 1e-13},
        {60, PI, 0.0, 0.0, -60.0, 0.0, 1e-13},
        {60, 0.0, PI / 2, 0.0, 0.0, 60.0, 1e-13},       // the poles lie on z
        {60, 1.0, -1.57, 0.0, 0.0, -60.0, 0.05},        // the grid's first latitude
        {60, 4.0, -1.57, 0.0, 0.0, -60.0, 0.05},
        {60, 6.2, -1.57, 0.0, 0.0, -60.0, 0.05},
        {10, PI / 2, 0.0, 10.0, 0.0, 0.0, 1e-13},       // r is read each time
    };
    // clang-format on
    for (const Case& c : cases) {
        r = c.radius;
        Point v = {9, 9, 9, 9};
        podschet(c.l, c.b, v);
        EXPECT_NEAR(v[0], c.x, c.tolerance) << "l=" << c.l << " b=" << c.b;
        EXPECT_NEAR(v[1], c.y, c.tolerance) << "l=" << c.l << " b=" << c.b;
        EXPECT_NEAR(v[2], c.z, c.tolerance) << "l=" << c.l << " b=" << c.b;
        EXPECT_EQ(v[3], 1.0);
    }
    r = 60;
}

// ---- one frame of the sphere -----------------------------------------------

class Sphere : public support::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        setbkcolor(0);
        cleardevice();
        r = 60;
        g = 0.2;
    }
    void TearDown() override { r = 60; }

    static int at(int x, int y) { return ega::page(0)[static_cast<std::size_t>(y) * SCREEN_W + x]; }

    struct Lit {
        int count = 0, left = SCREEN_W, right = -1, top = SCREEN_H, bottom = -1;
        bool other_colour = false;
    };
    static Lit lit() {
        Lit s;
        for (int y = 0; y < SCREEN_H; ++y)
            for (int x = 0; x < SCREEN_W; ++x) {
                const int c = at(x, y);
                if (c == 0) continue;
                if (c != 9) s.other_colour = true;
                ++s.count;
                s.left = std::min(s.left, x);
                s.right = std::max(s.right, x);
                s.top = std::min(s.top, y);
                s.bottom = std::max(s.bottom, y);
            }
        return s;
    }
};

TEST_F(Sphere, DrawsOnlyLightBlueInsideItsSquare) {
    // Among them the first two frames and a turn far along.
    for (double a : {-0.05, 0.0, 0.05, 0.7, PI / 2, 2.0, 100.0}) {
        cleardevice();
        setcolor(4);
        karkas(g, g, a);
        const Lit s = lit();
        EXPECT_FALSE(s.other_colour) << "a=" << a;
        EXPECT_GE(s.left, 100) << "a=" << a;
        EXPECT_LE(s.right, 220) << "a=" << a;
        EXPECT_GE(s.top, 115) << "a=" << a;
        EXPECT_LE(s.bottom, 235) << "a=" << a;
        // A whole sphere, not a few lines of it.
        EXPECT_GT(s.right - s.left, 100) << "a=" << a;
        EXPECT_GT(s.bottom - s.top, 100) << "a=" << a;
        EXPECT_EQ(getcolor(), 9) << "a=" << a;
    }
}

// ---- frames pinned ---------------------------------------------------------
//
// Whole frames as the sphere draws them, computed once and written down: a
// hash of the page, the pixels lit, and the exact pixels of a few grid
// points (those at (l, b) named beside them). Nothing here is computed with
// the sphere's own podschet, rotatex or rotatez, so a fault in those cannot
// pass on both sides.

// FNV-1a over the page's colour indices.
std::uint64_t page_hash() {
    std::uint64_t h = 14695981039346656037u;
    for (const std::uint8_t v : ega::page(0)) h = (h ^ v) * 1099511628211u;
    return h;
}

struct Frame {
    double dl, db, a;  // karkas's arguments
    std::uint64_t hash;
    int lit;
    std::vector<std::pair<int, int>> points;  // lit, each of them
};

void expect_frames(const std::vector<Frame>& frames) {
    for (const Frame& f : frames) {
        SCOPED_TRACE(testing::Message() << "karkas(" << f.dl << ", " << f.db << ", " << f.a << ")");
        cleardevice();
        karkas(f.dl, f.db, f.a);
        int lit = 0;
        for (const std::uint8_t v : ega::page(0)) lit += v != 0;
        EXPECT_EQ(lit, f.lit);
        for (const auto& [x, y] : f.points)
            EXPECT_EQ(ega::page(0)[static_cast<std::size_t>(y) * SCREEN_W + x], 9) << x << "," << y;
        EXPECT_EQ(page_hash(), f.hash);
    }
}

TEST_F(Sphere, FramesOfTheGridTurnedAboutXThenZAndSeenDownZ) {
    // 32 meridians short of 2 pi, 17 latitudes up to 0.06 past the north
    // pole, parallels closed by a point past 2 pi. The points: (0, -1.57),
    // (0.8, 0.03), (3.2, 0.63), (5.0, 1.23) and (6.2, 1.63).
    // clang-format off
    expect_frames({
        {0.2, 0.2, 0.0,   0xe60146ba7689c223u, 4718, {{160, 175}, {203, 216}, {158, 127}, {141, 180}, {160, 172}}},
        {0.2, 0.2, -0.05, 0x0948c5a69d570002u, 5205, {{160, 173}, {205, 214}, {155, 129}, {142, 184}, {160, 175}}},
        {0.2, 0.2, 0.7,   0x7385ebf1ed771bbau, 5267, {{136, 204}, {173, 226}, {196, 128}, {165, 139}, {186, 144}}},
        {0.2, 0.2, 2.0,   0xc03ba2610b63e6a8u, 4985, {{111, 153}, {160, 222}, {172, 177}, {216, 179}, {208, 197}}},
        {0.2, 0.2, 100.0, 0xb53341167baa9352u, 5249, {{145, 149}, {215, 185}, {146, 156}, {160, 213}, {174, 198}}},
    });
    // clang-format on
}

TEST_F(Sphere, LoopBoundsCarryTheMarginG) {
    // Long steps make the bounds show: latitudes -1.57, 0.095 and 1.76, the
    // last within 1.57 + g, a ring of radius 11 past the north pole;
    // meridians at 0, 1.6, 3.2 and 4.8 (6.4 is past 6.28); parallels through
    // 0 to 6.4 (within 6.28 + g), so each closes. The points: (0, 0.095),
    // (4.8, 0.095), (1.6, 1.76) and (6.4, 1.76), the parallel's closing one.
    // clang-format off
    expect_frames({
        {1.6, 1.665, 0.0, 0x6273c4df5a78e84eu, 575, {{160, 234}, {101, 180}, {149, 175}, {159, 164}}},
        {1.6, 1.665, 0.7, 0x917394c9c630f97eu, 693, {{133, 207}, {115, 137}, {175, 139}, {188, 139}}},
        {1.6, 1.665, 2.0, 0x390c57f4a1376984u, 743, {{187, 187}, {191, 124}, {213, 187}, {205, 194}}},
    });
    // clang-format on
}

TEST_F(Sphere, AtAngleZeroMeridiansAreSpokesFromTheCentre) {
    karkas(g, g, 0.0);
    EXPECT_EQ(at(160, 175), 9);
    // Longitude 0 is the spoke straight down, unbroken to the equator.
    for (int y = 175; y <= 234; ++y) EXPECT_EQ(at(160, y), 9) << "y=" << y;
    EXPECT_EQ(at(160, 236), 0);
    // Between the spokes at 0 and 0.2, between the circles of radius 23 and
    // 30: nothing, so no meridian comes back to longitude 0.
    EXPECT_EQ(at(163, 202), 0);
}

TEST_F(Sphere, CoordinatesBetweenMinusOneAndOneLandOnTheCentre) {
    // A sphere of radius 1: every rotated coordinate lies in (-1, 1), and
    // dropping the fraction toward zero puts all of them on (160, 175).
    r = 1;
    for (double a : {0.0, 0.5, 2.0, -1.0}) {
        cleardevice();
        karkas(g, g, a);
        const Lit s = lit();
        EXPECT_EQ(s.count, 1) << "a=" << a;
        EXPECT_EQ(at(160, 175), 9) << "a=" << a;
    }
}

TEST_F(Sphere, FirstSegmentOfALineIsOnePixelAtItsFirstPoint) {
    // Steps too long for a second point leave only the first segment of the
    // first meridian and of the first parallel: both start at the south pole,
    // whose pixel each angle turns elsewhere.
    // clang-format off
    expect_frames({
        {10.0, 10.0, 0.0,    0xdf721ad2f039c7acu, 1, {{160, 175}}},
        {10.0, 10.0, 1.0,    0xe1cf0959a27d2494u, 1, {{118, 202}}},
        {10.0, 10.0, PI / 2, 0x1a7dcd2dcfd3d002u, 1, {{101, 175}}},
        {10.0, 10.0, -0.05,  0x79b4ac5f830f53acu, 1, {{160, 173}}},
    });
    // clang-format on
}

}  // namespace
