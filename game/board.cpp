// (to be written)
#include "game/game.h"
void pole1() {}
void pole2() {}
void pole3() {}
void cir(int, int, int) {}
void podskazka(const char*) {}
void thod(int) {}
