// Built, never run: the dialog with nothing of game/ or the rest of shell/
// beside it, so that a call from it into them cannot link.
#include "shell/dialog.h"

int main() { return test('a'); }
