#include "platform/console.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <string>

#include "platform/backend.h"
#include "platform/graphics.h"

namespace {

// The scan code that follows a 0, waiting for the next getch().
int pending_scan = -1;

std::uint32_t seed = 1;

// The frame schedule: frame k of the current run is due at base + k/fps s.
std::uint64_t frame_base = 0;
std::uint64_t frame_index = 0;
bool frame_running = false;

#ifdef _WIN32
// Nothing printed can be seen: no console, no file, no pipe.
bool printing_unseen = false;

// The start-up failure where its lines cannot be seen; the box's button is
// the key it waits for.
void failure_box() {
    const std::string text = std::string("Graphics error: ") + grapherrormsg(graphresult());
    std::wstring w(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, w.data(), static_cast<int>(w.size()));
    MessageBoxW(nullptr, w.c_str(), L"razgadka", MB_OK | MB_ICONERROR);
}
#endif

// Before graphics is up (the start-up failure) a key comes from the terminal:
// one key, not a line, and not echoed. Redirected input gives its next byte.
int getch_stdin() {
    std::fflush(stdout);
#ifdef _WIN32
    if (printing_unseen) {
        failure_box();
        return 0;
    }
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    DWORD saved = 0;
    if (in && in != INVALID_HANDLE_VALUE && GetConsoleMode(in, &saved)) {
        SetConsoleMode(in, saved & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT));
        wchar_t c = 0;
        DWORD n = 0;
        const BOOL got = ReadConsoleW(in, &c, 1, &n, nullptr);
        SetConsoleMode(in, saved);
        return got && n == 1 ? static_cast<int>(c & 0xFF) : 0;
    }
    const int c = std::getchar();  // none at all when started from a window
#else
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
#endif
    return c == EOF ? 0 : c;  // end of input counts as a key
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

void use_parent_console() {
#ifdef _WIN32
    // Output that already goes somewhere (a file, a pipe) stays there.
    if (GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) != FILE_TYPE_UNKNOWN) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) {
        printing_unseen = true;
        return;
    }
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
#endif
}

void console_reset() {
    pending_scan = -1;
    frame_running = false;
    seed = 1;
}
