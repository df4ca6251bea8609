// The tumbling wireframe sphere of the main screen.
#pragma once

#include <cstdint>

namespace sphere {

inline std::int16_t r;  // radius in pixels
inline double g;        // grid step in radians
inline double alpha;    // angle of the frame being drawn
inline double dalpha;   // angle added after each frame

inline double rz[4][4];  // rotation about z for the latest rotatez
inline double rx[4][4];  // rotation about x for the latest rotatex

void makerz(double (*ar)[4], double a);
void makerx(double (*ar)[4], double a);
void rotatez(double* ar1, double (*ar2)[4], double alpha);
void rotatex(double* ar1, double (*ar2)[4], double alpha);

void podschet(double l, double b, double* ar1);
void karkas(double dl, double db, double da);

}  // namespace sphere
