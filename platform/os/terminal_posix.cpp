// The terminal on POSIX systems, for the start-up failure before graphics.
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "platform/os/os.h"

namespace os {

int terminal_key() {
    termios saved{};
    const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (tty) {
        termios raw = saved;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    const int c = std::getchar();
    if (tty) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return c == EOF ? 0 : c;
}

// Printing goes where the program was started from.
bool printing_unseen() { return false; }
void failure_box(const std::string&) {}

void use_parent_console() {}

void print(const std::string& text) {
    // SIGPIPE's default action would end the game, its record unwritten;
    // ignored, the write fails with EPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace os
