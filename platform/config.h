// The settings file, razgadka.ini: the player's own choice of what the
// command line asks for (the language, the picture, the scale, full screen,
// the numbers), for a player who starts the game from a menu or a shortcut.
// Read at start, the command line over it; written once, where it is
// missing, with every key commented out and explained; never again.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/options.h"
#include "platform/texts.h"

namespace config {

// What is read of the file at most, so a file of junk or of a gigabyte
// costs no more than a small one.
inline constexpr std::size_t READ_LIMIT = 8192;
// The problems told on stderr; one more line counts the rest.
inline constexpr std::size_t PROBLEMS_TOLD = 3;

struct Problem {
    int line;  // from 1; 0 for the file as a whole
    std::string what;
};

struct Read {
    options::Settings settings;  // the defaults, and what the file set
    std::vector<Problem> problems;
};

// The file's text (at most READ_LIMIT bytes of it are looked at): each key
// set, and what could not be taken, by line. A line is `key = value`, any
// case, blanks around either; a line starting with # or ; is a comment, and
// so is what follows a # or ; after a blank in a value; a [section] line is
// passed over. A byte-order mark is skipped, and UTF-16 with one is read as
// the ASCII it holds; lines end in LF, CR LF or CR. The last of a key's
// lines holds.
Read parse(std::string_view text);

// The file as the first start writes it: a short comment in `lang`, then
// each key commented out at its default after a line on what it does and
// its values; each line ended by `eol`.
std::string first_text(Lang lang, std::string_view eol);

// What stderr is told of the problems of the file at `path`: a line each,
// "razgadka: PATH:LINE: WHAT", at most PROBLEMS_TOLD of them and a line
// counting the rest.
std::string told(const std::string& path, std::span<const Problem> problems);

// The start of the desktop game: the file read, the command line over it
// (options::from_command_line, which may print and end the program); then
// the file written where nothing of its name was, in the language of the
// game, and what it could not take told on stderr, a folder, a pipe or a
// device in its place too ("not a file"). A file that cannot be written is
// passed over in silence.
options::Settings start(int argc, char** argv, Lang system);

}  // namespace config
