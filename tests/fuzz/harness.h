// What every fuzz target shares: the way a finding is reported and a scratch
// folder of its own. The pages are read as the tests read them (screen.h).
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/screen.h"

// A finding: said on stderr, then abort(), which both libFuzzer and the
// replay count as a crash of this input.
#define FUZZ_CHECK(cond, ...)                                               \
    do {                                                                    \
        if (!(cond)) {                                                      \
            std::fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #cond); \
            std::fprintf(stderr, "  " __VA_ARGS__);                         \
            std::fprintf(stderr, "\n");                                     \
            std::abort();                                                   \
        }                                                                   \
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

}  // namespace fuzz
