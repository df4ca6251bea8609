// What the SDL backend's files share: the SDL handles, the window's events
// and the speaker. Only the files of this folder include it.
#pragma once

#include <SDL.h>

#include <memory>

#include "platform/keys.h"

namespace sdl_backend {

// ---- SDL handles, released in the reverse of the order they were taken ----

struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};

struct Subsystem {
    Uint32 flags = 0;
    Subsystem() = default;
    Subsystem(const Subsystem&) = delete;
    Subsystem& operator=(const Subsystem&) = delete;
    bool init(Uint32 f) {
        if (SDL_InitSubSystem(f) != 0) return false;
        flags = f;
        return true;
    }
    void reset() {
        if (flags) SDL_QuitSubSystem(flags);
        flags = 0;
    }
    ~Subsystem() { reset(); }
};

struct AudioDevice {
    SDL_AudioDeviceID id = 0;
    AudioDevice() = default;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;
    void reset() {
        if (id) SDL_CloseAudioDevice(id);
        id = 0;
    }
    ~AudioDevice() { reset(); }
};

struct Sdl {
    Subsystem video;
    std::unique_ptr<SDL_Window, WindowDeleter> window;
    Subsystem audio;
    AudioDevice device;
    bool started = false;

    void close() {
        device.reset();
        audio.reset();
        window.reset();
        video.reset();
        if (started) SDL_Quit();
        started = false;
    }
    ~Sdl() { close(); }
};
inline Sdl sdl;

inline keys::Keyboard keyboard;

// ---- the window (window.cpp) ----

// A new window: its pixels are painted whole at the first chance.
void window_opened(bool fullscreen);
void handle(const SDL_Event& e);
// Reads every waiting event, then paints what they left stale.
void pump();
// Waits up to `ms` for an event and handles it with the rest of its batch.
void wait_events(int ms);

// ---- the mouse and touch (pointer.cpp) ----

// The pointer starts shown, also in full screen, where it is not known.
void pointer_opened();
// It left the window, or crossed into it: where it is is not known.
void pointer_left();
// The window changed its size, and the page its place under the pointer.
void pointer_resized();
// A mouse motion or button event.
void pointer(const SDL_Event& e);
// The motion of the events read so far takes effect, to where the pointer
// is now.
void pointer_settle();
// What time alone changes: a finger held long enough, the pointer hidden.
void pointer_timers(bool fullscreen);
// Milliseconds until pointer_timers() has something to do; -1 never.
int pointer_due(bool fullscreen);

// ---- the window system underneath (x11.cpp) ----

// The window's size on the screen, where the window system can tell (X11
// with no window manager, which nobody else then sizes); false elsewhere,
// where SDL's idea of it is all there is.
bool screen_size(SDL_Window* window, int& w, int& h);
// The window manager's frame around the window: the width of its left and
// right edges, the height of its title bar and bottom edge. Under X11 it is
// told soon after the window maps, and waited for (up to 0.2 s) where a
// window manager runs; false where none does, or it cannot be known.
bool frame_size(SDL_Window* window, int& w, int& h);
// The X server going away (the session ended, the server died) ends the
// game at once with status 1, as closing its window does.
void end_with_the_display();
// A program moving the pointer without rest sends a motion event each time,
// hundreds of thousands a second, faster than they can be read: the X server
// then holds them for us, and a wait for its reply (every present has one)
// reads them all into memory. The X server is asked to tell only of the
// first motion until it is asked where the pointer is; the raw motion SDL
// asks for (for a relative mode we never use) is turned off.
void quiet_motion(SDL_Window* window);
// Where the pointer is, in window points; false where the window system
// cannot say (it has then told of every motion).
bool pointer_position(SDL_Window* window, int& x, int& y);

// ---- the speaker (sound.cpp) ----

// Closes the device after a second of silence, so a game waiting for a key
// keeps no audio thread awake.
void close_idle_audio();
bool audio_open();

}  // namespace sdl_backend
