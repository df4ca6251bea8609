// (to be written)
#include "shell/shell.h"
void newgame() {}
