// What the player asked for when starting the game: the desktop's command
// line, or the web page's address, which asks in the same words
// ("?numbers" is --numbers).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/texts.h"

// --numbers: each colour ball carries its colour number. The game's own
// drawing reads it.
inline bool ball_numbers = false;

namespace options {

struct Settings {
    int scale = 0;            // --scale N; 0: from the desktop's size
    bool fullscreen = false;  // --fullscreen
    bool numbers = false;     // --numbers
    bool square_pixels = false;  // --square-pixels: not the 4:3 picture
    std::optional<Lang> lang;  // --lang ru|en; nothing: the system's
};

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

// Puts what the settings ask for into force for the whole game: the
// language asked for, or else `system`; the balls' numbers; the aspect.
void apply(const Settings& settings, Lang system);

// The desktop's command line, over `settings` (the settings file's): --help
// and --version print and end the program with 0; a bad argument prints why
// and the usage on stderr and ends it with 2. What it asks for is applied
// first, so --help speaks the language asked for too.
Settings from_command_line(int argc, char** argv, Lang system, Settings settings = {});

}  // namespace options
