// The mouse and the touch screen in the SDL window: positions on the page,
// clicks and taps into the keyboard's line, a finger's long press, and the
// pointer hidden in full screen when it keeps still.
#include <algorithm>

#include "platform/backend.h"
#include "platform/mouse.h"
#include "platform/sdl/internal.h"

namespace sdl_backend {

namespace {

mouse::Clicks clicks;
mouse::Touch touch;
mouse::Cursor cursor;
bool cursor_shown = true;

// A window position as a page position. Window positions are in points,
// the surface the page is placed in is in pixels.
mouse::Point page_at(int x, int y) {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(sdl.window.get(), &ww, &wh);
    SDL_GetWindowSizeInPixels(sdl.window.get(), &pw, &ph);
    if (ww > 0 && wh > 0) {
        x = static_cast<int>(static_cast<long>(x) * pw / ww);
        y = static_cast<int>(static_cast<long>(y) * ph / wh);
    }
    return mouse::to_page(x, y, pw, ph);
}

void click(mouse::Point at, mouse::Button b) {
    const bool second = b == mouse::Button::left && !clicks.fresh(at.x, at.y, backend::ticks());
    keyboard.click(at.x, at.y, b == mouse::Button::right, second);
}

}  // namespace

void pointer_opened() { cursor.moved(backend::ticks()); }

// A finger arrives as the mouse, marked as a touch: its tap and its long
// press are told apart by how long it stays down.
void pointer(const SDL_Event& e) {
    const std::uint64_t now = backend::ticks();
    if (e.type == SDL_MOUSEMOTION) {
        cursor.moved(now);
        const mouse::Point at = page_at(e.motion.x, e.motion.y);
        if (e.motion.which == SDL_TOUCH_MOUSEID)
            touch.move(at.x, at.y);
        else
            mouse::moved(at.x, at.y);
        return;
    }
    const mouse::Point at = page_at(e.button.x, e.button.y);
    if (e.button.which == SDL_TOUCH_MOUSEID) {
        mouse::Button b{};
        if (e.type == SDL_MOUSEBUTTONDOWN)
            touch.down(at.x, at.y, now);
        else if (touch.up(now, b))
            click({touch.x(), touch.y()}, b);
        return;
    }
    if (e.type != SDL_MOUSEBUTTONDOWN) return;
    if (e.button.button == SDL_BUTTON_LEFT) click(at, mouse::Button::left);
    if (e.button.button == SDL_BUTTON_RIGHT) click(at, mouse::Button::right);
}

void pointer_timers(bool fullscreen) {
    const std::uint64_t now = backend::ticks();
    if (touch.held(now)) click({touch.x(), touch.y()}, mouse::Button::right);
    const bool show = cursor.visible(now, fullscreen);
    if (show != cursor_shown) {
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
        cursor_shown = show;
    }
}

int pointer_due(bool fullscreen) {
    const std::uint64_t now = backend::ticks();
    const int a = touch.due(now), b = cursor.due(now, fullscreen);
    return a < 0 ? b : b < 0 ? a : std::min(a, b);
}

}  // namespace sdl_backend
