#include "platform/console.h"

#include <cstdio>

#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/os/os.h"
#include "platform/texts.h"

namespace {

// The scan code that follows a 0, waiting for the next getch().
int pending_scan = -1;

std::uint32_t seed = 1;

// The frame schedule: frame k of the current run is due at base + k/fps s.
std::uint64_t frame_base = 0;
std::uint64_t frame_index = 0;
bool frame_running = false;

// Before graphics is up (the start-up failure) a key comes from the terminal:
// one key, not a line, and not echoed. Redirected input gives its next byte.
int getch_stdin() {
    std::fflush(stdout);
    // Where the lines printed cannot be seen, a box tells them.
    if (os::printing_unseen()) {
        char text[512];
        std::snprintf(text, sizeof text, tr(Text::graphics_error), grapherrormsg(graphresult()));
        os::failure_box(text);
        return 0;
    }
    return os::terminal_key();
}

}  // namespace

int getch() {
    if (pending_scan >= 0) {
        const int scan = pending_scan;
        pending_scan = -1;
        return scan;
    }
    if (!backend::is_open()) return getch_stdin();
    ega::present();
    const std::uint16_t key = backend::next_key();
    const int character = key & 0xFF;
    if (character == 0) pending_scan = key >> 8;
    return character;
}

int getkey() {
    const int c = getch();
    if (c == 0) getch();
    return c;
}

int bioskey(int cmd) {
    if (cmd == 1) return backend::key_waiting() ? 1 : 0;
    ega::present();
    return backend::next_key();
}

void clear_keys() { backend::drop_keys(); }

void delay(unsigned ms) {
    ega::present();
    backend::sleep(static_cast<int>(ms));
}

void sound(unsigned hz) { backend::tone(static_cast<int>(hz)); }
void nosound() { backend::tone(0); }

// The generator of the DOS C library's rand(): 32-bit state, 15-bit values.
void srand15(std::uint32_t s) { seed = s; }

int rand15() {
    seed = seed * 22695477u + 1u;
    return static_cast<int>((seed >> 16) & 0x7FFF);
}

void randomize() {
    // Sub-second resolution, so two games started within one second differ.
    const std::uint64_t t = backend::seed_clock();
    srand15(static_cast<std::uint32_t>(t ^ (t >> 32)));
}

int random(int n) {
    // The product wraps in 32 bits as the DOS library's long did, without
    // signed overflow here.
    const auto product =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(rand15()) * static_cast<std::uint32_t>(n));
    return static_cast<int>(product / 32768);
}

void quit(int status) { backend::quit(status); }

void frame_pace(int fps) {
    if (fps <= 0) return;
    const auto rate = static_cast<std::uint64_t>(fps);
    const std::uint64_t now = backend::ticks();
    std::uint64_t due = frame_base + (frame_index + 1) * 1000u / rate;
    // A frame that came late (an action ran, the machine stalled) starts a
    // new schedule instead of racing to catch up.
    if (!frame_running || now > due + 1000u / rate) {
        frame_running = true;
        frame_base = now;
        frame_index = 0;
        due = now + 1000u / rate;
    }
    if (due > now) backend::sleep(static_cast<int>(due - now));
    ++frame_index;
}

void console_reset() {
    pending_scan = -1;
    frame_running = false;
    seed = 1;
}
