// (to be written)
#include "game/game.h"
void printrecords() {}
void recpole() {}
void records() {}
