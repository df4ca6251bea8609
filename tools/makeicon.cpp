// Makes the desktop icon from the game's own ball: cir() draws it on the
// EGA page, and the 21x21 ball is scaled without smoothing, so the icon has
// the pixels the player sees on the board (below 21 pixels some rows and
// columns drop out).
//   makeicon SIZE OUT.png                (up to 512 pixels)
//   makeicon --maskable SIZE OUT.png     (the web app's maskable icon: the
//                                         ball inside the middle that every
//                                         mask leaves, on black)
//   makeicon --ico OUT.ico SIZE...   (the Windows icon: each size a PNG)
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "game/game.h"
#include "platform/graphics.h"
#include "platform/palette.h"

namespace {

constexpr int BALL = 21;  // radius 10 around the centre pixel
constexpr int CX = 320, CY = 175;
constexpr int COLOUR = 4;  // red

using Bytes = std::vector<png_byte>;

// A maskable icon's mask may keep no more than the circle of 80 % of its
// side: the ball's square takes two thirds of it.
constexpr int MASKABLE_INSET = 6;  // a sixth of the side on each edge

// The ball's square, scaled to fill the icon, or, maskable, its middle;
// black around the ball is clear, or, maskable, black.
Bytes draw(int size, bool maskable) {
    Bytes rgba(static_cast<std::size_t>(size) * size * 4, 0);
    const int inset = maskable ? size / MASKABLE_INSET : 0, side = size - 2 * inset;
    const auto& page = ega::page(0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            if (maskable) rgba[(static_cast<std::size_t>(y) * size + x) * 4 + 3] = 255;
            if (x < inset || y < inset || x >= inset + side || y >= inset + side) continue;
            const int px = CX - BALL / 2 + (x - inset) * BALL / side;
            const int py = CY - BALL / 2 + (y - inset) * BALL / side;
            const int c = page[static_cast<std::size_t>(py) * SCREEN_W + px];
            if (c == 0) continue;
            const std::uint32_t rgb = EGA_PALETTE[c];
            png_byte* o = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            o[0] = static_cast<png_byte>(rgb >> 16);
            o[1] = static_cast<png_byte>(rgb >> 8);
            o[2] = static_cast<png_byte>(rgb);
            o[3] = 255;
        }
    return rgba;
}

void append(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

// The PNG file of one size, in memory; empty when libpng fails.
Bytes encode(int size, bool maskable = false) {
    const Bytes rgba = draw(size, maskable);
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, append, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < size; ++y) png_write_row(png, &rgba[static_cast<std::size_t>(y) * size * 4]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

void put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<png_byte>(v));
    b.push_back(static_cast<png_byte>(v >> 8));
}
void put32(Bytes& b, std::size_t v) {
    put16(b, static_cast<unsigned>(v & 0xFFFF));
    put16(b, static_cast<unsigned>(v >> 16));
}

// An .ico file: a header, one 16-byte entry a size, then the PNG images
// (Windows takes PNG entries of any size since Vista).
Bytes ico(const std::vector<Bytes>& pngs, const std::vector<int>& sizes) {
    Bytes out;
    put16(out, 0);
    put16(out, 1);  // an icon
    put16(out, static_cast<unsigned>(pngs.size()));
    std::size_t offset = 6 + 16 * pngs.size();
    for (std::size_t i = 0; i < pngs.size(); ++i) {
        const auto side = static_cast<png_byte>(sizes[i] >= 256 ? 0 : sizes[i]);  // 0 stands for 256
        out.insert(out.end(), {side, side, 0, 0});
        put16(out, 1);   // planes
        put16(out, 32);  // bits per pixel
        put32(out, pngs[i].size());
        put32(out, offset);
        offset += pngs[i].size();
    }
    for (const Bytes& p : pngs) out.insert(out.end(), p.begin(), p.end());
    return out;
}

bool write_file(const char* path, const Bytes& data) {
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path, "wb"), std::fclose);
    return f && std::fwrite(data.data(), 1, data.size(), f.get()) == data.size() && std::fflush(f.get()) == 0;
}

// A PNG up to 512 pixels (the web page's largest); an icon in an .ico up to
// 256, the most its entry can say.
int icon_size(const char* arg, int largest) {
    const int size = std::atoi(arg);
    return size >= BALL / 2 && size <= largest ? size : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool as_ico = argc >= 4 && std::strcmp(argv[1], "--ico") == 0;
    const bool maskable = argc == 4 && std::strcmp(argv[1], "--maskable") == 0;
    std::vector<int> sizes;
    if (as_ico)
        for (int i = 3; i < argc; ++i) sizes.push_back(icon_size(argv[i], 256));
    else if (argc == 3 || maskable)
        sizes.push_back(icon_size(argv[maskable ? 2 : 1], 512));
    if (sizes.empty() || std::find(sizes.begin(), sizes.end(), 0) != sizes.end()) {
        std::fprintf(stderr, "usage: makeicon [--maskable] SIZE OUT.png | makeicon --ico OUT.ico SIZE...\n");
        return 2;
    }
    const char* out = argv[maskable ? 3 : 2];
    int driver = 3, mode = 1;
    initgraph(&driver, &mode, "");
    cir(CX, CY, COLOUR);

    std::vector<Bytes> pngs;
    for (int size : sizes) pngs.push_back(encode(size, maskable));
    const bool drawn = std::none_of(pngs.begin(), pngs.end(), [](const Bytes& p) { return p.empty(); });
    if (!drawn || !write_file(out, as_ico ? ico(pngs, sizes) : pngs[0])) {
        std::fprintf(stderr, "makeicon: cannot write %s\n", out);
        return 1;
    }
    return 0;
}
