// (to be written)
#include "game/game.h"
void fsave() {}
int loadgame(const char*) { return LOAD_NOT_FOUND; }
