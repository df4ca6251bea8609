// What only the X server can say about the window: SDL keeps its own idea of
// the window's size, which a switch to full screen that nobody carried out
// leaves wrong.
#include "platform/sdl/internal.h"

// Only there: on Windows it brings <windows.h>, whose macros (DELETE) clash
// with the key names.
#ifdef RAZGADKA_X11
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#endif

namespace sdl_backend {

#if defined(SDL_VIDEO_DRIVER_X11) && defined(RAZGADKA_X11)
namespace {

// A window manager carries a switch out in its own time, and SDL stops
// waiting for it at the first sign of anything; only where none runs is
// SDL's idea of the size surely wrong.
bool window_manager(Display* d) {
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format,
                                          &n, &after, &data) == Success &&
                       type == XA_WINDOW && n == 1;
    if (data) XFree(data);
    return found;
}

}  // namespace
#endif

bool screen_size(SDL_Window* window, int& w, int& h) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(RAZGADKA_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    if (window_manager(info.info.x11.display)) return false;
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
