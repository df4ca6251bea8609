// The pages of the scripted backend as pictures, as a window shows them in
// the 4:3 picture: the README's screenshots.
#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/graphics.h"
#include "platform/palette.h"
#include "platform/present.h"
#include "platform/script/script.h"

namespace script {

namespace {

// Rows of w pixels, 0x00RRGGBB each, as an RGB PNG.
bool write_rgb(const std::uint32_t* pixels, int w, int h, const std::string& path) {
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // Made before the jump point, which a write error returns to past it.
    std::vector<png_byte> row(static_cast<std::size_t>(w) * 3);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t rgb = pixels[static_cast<std::size_t>(y) * w + x];
            row[x * 3u] = static_cast<png_byte>(rgb >> 16);
            row[x * 3u + 1] = static_cast<png_byte>(rgb >> 8);
            row[x * 3u + 2] = static_cast<png_byte>(rgb);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fflush(f.get()) == 0;
}

}  // namespace

bool write_picture(const std::uint8_t* indices, int w, int h, const std::string& path) {
    if (w <= 0 || h <= 0) return false;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h, 0);
    present::Scaler scaler(w, h, present::Aspect::monitor);
    scaler.draw(indices, present::WHOLE_PAGE, EGA_PALETTE,
                {reinterpret_cast<std::uint8_t*>(pixels.data()), w * 4, w, h, 4});
    return write_rgb(pixels.data(), w, h, path);
}

}  // namespace script
