// Numbered games: the secret that a number and a difficulty give, the text a
// finished one shares, and the window's title that names it.
#include <cstdio>
#include <string>

#include "game/game.h"
#include "platform/backend.h"
#include "platform/options.h"
#include "platform/texts.h"

void numbered_secret(std::uint32_t n, std::int16_t dif, std::int16_t (&secret)[PLACES]) {
    // SplitMix64 seeded with n * 256 + dif; each place takes the top three
    // bits of the next output. Written out here, not taken from a library,
    // so that no platform, build or version can give another secret.
    std::uint64_t state = static_cast<std::uint64_t>(n) * 256u + static_cast<std::uint16_t>(dif);
    for (int i = 0; i < PLACES; ++i) {
        state += 0x9E3779B97F4A7C15u;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        z ^= z >> 31;
        secret[i] = static_cast<std::int16_t>(1 + (z >> 61));
    }
}

std::uint32_t numbered_board() {
    if (numbered_game == 0) return 0;
    std::int16_t secret[PLACES];
    numbered_secret(numbered_game, dif, secret);
    for (int i = 0; i < PLACES; ++i)
        if (secret[i] != mcomb[i]) return 0;
    return numbered_game;
}

std::string share_text(bool won) {
    char rows[8] = "X";
    if (won) std::snprintf(rows, sizeof rows, "%d", hod + 1);
    char head[160];
    std::snprintf(head, sizeof head, tr(Text::share_head), static_cast<unsigned>(nomer), dif,
                  tr(dif >= 5 ? Text::share_balls_many : Text::share_balls_few), rows);
    std::string text = head;
    if (assist_mode) text += tr(Text::share_assisted);
    text += '\n';
    // Every scored row, whatever ended the game: a give-up leaves hod at
    // 15 behind fewer rows.
    for (int i = 0; i < ROWS && mcol[i][0] != 0; ++i) {
        int exact = 0, colour = 0;
        for (int j = 0; j < dif; ++j) {
            exact += mhelp[i][j] == EXACT_MARKER;
            colour += mhelp[i][j] == COLOUR_MARKER;
        }
        for (int j = 0; j < dif; ++j) text += j < exact ? "●" : j < exact + colour ? "○" : "·";
        text += '\n';
    }
    return text;
}

void name_window(std::uint32_t n) {
    if (n == 0) {
        backend::set_title(tr(Text::window_title));
        return;
    }
    char title[80];
    std::snprintf(title, sizeof title, tr(Text::window_title_game), static_cast<unsigned>(n));
    backend::set_title(title);
}
