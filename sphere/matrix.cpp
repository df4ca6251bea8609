// The two rotations of the title sphere as 4x4 matrices over homogeneous
// points. Each rotation builds its matrix again from the angle.
#include <cmath>

#include "sphere/sphere.h"

namespace sphere {

// The matrices laid out as they are written on paper.
// clang-format off
void makerz(double (*ar)[4], double a) {
    const double c = std::cos(a), s = std::sin(a);
    ar[0][0] = c;   ar[0][1] = -s;  ar[0][2] = 0.0; ar[0][3] = 0.0;
    ar[1][0] = s;   ar[1][1] = c;   ar[1][2] = 0.0; ar[1][3] = 0.0;
    ar[2][0] = 0.0; ar[2][1] = 0.0; ar[2][2] = 1.0; ar[2][3] = 0.0;
    ar[3][0] = 0.0; ar[3][1] = 0.0; ar[3][2] = 0.0; ar[3][3] = 1.0;
}

void makerx(double (*ar)[4], double a) {
    const double c = std::cos(a), s = std::sin(a);
    ar[0][0] = 1.0; ar[0][1] = 0.0; ar[0][2] = 0.0; ar[0][3] = 0.0;
    ar[1][0] = 0.0; ar[1][1] = c;   ar[1][2] = -s;  ar[1][3] = 0.0;
    ar[2][0] = 0.0; ar[2][1] = s;   ar[2][2] = c;   ar[2][3] = 0.0;
    ar[3][0] = 0.0; ar[3][1] = 0.0; ar[3][2] = 0.0; ar[3][3] = 1.0;
}
// clang-format on

namespace {

// The point is replaced in place, so every new coordinate is taken from the
// old ones; each sum runs from column 0 to column 3.
void transform(double* ar1, double (*ar2)[4]) {
    const double x = ar1[0], y = ar1[1], z = ar1[2], w = ar1[3];
    for (int i = 0; i < 4; ++i) ar1[i] = ar2[i][0] * x + ar2[i][1] * y + ar2[i][2] * z + ar2[i][3] * w;
}

}  // namespace

void rotatez(double* ar1, double (*ar2)[4], double alpha) {
    makerz(rz, alpha);
    transform(ar1, ar2);
}

void rotatex(double* ar1, double (*ar2)[4], double alpha) {
    makerx(rx, alpha);
    transform(ar1, ar2);
}

}  // namespace sphere
