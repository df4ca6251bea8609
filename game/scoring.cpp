// (to be written)
#include "game/game.h"
void pods(std::int16_t*, const std::int16_t*, std::int16_t (*)[PLACES], std::int16_t, std::int16_t) {}
