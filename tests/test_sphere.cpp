// The title sphere: its rotation matrices, its grid points and the picture
// one frame leaves on the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// Where the grid point at (l, b) lands on the screen for the angle a.
struct Pixel {
    int x, y;
};
Pixel grid_point(double l, double b, double a) {
    Point v;
    podschet(l, b, v);
    rotatex(v, rx, a);
    rotatez(v, rz, a);
    return {static_cast<int>(v[0]) + 160, static_cast<int>(v[1]) + 175};
}

// The picture of a grid for the angle a: meridians at the longitudes ml
// through the latitudes bs, parallels at the latitudes bs through the
// longitudes pl. Each segment joins two neighbouring points of one line.
std::vector<std::pair<Pixel, Pixel>> grid_segments(const std::vector<double>& ml, const std::vector<double>& bs,
                                                   const std::vector<double>& pl, double a) {
    std::vector<std::pair<Pixel, Pixel>> out;
    for (double l : ml)
        for (std::size_t i = 1; i < bs.size(); ++i) out.push_back({grid_point(l, bs[i - 1], a), grid_point(l, bs[i], a)});
    for (double b : bs)
        for (std::size_t j = 1; j < pl.size(); ++j) out.push_back({grid_point(pl[j - 1], b, a), grid_point(pl[j], b, a)});
    return out;
}

std::vector<double> steps(double from, double step, int n) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i) v.push_back(from + step * i);
    return v;
}

// Every point of the grid is lit, every segment is drawn (something lit by
// its middle), and nothing lit lies more than a pixel off the segments.
void expect_grid(const std::vector<std::pair<Pixel, Pixel>>& segments, double a) {
    const auto at = [](double x, double y) {
        return ega::page(0)[static_cast<std::size_t>(y) * SCREEN_W + static_cast<std::size_t>(x)];
    };
    std::vector<bool> near(SCREEN_W * SCREEN_H, false);
    for (const auto& [p, q] : segments) {
        EXPECT_EQ(at(p.x, p.y), 9) << "a=" << a << " point " << p.x << "," << p.y;
        EXPECT_EQ(at(q.x, q.y), 9) << "a=" << a << " point " << q.x << "," << q.y;
        const double mx = (p.x + q.x) / 2.0, my = (p.y + q.y) / 2.0;
        bool middle = false;
        for (int y = static_cast<int>(my) - 1; y <= static_cast<int>(my) + 2; ++y)
            for (int x = static_cast<int>(mx) - 1; x <= static_cast<int>(mx) + 2; ++x)
                middle = middle || ((x - mx) * (x - mx) + (y - my) * (y - my) <= 1.0 && at(x, y) == 9);
        EXPECT_TRUE(middle) << "a=" << a << " segment " << p.x << "," << p.y << " - " << q.x << "," << q.y;
        const double dx = q.x - p.x, dy = q.y - p.y, len2 = dx * dx + dy * dy;
        for (int y = std::min(p.y, q.y) - 1; y <= std::max(p.y, q.y) + 1; ++y)
            for (int x = std::min(p.x, q.x) - 1; x <= std::max(p.x, q.x) + 1; ++x) {
                const double t = len2 == 0 ? 0 : std::clamp(((x - p.x) * dx + (y - p.y) * dy) / len2, 0.0, 1.0);
                const double ex = p.x + t * dx - x, ey = p.y + t * dy - y;
                if (ex * ex + ey * ey <= 1.0) near[static_cast<std::size_t>(y) * SCREEN_W + x] = true;
            }
    }
    int strays = 0;
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x)
            if (at(x, y) != 0 && !near[static_cast<std::size_t>(y) * SCREEN_W + x]) ++strays;
    EXPECT_EQ(strays, 0) << "a=" << a;
}

TEST_F(Sphere, FrameIsTheGridTurnedAboutXThenZAndSeenDownZ) {
    // 32 meridians short of 2 pi, 17 latitudes up to 0.06 past the north
    // pole, parallels closed by a point past 2 pi.
    for (double a : {0.0, -0.05, 0.7, 2.0, 100.0}) {
        cleardevice();
        karkas(g, g, a);
        expect_grid(grid_segments(steps(0, 0.2, 32), steps(-1.57, 0.2, 17), steps(0, 0.2, 33), a), a);
    }
}

TEST_F(Sphere, LoopBoundsCarryTheMarginG) {
    // Long steps make the bounds show: latitudes -1.57, 0.095 and 1.76, the
    // last within 1.57 + g, a ring of radius 11 past the north pole;
    // meridians at 0, 1.6, 3.2 and 4.8 (6.4 is past 6.28); parallels through
    // 0 to 6.4 (within 6.28 + g), so each closes.
    for (double a : {0.0, 0.7, 2.0}) {
        cleardevice();
        karkas(1.6, 1.665, a);
        expect_grid(grid_segments({0, 1.6, 3.2, 4.8}, {-1.57, -1.57 + 1.665, -1.57 + 1.665 + 1.665},
                                  {0, 1.6, 3.2, 4.8, 6.4}, a),
                    a);
    }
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
    // first meridian and of the first parallel: both start at the south pole.
    for (double a : {0.0, 1.0, PI / 2, -0.05}) {
        cleardevice();
        karkas(10.0, 10.0, a);
        Point pole;
        podschet(0.0, -1.57, pole);
        rotatex(pole, rx, a);
        rotatez(pole, rz, a);
        const int x = static_cast<int>(pole[0]) + 160, y = static_cast<int>(pole[1]) + 175;
        EXPECT_EQ(lit().count, 1) << "a=" << a;
        EXPECT_EQ(at(x, y), 9) << "a=" << a << " at " << x << "," << y;
    }
}

}  // namespace
