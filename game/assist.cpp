// The computer's help: the secrets that agree with the scored rows, and the
// row it would try next. A code is a number (three bits a place), so a row's
// exact markers come from one XOR, and its colour counts, a nibble for each
// colour, from two table lookups; scoring two codes then takes a dozen
// instructions and no branch.
#include "game/assist.h"

#include <algorithm>
#include <array>
#include <bit>

#include "game/game.h"
#include "platform/console.h"

namespace assist {

namespace {

constexpr int MAX_CODES = 1 << (3 * PLACES);  // 262,144 at six places

// COUNTS[k][v]: how often each colour stands in the low k places of v, the
// count of colour c in bits 4c to 4c + 3.
constexpr auto COUNTS = [] {
    std::array<std::array<std::uint32_t, 512>, 4> t{};
    for (int k = 0; k <= 3; ++k)
        for (std::uint32_t v = 0; v < 512; ++v)
            for (int j = 0; j < k; ++j) t[k][v] += 1u << (4 * ((v >> (3 * j)) & 7));
    return t;
}();

// A code with what scoring needs of it.
struct Row {
    Code code;
    std::uint32_t counts;
};

struct Places {
    int n;
    std::uint32_t codes;  // 8^n
    std::uint32_t low;    // bit 0 of each place

    explicit Places(int places) : n(places), codes(1u << (3 * places)), low(0) {
        for (int j = 0; j < n; ++j) low |= 1u << (3 * j);
    }
    Row row(Code c) const { return {c, COUNTS[3][c & 511] + COUNTS[n - 3][c >> 9]}; }
    // The markers as one number, exact * 8 + exact and colour together: 0 to 54.
    int markers(Row a, Row b) const {
        std::uint32_t x = a.code ^ b.code;
        x = (x | x >> 1 | x >> 2) & low;  // bit 0 of every place that differs
        const int exact = n - std::popcount(x);
        // Per nibble, the smaller of the two counts: the high bit of each
        // (8 + a - b) says whether a >= b. Their sum (at most 6) fits a nibble.
        const std::uint32_t ge = (((a.counts | 0x88888888u) - b.counts) & 0x88888888u) >> 3;
        const std::uint32_t mask = ge * 0xFu;
        const std::uint32_t least = (b.counts & mask) | (a.counts & ~mask);
        const int both = static_cast<int>((least * 0x11111111u) >> 28);
        return exact * 8 + both;
    }
};

struct Given {
    Row row;
    int markers;
};

// The rows scored so far, as scoring reads them.
int given_rows(const Places& p, std::span<const Scored> rows, std::array<Given, ROWS>& out) {
    int n = 0;
    for (const Scored& s : rows) {
        if (n == ROWS) break;
        out[n++] = {p.row(s.code), s.exact * 8 + s.exact + s.colour};
    }
    return n;
}

bool agrees(const Places& p, Row r, const std::array<Given, ROWS>& given, int n) {
    for (int i = 0; i < n; ++i)
        if (p.markers(given[i].row, r) != given[i].markers) return false;
    return true;
}

// Keeps the window answering through a long count: a look at the keyboard
// lets the backend serve the window's events (a key pressed meanwhile waits
// in the buffer). About every 4 ms.
constexpr std::uint64_t BREATHE_EVERY = 1 << 20;
void breathe(std::uint64_t& work) {
    if (work < BREATHE_EVERY) return;
    work = 0;
    bioskey(1);
}

// The rows that agree, and the sample weighed: fixed tables, so a guess
// allocates nothing.
std::array<Row, MAX_CODES> agreeing;
std::array<Row, WEIGHED> sample;

int gather(const Places& p, std::span<const Scored> rows) {
    std::array<Given, ROWS> given;
    const int n = given_rows(p, rows, given);
    int found = 0;
    std::uint64_t work = 0;
    for (Code c = 0; c < p.codes; ++c) {
        const Row r = p.row(c);
        if (agrees(p, r, given, n)) agreeing[static_cast<std::size_t>(found++)] = r;
        work += static_cast<std::uint64_t>(n);
        breathe(work);
    }
    return found;
}

}  // namespace

Code code_of(const std::int16_t* colours, int places) {
    Code c = 0;
    for (int j = 0; j < places; ++j) c |= static_cast<Code>((colours[j] - 1) & 7) << (3 * j);
    return c;
}

void colours_of(Code code, int places, std::int16_t* colours) {
    for (int j = 0; j < places; ++j) colours[j] = static_cast<std::int16_t>(((code >> (3 * j)) & 7) + 1);
}

Scored score(Code guess, Code secret, int places) {
    const Places p(places);
    const int m = p.markers(p.row(guess), p.row(secret));
    return {guess, m / 8, m % 8 - m / 8};
}

std::uint32_t left(int places, std::span<const Scored> rows) {
    const Places p(places);
    std::array<Given, ROWS> given;
    const int n = given_rows(p, rows, given);
    std::uint32_t count = 0;
    std::uint64_t work = 0;
    for (Code c = 0; c < p.codes; ++c) {
        count += agrees(p, p.row(c), given, n);
        work += static_cast<std::uint64_t>(n);
        breathe(work);
    }
    return count;
}

Code first_row(int places) {
    static constexpr std::int16_t FIRST[3][PLACES] = {{1, 2, 3, 4}, {1, 1, 2, 3, 4}, {1, 1, 2, 2, 3, 3}};
    return code_of(FIRST[places - 4], places);
}

Code guess(int places, std::span<const Scored> rows) {
    if (rows.empty()) return first_row(places);
    const Places p(places);
    const int found = gather(p, rows);
    if (found <= 1) return found == 1 ? agreeing[0].code : NO_CODE;

    // All of them, or an evenly spaced sample.
    const auto all = static_cast<std::uint64_t>(found);
    const int side = std::min(found, WEIGHED);
    for (int i = 0; i < side; ++i)
        sample[static_cast<std::size_t>(i)] =
            agreeing[static_cast<std::size_t>(static_cast<std::uint64_t>(i) * all / static_cast<std::uint64_t>(side))];

    Code best = NO_CODE;
    std::uint64_t best_sum = 0;
    int best_worst = 0;
    std::uint64_t work = 0;
    for (int g = 0; g < side; ++g) {
        const Row guess = sample[static_cast<std::size_t>(g)];
        std::array<int, 64> parts{};
        for (int s = 0; s < side; ++s)
            ++parts[static_cast<std::size_t>(p.markers(guess, sample[static_cast<std::size_t>(s)]))];
        std::uint64_t sum = 0;
        int worst = 0;
        for (const int k : parts) {
            sum += static_cast<std::uint64_t>(k) * static_cast<std::uint64_t>(k);
            worst = std::max(worst, k);
        }
        if (best == NO_CODE || sum < best_sum || (sum == best_sum && worst < best_worst)) {
            best = guess.code;
            best_sum = sum;
            best_worst = worst;
        }
        work += static_cast<std::uint64_t>(side);
        breathe(work);
    }
    return best;
}

}  // namespace assist

namespace {

// The board's scored rows as the assistant reads them.
int board_rows(std::array<assist::Scored, ROWS>& rows) {
    int n = 0;
    for (int i = 0; i < hod && i < ROWS; ++i) {
        int exact = 0, colour = 0;
        for (int j = 0; j < dif; ++j) {
            exact += mhelp[i][j] == EXACT_MARKER;
            colour += mhelp[i][j] == COLOUR_MARKER;
        }
        rows[static_cast<std::size_t>(n++)] = {assist::code_of(mcol[i], dif), exact, colour};
    }
    return n;
}

}  // namespace

std::uint32_t assist_left() {
    std::array<assist::Scored, ROWS> rows;
    const int n = board_rows(rows);
    return assist::left(dif, std::span(rows.data(), static_cast<std::size_t>(n)));
}

bool assist_guess(std::int16_t (&row)[PLACES]) {
    std::array<assist::Scored, ROWS> rows;
    const int n = board_rows(rows);
    const assist::Code c = assist::guess(dif, std::span(rows.data(), static_cast<std::size_t>(n)));
    if (c == assist::NO_CODE) return false;
    assist::colours_of(c, dif, row);
    return true;
}
