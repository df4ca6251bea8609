// The game's backend on the desktops: start-up and the way out. The window
// and its events are in window.cpp, the speaker in sound.cpp.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/config.h"
#include "platform/graphics.h"
#include "platform/options.h"
#include "platform/os/os.h"
#include "platform/present.h"
#include "platform/sdl/internal.h"
#include "platform/texts.h"

namespace {

using namespace sdl_backend;

options::Settings settings;
std::string title;  // empty: the game's name alone

bool requested_driver(const char* driver) {
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (!asked || !driver) return false;
    const std::string_view list(asked);
    const std::size_t n = std::strlen(driver);
    for (std::size_t i = 0; i + n <= list.size(); ++i)
        if (SDL_strncasecmp(list.data() + i, driver, n) == 0) return true;
    return false;
}

// X11 draws the window surface itself, where a renderer would bring up GL
// for a 16-colour page. Elsewhere (Wayland, KMSDRM) the surface exists only
// through a renderer, so the hint would leave the window without one.
void use_native_framebuffer(const char* driver) {
    if (driver && std::strcmp(driver, "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

// libwayland reaches a compositor through WAYLAND_SOCKET, a WAYLAND_DISPLAY
// that is a path, or a socket in XDG_RUNTIME_DIR. With none of them SDL's
// Wayland driver cannot connect, and libwayland says so on stderr before
// SDL goes on to the next driver: there SDL is given its drivers without
// Wayland, so a player without a display reads the game's message alone.
// A Wayland that is there but fails still speaks.
void skip_unreachable_wayland() {
    if (SDL_GetHint(SDL_HINT_VIDEODRIVER) || SDL_getenv("WAYLAND_SOCKET")) return;
    const char* display = SDL_getenv("WAYLAND_DISPLAY");
    const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
    if ((display && display[0] == '/') || (runtime && runtime[0] == '/')) return;
    std::string others;
    bool has_wayland = false;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (!name) continue;
        if (std::strcmp(name, "wayland") == 0) {
            has_wayland = true;
            continue;
        }
        if (!others.empty()) others += ',';
        others += name;
    }
    if (has_wayland && !others.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, others.c_str());
}

std::string sdl_failure(const char* what) {
    const char* why = SDL_GetError();
    return *why ? std::string(what) + ": " + why : std::string(what);
}

using Clock = std::chrono::steady_clock;

}  // namespace

namespace backend {

void configure(int argc, char** argv) {
    os::use_parent_console();
    settings = config::start(argc, argv, os::system_language());
}

bool open(std::string& reason) {
    if (sdl.window) return true;
    // Windows would stretch the window of a program that does not say it
    // knows the screen's DPI, blurring every pixel: the game picks its own
    // whole scale instead.
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    // A held button would take the pointer over with motion told event by
    // event (quiet_motion); the game has no use for drags.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    sdl.started = true;
    skip_unreachable_wayland();
    if (!sdl.video.init(SDL_INIT_VIDEO)) {
        reason = sdl_failure("no display");
        sdl.close();
        return false;
    }
    end_with_the_display();
    // Without a display SDL quietly picks a driver that shows nothing.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !requested_driver(driver)) {
        reason = std::string("no display (SDL chose its invisible ") + driver + " driver)";
        sdl.close();
        return false;
    }
    use_native_framebuffer(driver);
    // Any size the player makes it: the picture keeps its shape inside.
    const Uint32 flags = SDL_WINDOW_RESIZABLE | (settings.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // The window opens centred on the first display, at the scale asked for
    // where the desktop holds it.
    SDL_Rect usable{};
    const bool known = SDL_GetDisplayUsableBounds(0, &usable) == 0;
    if (!known) usable = {};
    int scale = settings.scale == 0 && !known ? 2 : settings.scale;
    if (settings.scale > 0) scale = present::fitting_scale(scale, usable.w, usable.h, 0, 0, ega::aspect());
    present::Size size = present::window_size(scale, usable.w, usable.h, ega::aspect());
    sdl.window.reset(SDL_CreateWindow(title.empty() ? tr(Text::window_title) : title.c_str(), SDL_WINDOWPOS_CENTERED,
                                      SDL_WINDOWPOS_CENTERED, size.w, size.h, flags));
    if (!sdl.window) {
        reason = sdl_failure("no window");
        sdl.close();
        return false;
    }
    SDL_Window* w = sdl.window.get();
    const present::Size least = present::window_size(1, 0, 0, ega::aspect());
    SDL_SetWindowMinimumSize(w, least.w, least.h);
    // The window manager's frame is known once the window is up: the title
    // bar, too, must be on the screen.
    int frame_w = 0, frame_h = 0;
    if (settings.scale > 0 && !settings.fullscreen && known && frame_size(w, frame_w, frame_h)) {
        const int framed = present::fitting_scale(scale, usable.w, usable.h, frame_w, frame_h, ega::aspect());
        if (framed < scale) {
            scale = framed;
            size = present::window_size(scale, usable.w, usable.h, ega::aspect());
            SDL_SetWindowSize(w, size.w, size.h);
            SDL_SetWindowPosition(w, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
    }
    if (scale < settings.scale) {
        std::fprintf(stderr, "razgadka: ");
        std::fprintf(stderr, tr(Text::scale_reduced), settings.scale, usable.w, usable.h, scale);
        std::fprintf(stderr, "\n");
    }
    // A window the page cannot be drawn into shows nothing, ever: that is
    // graphics that did not start.
    SDL_ClearError();
    if (!SDL_GetWindowSurface(sdl.window.get())) {
        reason = sdl_failure("no window surface");
        sdl.close();
        return false;
    }
    window_opened(settings.fullscreen);
    return true;
}

bool is_open() { return sdl.window != nullptr; }

std::uint64_t ticks() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count());
}

std::uint64_t seed_clock() {
    const auto wall = std::chrono::system_clock::now().time_since_epoch();
    const auto mono = Clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(wall).count()) ^
           (static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(mono).count()) << 17);
}

bool files_at_hand() { return true; }
void wait_for_files() {}

bool files_changed(const std::string&) { return true; }  // written through to the disk already

void set_title(const std::string& utf8) {
    title = utf8;
    if (sdl.window) SDL_SetWindowTitle(sdl.window.get(), title.c_str());
}

void share(const std::string& utf8) { os::print(utf8); }

void quit(int status) {
    // Only the sound is closed (that ends its thread and writes out what it
    // holds). Taking the window down can meet an X error: SDL's wake-up
    // message for a wait, sent on a second connection, may reach the server
    // after the window is gone, and Xlib's default handler then exits from
    // inside the teardown, which the exit handlers enter again (a crash).
    // The X server closes the window with the connection.
    sdl.device.reset();
    sdl.audio.reset();
    std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace backend
