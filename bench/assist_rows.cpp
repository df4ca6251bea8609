// How many rows the computer's guesses need when they play alone, from an
// empty board, until they find the secret.
//   assist_rows 4          every one of the 4,096 secrets at four places
//   assist_rows 5 500      the secrets of numbered games 1 to 500 at five
//   assist_rows --bound 4 7
//       whether guesses that agree with every row can always find the secret
//       at four places within 7 rows: an exhaustive search below each first
//       row (one of each kind: 1111, 1112, 1122, 1123, 1234), which names a
//       set of secrets they cannot part in time (the answer "possible" may
//       take very long to reach)
// Prints the mean, the worst, how many games took each number of rows, and
// the slowest guess.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "game/assist.h"
#include "game/game.h"

namespace {

using assist::Code;
using assist::Scored;

int play(int places, Code secret, double& slowest_ms) {
    std::vector<Scored> rows;
    for (int n = 1;; ++n) {
        const auto start = std::chrono::steady_clock::now();
        const Code g = assist::guess(places, rows);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        slowest_ms = std::max(slowest_ms, ms);
        if (g == assist::NO_CODE) return -1;
        const Scored s = assist::score(g, secret, places);
        if (s.exact == places) return n;
        rows.push_back(s);
    }
}

int rows_needed(int places, int sample) {
    std::map<int, int> games;
    double slowest = 0;
    long total = 0;
    int worst = 0, played = 0;
    const int count = sample > 0 ? sample : 1 << (3 * places);
    for (int i = 0; i < count; ++i) {
        Code secret = static_cast<Code>(i);
        if (sample > 0) {
            std::int16_t colours[PLACES];
            numbered_secret(static_cast<std::uint32_t>(i + 1), static_cast<std::int16_t>(places), colours);
            secret = assist::code_of(colours, places);
        }
        const int n = play(places, secret, slowest);
        if (n < 0) {
            std::fprintf(stderr, "no guess agrees with the rows of secret %u\n", secret);
            return 1;
        }
        ++games[n];
        total += n;
        worst = std::max(worst, n);
        ++played;
    }
    std::printf("%d places, %d secrets%s: %.4f rows on average, %d at worst; slowest guess %.1f ms\n", places, played,
                sample > 0 ? " (numbered games 1 up)" : "", static_cast<double>(total) / played, worst, slowest);
    for (const auto& [n, k] : games) std::printf("  %2d rows: %d\n", n, k);
    return 0;
}

// ---- the bound ---------------------------------------------------------------

struct Search {
    int places;
    std::vector<std::vector<std::uint8_t>> markers;  // of every pair of codes
    long visited = 0;

    int key(Code a, Code b) const { return markers[a][b]; }

    // Whether guesses taken from `set` itself can find any secret of it
    // within `rows` rows.
    bool solvable(const std::vector<Code>& set, int rows) {
        ++visited;
        if (set.size() <= 1) return rows >= static_cast<int>(set.size());
        if (rows <= 1) return false;
        // At most 13 markers besides the win: a set solvable in k rows holds
        // at most 1 + 13 * (the most solvable in k - 1).
        long most = 1;
        for (int k = 2; k < rows; ++k) most = 1 + 13 * most;
        std::vector<std::pair<std::size_t, Code>> order;
        for (const Code g : set) {
            std::array<std::size_t, 64> parts{};
            for (const Code s : set)
                if (s != g) ++parts[static_cast<std::size_t>(key(g, s))];
            order.emplace_back(*std::max_element(parts.begin(), parts.end()), g);
        }
        std::sort(order.begin(), order.end());
        for (const auto& [biggest, g] : order) {
            if (static_cast<long>(biggest) > most) break;
            std::array<std::vector<Code>, 64> parts;
            for (const Code s : set)
                if (s != g) parts[static_cast<std::size_t>(key(g, s))].push_back(s);
            std::sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
            bool all = true;
            for (const auto& p : parts)
                if (!p.empty() && !solvable(p, rows - 1)) {
                    all = false;
                    break;
                }
            if (all) return true;
        }
        return false;
    }
};

int bound(int places, int rows) {
    if (places != 4) {
        std::fprintf(stderr, "the bound is searched at four places only\n");
        return 2;
    }
    Search search{places, {}};
    const Code codes = 1u << (3 * places);
    search.markers.assign(codes, std::vector<std::uint8_t>(codes));
    for (Code a = 0; a < codes; ++a)
        for (Code b = 0; b < codes; ++b) {
            const Scored s = assist::score(a, b, places);
            search.markers[a][b] = static_cast<std::uint8_t>(s.exact * 8 + s.colour);
        }
    bool any = false;
    for (const char* first : {"1111", "1112", "1122", "1123", "1234"}) {
        std::int16_t colours[PLACES] = {};
        for (int j = 0; j < places; ++j) colours[j] = static_cast<std::int16_t>(first[j] - '0');
        const Code f = assist::code_of(colours, places);
        std::array<std::vector<Code>, 64> parts;
        for (Code s = 0; s < codes; ++s)
            if (s != f) parts[static_cast<std::size_t>(search.markers[f][s])].push_back(s);
        // The small sets first: one that cannot be parted in time is found
        // in moments, where a large one can take hours to search.
        std::array<int, 64> order;
        for (int k = 0; k < 64; ++k) order[static_cast<std::size_t>(k)] = k;
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            return parts[static_cast<std::size_t>(a)].size() < parts[static_cast<std::size_t>(b)].size();
        });
        int failed = -1;
        for (const int k : order)
            if (!parts[static_cast<std::size_t>(k)].empty() &&
                !search.solvable(parts[static_cast<std::size_t>(k)], rows - 1)) {
                failed = k;
                break;
            }
        if (failed < 0) {
            std::printf("first row %s: every secret within %d rows\n", first, rows);
            any = true;
        } else {
            std::printf(
                "first row %s: the %zu secrets that give it %d dark-grey and %d white markers cannot all be "
                "found within %d more rows\n",
                first, parts[static_cast<std::size_t>(failed)].size(), failed / 8, failed % 8, rows - 1);
        }
    }
    std::printf("%s (%ld sets searched)\n",
                any ? "possible" : "no guesses that agree with every row find every secret within that many rows",
                search.visited);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "--bound") return bound(std::atoi(args[1].c_str()), std::atoi(args[2].c_str()));
    const int places = args.empty() ? 4 : std::atoi(args[0].c_str());
    const int sample = args.size() > 1 ? std::atoi(args[1].c_str()) : 0;
    if (places < 4 || places > 6 || sample < 0) {
        std::fprintf(stderr, "usage: assist_rows [4|5|6 [SAMPLE]] | --bound 4 ROWS\n");
        return 2;
    }
    return rows_needed(places, sample);
}
