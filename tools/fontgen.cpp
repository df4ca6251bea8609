// Reads a PSF1 font of 8-pixel-high glyphs (gzip-compressed or not) and
// writes its first 256 glyphs as the body of a C++ initializer list, with
// the end of code page 866 that console-data's font lacks drawn in.
#include <zlib.h>

#include <cstdio>
#include <vector>

namespace {

// console-data's alt-8x8 ends as code page 437 does where code page 866 has
// the Ukrainian and Belarusian letters (≥ ≤ ⌠ ⌡ ÷ ≈ for Є є Ї ї Ў ў), © for
// №, ² for ¤ and a mark for the no-break space. These are drawn in its own
// style, each from its letter: Є є are its С с with a bar; Ї ї its I i
// under two dots as its Ё carries them; Ў ў its У у under a breve, the
// capital squeezed as its Ё is; ¤ is console-data's iso02.f08, of the same
// design. Every other glyph is the font's own.
struct Drawn {
    unsigned char code;
    const char* rows[8];
};
// clang-format off
constexpr Drawn DRAWN[] = {
    {0xF2, {"..####..", ".##..##.", ".##.....", ".#####..", ".##.....", ".##..##.", "..####..", "........"}},  // Є
    {0xF3, {"........", "........", "..####..", ".##..##.", ".####...", ".##..##.", "..####..", "........"}},  // є
    {0xF4, {"##..##..", ".####...", "..##....", "..##....", "..##....", "..##....", ".####...", "........"}},  // Ї
    {0xF5, {"##..##..", "........", ".###....", "..##....", "..##....", "..##....", ".####...", "........"}},  // ї
    {0xF6, {".#....#.", "..####..", ".##..##.", "..#####.", ".....##.", ".##..##.", "..####..", "........"}},  // Ў
    {0xF7, {"..#..#..", "...##...", ".##..##.", ".##..##.", "..#####.", ".....##.", "..####..", "........"}},  // ў
    {0xFC, {"#..#..#.", "##.#.#.#", "##.#..#.", "#.##....", "#.##.###", "#..#....", "#..#....", "........"}},  // №
    {0xFD, {"........", ".#....#.", "..####..", ".##..##.", ".##..##.", "..####..", ".#....#.", "........"}},  // ¤
    {0xFF, {"........", "........", "........", "........", "........", "........", "........", "........"}},  // no-break space
};
// clang-format on

unsigned char bits(const char* row) {
    unsigned char b = 0;
    for (int col = 0; col < 8; ++col)
        if (row[col] == '#') b = static_cast<unsigned char>(b | (0x80 >> col));
    return b;
}

}  // namespace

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
    for (const Drawn& d : DRAWN)
        for (int row = 0; row < 8; ++row) data[4 + d.code * 8u + static_cast<unsigned>(row)] = bits(d.rows[row]);
    FILE* out = std::fopen(argv[2], "w");
    if (!out) {
        std::fprintf(stderr, "fontgen: cannot write %s\n", argv[2]);
        return 1;
    }
    std::fprintf(out, "// Generated from %s and tools/fontgen.cpp; do not edit.\n", argv[1]);
    for (int i = 0; i < 256 * 8; ++i) std::fprintf(out, "0x%02x,%s", data[4 + i], i % 8 == 7 ? "\n" : " ");
    return std::fclose(out) == 0 ? 0 : 1;
}
