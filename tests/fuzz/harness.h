// What every fuzz target shares: the way a finding is reported, a scratch
// folder of its own, and graphics on the scripted backend.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/script/script.h"

// A finding: said on stderr, then abort(), which both libFuzzer and the
// replay count as a crash of this input.
#define FUZZ_CHECK(cond, ...)                                                        \
    do {                                                                             \
        if (!(cond)) {                                                               \
            std::fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #cond);          \
            std::fprintf(stderr, "  " __VA_ARGS__);                                  \
            std::fprintf(stderr, "\n");                                              \
            std::abort();                                                            \
        }                                                                            \
    } while (0)

namespace fuzz {

namespace fs = std::filesystem;

// A folder of this process in the temporary folder ($TMPDIR), made on first
// use and removed when the process ends normally. Its name is never
// destroyed: a static path would be gone before the removal at exit runs.
inline const fs::path& scratch() {
    static const fs::path& dir = *[] {
        std::string tmpl = (fs::temp_directory_path() / "razgadka-fuzz-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(scratch(), ec);
        });
        return new fs::path(tmpl);
    }();
    return dir;
}

// Empties a folder, making it first if need be.
inline void empty(const fs::path& dir) {
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
}

// The drive-A folder of every input, inside the scratch folder; the game is
// pointed at it once.
inline const fs::path& drive_a() {
    static const fs::path d = [] {
        const fs::path a = scratch() / "a";
        setenv("RAZGADKA_DRIVE_A", a.c_str(), 1);
        return a;
    }();
    return d;
}

inline void put(const fs::path& p, const std::uint8_t* data, std::size_t size) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    FUZZ_CHECK(f.good(), "cannot write %s", p.c_str());
}

inline std::string get(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// Fresh keys, clock and pages, graphics open, as after the game's start-up.
inline void start_graphics() {
    script::reset();
    std::string why;
    backend::open(why);
    int driver = 3, mode = 1;
    initgraph(&driver, &mode, "");
}

inline int px(int x, int y) { return ega::page(ega::active_page())[static_cast<std::size_t>(y) * SCREEN_W + x]; }

// The glyph bits of `s` at (x, y) in `colour`, the other pixels of its
// character cells black when `cells_black`; what falls off the page is not
// looked at.
inline bool text_at(int x, int y, std::string_view s, int colour, bool cells_black = true) {
    const auto& font = ega::font();
    for (std::size_t k = 0; k < s.size(); ++k)
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col) {
                const int cx = x + 8 * static_cast<int>(k) + col, cy = y + row;
                if (cx >= SCREEN_W || cy >= SCREEN_H) continue;
                const auto c = static_cast<unsigned char>(s[k]);
                // A line end and a carriage return leave no mark.
                const bool set = c != '\n' && c != '\r' && (font[c * 8 + row] & (0x80 >> col));
                if (set ? px(cx, cy) != colour : cells_black && px(cx, cy) != 0) return false;
            }
    return true;
}

}  // namespace fuzz
