/*
 * Hands the command line to the backend, then enters the never-returning menu loop.
 */
#include "platform/backend.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
    backend::configure(argc, argv);
    mainmenu();
}
