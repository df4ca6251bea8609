// (to be written)
#include "platform/console.h"
#include "shell/shell.h"
int frame_page() { return p & 1; }
void mainmenu() { quit(1); }
