// (to be written)
#include "game/game.h"
void drawmenu(int, int) {}
void menushka(std::int16_t&) {}
