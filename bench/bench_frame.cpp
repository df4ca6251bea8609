// One main-menu frame drawn in the core: the sphere area blanked, the panel
// and the sphere at a new angle, as the loop draws it, without presenting.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/graphics.h"
#include "platform/script.h"
#include "shell/shell.h"
#include "sphere/sphere.h"

namespace {

void BM_MainMenuFrame(benchmark::State& state) {
    script::reset();
    int driver = 3, mode = 1;
    initgraph(&driver, &mode, "");
    setbkcolor(0);
    cleardevice();
    r = 60;
    g = 0.2;
    dalpha = 0.05;
    alpha = -0.05;
    std::vector<std::uint8_t> blank(imagesize(40, 70, 270, 285));
    getimage(40, 70, 270, 285, blank.data());
    const int flag = static_cast<int>(state.range(0));
    int page = 0;
    for (auto _ : state) {
        setactivepage(page);
        putimage(40, 70, blank.data(), 0);
        menu(flag);
        karkas(g, g, alpha);
        alpha = dalpha + alpha;
        page ^= 1;
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(ega::page(0).data());
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

// Item 0 and the Exit item: the widest and the narrowest size-2 line.
BENCHMARK(BM_MainMenuFrame)->Arg(0)->Arg(5)->Unit(benchmark::kMicrosecond);
