// What only the X server can say or do for the window: SDL keeps its own
// idea of the window's size, which a switch to full screen that nobody
// carried out leaves wrong; the pointer's motion, which SDL has the X
// server send event by event, however many; and the end of the game when
// the X server goes away.
#include "platform/sdl/internal.h"

#include <cstdio>

#include "platform/backend.h"
#include "platform/texts.h"

// Only there: on Windows it brings <windows.h>, whose macros (DELETE) clash
// with the key names.
#ifdef RAZGADKA_X11
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/extensions/XInput2.h>
#endif

namespace sdl_backend {

#if defined(SDL_VIDEO_DRIVER_X11) && defined(RAZGADKA_X11)
namespace {

bool x11_of(SDL_Window* window, Display*& d, Window& w) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    d = info.info.x11.display;
    w = info.info.x11.window;
    return true;
}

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
    const bool found = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &n,
                                          &after, &data) == Success &&
                       type == XA_WINDOW && n == 1;
    if (data) XFree(data);
    return found;
}

// Xlib's own handler calls exit(), whose handlers take the window down
// through the dead connection, and SDL then waits on it for ever, a core
// at full load. Xlib ends the program when this returns; it does not.
int display_lost(Display*) {
    std::fprintf(stderr, "razgadka: %s\n", tr(Text::display_lost));
    backend::quit(1);
}

}  // namespace

void end_with_the_display() { XSetIOErrorHandler(display_lost); }

bool screen_size(SDL_Window* window, int& w, int& h) {
    Display* d = nullptr;
    Window xw = 0;
    if (!x11_of(window, d, xw) || window_manager(d)) return false;
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, xw, &a)) return false;
    w = a.width;
    h = a.height;
    return true;
}

bool frame_size(SDL_Window* window, int& w, int& h) {
    Display* d = nullptr;
    Window xw = 0;
    const bool x11 = x11_of(window, d, xw);
    if (x11 && !window_manager(d)) return false;
    // A window manager tells of its frame soon after the window maps.
    for (int tries = 0; tries < 20; ++tries) {
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) return false;
        if (top + left + bottom + right > 0 || !x11) {
            w = left + right;
            h = top + bottom;
            return true;
        }
        SDL_PumpEvents();
        if (tries > 0) SDL_Delay(10);
    }
    return false;
}

void quiet_motion(SDL_Window* window) {
    Display* d = nullptr;
    Window w = 0;
    int opcode = 0, event = 0, error = 0;
    if (!x11_of(window, d, w)) return;
    if (XQueryExtension(d, "XInputExtension", &opcode, &event, &error)) {
        // Raw motion comes for every motion anywhere on the screen.
        unsigned char none[XIMaskLen(XI_LASTEVENT)] = {};
        XIEventMask raw{XIAllMasterDevices, sizeof none, none};
        XISelectEvents(d, DefaultRootWindow(d), &raw, 1);
        // SDL takes the window's motion from XInput2, with the touch events;
        // XInput2 has no motion hints, the core events have.
        int n = 0;
        if (XIEventMask* masks = XIGetSelectedEvents(d, w, &n)) {
            for (int i = 0; i < n; ++i)
                if (masks[i].mask_len * 8 > XI_Motion && XIMaskIsSet(masks[i].mask, XI_Motion)) {
                    XIClearMask(masks[i].mask, XI_Motion);
                    XISelectEvents(d, w, &masks[i], 1);
                }
            XFree(masks);
        }
    }
    XWindowAttributes a;
    if (XGetWindowAttributes(d, w, &a)) XSelectInput(d, w, a.your_event_mask | PointerMotionHintMask);
}

bool pointer_position(SDL_Window* window, int& x, int& y) {
    Display* d = nullptr;
    Window w = 0, root = 0, child = 0;
    int root_x = 0, root_y = 0;
    unsigned buttons = 0;
    return x11_of(window, d, w) && XQueryPointer(d, w, &root, &child, &root_x, &root_y, &x, &y, &buttons);
}

#else  // no X server underneath: nothing to ask of it, nothing to quiet

bool screen_size(SDL_Window*, int&, int&) { return false; }
bool frame_size(SDL_Window* window, int& w, int& h) {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) return false;
    w = left + right;
    h = top + bottom;
    return true;
}
void end_with_the_display() {}
void quiet_motion(SDL_Window*) {}
bool pointer_position(SDL_Window*, int&, int&) { return false; }

#endif

}  // namespace sdl_backend
