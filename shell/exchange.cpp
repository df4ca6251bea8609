// What the web page asks of the game when the player takes the files out
// (Download) or brings them back (Upload): whether a file is one the game
// could have written, judged by the game's own rules, and whether a game is
// on the screen. Linked into the page only; its script calls these.
#include <algorithm>
#include <iterator>
#include <string_view>

#include "dialog/dialog.h"
#include "game/game.h"
#include "shell/shell.h"

namespace {

enum Verdict {
    FIT = 0,
    NO_SUCH_NAME = 1,  // a name the game could not have written
    TOO_LARGE = 2,     // past what the game reads of any file
    DAMAGED_GAME = 3,  // a saved game that the game would refuse
    RECORDS_SIZE = 4,  // a records table of another size than the game's
};

enum Folder { DRIVE_A = 0, SAVED_GAMES = 1 };

// As the save dialog takes a name: up to FILE_NAME_LIMIT characters test()
// lets through, then ".txt".
bool saved_game_name(std::string_view name) {
    constexpr std::string_view TXT = ".txt";
    if (name.size() < TXT.size() || name.substr(name.size() - TXT.size()) != TXT) return false;
    const std::string_view stem = name.substr(0, name.size() - TXT.size());
    if (stem.size() > FILE_NAME_LIMIT) return false;
    for (const char c : stem)
        if (c == 8 || c == 13 || test(c) == 0) return false;
    return true;
}

}  // namespace

extern "C" {

// `name` (`name_bytes` long, all of which count: a NUL inside it ends no
// name here) in `folder`, `size` bytes long; its content in the file at
// `path`, or only the name and the size judged when `path` is empty.
int razgadka_check(int folder, const char* name, int name_bytes, int size, const char* path) {
    if (name_bytes < 0) return NO_SUCH_NAME;
    const std::string_view n(name, static_cast<std::size_t>(name_bytes));
    const bool records = folder == DRIVE_A && n == "records.txt";
    const bool help =
        folder == DRIVE_A && std::find(std::begin(HELP_FILES), std::end(HELP_FILES), n) != std::end(HELP_FILES);
    if (folder == DRIVE_A ? !(records || help) : folder != SAVED_GAMES || !saved_game_name(n)) return NO_SUCH_NAME;
    if (size < 0 || static_cast<unsigned>(size) > SAVE_MAX_BYTES) return TOO_LARGE;
    if (records) return static_cast<unsigned>(size) == RECORDS_BYTES ? FIT : RECORDS_SIZE;
    if (folder == SAVED_GAMES && path[0] != 0 && checkgame(path) != LOAD_OK) return DAMAGED_GAME;
    return FIT;
}

int razgadka_in_game() { return in_game ? 1 : 0; }

}  // extern "C"
