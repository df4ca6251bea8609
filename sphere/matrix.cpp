// (to be written)
#include "sphere/sphere.h"
void makerz(double (*)[4], double) {}
void makerx(double (*)[4], double) {}
void rotatez(double*, double (*)[4], double) {}
void rotatex(double*, double (*)[4], double) {}
