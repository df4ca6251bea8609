// The mouse and the touch screen in the SDL window: positions on the page
// for the pointer of mouse.h, and the system's pointer shown or hidden as it
// says.
#include <optional>
#include <utility>

#include "platform/backend.h"
#include "platform/mouse.h"
#include "platform/sdl/internal.h"

namespace sdl_backend {

namespace {

mouse::Pointer mouse_pointer(keyboard);
// A motion came since the last settle: where the pointer is now is asked
// (of the X server, which then tells of the next motion).
bool motion_seen = false;

// The last motion not yet handed on, in window points: a flood of them is
// mapped to the page once.
struct Motion {
    int x, y;
    std::uint64_t at;
};
std::optional<Motion> motion;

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

// The motion held gets to the pointer when the batch settles, or before
// whatever came after it: a button, a finger, the pointer leaving.
void hand_on_motion() {
    if (!motion) return;
    const mouse::Point at = page_at(motion->x, motion->y);
    mouse_pointer.moved(at.x, at.y, motion->at);
    motion.reset();
}

}  // namespace

void pointer_opened() {
    mouse_pointer.opened(backend::ticks());
    quiet_motion(sdl.window.get());
}

void pointer_resized() {
    hand_on_motion();
    int x = 0, y = 0;
    if (!pointer_position(sdl.window.get(), x, y)) {
        if (SDL_GetMouseFocus() != sdl.window.get()) return;
        SDL_GetMouseState(&x, &y);
    }
    const mouse::Point at = page_at(x, y);
    mouse_pointer.shifted(at.x, at.y);
}

void pointer_left() {
    hand_on_motion();
    mouse_pointer.lost();
}

// A finger arrives as the mouse, marked as a touch.
void pointer(const SDL_Event& e) {
    const std::uint64_t now = backend::ticks();
    if (e.type == SDL_MOUSEMOTION) {
        if (e.motion.which == SDL_TOUCH_MOUSEID) {
            const mouse::Point at = page_at(e.motion.x, e.motion.y);
            mouse_pointer.finger_moved(at.x, at.y);
        } else {
            motion = Motion{e.motion.x, e.motion.y, now};
            motion_seen = true;
        }
        return;
    }
    hand_on_motion();
    const mouse::Point at = page_at(e.button.x, e.button.y);
    if (e.button.which == SDL_TOUCH_MOUSEID) {
        if (e.type == SDL_MOUSEBUTTONDOWN)
            mouse_pointer.finger_down(at.x, at.y, now);
        else
            mouse_pointer.finger_up(now);
        return;
    }
    if (e.type != SDL_MOUSEBUTTONDOWN) return;
    if (e.button.button == SDL_BUTTON_LEFT) mouse_pointer.pressed(at.x, at.y, mouse::Button::left, now);
    if (e.button.button == SDL_BUTTON_RIGHT) mouse_pointer.pressed(at.x, at.y, mouse::Button::right, now);
}

void pointer_settle() {
    if (std::exchange(motion_seen, false)) {
        int x = 0, y = 0;
        if (pointer_position(sdl.window.get(), x, y)) motion = Motion{x, y, backend::ticks()};
    }
    hand_on_motion();
    mouse_pointer.settle();
}

void pointer_timers(bool fullscreen) {
    const std::uint64_t now = backend::ticks();
    mouse_pointer.tick(now);
    if (const std::optional<bool> show = mouse_pointer.shown_change(now, fullscreen))
        SDL_ShowCursor(*show ? SDL_ENABLE : SDL_DISABLE);
}

int pointer_due(bool fullscreen) { return mouse_pointer.due(backend::ticks(), fullscreen); }

}  // namespace sdl_backend
