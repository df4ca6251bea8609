// The game unit: state, scoring, the board screen, one game's key loop,
// the in-game menu, saved games, sound effects and the records table.
#pragma once

#include <cstdint>

// ---- state ---------------------------------------------------------------
inline constexpr std::int16_t EMPTY_MARKER = 2;
inline constexpr std::int16_t EXACT_MARKER = 8;
inline constexpr std::int16_t COLOUR_MARKER = 15;
// What scoring leaves in the places of mtemp that earned a marker.
inline constexpr std::int16_t GUESS_EXACT = 26;
inline constexpr std::int16_t GUESS_COLOUR = 36;
inline constexpr int ROWS = 15;
inline constexpr int PLACES = 6;

inline std::int16_t mhelp[ROWS][PLACES];  // markers of every row
inline std::int16_t mcol[ROWS][PLACES];   // colours of every submitted row
inline std::int16_t hod;                  // the row being entered; 15 ends the game
inline std::int16_t mcomb[PLACES];        // the secret
inline std::int16_t mtemp[PLACES];        // the row being entered
inline std::int16_t fl;                   // balls in the row being entered
inline std::int16_t dif;                  // places in a row: 4, 5 or 6
inline std::int16_t soun;                 // 1: sound effects play

// ---- scoring -------------------------------------------------------------
void pods(std::int16_t* mtemp, const std::int16_t* mcomb, std::int16_t (*mhelp)[PLACES],
          std::int16_t dif, std::int16_t hod);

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

// ---- sound effects -------------------------------------------------------
void soundd(int x);

// ---- records -------------------------------------------------------------
void printrecords();
void recpole();
void records();

// ---- in-game menu --------------------------------------------------------
void drawmenu(int x, int y);
void menushka(std::int16_t& hod);

// ---- saved games ---------------------------------------------------------
void fsave();
inline constexpr int LOAD_OK = 0;
inline constexpr int LOAD_NOT_FOUND = 1;  // cannot be opened
inline constexpr int LOAD_DAMAGED = 2;    // not a saved game; state untouched
inline constexpr int LOAD_UNREADABLE = 3; // there, but could not be read
// The game writes under 800 bytes, DOS line ends included; a longer file is
// no saved game and is refused unread.
inline constexpr unsigned SAVE_MAX_BYTES = 4096;
// Reads a saved game into the game state, all of it or nothing.
int loadgame(const char* filename);
// The same reading and judging, into a scratch state: the game is untouched.
int checkgame(const char* filename);
