// The SDL window: the page drawn through the plain window surface (no
// renderer, no GL: a 16-colour 640x350 page needs neither), full screen,
// and the events that reach the game as keys: the keyboard's, and clicks
// and taps turned into keys by the targets of the screen waiting.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/palette.h"
#include "platform/present.h"
#include "platform/sdl/internal.h"

// The keyboard module names keys by USB usage id, as SDL's scan codes do.
namespace {
constexpr bool same(SDL_Scancode s, int usage) { return static_cast<int>(s) == usage; }
static_assert(same(SDL_SCANCODE_A, keys::A) && same(SDL_SCANCODE_RETURN, keys::RETURN) &&
              same(SDL_SCANCODE_F1, keys::F1) && same(SDL_SCANCODE_UP, keys::UP) &&
              same(SDL_SCANCODE_KP_1, keys::KP_1) && same(SDL_SCANCODE_KP_PERIOD, keys::KP_PERIOD));
}  // namespace

namespace sdl_backend {

namespace {

std::array<std::uint8_t, present::PAGE_W * present::PAGE_H> shown{};
bool have_shown = false;
bool surface_stale = true;  // the window's pixels no longer hold `shown`
bool fullscreen = false;
bool trace_first_frame = false;

void print_first_frame() {
    if (!trace_first_frame) return;
    trace_first_frame = false;
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    std::fprintf(stderr, "razgadka: first frame at %lld ns\n", static_cast<long long>(ns));
}

present::Colours colours_for(const SDL_PixelFormat* format) {
    present::Colours c{};
    for (std::size_t i = 0; i < c.size(); ++i) {
        const std::uint32_t rgb = EGA_PALETTE[i];
        c[i] = SDL_MapRGB(format, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb));
    }
    return c;
}

// Where the format keeps red, green and blue; a palette's entries have no
// channels.
present::Channels channels_of(const SDL_PixelFormat* f) {
    if (f->palette) return present::PALETTE_ENTRIES;
    const auto bits = [](Uint8 loss) { return static_cast<std::uint8_t>(8 - loss); };
    return {{f->Rshift, f->Gshift, f->Bshift}, {bits(f->Rloss), bits(f->Gloss), bits(f->Bloss)}};
}

// Draws `area` of the shadow page into the window; the whole surface, black
// borders included, when its pixels were lost.
void paint(present::Rect area) {
    if (!sdl.window || !have_shown) return;
    SDL_Surface* s = SDL_GetWindowSurface(sdl.window.get());
    if (!s) return;  // e.g. minimised to nothing; an expose will follow
    static present::Scaler scaler;
    if (!scaler.made_for(s->w, s->h, ega::aspect())) {
        scaler = present::Scaler(s->w, s->h, ega::aspect());  // the maps for this size, once
        surface_stale = true;
    }
    const bool whole = surface_stale;
    if (whole) area = present::WHOLE_PAGE;
    if (area.empty()) return;
    static present::Colours colours{};
    if (whole) {
        colours = colours_for(s->format);                          // a new surface may have a new format
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));  // the borders
    }
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) {
        surface_stale = true;  // the change would be lost: paint it all next time
        return;
    }
    const present::Surface target{
        static_cast<std::uint8_t*>(s->pixels), s->pitch, s->w, s->h, s->format->BytesPerPixel, channels_of(s->format)};
    const present::Rect out = scaler.draw(shown.data(), area, colours, target);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    int ok;
    if (whole) {
        ok = SDL_UpdateWindowSurface(sdl.window.get());
    } else {
        if (out.empty()) return;
        const SDL_Rect r{out.x, out.y, out.w, out.h};
        ok = SDL_UpdateWindowSurfaceRects(sdl.window.get(), &r, 1);
    }
    if (ok == 0) {
        surface_stale = false;
        print_first_frame();
    } else {
        surface_stale = true;
    }
}

// With no window manager to carry it out (a bare X server, a kiosk), a
// switch to full screen is ignored while SDL believes it done and draws for
// a size the window does not have: black, for good. Then the window stays
// as it is, and SDL learns the size it really has.
void keep_to_real_size() {
    SDL_Window* w = sdl.window.get();
    int sdl_w, sdl_h, real_w, real_h;
    SDL_GetWindowSize(w, &sdl_w, &sdl_h);
    if (!screen_size(w, real_w, real_h) || (real_w == sdl_w && real_h == sdl_h)) return;
    if (fullscreen) SDL_SetWindowFullscreen(w, 0);
    fullscreen = false;
    SDL_SetWindowSize(w, real_w, real_h);
    surface_stale = true;
}

// Alt+Enter; a switch refused leaves the window as it was.
void toggle_fullscreen() {
    if (SDL_SetWindowFullscreen(sdl.window.get(), fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) == 0)
        fullscreen = !fullscreen;
    keep_to_real_size();
    surface_stale = true;  // painted whole, at the size the window has
}

void key_down(const SDL_KeyboardEvent& e) {
    const keys::Mods mods{(e.keysym.mod & KMOD_LALT) != 0, (e.keysym.mod & KMOD_ALT) != 0,
                          (e.keysym.mod & KMOD_CTRL) != 0};
    if (keyboard.down(e.keysym.scancode, mods, e.repeat != 0)) toggle_fullscreen();
}

}  // namespace

void window_opened(bool full) {
    if (const char* t = std::getenv("RAZGADKA_TRACE_FIRST_FRAME"); t && *t) trace_first_frame = true;
    fullscreen = full;
    surface_stale = true;
    if (full) keep_to_real_size();
    pointer_opened();
    for (Uint32 t : {SDL_MOUSEWHEEL, SDL_KEYUP, SDL_TEXTEDITING}) SDL_EventState(t, SDL_DISABLE);
    SDL_StartTextInput();
}

void handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: backend::quit(1);
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: backend::quit(1);
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // The page has moved under a pointer that has not: where
                    // it rests now is no movement of it.
                    pointer_resized();
                    surface_stale = true;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    surface_stale = true;  // painted once the batch is read
                    break;
                case SDL_WINDOWEVENT_ENTER:
                case SDL_WINDOWEVENT_LEAVE: pointer_left(); break;
                default: break;
            }
            break;
        case SDL_KEYDOWN: key_down(e.key); break;
        case SDL_TEXTINPUT: keyboard.text(e.text.text); break;
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: pointer(e); break;
        default: break;
    }
}

void pump() {
    // What has come is read once and handled: polling event by event would
    // ask the window system again each time, and under a flood never end.
    SDL_PumpEvents();
    std::array<SDL_Event, 64> batch;
    int n = 0;
    while ((n = SDL_PeepEvents(batch.data(), static_cast<int>(batch.size()), SDL_GETEVENT, SDL_FIRSTEVENT,
                               SDL_LASTEVENT)) > 0)
        for (int i = 0; i < n; ++i) handle(batch[static_cast<std::size_t>(i)]);
    pointer_settle();
    // One resize brings several events; the window is painted once for them.
    if (surface_stale) paint({});
    pointer_timers(fullscreen);
    close_idle_audio();
}

void wait_events(int ms) {
    SDL_Event e;
    // Waiting reads the window system's events itself; whatever comes wakes
    // us, and the rest of the batch is handled too.
    if (ms < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, ms)) handle(e);
    pump();
}

}  // namespace sdl_backend

namespace backend {

using namespace sdl_backend;

void present(const std::uint8_t* indices) {
    if (!indices) return;
    // Presenting waits for the window system's reply, and reads into memory
    // every event that came before it: they are read here first.
    if (sdl.window) pump();
    const present::Rect area = have_shown ? present::changed(shown.data(), indices) : present::WHOLE_PAGE;
    if (area.empty() && !surface_stale) return;
    for (int y = area.y; y < area.y + area.h; ++y) {  // outside it the pages agree
        const std::size_t at = static_cast<std::size_t>(y) * present::PAGE_W + area.x;
        std::memcpy(shown.data() + at, indices + at, static_cast<std::size_t>(area.w));
    }
    have_shown = true;
    paint(area);
}

bool key_waiting() {
    if (sdl.window) pump();
    return keyboard.resolve();
}

void drop_keys() {
    if (sdl.window) pump();
    keyboard.drop();
}

std::uint16_t next_key() {
    if (!sdl.window) {  // no window, no keyboard but the terminal's
        const int c = std::getchar();
        return static_cast<std::uint16_t>(c == EOF ? 0 : c & 0xFF);
    }
    pump();
    // While the device is open, wake now and then to close it. After a key,
    // the batch read with it brings the text that belongs to it.
    while (!keyboard.resolve()) {
        const int audio = audio_open() ? 250 : -1, other = pointer_due(fullscreen);
        wait_events(audio < 0 ? other : other < 0 ? audio : std::min(audio, other));
    }
    return keyboard.pop();
}

}  // namespace backend
