// What only the X server can say about the window: SDL keeps its own idea of
// the window's size, which a switch to full screen that nobody carried out
// leaves wrong.
#include "platform/sdl_backend.h"

// Only there: on Windows it brings <windows.h>, whose macros (DELETE) clash
// with the key names.
#ifdef RAZGADKA_X11
#include <SDL_syswm.h>
#endif

namespace sdl_backend {

bool screen_size(SDL_Window* window, int& w, int& h) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(RAZGADKA_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    XWindowAttributes a;
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a)) return false;
    w = a.width;
    h = a.height;
    return true;
#else
    (void)window, (void)w, (void)h;
    return false;
#endif
}

}  // namespace sdl_backend
