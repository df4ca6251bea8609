// The pages read the way a player sees them, and graphics started on the
// scripted backend: what the test suite and the fuzz targets share, without
// a test framework.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/script/script.h"

namespace screen {

// A page of colour indices, one byte a pixel.
using Page = std::span<const std::uint8_t>;

// The page the program draws on.
inline Page active() { return ega::page(ega::active_page()); }
// The page the backend was last given: what the player sees.
inline Page shown() { return script::shown(); }

inline int px(int x, int y, Page s = active()) { return s[static_cast<std::size_t>(y) * SCREEN_W + x]; }

// Whether a text stands on a page; when not, why.
struct Match {
    std::string why;
    explicit operator bool() const { return why.empty(); }
};

// Every pixel of the character cells of `text` drawn at (x, y) at text size
// `size` (each font pixel a size x size square), a character at a time:
// visit(k, x, y, lit) for character k, `lit` where the font lights the
// pixel; a line end or a carriage return lights nothing. The walk stops
// where visit gives false.
template <class Visit>
void each_cell_pixel(int x, int y, std::string_view text, int size, Visit visit) {
    const auto& font = ega::font();
    for (std::size_t k = 0; k < text.size(); ++k) {
        const auto c = static_cast<unsigned char>(text[k]);
        for (int row = 0; row < 8 * size; ++row)
            for (int col = 0; col < 8 * size; ++col) {
                const bool lit = c != '\n' && c != '\r' &&
                                 (font[c * 8u + static_cast<unsigned>(row / size)] & (0x80 >> (col / size)));
                if (!visit(k, x + 8 * size * static_cast<int>(k) + col, y + row, lit)) return;
            }
    }
}

// The glyph bits of `text` at (x, y) in `colour`, at text size `size`, and,
// with `whole_cells`, every other pixel of its character cells `background`.
// What falls off the page is not looked at.
inline Match text_at(int x, int y, std::string_view text, int colour, Page s = active(), bool whole_cells = true,
                     int size = 1, int background = 0) {
    Match m;
    each_cell_pixel(x, y, text, size, [&](std::size_t k, int cx, int cy, bool lit) {
        if (cx < 0 || cy < 0 || cx >= SCREEN_W || cy >= SCREEN_H) return true;
        const int got = px(cx, cy, s);
        if (lit ? got == colour : !whole_cells || got == background) return true;
        m.why = "character " + std::to_string(k) + " of \"" + std::string(text) + "\" at (" + std::to_string(x) + ", " +
                std::to_string(y) + ")" + (size > 1 ? " size " + std::to_string(size) : "") + ": pixel (" +
                std::to_string(cx) + ", " + std::to_string(cy) + ") is " + std::to_string(got) + ", want " +
                std::to_string(lit ? colour : background);
        return false;
    });
    return m;
}

// The scripted backend afresh and opened, then graphics started on it:
// fresh keys, clock and pages, as after the game's start-up.
inline void open_graphics() {
    script::reset();
    std::string why;
    backend::open(why);
    int driver = 3, mode = 1;
    initgraph(&driver, &mode, "");
}

}  // namespace screen
