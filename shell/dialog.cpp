// (to be written)
#include "shell/dialog.h"
void ramka() {}
int test(char) { return 0; }
// Ignores the EditLine; `buf` must be non-null, with room for one byte.
void editline(const EditLine&, char* buf) { buf[0] = 0; }
void filename_prompt(char* buf) { buf[0] = 0; }
