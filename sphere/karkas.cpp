// The wireframe sphere: meridians and parallels turned about x, then z, by
// the frame's angle and drawn straight down the z axis.
#include <cmath>

#include "platform/graphics.h"
#include "sphere/sphere.h"

namespace sphere {

void podschet(double l, double b, double* ar1) {
    const double rr = r;
    ar1[0] = rr * std::cos(b) * std::sin(l);
    ar1[1] = rr * std::cos(b) * std::cos(l);
    ar1[2] = rr * std::sin(b);
    ar1[3] = 1.0;
}

namespace {

// The segment of a grid line from t1 to the point at (l, b). t1 comes in
// unrotated and leaves as the unrotated end point, the start of the next.
void segment(double l, double b, double da, double* t1) {
    double t2[4], t3[4];
    podschet(l, b, t2);
    for (int i = 0; i < 4; ++i) t3[i] = t2[i];
    rotatex(t1, rx, da);
    rotatex(t2, rx, da);
    rotatez(t1, rz, da);
    rotatez(t2, rz, da);
    setcolor(9);
    // The int conversion drops the fraction: -0.9 and 0.9 both land on the centre.
    line(static_cast<int>(t1[0]) + 160, static_cast<int>(t1[1]) + 175, static_cast<int>(t2[0]) + 160,
         static_cast<int>(t2[1]) + 175);
    for (int i = 0; i < 4; ++i) t1[i] = t3[i];
}

}  // namespace

void karkas(double dl, double db, double da) {
    double t1[4];
    // The meridians stop short of 2*pi, so longitude 0 is not drawn twice.
    for (double l = 0.0; l <= 6.28; l += dl) {
        podschet(l, -1.57, t1);
        for (double b = -1.57; b <= 1.57 + g; b += db) segment(l, b, da, t1);
    }
    // The parallels run past 2*pi, so each one closes.
    for (double b = -1.57; b <= 1.57 + g; b += db) {
        podschet(0.0, b, t1);
        for (double l = 0.0; l <= 6.28 + g; l += dl) segment(l, b, da, t1);
    }
}

}  // namespace sphere
