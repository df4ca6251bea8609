// (to be written)
#include "game/game.h"
void pole() {}
