// One main-menu frame drawn in the core: the sphere area blanked, the panel
// and the sphere at a new angle, as the loop draws it, without presenting.
#include <benchmark/benchmark.h>

#include "bench/menu_frame.h"
#include "platform/script/script.h"

namespace {

void BM_MainMenuFrame(benchmark::State& state) {
    script::reset();
    bench::MenuFrames frames;
    const int flag = static_cast<int>(state.range(0));
    for (auto _ : state) {
        frames.draw(flag);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(ega::page(0).data());
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

// Item 0 and the Exit item: the widest and the narrowest size-2 line.
BENCHMARK(BM_MainMenuFrame)->Arg(0)->Arg(5)->Unit(benchmark::kMicrosecond);
