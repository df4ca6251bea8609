#include "platform/mouse.h"

#include <algorithm>
#include <cstdlib>

#include "platform/graphics.h"
#include "platform/present.h"

namespace mouse {

Point to_page(int window_x, int window_y, int surface_w, int surface_h) {
    const present::Rect at = present::area(surface_w, surface_h, ega::aspect());
    // The page pixel under the window pixel's centre, rounded down, so the
    // pixels left of and above the page are negative. At a whole scale that
    // is the block the pixel is in; at 4:3 it is the page pixel the
    // picture shows there, or on a blended row one of the two it shows.
    const auto page = [](int v, int origin, int size, int page_size) {
        // Doubling keeps the half-pixel centre in integers. With 1280 window pixels for 640 page
        // pixels and origin 0, v = 3 gives 4480 / 2560 = 1, and v = -1 gives -1; plain division
        // would round that to 0, a position on the page.
        const long long n = (2LL * (v - origin) + 1) * page_size, d = 2LL * size;
        return static_cast<int>(n >= 0 ? n / d : -((-n + d - 1) / d));
    };
    return {page(window_x, at.x, at.w, present::PAGE_W), page(window_y, at.y, at.h, present::PAGE_H)};
}

bool Clicks::fresh(int x, int y, std::uint64_t now_ms) {
    const bool second = any_ && now_ms - at_ < DOUBLE_MS && std::abs(x - x_) <= NEAR && std::abs(y - y_) <= NEAR;
    // A third click soon after is the first of a new pair.
    any_ = !second;
    x_ = x;
    y_ = y;
    at_ = now_ms;
    return !second;
}

void Touch::down(int x, int y, std::uint64_t now_ms) {
    down_ = true;
    spent_ = false;
    x_ = x;
    y_ = y;
    at_ = now_ms;
}

void Touch::move(int x, int y) {
    // Distance is measured from where the finger went down, and spent_ stays set until the next
    // down(), so coming back does not restore the tap.
    if (down_ && (std::abs(x - x_) > SLOP || std::abs(y - y_) > SLOP)) spent_ = true;
}

bool Touch::up(std::uint64_t now_ms, Button& b) {
    if (!down_) return false;
    down_ = false;
    if (spent_) return false;
    // Reached for a long press only if held() did not report it first; held() sets spent_, so one
    // press never clicks twice.
    b = now_ms - at_ >= LONG_PRESS_MS ? Button::right : Button::left;
    return true;
}

bool Touch::held(std::uint64_t now_ms) {
    if (!down_ || spent_ || now_ms - at_ < LONG_PRESS_MS) return false;
    spent_ = true;
    return true;
}

int Touch::due(std::uint64_t now_ms) const {
    if (!down_ || spent_) return -1;
    return now_ms - at_ >= LONG_PRESS_MS ? 0 : static_cast<int>(at_ + LONG_PRESS_MS - now_ms);
}

int Cursor::due(std::uint64_t now_ms, bool fullscreen) const {
    if (!visible(now_ms, fullscreen)) return -1;
    // Still visible here, so the result is above 0: last moved at 1000 and asked at 2500, it is
    // 500.
    return fullscreen ? static_cast<int>(at_ + HIDE_MS - now_ms) : -1;
}

void Pointer::opened(std::uint64_t now_ms) {
    lost();
    cursor_.moved(now_ms);
}

void Pointer::lost() {
    // Settling first lets a move still pending be compared with the old position before that is
    // forgotten.
    settle();
    known_ = false;
}

void Pointer::outside() {
    settle();
    known_ = true;
    x_ = y_ = -32768;
}

void Pointer::shifted(int x, int y) {
    settle();
    if (known_ && x_ != -32768) x_ = x, y_ = y;  // outside() stays outside
}

void Pointer::moved(int x, int y, std::uint64_t now_ms) {
    pending_ = true;
    to_x_ = x;
    to_y_ = y;
    to_at_ = now_ms;
}

void Pointer::settle() {
    if (!pending_) return;
    pending_ = false;
    cursor_.moved(to_at_);  // any motion shows the pointer
    // Must be read before known_ is set below, or the first position after opened() or lost()
    // would count as a movement.
    const bool movement = known_ && (to_x_ != x_ || to_y_ != y_);
    known_ = true;
    x_ = to_x_;
    y_ = to_y_;
    if (movement) mouse::moved(x_, y_);
}

void Pointer::click(int x, int y, Button b, std::uint64_t now_ms) {
    // A right click never reaches fresh(), so it neither starts nor breaks a pair of left clicks.
    const bool second = b == Button::left && !clicks_.fresh(x, y, now_ms);
    keyboard_.click(x, y, b == Button::right, second);
}

void Pointer::pressed(int x, int y, Button b, std::uint64_t now_ms) {
    settle();
    click(x, y, b, now_ms);
}

void Pointer::finger_down(int x, int y, std::uint64_t now_ms) {
    settle();
    touch_.down(x, y, now_ms);
}

void Pointer::finger_moved(int x, int y) { touch_.move(x, y); }

void Pointer::finger_up(std::uint64_t now_ms) {
    settle();
    Button b{};
    if (touch_.up(now_ms, b)) click(touch_.x(), touch_.y(), b, now_ms);
}

void Pointer::finger_lost() { touch_.cancel(); }

void Pointer::tick(std::uint64_t now_ms) {
    if (touch_.held(now_ms)) click(touch_.x(), touch_.y(), Button::right, now_ms);
}

std::optional<bool> Pointer::shown_change(std::uint64_t now_ms, bool fullscreen) {
    const bool show = shown(now_ms, fullscreen);
    if (show == told_shown_) return std::nullopt;
    told_shown_ = show;
    return show;
}

int Pointer::due(std::uint64_t now_ms, bool fullscreen) const {
    const int a = touch_.due(now_ms), b = cursor_.due(now_ms, fullscreen);
    // -1 means never, so it must be ruled out before taking the minimum: -1 and 500 give 500, 300
    // and 500 give 300.
    return a < 0 ? b : b < 0 ? a : std::min(a, b);
}

}  // namespace mouse
