// The console on Windows, for the start-up failure before graphics. A
// program with a window has no console of its own: started from a console
// it prints there, and started from Explorer nowhere at all.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>

#include "platform/os/os.h"
#include "platform/os/win32.h"
#include "platform/texts.h"

namespace {

bool unseen = false;

}  // namespace

namespace os {

int terminal_key() {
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
    return c == EOF ? 0 : c;
}

bool printing_unseen() { return unseen; }

void failure_box(const std::string& text) {
    MessageBoxW(nullptr, wide(text).c_str(), wide(tr(Text::window_title)).c_str(), MB_OK | MB_ICONERROR);
}

void use_parent_console() {
    // Output that already goes somewhere (a file, a pipe) stays there.
    if (GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) != FILE_TYPE_UNKNOWN) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) {
        unseen = true;
        return;
    }
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
}

void print(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace os
