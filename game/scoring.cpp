// Scoring a guess: the markers beside the row and in mhelp.
#include "game/game.h"

// A place that has earned a marker is overwritten at once with a mark no
// colour can equal, so it is never counted twice (the guess's marks,
// GUESS_EXACT and GUESS_COLOUR, stay in mtemp).
namespace {
constexpr std::int16_t SECRET_EXACT = 22;
constexpr std::int16_t SECRET_COLOUR = 32;
}  // namespace

void pods(std::int16_t* mtemp, const std::int16_t* mcomb, std::int16_t (*mhelp)[PLACES], std::int16_t dif,
          std::int16_t hod) {
    std::int16_t mtcomb[PLACES] = {};
    for (int i = 0; i < dif; ++i) mtcomb[i] = mcomb[i];  // the secret itself stays

    int k = 0;
    int x = 150;
    const int y = 320 - 21 * hod;

    for (int i = 0; i < dif; ++i) {
        if (mtcomb[i] == mtemp[i]) {
            cir(x, y, EXACT_MARKER);
            x -= 24;
            mtcomb[i] = SECRET_EXACT;
            mtemp[i] = GUESS_EXACT;
            mhelp[hod][k] = EXACT_MARKER;
            ++k;
        }
    }

    // The inner loop runs on after a match; the guess place is marked by
    // then, so it takes only the first free secret place of its colour.
    for (int i = 0; i < dif; ++i) {
        for (int j = 0; j < dif; ++j) {
            if (mtcomb[j] == mtemp[i]) {
                cir(x, y, COLOUR_MARKER);
                x -= 24;
                mtcomb[j] = SECRET_COLOUR;
                mtemp[i] = GUESS_COLOUR;
                mhelp[hod][k] = COLOUR_MARKER;
                ++k;
            }
        }
    }
}
