// Presenting a page: converting colour indices to window pixels, and
// finding what changed since the last frame; and main-menu frames presented
// as the window presents them, at 4:3 and in square pixels.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/graphics.h"
#include "platform/palette.h"
#include "platform/present.h"
#include "platform/script/script.h"
#include "shell/shell.h"

namespace {

using present::PAGE_H;
using present::PAGE_W;

// The rectangle the main menu blanks and redraws the sphere in every frame.
constexpr present::Rect SPHERE_AREA{40, 70, 231, 216};

// A test page whose colours stay in 0 to 15. Neighbours in a row differ by 7 modulo 16, so no run
// of one colour forms; 640 * 7 is a multiple of 16, so without i / 640 every row of 640 would
// repeat the one above.
std::vector<std::uint8_t> page(int seed) {
    std::vector<std::uint8_t> p(PAGE_W * PAGE_H);
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<std::uint8_t>((i * 7 + i / 640 + seed) % 16);
    return p;
}

void convert(benchmark::State& state, present::Rect area) {
    const int scale = static_cast<int>(state.range(0));
    const auto p = page(0);
    // One 32-bit value per window pixel, which is why the row length handed to the surface below
    // is the width times 4 bytes.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(PAGE_W * scale) * PAGE_H * scale);
    const present::Surface s{reinterpret_cast<std::uint8_t*>(pixels.data()), PAGE_W * scale * 4, PAGE_W * scale,
                             PAGE_H * scale, 4};
    const present::Placement at = present::fit(s.w, s.h);
    for (auto _ : state) {
        benchmark::DoNotOptimize(present::draw(p.data(), area, EGA_PALETTE, at, s));
        benchmark::ClobberMemory();
    }
    // Counts page pixels, not window pixels, so the rates at different scales compare the same
    // amount of source.
    state.SetItemsProcessed(state.iterations() * area.w * area.h);
}

void BM_ConvertWholePage(benchmark::State& state) { convert(state, present::WHOLE_PAGE); }
void BM_ConvertSphereArea(benchmark::State& state) { convert(state, SPHERE_AREA); }

void BM_ChangedSphereArea(benchmark::State& state) {
    const auto before = page(0);
    auto after = before;
    // Sparse changes: 72 rows of 47 pixels, 3,384 in all. XOR with 9 flips two bits, so each
    // touched pixel surely differs and still stays within 0 to 15.
    for (int y = SPHERE_AREA.y; y < SPHERE_AREA.y + SPHERE_AREA.h; y += 3)
        for (int x = SPHERE_AREA.x; x < SPHERE_AREA.x + SPHERE_AREA.w; x += 5) after[y * PAGE_W + x] ^= 9;
    for (auto _ : state) benchmark::DoNotOptimize(present::changed(before.data(), after.data()));
}

void BM_ChangedNothing(benchmark::State& state) {
    const auto before = page(0);
    // A copy in its own buffer: the contents are equal but the pointers are not.
    const auto after = before;
    for (auto _ : state) benchmark::DoNotOptimize(present::changed(before.data(), after.data()));
}

// Sixty main-menu frames, one after another, each presented over the one
// before: what changed found, then drawn into the window's pixels.
void present_menu(benchmark::State& state, present::Aspect aspect, int w, int h) {
    script::reset();
    menu_start();
    std::vector<std::vector<std::uint8_t>> pages;
    for (int i = 0; i < 60; ++i) {
        setactivepage(i & 1);
        menu_frame(0);
        const auto& drawn = ega::page(i & 1);
        // Copied, because the same page is drawn over two frames later; drawing all frames here
        // also keeps it out of the timed loop.
        pages.emplace_back(drawn.begin(), drawn.end());
    }
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    const present::Surface s{reinterpret_cast<std::uint8_t*>(pixels.data()), w * 4, w, h, 4};
    present::Scaler scaler(w, h, aspect);
    // The window must hold frame 0 whole, since the loop draws only what changed from the frame
    // before.
    scaler.draw(pages[0].data(), present::WHOLE_PAGE, EGA_PALETTE, s);
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& before = pages[i % pages.size()];
        // The increment makes this frame the next pass's `before`, so the pixels stay in step,
        // also where frame 59 wraps to 0.
        const auto& after = pages[++i % pages.size()];
        benchmark::DoNotOptimize(
            scaler.draw(after.data(), present::changed(before.data(), after.data()), EGA_PALETTE, s));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

// 1248 / 640 is 1.95, so page columns do not map to whole window pixels.
void BM_PresentMenuFrame43At1248x936(benchmark::State& state) {
    present_menu(state, present::Aspect::monitor, 1248, 936);
}
void BM_PresentMenuFrameSquareAtScale2(benchmark::State& state) {
    present_menu(state, present::Aspect::square, 1280, 700);
}

}  // namespace

BENCHMARK(BM_PresentMenuFrame43At1248x936)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentMenuFrameSquareAtScale2)->Unit(benchmark::kMicrosecond);
// Arg is the scale that convert() reads as range(0).
BENCHMARK(BM_ConvertWholePage)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConvertSphereArea)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChangedSphereArea)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChangedNothing)->Unit(benchmark::kMicrosecond);
