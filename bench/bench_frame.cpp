// One main-menu frame drawn in the core by the loop's own menu_frame(): the
// sphere area blanked, the panel and the sphere at a new angle, without
// presenting.
#include <benchmark/benchmark.h>

#include "platform/graphics.h"
#include "platform/script/script.h"
#include "shell/shell.h"

namespace {

void BM_MainMenuFrame(benchmark::State& state) {
    script::reset();
    menu_start();
    const int flag = static_cast<int>(state.range(0));
    int page = 0;
    for (auto _ : state) {
        setactivepage(page);
        menu_frame(flag);
        page ^= 1;
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(ega::page(0).data());
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

// Item 0 and the Exit item: the widest and the narrowest size-2 line.
BENCHMARK(BM_MainMenuFrame)->Arg(0)->Arg(5)->Unit(benchmark::kMicrosecond);
