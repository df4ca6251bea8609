// From a page of colour indices to window pixels: what changed, where the
// page sits in the window, and the conversion itself. No window system here,
// so it can be measured and tested on its own.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace present {

inline constexpr int PAGE_W = 640;
inline constexpr int PAGE_H = 350;

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    constexpr bool empty() const { return w <= 0 || h <= 0; }
    constexpr bool operator==(const Rect&) const = default;
};

inline constexpr Rect WHOLE_PAGE{0, 0, PAGE_W, PAGE_H};

// The screen the page is shown on: the EGA monitor's 4:3, where the page's
// pixels are 1.37 times as tall as they are wide, or square pixels.
enum class Aspect { monitor, square };

// The 4:3 picture at its smallest: every page column gets a window column.
inline constexpr int MONITOR_W = 640;
inline constexpr int MONITOR_H = 480;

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

// The part of a surface the page fills. With square pixels fit()'s block;
// at 4:3 the largest 4:3 area, centred, with black bars beside or above it;
// never smaller than MONITOR_W x MONITOR_H (a smaller surface shows its
// middle).
Rect area(int surface_w, int surface_h, Aspect aspect);

struct Size {
    int w = 0, h = 0;
    constexpr bool operator==(const Size&) const = default;
};
// The window: `scale` times the page (640 x 350, or 640 x 480 at 4:3), or
// for scale 0 the largest that fits 90 % of the desktop's usable area: a
// whole scale with square pixels, any 4:3 size at 4:3 (from MONITOR_W x
// MONITOR_H to MAX_SCALE times that).
Size window_size(int scale, int usable_w, int usable_h, Aspect aspect);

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

// The page drawn into surfaces of one size, in one aspect. At 4:3 each page
// pixel is first a block of sx x sy pixels, the smallest whole scales that
// cover the area, and that image is then scaled linearly down to the area:
// a pixel's edge blends with its neighbour's over at most one row or column,
// the rest of it stays sharp, and no row is taller than its neighbours by
// more than that one. The row and column maps are worked out once per size.
// With square pixels it is draw() at fit()'s placement.
class Scaler {
public:
    Scaler() = default;
    Scaler(int surface_w, int surface_h, Aspect aspect);

    bool made_for(int surface_w, int surface_h, Aspect aspect) const {
        return surface_w == w_ && surface_h == h_ && aspect == aspect_;
    }
    // Where the page is, in the surface.
    Rect area() const { return area_; }

    // Draws every surface pixel that `changed` (a rectangle of the page)
    // reaches, blends on its edges included, clipped to the surface; the
    // rest of the page is read for those blends. Returns the surface
    // rectangle written. 3- and 4-byte pixels are blended byte by byte;
    // 1- and 2-byte ones, whose bytes are no colour channels, take the
    // nearer pixel.
    Rect draw(const std::uint8_t* page, Rect changed, const Colours& colours, const Surface& surface);

private:
    // An output row or column: page row or column a, blended with b by
    // weight / 256 (0: a alone).
    struct Tap {
        std::uint16_t a = 0, b = 0, weight = 0;
    };
    // The taps of `out` output pixels showing `in` page pixels at whole
    // scale n; `first` and `last` get, for each page pixel, the first and
    // the last output pixel it reaches.
    static void taps(int in, int out, std::vector<Tap>& map, std::vector<int>& first, std::vector<int>& last);
    template <int Bytes>
    void draw_blended(const std::uint8_t* page, const Colours& colours, const Surface& s, Rect out);

    int w_ = 0, h_ = 0;
    Aspect aspect_ = Aspect::square;
    Rect area_{};
    std::vector<Tap> columns_, rows_;
    std::vector<int> first_column_, last_column_, first_row_, last_row_;
    std::vector<std::uint8_t> lines_;  // two output lines, for a row blend
};

}  // namespace present
