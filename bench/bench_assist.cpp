// The assistant's two keys: "?" (the secrets left) and "!" (the computer's
// row), at 4, 5 and 6 places, on the first row, on the second after the first
// row's commonest markers (the most secrets left: the slowest guess) and on
// the fifth of a game the guesses play alone. A guess may take 200 ms at most.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "game/assist.h"
#include "game/game.h"

namespace {

using assist::Code;
using assist::Scored;

// The rows on the board before row `row` (1, 2 or 5) at `places`.
std::vector<Scored> board(int places, int row) {
    std::vector<Scored> rows;
    if (row == 1) return rows;
    const Code first = assist::first_row(places);
    if (row == 2) {
        // A secret behind the commonest markers of the first row.
        std::array<std::uint32_t, 64> count{};
        std::array<Code, 64> one{};
        for (Code c = 0; c < 1u << (3 * places); ++c) {
            const Scored s = assist::score(first, c, places);
            const auto k = static_cast<std::size_t>(s.exact * 8 + s.colour);
            ++count[k];
            one[k] = c;
        }
        std::size_t most = 0;
        for (std::size_t k = 0; k < count.size(); ++k)
            if (count[k] > count[most]) most = k;
        rows.push_back(assist::score(first, one[most], places));
        return rows;
    }
    // The first numbered game the guesses do not find within four rows.
    for (std::uint32_t n = 1;; ++n) {
        std::int16_t colours[PLACES];
        numbered_secret(n, static_cast<std::int16_t>(places), colours);
        const Code secret = assist::code_of(colours, places);
        rows.clear();
        while (static_cast<int>(rows.size()) < row - 1) {
            const Scored s = assist::score(assist::guess(places, rows), secret, places);
            if (s.exact == places) break;
            rows.push_back(s);
        }
        if (static_cast<int>(rows.size()) == row - 1) return rows;
    }
}

void BM_Left(benchmark::State& state) {
    const int places = static_cast<int>(state.range(0));
    const std::vector<Scored> rows = board(places, static_cast<int>(state.range(1)));
    for (auto _ : state) benchmark::DoNotOptimize(assist::left(places, rows));
}

void BM_Guess(benchmark::State& state) {
    const int places = static_cast<int>(state.range(0));
    const std::vector<Scored> rows = board(places, static_cast<int>(state.range(1)));
    for (auto _ : state) benchmark::DoNotOptimize(assist::guess(places, rows));
}

void rows(benchmark::internal::Benchmark* b) {
    b->ArgNames({"places", "row"});
    for (int places : {4, 5, 6})
        for (int row : {1, 2, 5}) b->Args({places, row});
    b->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

}  // namespace

BENCHMARK(BM_Left)->Apply(rows);
BENCHMARK(BM_Guess)->Apply(rows);
