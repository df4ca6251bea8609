#include "platform/present.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

namespace present {

namespace {

std::uint64_t word(const std::uint8_t* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Index of the first byte of [from, to) where the rows differ, or `to`.
int first_difference(const std::uint8_t* a, const std::uint8_t* b, int from, int to) {
    int x = from;
    for (; x + 8 <= to; x += 8) {
        const std::uint64_t d = word(a + x) ^ word(b + x);
        if (d != 0) {
            if constexpr (std::endian::native == std::endian::little) return x + std::countr_zero(d) / 8;
            return x + std::countl_zero(d) / 8;
        }
    }
    for (; x < to; ++x)
        if (a[x] != b[x]) return x;
    return to;
}

// Index of the last byte of [from, to) where the rows differ, or from - 1.
int last_difference(const std::uint8_t* a, const std::uint8_t* b, int from, int to) {
    int x = to;
    for (; x - 8 >= from; x -= 8) {
        const std::uint64_t d = word(a + x - 8) ^ word(b + x - 8);
        if (d != 0) {
            if constexpr (std::endian::native == std::endian::little) return x - 1 - std::countl_zero(d) / 8;
            return x - 1 - std::countr_zero(d) / 8;
        }
    }
    for (--x; x >= from; --x)
        if (a[x] != b[x]) return x;
    return from - 1;
}

bool same_row(const std::uint8_t* a, const std::uint8_t* b, int y) {
    return std::memcmp(a + y * PAGE_W, b + y * PAGE_W, PAGE_W) == 0;
}

template <int Bytes>
void put(std::uint8_t* d, std::uint32_t v) {
    if constexpr (Bytes == 4) {
        std::memcpy(d, &v, 4);
    } else if constexpr (Bytes == 2) {
        const auto h = static_cast<std::uint16_t>(v);
        std::memcpy(d, &h, 2);
    } else if constexpr (Bytes == 1) {
        *d = static_cast<std::uint8_t>(v);
    } else if constexpr (std::endian::native == std::endian::little) {
        d[0] = static_cast<std::uint8_t>(v);
        d[1] = static_cast<std::uint8_t>(v >> 8);
        d[2] = static_cast<std::uint8_t>(v >> 16);
    } else {
        d[0] = static_cast<std::uint8_t>(v >> 16);
        d[1] = static_cast<std::uint8_t>(v >> 8);
        d[2] = static_cast<std::uint8_t>(v);
    }
}

// `count` page pixels, each as `scale` surface pixels; the usual scales
// get their own loops, which the compiler unrolls.
template <int Bytes, int Scale>
std::uint8_t* blocks(std::uint8_t* d, const std::uint8_t* src, int count, const Colours& colours, int scale) {
    const int n = Scale > 0 ? Scale : scale;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t v = colours[src[i] & 15];
        for (int k = 0; k < n; ++k, d += Bytes) put<Bytes>(d, v);
    }
    return d;
}

template <int Bytes>
std::uint8_t* row_blocks(std::uint8_t* d, const std::uint8_t* src, int count, const Colours& colours, int scale) {
    switch (scale) {
        case 1: return blocks<Bytes, 1>(d, src, count, colours, scale);
        case 2: return blocks<Bytes, 2>(d, src, count, colours, scale);
        case 3: return blocks<Bytes, 3>(d, src, count, colours, scale);
        case 4: return blocks<Bytes, 4>(d, src, count, colours, scale);
        default: return blocks<Bytes, 0>(d, src, count, colours, scale);
    }
}

// Colour values and light: an 8-bit channel to linear light in 16 bits,
// and linear light, in 12 bits (its top ones), back to the nearest 8-bit
// value. Every 8-bit value comes back as itself.
struct Light {
    std::array<std::uint16_t, 256> linear{};
    std::array<std::uint8_t, 4096> value{};
    Light() {
        const auto to_linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        const auto to_value = [](double l) {
            return l <= 0.0031308 ? 12.92 * l : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
        };
        for (int v = 0; v < 256; ++v) linear[v] = static_cast<std::uint16_t>(std::lround(65535 * to_linear(v / 255.0)));
        for (int i = 0; i < 4096; ++i)
            value[i] = static_cast<std::uint8_t>(std::lround(255 * to_value((16 * i + 8) / 65535.0)));
    }
    std::uint8_t back(unsigned l) const { return value[std::min(l, 65535u) >> 4]; }
};
const Light& light() {
    static const Light table;
    return table;
}

constexpr int STEPS = Scaler::STEPS;
// The room a pair of colours takes in the blends, its STEPS + 1 side by side.
constexpr int PAIR = 128;
static_assert(PAIR > STEPS);

// What the four colours a window pixel may cover make: the upper row's
// two (a, b) and the lower row's, as two bytes of vertical pairs, a | b << 8
// with a pair upper | lower << 4. Each entry holds the lower colour and the
// higher, the corners (bits 0 to 3: upper a, upper b, lower a, lower b)
// that are the higher, and MANY where they are more than two.
struct Corners {
    static constexpr std::uint16_t MANY = 1 << 12;
    std::array<std::uint16_t, 65536> of{};
    Corners() {
        for (unsigned key = 0; key < 65536; ++key) {
            const unsigned c[4] = {key & 15, key >> 8 & 15, key >> 4 & 15, key >> 12};
            const unsigned lo = std::min({c[0], c[1], c[2], c[3]}), hi = std::max({c[0], c[1], c[2], c[3]});
            unsigned mask = 0, many = 0;
            for (int i = 0; i < 4; ++i) {
                mask |= (c[i] == hi && hi != lo) << i;
                many |= c[i] != lo && c[i] != hi;
            }
            of[key] = static_cast<std::uint16_t>(lo | hi << 4 | mask << 8 | (many ? MANY : 0));
        }
    }
};
const Corners& corner_table() {
    static const Corners table;
    return table;
}

// The weight, in 1/STEPS, of the corners in a mask (as above) of a pixel at
// weights across and down: share[(down * STEPS + across) * 16 + mask].
struct Shares {
    std::array<std::uint8_t, STEPS * STEPS * 16> share{};
    Shares() {
        for (unsigned down = 0; down < STEPS; ++down)
            for (unsigned across = 0; across < STEPS; ++across)
                for (unsigned mask = 0; mask < 16; ++mask) {
                    const unsigned w[4] = {(STEPS - across) * (STEPS - down), across * (STEPS - down),
                                           (STEPS - across) * down, across * down};
                    unsigned sum = 0;
                    for (int i = 0; i < 4; ++i) sum += (mask >> i & 1) * w[i];
                    share[(down * STEPS + across) * 16 + mask] = static_cast<std::uint8_t>((sum + STEPS / 2) / STEPS);
                }
    }
};
const Shares& share_table() {
    static const Shares table;
    return table;
}

// `out` is the clipped surface rectangle; every pixel of it maps back to
// a page pixel of the area, so no index below can go out of the page.
template <int Bytes>
void draw_rows(const std::uint8_t* page, const Colours& colours, Placement at, const Surface& s, Rect out) {
    const int scale = at.scale;
    // A block cut by the surface's left edge, whole blocks, one cut by the right edge.
    const int first_sx = (out.x - at.x) / scale;
    const int lead = ((out.x - at.x) % scale == 0) ? 0 : std::min(out.w, scale - (out.x - at.x) % scale);
    const int whole = (out.w - lead) / scale;
    const int tail = out.w - lead - whole * scale;
    const std::size_t row_bytes = static_cast<std::size_t>(out.w) * Bytes;
    int previous_sy = -1;
    const std::uint8_t* previous_row = nullptr;
    for (int dy = out.y; dy < out.y + out.h; ++dy) {
        std::uint8_t* row = s.pixels + static_cast<std::ptrdiff_t>(dy) * s.pitch + out.x * Bytes;
        const int sy = (dy - at.y) / scale;
        if (sy == previous_sy) {  // the rest of a block: the row above again
            std::memcpy(row, previous_row, row_bytes);
            continue;
        }
        const std::uint8_t* src = page + sy * PAGE_W + first_sx;
        std::uint8_t* d = row;
        if (lead > 0) {
            const std::uint32_t v = colours[*src++ & 15];
            for (int k = 0; k < lead; ++k, d += Bytes) put<Bytes>(d, v);
        }
        d = row_blocks<Bytes>(d, src, whole, colours, scale);
        src += whole;
        if (tail > 0) {
            const std::uint32_t v = colours[*src & 15];
            for (int k = 0; k < tail; ++k, d += Bytes) put<Bytes>(d, v);
        }
        previous_sy = sy;
        previous_row = row;
    }
}

}  // namespace

Rect changed(const std::uint8_t* before, const std::uint8_t* after) {
    int top = 0;
    while (top < PAGE_H && same_row(before, after, top)) ++top;
    if (top == PAGE_H) return {};
    int bottom = PAGE_H - 1;
    while (same_row(before, after, bottom)) --bottom;

    int left = PAGE_W, right = -1;
    for (int y = top; y <= bottom; ++y) {
        const std::uint8_t* a = before + y * PAGE_W;
        const std::uint8_t* b = after + y * PAGE_W;
        left = first_difference(a, b, 0, left);
        right = std::max(right, last_difference(a, b, right + 1, PAGE_W));
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

Placement fit(int surface_w, int surface_h) {
    const int scale = std::max(1, std::min(surface_w / PAGE_W, surface_h / PAGE_H));
    return {scale, (surface_w - PAGE_W * scale) / 2, (surface_h - PAGE_H * scale) / 2};
}

int default_scale(int usable_w, int usable_h) {
    // In whole numbers: PAGE_W x s <= 0.9 x usable_w, and so for the height.
    const long w = std::max(usable_w, 0), h = std::max(usable_h, 0);
    const long s = std::min(w * 9 / (PAGE_W * 10L), h * 9 / (PAGE_H * 10L));
    return static_cast<int>(std::clamp<long>(s, 1, MAX_SCALE));
}

Rect area(int surface_w, int surface_h, Aspect aspect) {
    if (aspect == Aspect::square) {
        const Placement at = fit(surface_w, surface_h);
        return {at.x, at.y, PAGE_W * at.scale, PAGE_H * at.scale};
    }
    int k = std::max(std::min(surface_w / 4, surface_h / 3), MONITOR_W / 4);
    const int whole = MONITOR_W / 4 * (4 * k / MONITOR_W);
    if (4 * k * 10 <= 4 * whole * 11) k = whole;  // within a tenth of it
    const int w = 4 * k, h = 3 * k;
    return {(surface_w - w) / 2, (surface_h - h) / 2, w, h};
}

Size window_size(int scale, int usable_w, int usable_h, Aspect aspect) {
    if (aspect == Aspect::square) {
        const int s = scale > 0 ? scale : default_scale(usable_w, usable_h);
        return {PAGE_W * s, PAGE_H * s};
    }
    if (scale > 0) return {MONITOR_W * scale, MONITOR_H * scale};
    // In whole numbers: 4k <= 0.9 x usable_w and 3k <= 0.9 x usable_h.
    const std::int64_t w = std::max(usable_w, 0), h = std::max(usable_h, 0);
    const std::int64_t k =
        std::clamp<std::int64_t>(std::min(w * 9 / 40, h * 3 / 10), MONITOR_W / 4, MAX_SCALE * MONITOR_W / 4);
    const Rect shown = area(static_cast<int>(4 * k), static_cast<int>(3 * k), Aspect::monitor);
    return {shown.w, shown.h};
}

int fitting_scale(int scale, int usable_w, int usable_h, int frame_w, int frame_h, Aspect aspect) {
    if (usable_w <= 0 || usable_h <= 0) return scale;
    for (; scale > 1; --scale) {
        const Size s = window_size(scale, usable_w, usable_h, aspect);
        if (s.w + frame_w <= usable_w && s.h + frame_h <= usable_h) break;
    }
    return std::max(scale, 1);
}

Rect draw(const std::uint8_t* page, Rect area, const Colours& colours, Placement at, const Surface& surface) {
    if (!page || !surface.pixels || at.scale < 1) return {};
    // The area within the page, then its image within the surface.
    const int ax0 = std::max(area.x, 0), ay0 = std::max(area.y, 0);
    const int ax1 = std::min(area.x + area.w, PAGE_W), ay1 = std::min(area.y + area.h, PAGE_H);
    if (ax0 >= ax1 || ay0 >= ay1) return {};
    const int x0 = std::max(at.x + ax0 * at.scale, 0);
    const int y0 = std::max(at.y + ay0 * at.scale, 0);
    const int x1 = std::min(at.x + ax1 * at.scale, surface.w);
    const int y1 = std::min(at.y + ay1 * at.scale, surface.h);
    if (x0 >= x1 || y0 >= y1) return {};
    const Rect out{x0, y0, x1 - x0, y1 - y0};
    switch (surface.bytes_per_pixel) {
        case 4: draw_rows<4>(page, colours, at, surface, out); break;
        case 3: draw_rows<3>(page, colours, at, surface, out); break;
        case 2: draw_rows<2>(page, colours, at, surface, out); break;
        case 1: draw_rows<1>(page, colours, at, surface, out); break;
        default: return {};
    }
    return out;
}

Scaler::Scaler(int surface_w, int surface_h, Aspect aspect)
    : w_(surface_w), h_(surface_h), aspect_(aspect), area_(present::area(surface_w, surface_h, aspect)) {
    if (aspect != Aspect::monitor) return;
    taps(PAGE_W, area_.w, columns_, first_column_, last_column_);
    taps(PAGE_H, area_.h, rows_, first_row_, last_row_);
    line_.resize(static_cast<std::size_t>(area_.w) * 4);
}

// Output pixel i covers the page from i x in / out to (i + 1) x in / out,
// less than one page pixel as out >= in: one page pixel, or the end of one
// and the start of the next, which it shows in proportion.
void Scaler::taps(int in, int out, std::vector<Tap>& map, std::vector<int>& first, std::vector<int>& last) {
    using i64 = std::int64_t;  // long is 32 bits on Windows
    map.assign(static_cast<std::size_t>(out), {});
    for (i64 i = 0; i < out; ++i) {
        const i64 a = i * in / out, b = ((i + 1) * in - 1) / out;  // the first and the last covered
        const i64 weight = a == b ? 0 : (STEPS * ((i + 1) * in - b * out) + in / 2) / in;
        Tap& t = map[static_cast<std::size_t>(i)];
        if (weight == 0)
            t = {static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(a), 0};
        else if (weight >= STEPS)
            t = {static_cast<std::uint16_t>(b), static_cast<std::uint16_t>(b), 0};
        else
            t = {static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(b), static_cast<std::uint16_t>(weight)};
    }
    first.assign(static_cast<std::size_t>(in), out - 1);
    last.assign(static_cast<std::size_t>(in), 0);
    int c = 0;
    for (int i = 0; i < out; ++i) {
        const Tap& t = map[static_cast<std::size_t>(i)];
        while (c < in && c <= (t.weight ? t.b : t.a)) first[static_cast<std::size_t>(c++)] = i;
    }
    c = in - 1;
    for (int i = out - 1; i >= 0; --i)
        while (c >= 0 && c >= map[static_cast<std::size_t>(i)].a) last[static_cast<std::size_t>(c--)] = i;
}

namespace {

// A channel of a stored pixel as an 8-bit value, and back, rounded.
unsigned channel_of(std::uint32_t pixel, unsigned shift, unsigned bits) {
    const unsigned top = (1u << bits) - 1;
    return (((pixel >> shift) & top) * 255 + top / 2) / top;
}
std::uint32_t channel_in(unsigned value, unsigned shift, unsigned bits) {
    const unsigned top = (1u << bits) - 1;
    return ((value * top + 127) / 255) << shift;
}

// Channels that lie within the pixel's bytes, none wider than 8 bits.
bool blendable(const Surface& s) {
    for (int k = 0; k < 3; ++k)
        if (s.channels.bits[k] == 0 || s.channels.bits[k] > 8 ||
            s.channels.shift[k] + s.channels.bits[k] > 8 * s.bytes_per_pixel)
            return false;
    return true;
}

}  // namespace

void Scaler::mix_colours(const Colours& colours, const Channels& channels) {
    colours_ = colours;
    channels_ = channels;
    mixed_made_ = true;
    mixed_.resize(256 * PAIR);
    const Light& l = light();
    std::uint32_t masks = 0;
    for (int k = 0; k < 3; ++k) masks |= channel_in(255, channels.shift[k], channels.bits[k]);
    other_bits_ = channels.blendable() ? colours[0] & ~masks : 0;
    for (int i = 0; i < 16 && channels.blendable(); ++i)
        for (int k = 0; k < 3; ++k)
            linear_[i][k] = l.linear[channel_of(colours[i], channels.shift[k], channels.bits[k])];
    for (int w = 0; w <= STEPS; ++w)
        for (int pair = 0; pair < 256; ++pair) {
            const std::uint32_t a = colours[pair & 15], b = colours[pair >> 4];
            std::uint32_t v = w * 2 < STEPS ? a : b;
            if (channels.blendable() && w > 0 && w < STEPS) {
                v = other_bits_;
                for (int k = 0; k < 3; ++k) {
                    const unsigned shift = channels.shift[k], bits = channels.bits[k];
                    const unsigned mix =
                        (linear_[pair & 15][k] * (STEPS - w) + linear_[pair >> 4][k] * w + STEPS / 2) / STEPS;
                    v |= channel_in(l.back(mix), shift, bits);
                }
            }
            mixed_[static_cast<std::size_t>(pair * PAIR + w)] = v;
        }
}

std::uint32_t Scaler::corners(const std::uint8_t c[4], unsigned across, unsigned down) const {
    const unsigned weight[4] = {(STEPS - across) * (STEPS - down), across * (STEPS - down), (STEPS - across) * down,
                                across * down};
    if (!channels_.blendable()) {  // the colour that weighs most
        int most = 0;
        for (int i = 1; i < 4; ++i)
            if (weight[i] > weight[most]) most = i;
        return colours_[c[most]];
    }
    const Light& l = light();
    std::uint32_t v = other_bits_;
    for (int k = 0; k < 3; ++k) {
        unsigned sum = 0;
        for (int i = 0; i < 4; ++i) sum += linear_[c[i]][k] * weight[i];
        v |= channel_in(l.back((sum + STEPS * STEPS / 2) / (STEPS * STEPS)), channels_.shift[k], channels_.bits[k]);
    }
    return v;
}

Rect Scaler::draw(const std::uint8_t* page, Rect changed, const Colours& colours, const Surface& surface) {
    if (!page || !surface.pixels || surface.w != w_ || surface.h != h_) return {};
    if (aspect_ == Aspect::square) return present::draw(page, changed, colours, fit(w_, h_), surface);
    const int cx0 = std::max(changed.x, 0), cy0 = std::max(changed.y, 0);
    const int cx1 = std::min(changed.x + changed.w, PAGE_W), cy1 = std::min(changed.y + changed.h, PAGE_H);
    if (cx0 >= cx1 || cy0 >= cy1) return {};
    const int x0 = std::max(area_.x + first_column_[static_cast<std::size_t>(cx0)], 0);
    const int x1 = std::min(area_.x + last_column_[static_cast<std::size_t>(cx1 - 1)] + 1, surface.w);
    const int y0 = std::max(area_.y + first_row_[static_cast<std::size_t>(cy0)], 0);
    const int y1 = std::min(area_.y + last_row_[static_cast<std::size_t>(cy1 - 1)] + 1, surface.h);
    if (x0 >= x1 || y0 >= y1) return {};
    const Channels channels = blendable(surface) ? surface.channels : PALETTE_ENTRIES;
    if (!mixed_made_ || colours != colours_ || channels != channels_) mix_colours(colours, channels);
    const Rect out{x0, y0, x1 - x0, y1 - y0};
    switch (surface.bytes_per_pixel) {
        case 4: draw_blended<4>(page, surface, out); break;
        case 3: draw_blended<3>(page, surface, out); break;
        case 2: draw_blended<2>(page, surface, out); break;
        case 1: draw_blended<1>(page, surface, out); break;
        default: return {};
    }
    return out;
}

// Each output row is a page row through the column map, or, where it
// blends two page rows, the upper one's line with the pixels redrawn where
// the rows differ: the page is mostly alike from row to row.
template <int Bytes>
void Scaler::draw_blended(const std::uint8_t* page, const Surface& s, Rect out) {
    const std::size_t line_bytes = static_cast<std::size_t>(out.w) * Bytes;
    const int first = out.x - area_.x;  // the first output column, in the area
    const Tap* columns = columns_.data() + first;
    const std::uint32_t* mixed = mixed_.data();
    line_row_ = -1;
    const auto line_of = [&](int r) {
        if (line_row_ == r) return;
        const std::uint8_t* src = page + r * PAGE_W;
        std::uint8_t* d = line_.data();
        for (int x = 0; x < out.w; ++x, d += Bytes) {
            const Tap& t = columns[x];
            put<Bytes>(d, mixed[((src[t.a] & 15) | (src[t.b] & 15) << 4) * PAIR + t.weight]);
        }
        line_row_ = r;
    };
    // The page columns the output columns read.
    const int c0 = columns[0].a, c1 = std::max(columns[out.w - 1].a, columns[out.w - 1].b);
    const Corners& table = corner_table();
    for (int y = out.y; y < out.y + out.h; ++y) {
        std::uint8_t* row = s.pixels + static_cast<std::ptrdiff_t>(y) * s.pitch + out.x * Bytes;
        const Tap& t = rows_[static_cast<std::size_t>(y - area_.y)];
        if (t.weight == 0) {
            line_of(t.a);
            std::memcpy(row, line_.data(), line_bytes);
            continue;
        }
        // Two page rows: each column's pair of colours, then each window
        // pixel by the two pairs it covers.
        const std::uint8_t* upper = page + t.a * PAGE_W;
        const std::uint8_t* lower = page + t.b * PAGE_W;
        for (int c = c0; c <= c1; ++c) pairs_[static_cast<std::size_t>(c)] = (upper[c] & 15) | (lower[c] & 15) << 4;
        const std::uint8_t* share = share_table().share.data() + t.weight * STEPS * 16;
        std::uint8_t* d = row;
        for (int x = 0; x < out.w; ++x, d += Bytes) {
            const Tap& k = columns[x];
            const unsigned a = pairs_[k.a], b = pairs_[k.b];
            if (k.weight == 0) {  // one column: a blend down only
                put<Bytes>(d, mixed[a * PAIR + t.weight]);
                continue;
            }
            const unsigned e = table.of[a | b << 8];
            if (e & Corners::MANY) [[unlikely]] {
                const std::uint8_t c[4] = {static_cast<std::uint8_t>(a & 15), static_cast<std::uint8_t>(b & 15),
                                           static_cast<std::uint8_t>(a >> 4), static_cast<std::uint8_t>(b >> 4)};
                put<Bytes>(d, corners(c, k.weight, t.weight));
            } else {
                put<Bytes>(d, mixed[(e & 0xFF) * PAIR + share[k.weight * 16 + (e >> 8)]]);
            }
        }
    }
}

}  // namespace present
