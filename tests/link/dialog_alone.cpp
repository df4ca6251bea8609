// Built, never run: the dialog with nothing of game/, shell/ or sphere/
// beside it, so that a call from it into them cannot link.
#include "dialog/dialog.h"

int main() { return test('a'); }
