// The main menu left running for 200,000 frames, the frame counter wrapping
// six times on the way: memory stays flat, the pages keep alternating, and
// the sphere stays inside its area. A key without a character waits at every
// frame, which the menu takes and ignores; it lets the test look in once a
// frame. bench/soak.sh prints the memory figures.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/graphics.h"
#include "platform/script/script.h"
#include "shell/shell.h"

namespace {

namespace fs = std::filesystem;

struct Memory {
    long rss_kb = -1;  // resident now
    long hwm_kb = -1;  // resident at most, so far
};

Memory memory() {
    Memory m;
    std::ifstream f("/proc/self/status");
    for (std::string line; std::getline(f, line);) {
        if (line.rfind("VmRSS:", 0) == 0) m.rss_kb = std::atol(line.c_str() + 6);
        if (line.rfind("VmHWM:", 0) == 0) m.hwm_kb = std::atol(line.c_str() + 6);
    }
    return m;
}

// The sphere on the page last shown: light blue only inside its area, and
// a good deal of it there.
testing::AssertionResult sphere_in_its_area(long frame) {
    const auto& shown = script::shown();
    int inside = 0;
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x) {
            if (shown[static_cast<std::size_t>(y) * SCREEN_W + x] != 9) continue;
            if (x < 100 || x > 220 || y < 115 || y > 235)
                return testing::AssertionFailure() << "frame " << frame << ": light blue at (" << x << ", " << y << ")";
            ++inside;
        }
    if (inside < 1000)
        return testing::AssertionFailure() << "frame " << frame << ": only " << inside << " sphere pixels";
    return testing::AssertionSuccess();
}

// Labelled "soak" in ctest: several minutes under the sanitizers, where
// `make check` leaves it to the plain build.
TEST(Soak, MainMenuForTwoHundredThousandFrames) {
    constexpr long FRAMES = 200'000;
    constexpr long EARLY = 1'000;
    script::reset();
    const fs::path drive = fs::temp_directory_path() / ("razgadka-soak-" + std::to_string(getpid()));
    setenv("RAZGADKA_DRIVE_A", drive.c_str(), 1);

    long frame = -1;  // the frame whose key was just taken
    Memory early, late;
    long wrong_pages = 0, wrong_p = 0;
    script::ext(59);
    script::on_key([&] {
        ++frame;
        // Taken after setactivepage: this frame draws on its page while the
        // last one is shown.
        if (ega::active_page() != (frame & 1) || (frame > 0 && ega::visual_page() == ega::active_page())) ++wrong_pages;
        if (shell::p != static_cast<std::int16_t>(frame)) ++wrong_p;
        // Before the first wrap, around each one, and every 20,000 frames.
        const long k = frame % 32768;
        if (frame > 0 && (frame % 20'000 == 0 || k == 32767 || k == 0 || k == 1)) {
            EXPECT_TRUE(sphere_in_its_area(frame));
        }
        if (frame == EARLY) early = memory();
        if (frame == FRAMES) {
            late = memory();
            throw script::Stopped{};
        }
        script::ext(59);  // F1, which the main menu does not know
    });
    try {
        mainmenu();
    } catch (const script::Stopped&) {
    }
    unsetenv("RAZGADKA_DRIVE_A");
    std::error_code ec;
    fs::remove_all(drive, ec);

    ASSERT_EQ(frame, FRAMES);
    EXPECT_EQ(wrong_pages, 0) << "frames whose pages did not alternate";
    EXPECT_EQ(wrong_p, 0) << "frames where p was not the frame count in 16 bits";
    EXPECT_EQ(shell::p, static_cast<std::int16_t>(FRAMES)) << "200,000 in 16 bits";
    ASSERT_GT(early.hwm_kb, 0);
    ASSERT_GT(late.hwm_kb, 0);
    std::printf("soak: frame %ld VmRSS %ld kB VmHWM %ld kB; frame %ld VmRSS %ld kB VmHWM %ld kB\n", EARLY, early.rss_kb,
                early.hwm_kb, FRAMES, late.rss_kb, late.hwm_kb);
    // Nothing a frame does may keep memory: a few pages of slack at most.
    EXPECT_LE(late.hwm_kb - early.hwm_kb, 256) << "peak resident memory grew";
    EXPECT_LE(late.rss_kb - early.rss_kb, 256) << "resident memory grew";
}

}  // namespace
