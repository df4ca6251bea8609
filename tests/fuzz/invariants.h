// The rules a game state keeps while a game runs, read by the tests on their
// own: the loader has its own check, and each of the two checks the other.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/game.h"

namespace inv {

// The numbers of a saved game holding the state, in the file's order.
inline std::vector<int> numbers(const State& s) {
    const Numbers n = numbers_of(s);
    return {n.begin(), n.end()};
}

// The inverse of numbers(); v holds 196 values in 16-bit range.
inline State from_numbers(const std::vector<int>& v) {
    Numbers n{};
    for (std::size_t k = 0; k < n.size(); ++k) n[k] = static_cast<std::int16_t>(v.at(k));
    return state_of(n);
}

// Exact markers: same colour, same place. Exact and colour markers together:
// for each colour, the smaller of its counts in the guess and the secret.
inline void score(const std::int16_t* guess, const std::int16_t* secret, int dif, int& exact, int& colour) {
    int in_guess[9] = {}, in_secret[9] = {};
    exact = 0;
    for (int i = 0; i < dif; ++i) {
        exact += guess[i] == secret[i];
        ++in_guess[guess[i]];
        ++in_secret[secret[i]];
    }
    int both = 0;
    for (int c = 1; c <= 8; ++c) both += in_guess[c] < in_secret[c] ? in_guess[c] : in_secret[c];
    colour = both - exact;
}

inline bool is_colour(int v) { return v >= 1 && v <= 8; }

// Why the state breaks a rule of the game, or "" when it keeps them all.
// A game that has just been won (its last row all exact, hod left on it)
// passes only with `won_allowed`: no game may go on from there.
inline std::string broken(const State& s, bool won_allowed = false) {
    using std::to_string;
    if (s.dif < 4 || s.dif > 6) return "dif " + to_string(s.dif);
    if (s.fl < 0 || s.fl > s.dif) return "fl " + to_string(s.fl) + " with dif " + to_string(s.dif);
    if (s.hod < 0 || s.hod > 15) return "hod " + to_string(s.hod);
    if (s.soun != 0 && s.soun != 1) return "soun " + to_string(s.soun);
    for (int j = 0; j < PLACES; ++j)
        if (!is_colour(s.mcomb[j])) return "secret place " + to_string(j) + " is " + to_string(s.mcomb[j]);
    for (int j = 0; j < PLACES; ++j) {
        const int t = s.mtemp[j];
        // Past fl: what scoring left of an earlier row, or nothing yet.
        const bool ok = j < s.fl ? is_colour(t) : (t == 0 || is_colour(t) || t == 26 || t == 36);
        if (!ok) return "mtemp place " + to_string(j) + " is " + to_string(t) + " with fl " + to_string(s.fl);
    }

    // A submitted row: dif colours, and the markers its colours earn, exact
    // ones first, then colour ones, then nothing.
    auto submitted = [&](int r, bool won) -> std::string {
        const std::string row = "row " + to_string(r);
        for (int j = 0; j < PLACES; ++j) {
            const int c = s.mcol[r][j];
            if (j < s.dif ? !is_colour(c) : (c < 0 || c > 8))
                return row + " place " + to_string(j) + " is " + to_string(c);
        }
        int exact, colour;
        score(s.mcol[r], s.mcomb, s.dif, exact, colour);
        for (int k = 0; k < PLACES; ++k) {
            const int want = k < exact ? EXACT_MARKER : k < exact + colour ? COLOUR_MARKER : EMPTY_MARKER;
            if (s.mhelp[r][k] != want)
                return row + " marker " + to_string(k) + " is " + to_string(s.mhelp[r][k]) + ", its guess earns " +
                       to_string(exact) + " exact and " + to_string(colour) + " colour";
        }
        if (won != (exact == s.dif)) return row + (won ? " is no win" : " is a win, and play went on after it");
        return "";
    };
    auto clean = [&](int r) -> std::string {
        for (int j = 0; j < PLACES; ++j)
            if (s.mcol[r][j] != 0 || s.mhelp[r][j] != EMPTY_MARKER)
                return "row " + to_string(r) + " is not played yet, but place " + to_string(j) + " holds colour " +
                       to_string(s.mcol[r][j]) + ", marker " + to_string(s.mhelp[r][j]);
        return "";
    };

    // hod 15 ends the game: all rows played, or the player gave up after
    // some of them and the rest stayed empty.
    int played = s.hod;
    if (s.hod == 15)
        for (played = 0; played < ROWS && s.mcol[played][0] != 0;) ++played;
    for (int r = 0; r < played; ++r)
        if (auto why = submitted(r, false); !why.empty()) return why;
    int r = played;
    if (won_allowed && s.hod < 15 && s.mcol[s.hod][0] != 0) {
        if (auto why = submitted(s.hod, true); !why.empty()) return why;
        if (s.fl != 0) return "fl " + to_string(s.fl) + " after the winning row";
        r = s.hod + 1;
    }
    for (; r < ROWS; ++r)
        if (auto why = clean(r); !why.empty()) return why;
    return "";
}

}  // namespace inv
