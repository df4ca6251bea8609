// What the player asked for when starting the game: the desktop's command
// line, or the web page's address, which asks in the same words
// ("?numbers" is --numbers).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/texts.h"

// --numbers: each colour ball carries its colour number. The game's own
// drawing reads it.
inline bool ball_numbers = false;
// --game N, --daily: every new game is numbered game N, whose secret comes
// from N and the difficulty (0: a fresh secret each time, as always).
inline std::uint32_t numbered_game = 0;
// --assist: "?" and "!" help on the board, and no win enters the records.
inline bool assist_mode = false;

namespace options {

// Each setting the settings file keeps has an option that takes it back
// for one run (--windowed, --no-numbers, --picture 4:3, --scale auto,
// --lang auto), so the command line wins over the file either way.
struct Settings {
    int scale = 0;               // --scale N; 0: from the desktop's size (auto)
    bool fullscreen = false;     // --fullscreen; --windowed
    bool numbers = false;        // --numbers; --no-numbers
    bool square_pixels = false;  // --square-pixels, --picture square: not 4:3
    std::optional<Lang> lang;    // --lang ru|en; nothing: the system's (auto)
    std::uint32_t game = 0;      // --game N; 0: none
    bool daily = false;          // --daily: the game of today's date
    bool assist = false;         // --assist
    // The page's address asked for a game that cannot be: what it gave.
    // The page plays the plain game and says why (address_note).
    std::optional<std::string> refused_game;
};

// The values that the settings file and the options both take, read alike
// by both: each sets its setting from `value`, exactly as written, and says
// whether it was one it takes (else nothing changes).
bool take_language(Settings& s, std::string_view value);  // auto, ru, en
bool take_picture(Settings& s, std::string_view value);   // 4:3, square
bool take_scale(Settings& s, std::string_view value);     // auto, 1 to 8

// The ASCII letters in lower case, the rest as it is: where any case is
// taken, in the settings file and in the page's address.
std::string lowered(std::string_view s);

// The numbers of the numbered games.
inline constexpr std::uint32_t GAME_MAX = 99999999;

// The game of the day that `utc_seconds` (since 1970, UTC) falls on: its
// date as YYYYMMDD, so 3 January 2027 is game 20270103.
std::uint32_t game_of_day(std::int64_t utc_seconds);

enum class Outcome { play, help, version, refused };

struct Result {
    Outcome outcome = Outcome::play;
    std::string error;  // for a refusal: what was wrong, one line
};

// The arguments after the program's name. The first refusal ends the parse;
// --help and --version end it too, whatever follows.
Result parse(std::span<const std::string_view> args, Settings& settings);

// The page's address after "?": each word is the option of that name, a
// value after "=" its value. Words that are no option are not refused: an
// address carries what others put there too. A flag ignores its value.
Settings from_query(std::string_view query);

// "Usage: razgadka [...]", a line.
std::string usage();
// What --help prints.
std::string help();

// What the page says beside the picture about its address, UTF-8 in the
// language in force: why the game it asked for is not played. Empty when
// all of it was taken.
std::string address_note(const Settings& settings);

// Puts what the settings ask for into force for the whole game: the
// language asked for, or else `system`; the balls' numbers; the aspect;
// the numbered game, today's by the clock `utc_seconds`; assisted play.
void apply(const Settings& settings, Lang system, std::int64_t utc_seconds);
// The same by the system's clock.
void apply(const Settings& settings, Lang system);
// Each of the things apply() puts into force, back as the program starts
// with them: Russian, the balls without numbers, square pixels, no numbered
// game, no help. The scripted backend's reset starts a test from here.
void reset();

// The desktop's command line, over `settings` (the settings file's): --help
// and --version print and end the program with 0; a bad argument prints why
// and the usage on stderr and ends it with 2. What it asks for is applied
// first, so --help speaks the language asked for too.
Settings from_command_line(int argc, char** argv, Lang system, Settings settings = {});

}  // namespace options
