// From a page of colour indices to window pixels: what changed, where the
// page sits in the window, and the conversion itself. No window system here,
// so it can be measured and tested on its own.
#pragma once

#include <array>
#include <cstdint>

namespace present {

inline constexpr int PAGE_W = 640;
inline constexpr int PAGE_H = 350;

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    constexpr bool empty() const { return w <= 0 || h <= 0; }
    constexpr bool operator==(const Rect&) const = default;
};

inline constexpr Rect WHOLE_PAGE{0, 0, PAGE_W, PAGE_H};

// The smallest rectangle holding every pixel where the two pages differ;
// empty when they are equal. Both are PAGE_W x PAGE_H bytes.
Rect changed(const std::uint8_t* before, const std::uint8_t* after);

// Where the page goes in a surface: the largest whole scale that fits (at
// least 1, so a surface smaller than the page shows its middle), centred,
// with black around it.
struct Placement {
    int scale = 1, x = 0, y = 0;
    constexpr bool operator==(const Placement&) const = default;
};
Placement fit(int surface_w, int surface_h);

inline constexpr int MAX_SCALE = 8;
// The window's scale when none is asked for: the largest whole scale whose
// window fits 90 % of the desktop's usable area, 1 to MAX_SCALE.
int default_scale(int usable_w, int usable_h);

// A block of pixels as the window system lays it out.
struct Surface {
    std::uint8_t* pixels = nullptr;
    int pitch = 0;  // bytes from one row to the next
    int w = 0, h = 0;
    int bytes_per_pixel = 4;  // 1 to 4
};

// The 16 colours as the surface stores them.
using Colours = std::array<std::uint32_t, 16>;

// Draws `area` of the page, each pixel as a scale x scale block at its
// placement, clipped to the surface. Returns the surface rectangle written.
Rect draw(const std::uint8_t* page, Rect area, const Colours& colours, Placement at,
          const Surface& surface);

}  // namespace present
