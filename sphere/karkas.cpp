// (to be written)
#include "sphere/sphere.h"
void podschet(double, double, double*) {}
void karkas(double, double, double) {}
