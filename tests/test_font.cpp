// The 8x8 font: every letter and sign of code page 866 drawn as what it is,
// the letters that console-data's font lacks in its own style, and every
// other glyph as that font has it.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/cp866.h"
#include "platform/graphics.h"

namespace {

using Rows = std::vector<std::uint8_t>;

Rows glyph(unsigned char c) {
    const auto& font = ega::font();
    return Rows(font.begin() + c * 8, font.begin() + c * 8 + 8);
}
Rows glyph(const char* cp866) { return glyph(static_cast<unsigned char>(cp866[0])); }

struct Stroke {
    int first, last;  // columns
};
std::vector<Stroke> runs(std::uint8_t row) {
    std::vector<Stroke> out;
    for (int col = 0; col < 8; ++col) {
        if (!(row & (0x80 >> col))) continue;
        if (out.empty() || out.back().last != col - 1)
            out.push_back({col, col});
        else
            out.back().last = col;
    }
    return out;
}

// Twice the middle column of what the rows light.
int middle2(const Rows& rows) {
    int lo = 8, hi = -1;
    for (const std::uint8_t r : rows)
        for (const Stroke& run : runs(r)) lo = std::min(lo, run.first), hi = std::max(hi, run.last);
    return lo + hi;
}

// `body` is `base` with at most two of its rows left out, as a capital is
// squeezed under a mark.
bool squeezed_from(const Rows& body, const Rows& base) {
    if (body.size() + 2 < base.size()) return false;
    std::size_t b = 0;
    for (const std::uint8_t r : body) {
        while (b < base.size() && base[b] != r) ++b;
        if (b++ == base.size()) return false;
    }
    return true;
}

enum class Mark { dots, breve };

struct Marked {
    const char* letter;
    const char* base;
    int mark_rows;  // above the letter: the mark and the blank under it
    Mark mark;
};

// A letter with a mark is its base letter, squeezed or not, under two dots
// or a breve centred on it: Ї is no ⌡, Ў no ÷.
TEST(Font, MarkedLettersAreTheirLettersUnderTheirMarks) {
    const Marked letters[] = {
        {"Ё"_cp, "Е"_cp, 2, Mark::dots}, {"ё"_cp, "е"_cp, 2, Mark::dots},  {"Ї"_cp, "I", 1, Mark::dots},
        {"ї"_cp, "i", 2, Mark::dots},    {"Ў"_cp, "У"_cp, 2, Mark::breve}, {"ў"_cp, "у"_cp, 2, Mark::breve},
    };
    for (const Marked& l : letters) {
        SCOPED_TRACE(cp866::to_utf8(l.letter));
        const Rows g = glyph(l.letter);
        const Rows mark(g.begin(), g.begin() + l.mark_rows), body(g.begin() + l.mark_rows, g.end());
        EXPECT_TRUE(squeezed_from(body, glyph(l.base))) << "not its letter";
        const std::vector<Stroke> top = runs(mark[0]);
        if (top.size() != 2) {
            ADD_FAILURE() << "the mark's top row has not two dots or two ends";
            continue;
        }
        EXPECT_EQ(top[0].first + top[1].last, middle2(body)) << "the mark stands off the letter's middle";
        if (l.mark == Mark::dots) {
            EXPECT_EQ(top[0].last - top[0].first, top[1].last - top[1].first) << "two dots alike";
            for (int r = 1; r < l.mark_rows; ++r) EXPECT_EQ(mark[static_cast<std::size_t>(r)], 0) << "row " << r;
        } else {
            const std::vector<Stroke> bottom = runs(mark[1]);
            EXPECT_TRUE(bottom.size() == 1 && bottom[0].first > top[0].last && bottom[0].last < top[1].first)
                << "no breve's bottom between its ends";
        }
    }
}

// Є and є are С and с with a bar from the stem.
TEST(Font, UkrainianYeIsEsWithABar) {
    for (const auto& [letter, base] : {std::pair{"Є"_cp, "С"_cp}, std::pair{"є"_cp, "с"_cp}}) {
        SCOPED_TRACE(cp866::to_utf8(letter));
        const Rows g = glyph(letter), b = glyph(base);
        int barred = 0;
        for (std::size_t r = 0; r < 8; ++r) {
            EXPECT_EQ(g[r] & b[r], b[r]) << "row " << r << " lacks the letter's pixels";
            if (g[r] == b[r]) continue;
            ++barred;
            EXPECT_EQ(runs(g[r]).size(), 1u) << "row " << r << ": no bar from the stem";
        }
        EXPECT_EQ(barred, 1) << "rows with more than the letter";
    }
}

// № is an N and a raised o over a bar; ¤ a ring with four spokes; the
// no-break space draws nothing, as a blank.
TEST(Font, TheSignsAtTheEnd) {
    const Rows numero = glyph("№"_cp);
    const auto lit = [&](int row, int col) { return (numero[static_cast<std::size_t>(row)] & (0x80 >> col)) != 0; };
    int last = 1;
    for (int row = 0; row < 7; ++row) {
        EXPECT_TRUE(lit(row, 0) && lit(row, 3)) << "the N's stems, row " << row;
        for (int col = 1; col <= 2; ++col)
            if (lit(row, col)) {
                EXPECT_GE(col, last) << "the N's stroke falls to the right, row " << row;
                last = col;
            }
    }
    EXPECT_EQ(last, 2);
    EXPECT_FALSE(lit(1, 6)) << "the o's hole";
    EXPECT_TRUE(lit(0, 6) && lit(2, 6) && lit(1, 5) && lit(1, 7)) << "the o's ring";
    EXPECT_TRUE(lit(4, 5) && lit(4, 6) && lit(4, 7) && !lit(3, 6)) << "the bar under it";

    const Rows currency = glyph("¤"_cp);
    EXPECT_EQ(Rows(currency.rbegin(), currency.rend()), currency) << "symmetric top to bottom";
    for (const std::uint8_t r : currency) {
        std::uint8_t mirrored = 0;
        for (int col = 0; col < 8; ++col)
            if (r & (0x80 >> col)) mirrored = static_cast<std::uint8_t>(mirrored | (0x01 << col));
        EXPECT_EQ(mirrored, r) << "symmetric left to right";
    }
    EXPECT_EQ(runs(currency[1]).size(), 2u) << "spokes at the top";
    EXPECT_EQ(runs(currency[3]).size(), 2u) << "a hole in the middle";

    EXPECT_EQ(glyph(0xFF), glyph(' ')) << "the no-break space";
}

// Every other glyph is console-data's, byte for byte.
TEST(Font, TheRestIsTheConsoleFontsOwn) {
    gzFile in = gzopen(RAZGADKA_FONT_FILE, "rb");
    ASSERT_TRUE(in) << RAZGADKA_FONT_FILE;
    std::array<std::uint8_t, 4 + 256 * 8> psf{};
    const int got = gzread(in, psf.data(), static_cast<unsigned>(psf.size()));
    gzclose(in);
    ASSERT_EQ(got, static_cast<int>(psf.size()));
    const std::string drawn = "ЄєЇїЎў№¤\u00A0"_cp;
    for (int c = 0; c < 256; ++c) {
        if (drawn.find(static_cast<char>(c)) != std::string::npos) continue;
        for (int row = 0; row < 8; ++row)
            EXPECT_EQ(ega::font()[static_cast<std::size_t>(c * 8 + row)], psf[static_cast<std::size_t>(4 + c * 8 + row)])
                << "glyph " << c << ", row " << row;
    }
}

}  // namespace
