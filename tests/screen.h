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

// The glyph bits of `text` at (x, y) in `colour`, and, with `cells_black`,
// every other pixel of its character cells black. What falls off the page is
// not looked at; a line end or a carriage return leaves no mark.
inline Match text_at(int x, int y, std::string_view text, int colour, Page s = active(), bool cells_black = true) {
    const auto& font = ega::font();
    for (std::size_t k = 0; k < text.size(); ++k)
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col) {
                const int cx = x + 8 * static_cast<int>(k) + col, cy = y + row;
                if (cx < 0 || cy < 0 || cx >= SCREEN_W || cy >= SCREEN_H) continue;
                const auto c = static_cast<unsigned char>(text[k]);
                const bool set = c != '\n' && c != '\r' && (font[c * 8u + static_cast<unsigned>(row)] & (0x80 >> col));
                const int got = px(cx, cy, s);
                if (set ? got == colour : !cells_black || got == 0) continue;
                return {"character " + std::to_string(k) + " of \"" + std::string(text) + "\" at (" +
                        std::to_string(x) + ", " + std::to_string(y) + "): pixel (" + std::to_string(cx) + ", " +
                        std::to_string(cy) + ") is " + std::to_string(got) + ", want " +
                        std::to_string(set ? colour : 0)};
            }
    return {};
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
