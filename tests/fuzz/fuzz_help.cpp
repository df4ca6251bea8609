// Any bytes as the help file "a:\help.txt": the page shows exactly what a
// DOS text file read 79 characters at a time shows (no CR, nothing after
// Ctrl+Z, a piece drawn up to a zero byte, 34 pieces at most), in yellow;
// one key, a key without a character too, clears it and returns, and the
// next key is the next key.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/graphics.h"
#include "shell/shell.h"
#include "tests/fuzz/harness.h"

namespace {

// The pieces fgets(str, 80, f) hands out of a DOS text file.
std::vector<std::string> pieces(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> out;
    std::string piece;
    for (std::size_t i = 0; i < size && data[i] != 0x1A; ++i) {
        if (data[i] == '\r') continue;
        piece += static_cast<char>(data[i]);
        if (data[i] == '\n' || piece.size() == 79) {
            out.push_back(piece);
            piece.clear();
        }
    }
    if (!piece.empty()) out.push_back(piece);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::fs::path& drive = fuzz::drive_a();
    fuzz::empty(drive);
    fuzz::put(drive / "help.txt", data, size);

    // The page as the player should see it.
    ega::Page want{};
    const auto text = pieces(data, size);
    for (std::size_t n = 0; n < text.size() && n < 34; ++n) {
        const int y = 10 + 10 * static_cast<int>(n);
        const std::string& s = text[n];
        for (std::size_t k = 0; k < s.size() && s[k] != 0; ++k) {
            if (s[k] == '\n') continue;  // a line end leaves no mark
            for (int row = 0; row < 8; ++row)
                for (int col = 0; col < 8; ++col)
                    if (ega::font()[static_cast<unsigned char>(s[k]) * 8 + row] & (0x80 >> col))
                        want[static_cast<std::size_t>(y + row) * SCREEN_W + 8 * k + col] = 14;
        }
    }

    screen::open_graphics();
    int waits = 0;
    script::on_wait([&] {
        if (++waits > 1) return;
        const auto& page = ega::page(ega::active_page());
        for (std::size_t i = 0; i < page.size(); ++i)
            FUZZ_CHECK(page[i] == want[i], "pixel (%zu, %zu) is %d, not %d", i % SCREEN_W, i / SCREEN_W, page[i],
                       want[i]);
        script::ext(59);  // F1: a key without a character
        script::key('z');
    });
    spravka();
    FUZZ_CHECK(waits == 1, "waited for %d keys", waits);
    for (auto v : ega::page(ega::active_page())) FUZZ_CHECK(v == 0, "the page is not cleared");
    FUZZ_CHECK(getch() == 'z', "half of the key was left for the menu");
    return 0;
}
