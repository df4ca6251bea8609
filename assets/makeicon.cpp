// Makes the desktop icon from the game's own ball: cir() draws it on the
// EGA page, and the 21x21 ball is scaled without smoothing, so the icon has
// the pixels the player sees on the board (below 21 pixels some rows and
// columns drop out).
//   makeicon SIZE OUT.png
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "game/game.h"
#include "platform/graphics.h"
#include "platform/palette.h"

namespace {

constexpr int BALL = 21;  // radius 10 around the centre pixel
constexpr int CX = 320, CY = 175;
constexpr int COLOUR = 4;  // red

bool write_rgba(const std::vector<png_byte>& rgba, int size, const char* path) {
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path, "wb"), std::fclose);
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < size; ++y) png_write_row(png, &rgba[static_cast<std::size_t>(y) * size * 4]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fflush(f.get()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::atoi(argv[1]) < BALL / 2) {
        std::fprintf(stderr, "usage: makeicon SIZE OUT.png\n");
        return 2;
    }
    const int size = std::atoi(argv[1]);
    int driver = 3, mode = 1;
    initgraph(&driver, &mode, "");
    cir(CX, CY, COLOUR);

    // The ball's square, scaled to fill the icon; black around it is clear.
    std::vector<png_byte> rgba(static_cast<std::size_t>(size) * size * 4, 0);
    const auto& page = ega::page(0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int px = CX - BALL / 2 + x * BALL / size;
            const int py = CY - BALL / 2 + y * BALL / size;
            const int c = page[static_cast<std::size_t>(py) * SCREEN_W + px];
            if (c == 0) continue;
            const std::uint32_t rgb = EGA_PALETTE[c];
            png_byte* o = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            o[0] = static_cast<png_byte>(rgb >> 16);
            o[1] = static_cast<png_byte>(rgb >> 8);
            o[2] = static_cast<png_byte>(rgb);
            o[3] = 255;
        }
    if (!write_rgba(rgba, size, argv[2])) {
        std::fprintf(stderr, "makeicon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
