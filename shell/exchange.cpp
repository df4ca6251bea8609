// What the web page asks of the game when the player takes the files out
// (Download) or brings them back (Upload): whether a file is one the game
// could have written, judged by the game's own rules, whether a game is on
// the screen, and how much of a file the game reads. Linked into the page
// only; its script calls these.
#include <algorithm>
#include <iterator>
#include <string_view>

#include "dialog/dialog.h"
#include "game/game.h"
#include "shell/shell.h"

namespace {

// What a file is judged: the key of the page's words for it (TEXTS in
// platform/web/index.html), or "" for a file the game could have written.
// The page shows these keys' words, so it holds no copy of its own.
constexpr const char* FIT = "";
constexpr const char* NO_SUCH_NAME = "name";         // a name the game could not have written
constexpr const char* TOO_LARGE = "tooLarge";        // past what the game reads of any file
constexpr const char* DAMAGED_GAME = "damaged";      // a saved game that the game would refuse
constexpr const char* RECORDS_SIZE = "recordsSize";  // a records table of another size than the game's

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
const char* razgadka_check(int folder, const char* name, int name_bytes, int size, const char* path) {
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

// The largest file the game reads whole (a saved game; of the records and
// the help it reads no further): the page reads no more of a stored file.
int razgadka_read_limit() { return static_cast<int>(SAVE_MAX_BYTES); }

}  // extern "C"
