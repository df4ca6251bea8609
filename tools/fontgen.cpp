// Reads a PSF1 font of 8-pixel-high glyphs (gzip-compressed or not) and
// writes its first 256 glyphs as the body of a C++ initializer list.
#include <zlib.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fontgen FONT.psf[.gz] OUT.inc\n");
        return 2;
    }
    gzFile in = gzopen(argv[1], "rb");
    if (!in) {
        std::fprintf(stderr, "fontgen: cannot open %s\n", argv[1]);
        return 1;
    }
    std::vector<unsigned char> data(4 + 256 * 8);
    const int got = gzread(in, data.data(), static_cast<unsigned>(data.size()));
    gzclose(in);
    if (got != static_cast<int>(data.size()) || data[0] != 0x36 || data[1] != 0x04 || data[3] != 8) {
        std::fprintf(stderr, "fontgen: %s is not a PSF1 font with 8x8 glyphs\n", argv[1]);
        return 1;
    }
    FILE* out = std::fopen(argv[2], "w");
    if (!out) {
        std::fprintf(stderr, "fontgen: cannot write %s\n", argv[2]);
        return 1;
    }
    std::fprintf(out, "// Generated from %s; do not edit.\n", argv[1]);
    for (int i = 0; i < 256 * 8; ++i)
        std::fprintf(out, "0x%02x,%s", data[4 + i], i % 8 == 7 ? "\n" : " ");
    return std::fclose(out) == 0 ? 0 : 1;
}
