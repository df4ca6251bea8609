// Texts are written in the source as UTF-8 and stored as code page 866,
// converted at compile time: "Новая игра"_cp is a const char* to CP866 bytes.
#pragma once

#include <array>
#include <cstddef>

namespace cp866 {

template <std::size_t N>
struct Utf8 {
    char c[N];
    consteval Utf8(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) c[i] = s[i];
    }
};

// Code point to CP866; -1 for what the code page lacks.
constexpr int from_unicode(unsigned u) {
    if (u < 0x80) return static_cast<int>(u);
    if (u >= 0x410 && u <= 0x43F) return static_cast<int>(u - 0x410 + 0x80);  // А..п
    if (u >= 0x440 && u <= 0x44F) return static_cast<int>(u - 0x440 + 0xE0);  // р..я
    if (u == 0x401) return 0xF0;  // Ё
    if (u == 0x451) return 0xF1;  // ё
    return -1;
}

template <std::size_t N>
consteval std::array<char, N> convert(const char (&s)[N]) {
    std::array<char, N> out{};
    std::size_t o = 0;
    for (std::size_t i = 0; i + 1 < N;) {
        const auto b = static_cast<unsigned char>(s[i]);
        unsigned u;
        if (b < 0x80) {
            u = b;
            i += 1;
        } else if ((b & 0xE0) == 0xC0 && i + 2 < N) {
            u = ((b & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
            i += 2;
        } else {
            throw "text outside code page 866";
        }
        const int c = from_unicode(u);
        if (c < 0) throw "text outside code page 866";
        out[o++] = static_cast<char>(c);
    }
    return out;
}

template <Utf8 S>
inline constexpr auto text = convert(S.c);

}  // namespace cp866

template <cp866::Utf8 S>
constexpr const char* operator""_cp() {
    return cp866::text<S>.data();
}
