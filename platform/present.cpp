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

// Each byte of x and y mixed by itself, y by w / (keep + w), keep + w being
// 256: the even bytes and the odd ones apart, each byte with the room of
// two for its product.
template <class Word>
Word mix_bytes(Word x, Word y, unsigned keep, unsigned w) {
    constexpr Word EVEN = static_cast<Word>(~Word{0}) / 0xFFFF * 0xFF;  // 0x00FF00FF...
    const Word even = ((x & EVEN) * keep + (y & EVEN) * w) >> 8 & EVEN;
    const Word odd = (((x >> 8) & EVEN) * keep + ((y >> 8) & EVEN) * w) & ~EVEN;
    return even | odd;
}

// Two pixels mixed, b by weight / 256: each byte of a 3- or 4-byte pixel is
// a colour channel (or unused). Bytes of 1- and 2-byte pixels are no
// channels: they take the nearer pixel.
template <int Bytes>
std::uint32_t mix(std::uint32_t a, std::uint32_t b, unsigned weight) {
    if constexpr (Bytes <= 2)
        return weight < 128 ? a : b;
    else
        return mix_bytes<std::uint32_t>(a, b, 256 - weight, weight);
}

// n bytes of a and b mixed into d, b by weight / 256, eight at a time.
void blend_bytes(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b, std::size_t n, unsigned weight) {
    const unsigned keep = 256 - weight;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        const std::uint64_t v = mix_bytes<std::uint64_t>(x, y, keep, weight);
        std::memcpy(d + i, &v, 8);
    }
    for (; i < n; ++i) d[i] = static_cast<std::uint8_t>((a[i] * keep + b[i] * weight) >> 8);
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

Rect area(int surface_w, int surface_h, Aspect aspect) {
    if (aspect == Aspect::square) {
        const Placement at = fit(surface_w, surface_h);
        return {at.x, at.y, PAGE_W * at.scale, PAGE_H * at.scale};
    }
    const int k = std::max(std::min(surface_w / 4, surface_h / 3), MONITOR_W / 4);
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
    return {static_cast<int>(4 * k), static_cast<int>(3 * k)};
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

Scaler::Scaler(int surface_w, int surface_h, Aspect aspect)
    : w_(surface_w), h_(surface_h), aspect_(aspect), area_(present::area(surface_w, surface_h, aspect)) {
    if (aspect != Aspect::monitor) return;
    taps(PAGE_W, area_.w, columns_, first_column_, last_column_);
    taps(PAGE_H, area_.h, rows_, first_row_, last_row_);
    lines_.resize(2 * static_cast<std::size_t>(area_.w) * 4);
}

// Output pixel i's centre, in the image scaled up n times (s = in x n
// pixels), lies at p = (i + 1/2) s / out - 1/2; it takes the two pixels
// either side of p, linearly. Both lie in one page pixel except where p
// crosses from one block of n into the next: that is the blend.
void Scaler::taps(int in, int out, std::vector<Tap>& map, std::vector<int>& first, std::vector<int>& last) {
    using i64 = std::int64_t;  // long is 32 bits on Windows
    const i64 n = (out + in - 1) / in;
    const i64 s = in * n, d = 2 * i64{out};
    map.assign(static_cast<std::size_t>(out), {});
    for (i64 i = 0; i < out; ++i) {
        i64 p = (2 * i + 1) * s - out;  // p x d, never below 0 as s >= out
        i64 rest = p % d;
        p /= d;
        if (p >= s - 1) p = s - 1, rest = 0;
        const auto a = static_cast<std::uint16_t>(p / n), b = static_cast<std::uint16_t>((p + 1) / n);
        const i64 weight = (256 * rest + d / 2) / d;
        Tap& t = map[static_cast<std::size_t>(i)];
        if (a == b || weight == 0)
            t = {a, a, 0};
        else if (weight >= 256)
            t = {b, b, 0};
        else
            t = {a, b, static_cast<std::uint16_t>(weight)};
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
    const Rect out{x0, y0, x1 - x0, y1 - y0};
    switch (surface.bytes_per_pixel) {
        case 4: draw_blended<4>(page, colours, surface, out); break;
        case 3: draw_blended<3>(page, colours, surface, out); break;
        case 2: draw_blended<2>(page, colours, surface, out); break;
        case 1: draw_blended<1>(page, colours, surface, out); break;
        default: return {};
    }
    return out;
}

template <int Bytes>
void Scaler::draw_blended(const std::uint8_t* page, const Colours& colours, const Surface& s, Rect out) {
    const std::size_t line_bytes = static_cast<std::size_t>(out.w) * Bytes;
    std::uint8_t* const line[2] = {lines_.data(), lines_.data() + lines_.size() / 2};
    int held[2] = {-1, -1};  // the page row each line holds
    const Tap* columns = columns_.data() + (out.x - area_.x);
    // Page row r through the column map; the line kept is the one in use
    // (`keep`), else the one of the higher row, which is needed longer.
    const auto line_of = [&](int r, int keep) -> int {
        for (int i = 0; i < 2; ++i)
            if (held[i] == r) return i;
        const int i = keep >= 0 ? 1 - keep : held[0] < held[1] ? 0 : 1;
        const std::uint8_t* src = page + r * PAGE_W;
        std::uint8_t* d = line[i];
        for (int x = 0; x < out.w; ++x, d += Bytes) {
            const Tap& t = columns[x];
            const std::uint32_t v = colours[src[t.a] & 15];
            put<Bytes>(d, t.weight == 0 ? v : mix<Bytes>(v, colours[src[t.b] & 15], t.weight));
        }
        held[i] = r;
        return i;
    };
    for (int y = out.y; y < out.y + out.h; ++y) {
        std::uint8_t* row = s.pixels + static_cast<std::ptrdiff_t>(y) * s.pitch + out.x * Bytes;
        const Tap& t = rows_[static_cast<std::size_t>(y - area_.y)];
        const int a = line_of(t.a, -1);
        if (t.weight == 0) {
            std::memcpy(row, line[a], line_bytes);
            continue;
        }
        const int b = line_of(t.b, a);
        if constexpr (Bytes <= 2)
            std::memcpy(row, line[t.weight < 128 ? a : b], line_bytes);
        else
            blend_bytes(row, line[a], line[b], line_bytes, t.weight);
    }
}

}  // namespace present
