// The software EGA: two pages of colour indices and the BGI operations the
// game calls, drawn pixel by pixel. Only present() reaches the backend.
#include "platform/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace {

using i64 = std::int64_t;
using u64 = std::uint64_t;

std::array<ega::Page, 2> pages{};
int active = 0;
int visual = 0;
int draw_color = 15;
int pattern = 1;
int pattern_color = 15;
int bk_color = 0;
int char_size = 1;
present::Aspect aspect_now = present::Aspect::square;

int result = grOk;
constexpr const char* NOT_DETECTED = "Graphics hardware not detected";
std::string failure = NOT_DETECTED;  // the backend's reason, for grapherrormsg
bool started = false;

// What the backend was last given, so present() only sends what changed.
int presented = -1;
std::array<bool, 2> dirty{true, true};

ega::Page& drawn() {
    dirty[static_cast<std::size_t>(active)] = true;
    return pages[static_cast<std::size_t>(active)];
}

bool on_screen(i64 x, i64 y) { return x >= 0 && x < SCREEN_W && y >= 0 && y < SCREEN_H; }

std::size_t at(i64 x, i64 y) { return static_cast<std::size_t>(y * SCREEN_W + x); }

void plot(ega::Page& p, i64 x, i64 y, int c) {
    if (on_screen(x, y)) p[at(x, y)] = static_cast<std::uint8_t>(c);
}

// Pattern 0 is the background colour; the patterned fills (2..12) the game
// never asks for are drawn solid.
int fill_colour() { return pattern == 0 ? bk_color : pattern_color; }

void fill_rect(ega::Page& p, i64 l, i64 t, i64 r, i64 b, int c) {
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    l = std::max<i64>(l, 0);
    t = std::max<i64>(t, 0);
    r = std::min<i64>(r, SCREEN_W - 1);
    b = std::min<i64>(b, SCREEN_H - 1);
    if (l > r || t > b) return;
    for (i64 y = t; y <= b; ++y)
        std::fill_n(p.begin() + static_cast<std::ptrdiff_t>(at(l, y)), r - l + 1, static_cast<std::uint8_t>(c));
}

// Wide enough for the ellipse's midpoint tests at any int radius: they
// reach 4 a^2 b^2 < 2^126.
__extension__ using u128 = unsigned __int128;

u128 isqrt(u128 n) {
    auto s = static_cast<u128>(std::sqrt(static_cast<double>(n)));
    // Beyond 52 bits the double is near, not exact: one Newton step brings
    // the root within one. The loops make it exact.
    if (n >> 52 != 0) s = (s + n / s) / 2;
    while (s * s > n) --s;
    while ((s + 1) * (s + 1) <= n) ++s;
    return s;
}

// The visited marks of one flood fill; a new stamp per fill instead of
// clearing 224000 bytes each time.
std::array<std::uint8_t, SCREEN_W * SCREEN_H> visited{};
std::uint8_t stamp = 0;

constexpr std::size_t HEADER = 4;  // width and height, 16 bits each, little-endian

struct Extent {
    i64 l, t, w, h;
};

// A rectangle as getimage stores it; w or h 0 when it cannot be stored.
Extent extent(int left, int top, int right, int bottom) {
    const i64 l = std::min(left, right), r = std::max(left, right);
    const i64 t = std::min(top, bottom), b = std::max(top, bottom);
    const i64 w = r - l + 1, h = b - t + 1;
    // 16-bit sizes in the header; 65535 x 65535 + 4 bytes still fit in unsigned.
    if (w > 0xFFFF || h > 0xFFFF) return {l, t, 0, 0};
    return {l, t, w, h};
}

// The midpoint ellipse with radii a across and b down, each quadrant's
// pixels computed directly (the very ones the stepping algorithm visits), so
// only the columns and rows on screen are visited whatever the radii. The
// flat part steps along x: column x keeps the row whose midpoint (x, y - 1/2)
// lies inside, y = max{y : a^2 (2y-1)^2 < 4 b^2 (a^2 - x^2)}. It ends at the
// first column where b^2 x >= a^2 y; from there the steep part steps along
// y, row y taking x = max{x : b^2 (2x-1)^2 <= 4 a^2 (b^2 - y^2)}, never
// left of where the flat part ended. With a == b it is the midpoint circle.
void ellipse(ega::Page& p, i64 cx, i64 cy, u64 a, u64 b, int c) {
    if (a == 0 || b == 0) {
        plot(p, cx, cy, c);
        return;
    }
    const u128 aa = u128{a} * a, bb = u128{b} * b;
    const auto flat_y = [&](u64 x) {
        const u128 n = 4 * bb * (aa - u128{x} * x);  // x < a, so n >= 4 b^2
        return static_cast<u64>((isqrt(n - 1) / a + 1) / 2);
    };
    const auto flat = [&](u64 x) { return x < a && bb * x < aa * flat_y(x); };
    u64 lo = 0, hi = a;  // flat(0) holds, flat(a) does not
    while (hi - lo > 1) {
        const u64 mid = lo + (hi - lo) / 2;
        (flat(mid) ? lo : hi) = mid;
    }
    const u64 x1 = hi;
    // The flat part's last step, from column x1 - 1, gives the row the steep
    // part starts on.
    const u64 yp = flat_y(x1 - 1);
    const u128 two_y = 2 * u128{yp} - 1;
    const u64 y1 = 4 * bb * x1 * x1 + aa * two_y * two_y < 4 * aa * bb ? yp : yp - 1;
    const auto steep_x = [&](u64 y) {
        if (y == y1) return x1;
        const u128 m = 4 * aa * (bb - u128{y} * y);
        return std::max(x1, static_cast<u64>((isqrt(m) / b + 1) / 2));
    };
    // The range of t >= 0 for which centre + s * t is within 0 .. limit - 1.
    const auto visible = [](i64 centre, i64 s, i64 limit, u64 last, i64& from, i64& to) {
        from = std::max<i64>(s > 0 ? -centre : centre - (limit - 1), 0);
        to = std::min(s > 0 ? limit - 1 - centre : centre, static_cast<i64>(last));
        return from <= to;
    };
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
        const i64 sx = quadrant & 1 ? -1 : 1, sy = quadrant & 2 ? -1 : 1;
        i64 from, to;
        if (visible(cx, sx, SCREEN_W, x1 - 1, from, to))
            for (i64 x = from; x <= to; ++x)
                plot(p, cx + sx * x, cy + sy * static_cast<i64>(flat_y(static_cast<u64>(x))), c);
        if (visible(cy, sy, SCREEN_H, y1, from, to))
            for (i64 y = from; y <= to; ++y)
                plot(p, cx + sx * static_cast<i64>(steep_x(static_cast<u64>(y))), cy + sy * y, c);
    }
}

}  // namespace

void initgraph(int*, int*, const char*) {
    std::string reason;
    if (!backend::open(reason)) {
        result = grNotDetected;
        failure = reason.empty() ? NOT_DETECTED : reason;
        started = false;
        return;
    }
    for (auto& p : pages) p.fill(0);
    active = visual = 0;
    draw_color = 15;
    pattern = 1;
    pattern_color = 15;
    bk_color = 0;
    char_size = 1;
    result = grOk;
    started = true;
    presented = -1;
    dirty = {true, true};
}

// Unlike BGI, reading the result does not reset it: the game reads it once
// after each initgraph, and a second look should not change the answer.
int graphresult() { return result; }

const char* grapherrormsg(int errorcode) {
    if (errorcode == grOk) return "No error";
    if (errorcode == grNotDetected) return failure.c_str();
    return "Unknown graphics error";
}

// Kept as the index that cleardevice and pattern 0 paint with, not as a
// palette change: the game only ever sets black.
void setbkcolor(int color) { bk_color = color & 15; }

void cleardevice() { drawn().fill(static_cast<std::uint8_t>(bk_color)); }

void setcolor(int color) { draw_color = color & 15; }
int getcolor() { return draw_color; }

void putpixel(int x, int y, int color) {
    if (on_screen(x, y)) drawn()[at(x, y)] = static_cast<std::uint8_t>(color & 15);
}

int getpixel(int x, int y) { return on_screen(x, y) ? pages[static_cast<std::size_t>(active)][at(x, y)] : 0; }

void line(int x1, int y1, int x2, int y2) {
    auto& p = drawn();
    const i64 dx = i64{x2} - x1, dy = i64{y2} - y1;
    // Walk the major axis a one pixel a step; the minor axis b follows.
    const bool steep = std::abs(dy) > std::abs(dx);
    const i64 a0 = steep ? y1 : x1, b0 = steep ? x1 : y1;
    const i64 da = steep ? dy : dx, db = steep ? dx : dy;
    const i64 limit = steep ? SCREEN_H : SCREEN_W;
    const i64 sa = da < 0 ? -1 : 1, sb = db < 0 ? -1 : 1;
    const u64 n = static_cast<u64>(std::abs(da)), m = static_cast<u64>(std::abs(db));
    // Only the steps whose a is on screen, so a line of any length is cheap.
    i64 lo = sa > 0 ? -a0 : a0 - (limit - 1);
    i64 hi = sa > 0 ? limit - 1 - a0 : a0;
    lo = std::max<i64>(lo, 0);
    hi = std::min(hi, static_cast<i64>(n));
    if (lo > hi) return;
    // The minor axis moves by round(i * m / n), halves rounded up: that is
    // q + (2r >= n) for the quotient q and remainder r of i * m by n, which
    // follow i with one addition a step (m <= n, so r < 2n).
    u64 q = 0, r = 0;
    if (n != 0) {
        const u64 product = static_cast<u64>(lo) * m;
        q = product / n;
        r = product % n;
    }
    for (i64 i = lo; i <= hi; ++i) {
        const i64 a = a0 + sa * i;
        const i64 b = b0 + sb * static_cast<i64>(q + (n != 0 && 2 * r >= n ? 1 : 0));
        plot(p, steep ? b : a, steep ? a : b, draw_color);
        r += m;
        if (r >= n && n != 0) {
            r -= n;
            ++q;
        }
    }
}

// The monitor's ellipse has the vertical radius r x (350 x 4) / (640 x 3),
// rounded: 7 for the balls' 10, 1 for the highlights' 2.
void circle(int x, int y, int radius) {
    if (radius < 0) return;
    const u64 r = static_cast<u64>(radius);
    ellipse(drawn(), x, y, r, aspect_now == present::Aspect::monitor ? (r * 70 + 48) / 96 : r, draw_color);
}

void setfillstyle(int pat, int color) {
    pattern = pat;
    pattern_color = color & 15;
}

void bar(int left, int top, int right, int bottom) { fill_rect(drawn(), left, top, right, bottom, fill_colour()); }

// A scanline fill with its own stack: a run of the row is filled at once and
// the rows above and below are searched for new runs. The visited marks end
// it even when the fill colour is the colour already there.
void floodfill(int x, int y, int border) {
    border &= 15;
    if (!on_screen(x, y)) return;
    auto& p = drawn();
    if (p[at(x, y)] == border) return;
    if (++stamp == 0) {
        visited.fill(0);
        stamp = 1;
    }
    const auto c = static_cast<std::uint8_t>(fill_colour());
    const auto open = [&](i64 px, i64 py) { return p[at(px, py)] != border && visited[at(px, py)] != stamp; };
    struct Seed {
        int x, y;
    };
    std::vector<Seed> stack{{x, y}};
    while (!stack.empty()) {
        const Seed s = stack.back();
        stack.pop_back();
        if (!open(s.x, s.y)) continue;
        int l = s.x, r = s.x;
        while (l > 0 && open(l - 1, s.y)) --l;
        while (r < SCREEN_W - 1 && open(r + 1, s.y)) ++r;
        for (int i = l; i <= r; ++i) {
            visited[at(i, s.y)] = stamp;
            p[at(i, s.y)] = c;
        }
        for (const int ny : {s.y - 1, s.y + 1}) {
            if (ny < 0 || ny >= SCREEN_H) continue;
            for (int i = l; i <= r; ++i)
                if (open(i, ny) && (i == l || !open(i - 1, ny))) stack.push_back({i, ny});
        }
    }
}

// Only the size counts: the game uses the 8x8 font, horizontal.
void settextstyle(int, int, int charsize) { char_size = std::clamp(charsize, 1, 10); }

void outtextxy(int x, int y, const char* text) {
    auto& p = drawn();
    if (text == nullptr) return;
    const auto& glyphs = ega::font();
    const i64 cell = 8 * char_size;
    i64 cx = x;
    for (const auto* s = reinterpret_cast<const unsigned char*>(text); *s != 0 && cx < SCREEN_W; ++s, cx += cell) {
        // A help line's line end leaves no mark.
        if (*s == 0x0A || *s == 0x0D || cx + cell <= 0) continue;
        for (int row = 0; row < 8; ++row) {
            const std::uint8_t bits = glyphs[*s * 8u + static_cast<unsigned>(row)];
            for (int col = 0; col < 8; ++col)
                if (bits & (0x80 >> col))
                    fill_rect(p, cx + col * char_size, i64{y} + row * char_size, cx + (col + 1) * char_size - 1,
                              i64{y} + (row + 1) * char_size - 1, draw_color);
        }
    }
}

// Our own image format: the header, then one colour index per pixel, row by row.
unsigned imagesize(int left, int top, int right, int bottom) {
    const Extent e = extent(left, top, right, bottom);
    return e.w == 0 ? 0 : static_cast<unsigned>(HEADER + static_cast<u64>(e.w * e.h));
}

void getimage(int left, int top, int right, int bottom, void* bitmap) {
    const Extent e = extent(left, top, right, bottom);
    if (bitmap == nullptr || e.w == 0) return;
    auto* out = static_cast<std::uint8_t*>(bitmap);
    out[0] = static_cast<std::uint8_t>(e.w);
    out[1] = static_cast<std::uint8_t>(e.w >> 8);
    out[2] = static_cast<std::uint8_t>(e.h);
    out[3] = static_cast<std::uint8_t>(e.h >> 8);
    out += HEADER;
    const auto& p = pages[static_cast<std::size_t>(active)];
    for (i64 y = e.t; y < e.t + e.h; ++y)
        for (i64 x = e.l; x < e.l + e.w; ++x) *out++ = on_screen(x, y) ? p[at(x, y)] : 0;  // off screen reads as 0
}

// Every op is a plain copy: the game only ever puts back what it took.
void putimage(int left, int top, const void* bitmap, int) {
    if (bitmap == nullptr) return;
    auto& p = drawn();
    const auto* in = static_cast<const std::uint8_t*>(bitmap);
    const i64 w = in[0] | in[1] << 8, h = in[2] | in[3] << 8;
    in += HEADER;
    // Only the part on screen is touched.
    const i64 x0 = std::max<i64>(left, 0), x1 = std::min<i64>(i64{left} + w, SCREEN_W);
    const i64 y0 = std::max<i64>(top, 0), y1 = std::min<i64>(i64{top} + h, SCREEN_H);
    if (x0 >= x1) return;
    for (i64 y = y0; y < y1; ++y) {
        const std::uint8_t* row = in + (y - top) * w + (x0 - left);
        // The pages only ever hold 0..15, and so does what getimage took.
        std::memcpy(p.data() + at(x0, y), row, static_cast<std::size_t>(x1 - x0));
    }
}

void setactivepage(int page) {
    if (page == 0 || page == 1) active = page;
}

// Flipping pages is when the player sees the new one.
void setvisualpage(int page) {
    if (page != 0 && page != 1) return;
    visual = page;
    ega::present();
}

namespace ega {

namespace {
constexpr std::array<std::uint8_t, 256 * 8> glyphs = {
#include "font_cp866.inc"
};
}  // namespace

const Page& page(int n) { return pages[static_cast<std::size_t>(n & 1)]; }
int active_page() { return active; }
int visual_page() { return visual; }
int text_size() { return char_size; }
int fill_pattern() { return pattern; }
int fill_color() { return pattern_color; }

void set_aspect(present::Aspect a) { aspect_now = a; }
present::Aspect aspect() { return aspect_now; }

void present() {
    if (!started || (visual == presented && !dirty[static_cast<std::size_t>(visual)])) return;
    // Noted before the call: the scripted backend may throw from inside it.
    presented = visual;
    dirty[static_cast<std::size_t>(visual)] = false;
    backend::present(pages[static_cast<std::size_t>(visual)].data());
}

const std::array<std::uint8_t, 256 * 8>& font() { return glyphs; }

}  // namespace ega
