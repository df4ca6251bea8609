// (to be written)
#include "shell/shell.h"
void loadaction() {}
void deleteaction() {}
void spravka() {}
