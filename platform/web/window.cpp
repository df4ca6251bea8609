// The canvas: only what changed is put on it. With square pixels it holds
// the page's 640x350 pixels, which the page's own script
// (platform/web/index.html) scales by whole numbers. At 4:3 the page goes
// to a canvas of its own first, and the one shown holds it at the whole
// scales the script chose, drawn block by block, for the browser to scale
// linearly down to the 4:3 area. And the full-screen switch.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/cp866.h"
#include "platform/graphics.h"
#include "platform/palette.h"
#include "platform/present.h"
#include "platform/web/internal.h"

namespace {

using present::PAGE_H;
using present::PAGE_W;

// clang-format off
// What the page and the browser name (in quotes, which the minifier keeps).
// `again`: the picture changed, and the canvas is set up anew for it.
EM_JS(int, js_canvas_open, (int monitor, int again), {
    if (Module['razCanvas'] && !again) return 1;
    var canvas = Module['canvas'];
    var ctx = canvas && canvas.getContext('2d', {'alpha': false});
    if (!ctx) return 0;
    Module['razPage'] = Module['razRepaint'] = null;
    if (monitor) {
        // The page at 1:1, which the canvas's whole scales are drawn from:
        // made only once the canvas has them (`make`). Until then the page
        // goes onto the canvas as it is, and the first frame comes sooner.
        var page = null;
        Module['razPage'] = function(make) {
            if (!page && make) {
                var c = document.createElement('canvas');
                c.width = 640;
                c.height = 350;
                page = c.getContext('2d', {'alpha': false});
                if (Module['razImage']) page.putImageData(Module['razImage'], 0, 0);
            }
            return page;
        };
        // The whole page again, once the canvas has new scales (index.html).
        Module['razRepaint'] = function() {
            ctx.imageSmoothingEnabled = false;
            ctx.drawImage(Module['razPage'](true).canvas, 0, 0, 640, 350, 0, 0, canvas.width, canvas.height);
        };
    } else {
        canvas.width = 640;
        canvas.height = 350;
    }
    canvas.dataset['aspect'] = monitor ? 'monitor' : 'square';
    Module['razCanvas'] = ctx;
    if (window['razFit']) window['razFit']();
    return 1;
});

// The pixels stay in the program's memory; the image is a view of them.
EM_JS(void, js_put, (const void* rgba, int x, int y, int w, int h), {
    var ctx = Module['razCanvas'], c = ctx.canvas, pageOf = Module['razPage'];
    if (!Module['razImage'])
        Module['razImage'] = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, 640 * 350 * 4), 640, 350);
    var image = Module['razImage'], one = c.width === 640 && c.height === 350;
    var page = pageOf ? pageOf(!one) : null;
    if (page) page.putImageData(image, 0, 0, x, y, w, h);
    if (page && !one) {
        var sx = c.width / 640, sy = c.height / 350;
        ctx.imageSmoothingEnabled = false;  // whole blocks; the browser's scaling blends
        ctx.drawImage(page.canvas, x, y, w, h, x * sx, y * sy, w * sx, h * sy);
    } else {
        ctx.putImageData(image, 0, 0, x, y, w, h);
    }
    // When the page first showed the game: the test and the benchmark read
    // it, and the page adds what can wait for it.
    if (Module['firstFrameAt'] === undefined) {
        Module['firstFrameAt'] = performance.now();
        if (Module['onFirstFrame']) setTimeout(Module['onFirstFrame']);
    }
});

EM_JS(void, js_hint, (const char* utf8, int n), {
    var hint = document.getElementById('hint');
    if (!hint) return;
    hint.dataset['fixed'] = '1';
    hint.textContent = UTF8ToString(utf8, n);
    hint.hidden = false;
});

EM_JS(void, js_toggle_fullscreen, (), {
    if (document['fullscreenElement']) {
        document['exitFullscreen']();
    } else {
        var page = document.documentElement;
        if (page['requestFullscreen']) page['requestFullscreen']().catch(function() {});
    }
});
// clang-format on

std::array<std::uint8_t, PAGE_W * PAGE_H> shown{};
std::array<std::uint8_t, PAGE_W * PAGE_H * 4> rgba{};
bool have_shown = false;

// Bytes R, G, B, A in that order: a little-endian word.
present::Colours canvas_colours() {
    present::Colours c{};
    for (std::size_t i = 0; i < c.size(); ++i) {
        const std::uint32_t rgb = EGA_PALETTE[i];
        c[i] = 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16);
    }
    return c;
}
const present::Colours colours = canvas_colours();

}  // namespace

namespace web_backend {

bool canvas_open() { return js_canvas_open(ega::aspect() == present::Aspect::monitor, 0) != 0; }

void set_square_pixels(bool on) {
    ega::set_aspect(on ? present::Aspect::square : present::Aspect::monitor);
    if (!have_shown || js_canvas_open(!on, 1) == 0) return;
    paint(shown.data(), true);
}

void paint(const std::uint8_t* indices, bool whole) {
    const present::Rect area = have_shown && !whole ? present::changed(shown.data(), indices) : present::WHOLE_PAGE;
    if (area.empty()) return;
    // A repaint of what is shown (square pixels turned on or off) copies nothing.
    if (indices != shown.data()) {
        for (int y = area.y; y < area.y + area.h; ++y) {  // outside it the pages agree
            const std::size_t at = static_cast<std::size_t>(y) * PAGE_W + area.x;
            std::memcpy(shown.data() + at, indices + at, static_cast<std::size_t>(area.w));
        }
    }
    have_shown = true;
    const present::Surface canvas{rgba.data(), PAGE_W * 4, PAGE_W, PAGE_H, 4};
    present::draw(shown.data(), area, colours, {1, 0, 0}, canvas);
    js_put(rgba.data(), area.x, area.y, area.w, area.h);
}

void toggle_fullscreen() { js_toggle_fullscreen(); }

void show_line(std::string_view utf8) {
    if (!canvas_open()) {  // the end of a graphics failure: the page's hint line says it
        js_hint(utf8.data(), static_cast<int>(utf8.size()));
        return;
    }
    std::array<std::uint8_t, PAGE_W * PAGE_H> page{};
    // A letter the code page lacks as the nearest it has, as a key's text.
    const std::string text = cp866::nearest_text(utf8);
    const auto& glyphs = ega::font();
    const int n = static_cast<int>(text.size());
    const int left = std::max(0, (PAGE_W - 8 * n) / 2), top = (PAGE_H - 8) / 2;
    for (int i = 0; i < n && left + 8 * i + 8 <= PAGE_W; ++i)
        for (int row = 0; row < 8; ++row) {
            const std::uint8_t bits = glyphs[static_cast<unsigned char>(text[i]) * 8u + static_cast<unsigned>(row)];
            for (int col = 0; col < 8; ++col)
                if (bits & (0x80 >> col))
                    page[static_cast<std::size_t>(top + row) * PAGE_W + static_cast<std::size_t>(left + 8 * i + col)] =
                        7;
        }
    paint(page.data(), true);
}

}  // namespace web_backend

// The page's menu switches the picture: at once, whatever is on the screen,
// as it is the canvas's alone.
extern "C" EMSCRIPTEN_KEEPALIVE void razgadka_square_pixels(int on) { web_backend::set_square_pixels(on != 0); }
