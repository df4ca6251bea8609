#include "platform/present.h"

#include <algorithm>
#include <bit>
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
std::uint8_t* blocks(std::uint8_t* d, const std::uint8_t* src, int count, const Colours& colours,
                     int scale) {
    const int n = Scale > 0 ? Scale : scale;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t v = colours[src[i] & 15];
        for (int k = 0; k < n; ++k, d += Bytes) put<Bytes>(d, v);
    }
    return d;
}

template <int Bytes>
std::uint8_t* row_blocks(std::uint8_t* d, const std::uint8_t* src, int count, const Colours& colours,
                         int scale) {
    switch (scale) {
        case 1: return blocks<Bytes, 1>(d, src, count, colours, scale);
        case 2: return blocks<Bytes, 2>(d, src, count, colours, scale);
        case 3: return blocks<Bytes, 3>(d, src, count, colours, scale);
        case 4: return blocks<Bytes, 4>(d, src, count, colours, scale);
        default: return blocks<Bytes, 0>(d, src, count, colours, scale);
    }
}

// `out` is the clipped surface rectangle; every pixel of it maps back to
// a page pixel of the area, so no index below can go out of the page.
template <int Bytes>
void draw_rows(const std::uint8_t* page, const Colours& colours, Placement at, const Surface& s,
               Rect out) {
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

Rect draw(const std::uint8_t* page, Rect area, const Colours& colours, Placement at,
          const Surface& surface) {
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

}  // namespace present
