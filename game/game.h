// The game unit: state, scoring, the board screen, one game's key loop,
// the in-game menu, saved games, sound effects and the records table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

// ---- state ---------------------------------------------------------------
inline constexpr std::int16_t EMPTY_MARKER = 2;
inline constexpr std::int16_t EXACT_MARKER = 8;
inline constexpr std::int16_t COLOUR_MARKER = 15;
// What scoring leaves in the places of mtemp that earned a marker.
inline constexpr std::int16_t GUESS_EXACT = 26;
inline constexpr std::int16_t GUESS_COLOUR = 36;
inline constexpr int ROWS = 15;
inline constexpr int PLACES = 6;

// The game's state, all of it: what a saved game holds, what a refused load
// leaves as it was, what a reset clears. Saving, keeping and resetting take
// it whole, so its list of members is kept here alone. They lie in the order
// of the saved-game file, 16-bit numbers with nothing between them.
struct State {
    std::int16_t mhelp[ROWS][PLACES];  // markers of every row
    std::int16_t mcol[ROWS][PLACES];   // colours of every submitted row
    std::int16_t hod;                  // the row being entered; 15 ends the game
    std::int16_t mcomb[PLACES];        // the secret
    std::int16_t mtemp[PLACES];        // the row being entered
    std::int16_t fl;                   // balls in the row being entered
    std::int16_t dif;                  // places in a row: 4, 5 or 6
    std::int16_t soun;                 // 1: sound effects play
    bool operator==(const State&) const = default;
};
inline State state;

// The game's code reads its state by the names the DOS program gave it.
inline constexpr auto& mhelp = state.mhelp;
inline constexpr auto& mcol = state.mcol;
inline constexpr auto& hod = state.hod;
inline constexpr auto& mcomb = state.mcomb;
inline constexpr auto& mtemp = state.mtemp;
inline constexpr auto& fl = state.fl;
inline constexpr auto& dif = state.dif;
inline constexpr auto& soun = state.soun;

// The numbers of a saved game, in the file's order: the members of State
// one after another, mhelp and mcol row by row.
inline constexpr std::size_t SAVED_NUMBERS = 196;
using Numbers = std::array<std::int16_t, SAVED_NUMBERS>;
static_assert(sizeof(State) == sizeof(Numbers) && std::has_unique_object_representations_v<State>,
              "State is the file's numbers and nothing else");
inline Numbers numbers_of(const State& s) {
    Numbers n;
    std::memcpy(n.data(), &s, sizeof n);
    return n;
}
inline State state_of(const Numbers& n) {
    State s;
    std::memcpy(&s, n.data(), sizeof s);
    return s;
}

// ---- scoring -------------------------------------------------------------
void pods(std::int16_t* mtemp, const std::int16_t* mcomb, std::int16_t (*mhelp)[PLACES], std::int16_t dif,
          std::int16_t hod);

// ---- board screen --------------------------------------------------------
void pole1();
void pole2();
void pole3();
void cir(int x, int y, int col);
// A colour ball (1 to 8): cir, and with --numbers its number inside in
// black or white. Markers are drawn with cir alone.
void ball(int x, int y, int col);
void podskazka(const char* str);
void thod(int hod);
// The menu area below the palette panel, black again: the in-game menu,
// the save dialog and a lost game's secret draw there.
void clear_menu_area();

// ---- one game ------------------------------------------------------------
void pole();

// ---- numbered games (--game N, --daily) -------------------------------------
// The secret of numbered game n at `dif` places: all six places, colours 1
// to 8, by SplitMix64 over n and dif (docs/numbered-games.md). Sharing a
// game relies on it: it never changes.
void numbered_secret(std::uint32_t n, std::int16_t dif, std::int16_t (&secret)[PLACES]);
// The numbered game on the board, 0 for any other: a new game of a run
// with --game, or a saved one whose secret is that game's.
inline std::uint32_t nomer = 0;
// The numbered game of the run (--game, --daily) when the board holds its
// secret at the board's difficulty, as a saved game of it does; else 0.
std::uint32_t numbered_board();
// The text to share once the numbered game on the board has ended, UTF-8:
// "razgadka N · 5 balls · 6/15" (X for a loss), then the markers of each
// row as symbols, one line a row.
std::string share_text(bool won);
// The window's title names numbered game n; 0 names the game alone.
void name_window(std::uint32_t n);

// ---- assisted play (--assist) ------------------------------------------------
// How many secrets agree with every scored row: each would have given the
// row its markers.
std::uint32_t assist_left();
// The computer's row for the one being entered, dif colours: it agrees with
// every scored row. False when no secret does (a state loaded so).
bool assist_guess(std::int16_t (&row)[PLACES]);

// ---- sound effects -------------------------------------------------------
void soundd(int x);

// ---- records -------------------------------------------------------------
// The size of the table's file, as the game writes it.
inline constexpr unsigned RECORDS_BYTES = 170;
void printrecords();
void recpole();
void records();

// ---- in-game menu --------------------------------------------------------
void drawmenu(int x, int y);
void menushka(std::int16_t& hod);

// ---- saved games ---------------------------------------------------------
void fsave();
inline constexpr int LOAD_OK = 0;
inline constexpr int LOAD_NOT_FOUND = 1;   // cannot be opened
inline constexpr int LOAD_DAMAGED = 2;     // not a saved game; state untouched
inline constexpr int LOAD_UNREADABLE = 3;  // there, but could not be read
// The game writes under 800 bytes, DOS line ends included; a longer file is
// no saved game and is refused unread.
inline constexpr unsigned SAVE_MAX_BYTES = 4096;
// Reads a saved game into the game state, all of it or nothing.
int loadgame(const char* filename);
// The same reading and judging, into a scratch state: the game is untouched.
int checkgame(const char* filename);
