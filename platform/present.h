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
// middle). An area up to a tenth wider than a whole multiple of
// MONITOR_W x MONITOR_H shrinks to that multiple, whose columns are the
// page's columns, each as wide as the next: there a blend would spread a
// pixel over two columns of little light each.
Rect area(int surface_w, int surface_h, Aspect aspect);

struct Size {
    int w = 0, h = 0;
    constexpr bool operator==(const Size&) const = default;
};
// The window: `scale` times the page (640 x 350, or 640 x 480 at 4:3), or
// for scale 0 the largest that fits 90 % of the desktop's usable area: a
// whole scale with square pixels, any 4:3 size at 4:3 (from MONITOR_W x
// MONITOR_H to MAX_SCALE times that), the whole multiple that area()
// would show in it where it is one.
Size window_size(int scale, int usable_w, int usable_h, Aspect aspect);

// The largest scale up to `scale` whose window (window_size(), with
// `frame_w` x `frame_h` of the window manager's frame around it) fits the
// desktop's usable area; at least 1. A usable area of 0 x 0 (unknown)
// takes `scale` as it is.
int fitting_scale(int scale, int usable_w, int usable_h, int frame_w, int frame_h, Aspect aspect);

// Where a pixel keeps red, green and blue: each channel's lowest bit and
// its width, as the window system's format says. Widths of 0: the pixel is
// an entry of a palette, with no channels to blend.
struct Channels {
    std::array<std::uint8_t, 3> shift{}, bits{};
    constexpr bool operator==(const Channels&) const = default;
    constexpr bool blendable() const { return bits[0] > 0 && bits[1] > 0 && bits[2] > 0; }
};
inline constexpr Channels XRGB8888{{16, 8, 0}, {8, 8, 8}};
inline constexpr Channels RGB565{{11, 5, 0}, {5, 6, 5}};
inline constexpr Channels PALETTE_ENTRIES{};

// A block of pixels as the window system lays it out.
struct Surface {
    std::uint8_t* pixels = nullptr;
    int pitch = 0;  // bytes from one row to the next
    int w = 0, h = 0;
    int bytes_per_pixel = 4;  // 1 to 4
    Channels channels = XRGB8888;
};

// The 16 colours as the surface stores them.
using Colours = std::array<std::uint32_t, 16>;

// Draws `area` of the page, each pixel as a scale x scale block at its
// placement, clipped to the surface. Returns the surface rectangle written.
Rect draw(const std::uint8_t* page, Rect area, const Colours& colours, Placement at, const Surface& surface);

// The page drawn into surfaces of one size, in one aspect. At 4:3 a window
// pixel is never larger than a page pixel: it shows the page pixel it lies
// in, or, where it covers the edge between two (or the corner of four), the
// mean of them in proportion to what it covers of each. So only the pixels'
// edges blend, over one row or column at most, and each page pixel gives
// the window exactly its share of light, wherever it falls. Blends are made
// in linear light (the colours through a table to linear light, the mean
// through one back), in 64 steps between two colours. The row and column
// maps are worked out once per size. With square pixels it is draw() at
// fit()'s placement.
class Scaler {
public:
    static constexpr int STEPS = 64;  // a blend's weights, in 1/STEPS

    Scaler() = default;
    Scaler(int surface_w, int surface_h, Aspect aspect);

    bool made_for(int surface_w, int surface_h, Aspect aspect) const {
        return surface_w == w_ && surface_h == h_ && aspect == aspect_;
    }
    // Where the page is, in the surface.
    Rect area() const { return area_; }

    // Draws every surface pixel that `changed` (a rectangle of the page)
    // reaches, blends on its edges included, clipped to the surface; the
    // rest of the page is read for those blends. `colours` are the 16
    // colours as the surface stores them, its channels what they are made
    // of. Returns the surface rectangle written. A surface of palette
    // entries, which have no channels, takes the nearer pixel.
    Rect draw(const std::uint8_t* page, Rect changed, const Colours& colours, const Surface& surface);

private:
    // An output row or column: page row or column a, blended with b by
    // weight / STEPS (0: a alone).
    struct Tap {
        std::uint16_t a = 0, b = 0, weight = 0;
    };
    // The taps of `out` output pixels showing `in` page pixels (out >= in);
    // `first` and `last` get, for each page pixel, the first and the last
    // output pixel it reaches.
    static void taps(int in, int out, std::vector<Tap>& map, std::vector<int>& first, std::vector<int>& last);
    // The blends of every two colours, for these colours and channels.
    void mix_colours(const Colours& colours, const Channels& channels);
    // The pixel of three or four colours c[0..3] (a, b of one page row, a, b
    // of the next) at weights across and down, in 1/STEPS.
    std::uint32_t corners(const std::uint8_t c[4], unsigned across, unsigned down) const;
    template <int Bytes>
    void draw_blended(const std::uint8_t* page, const Surface& s, Rect out);

    int w_ = 0, h_ = 0;
    Aspect aspect_ = Aspect::square;
    Rect area_{};
    std::vector<Tap> columns_, rows_;
    std::vector<int> first_column_, last_column_, first_row_, last_row_;
    std::vector<std::uint8_t> line_;  // one output line, of the page row line_row_
    int line_row_ = -1;
    std::array<std::uint8_t, PAGE_W> pairs_{};  // the colours of two page rows, upper | lower << 4
    // What the blends were made for, and the blends: colour a blended with
    // b by w / STEPS, as the surface stores it, at (a | b << 4) x 128 + w:
    // a pair's blends side by side, in few lines of the cache.
    Colours colours_{};
    Channels channels_{};
    bool mixed_made_ = false;
    std::vector<std::uint32_t> mixed_;
    std::array<std::array<std::uint16_t, 3>, 16> linear_{};  // each colour's channels in linear light
    std::uint32_t other_bits_ = 0;                           // what the pixels hold beside the channels (alpha)
};

}  // namespace present
