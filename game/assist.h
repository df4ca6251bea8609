// The computer's help on the board, apart from the board: the secrets that
// agree with a list of scored rows, and the row it would try next. The
// game's assist_left() and assist_guess() ask it about the board; the
// benchmarks and the tool that plays it alone ask it directly.
#pragma once

#include <cstdint>
#include <span>

namespace assist {

// A row of 4 to 6 places, colour c at place j as c - 1 in bits 3j to 3j + 2:
// the 8^places rows are the numbers 0 to 8^places - 1.
using Code = std::uint32_t;
inline constexpr Code NO_CODE = 0xFFFFFFFFu;

Code code_of(const std::int16_t* colours, int places);
void colours_of(Code code, int places, std::int16_t* colours);

struct Scored {
    Code code;
    int exact;   // dark-grey markers
    int colour;  // white markers
};

// The markers `guess` earns against `secret`, as the game's scoring gives
// them.
Scored score(Code guess, Code secret, int places);

// How many secrets agree with every row.
std::uint32_t left(int places, std::span<const Scored> rows);

// The row to try next, one that agrees with every row; NO_CODE when none
// does. The first row is fixed for each number of places; after it, of the
// rows that agree, the one that leaves the fewest secrets to be expected
// over the markers it could get (ties: the fewest in the worst case, then
// the lowest code). Where more than WEIGHED rows agree, WEIGHED of them,
// evenly spaced, are weighed against the same WEIGHED.
Code guess(int places, std::span<const Scored> rows);

// The rows a guess weighs at most, each against as many: WEIGHED squared
// scorings take about 60 ms on the machine the game is developed on
// (bench/), under the 100 ms a guess may take.
inline constexpr int WEIGHED = 4000;

// The first row for 4, 5 and 6 places: the one that leaves the fewest
// secrets to be expected (1234, 11234, 112233).
Code first_row(int places);

}  // namespace assist
