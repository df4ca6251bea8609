// The main menu's file actions: load a game, delete a game, the help page;
// and putting the shipped help files where the help page looks for them.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "dialog/dialog.h"
#include "game/game.h"
#include "platform/backend.h"
#include "platform/console.h"
#include "platform/dosfiles.h"
#include "platform/graphics.h"
#include "platform/options.h"
#include "platform/os/os.h"
#include "platform/texts.h"
#include "shell/shell.h"

namespace {

// fgets(str, n, f) on a DOS text file: a CR is no part of the text (DOS
// never handed it to the program either) and Ctrl+Z ends the file. Reads
// no more than `budget` bytes, CRs included, and counts them off it.
char* dos_fgets(char* str, int n, std::FILE* f, long& budget) {
    int i = 0;
    while (i < n - 1 && budget > 0) {
        const int c = dos_getc(f);
        if (c == EOF) break;
        --budget;
        if (c == '\r') continue;
        str[i++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    str[i] = 0;
    return i > 0 ? str : nullptr;
}

namespace fs = std::filesystem;

// A help file shipped with the game: where it is installed
// (<prefix>/share/games/razgadka for <prefix>/games/razgadka), or beside the
// program (the Windows folder, a build tree).
File shipped_help(const std::string& name) {
    const std::string dir = os::program_folder();
    if (dir.empty()) return nullptr;
    const std::string prefix = os::path_string(os::fs_path(dir).parent_path());
    for (const std::string& p : {prefix + "/share/games/razgadka/" + name, dir + "/" + name})
        if (File f = open_plain(p)) return f;
    return nullptr;
}

// Puts one shipped help file into the drive-A folder unless one is there.
void put_help(const std::string& name) {
    std::error_code ec;
    const std::string target = drive_a_folder() + "/" + name;
    // The player's own help stays; so does anything else of that name, a
    // link too.
    if (fs::symlink_status(os::fs_path(target), ec).type() != fs::file_type::not_found) return;
    const File f = shipped_help(name);
    if (!f) return;
    std::string text;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) text.append(buf, n);
    if (std::ferror(f.get())) return;
    // Never half a help page, nor written through a link planted in the
    // shared folder, even in the moment since it was looked at.
    create_file(target, text);
}

}  // namespace

void loadaction() {
    char name[15];
    if (!filename_prompt(name)) return;  // Esc: back to the menu
    const int r = loadgame(name);
    if (r == LOAD_NOT_FOUND) {
        message(tr(Text::file_not_found));
        return;
    }
    if (r == LOAD_UNREADABLE) {
        // Not "not found": a save of that name would write over it.
        message(tr(Text::read_error));
        return;
    }
    if (r == LOAD_DAMAGED) {
        // Refused whole: the last game's state stays as it was.
        message(tr(Text::file_damaged));
        return;
    }
    nomer = numbered_board();
    if (numbered_game != 0) name_window(nomer);
    pole();
    if (numbered_game != 0) name_window(numbered_game);
}

void deleteaction() {
    char name[15];
    if (!filename_prompt(name)) return;
    // Only a saved game goes: a note of the same name is the player's own.
    const int r = checkgame(name);
    if (r == LOAD_UNREADABLE)
        message(tr(Text::read_error));
    else if (r != LOAD_OK || std::remove(name) != 0)
        message(tr(Text::file_not_found));
    else if (!backend::files_changed(name))
        message(tr(Text::write_error));  // the browser could not keep the deletion
}

void spravka() {
    // Closed after the key, as the page is read; also when the wait is cut short.
    // Only a plain file: a pipe of that name would hang the game.
    File f = open_plain(drive_a_folder() + "/" + HELP_FILES[static_cast<int>(language)]);
    setcolor(14);
    int y = 10;
    char str[80];
    // Below y = 340 nothing is seen, so nothing more is read: 34 lines of
    // 79 characters and their ends, each of those bytes with a CR at most,
    // however many CRs a file holds.
    long budget = 34 * 80 * 2;
    if (f)
        while (y <= 340 && dos_fgets(str, 80, f.get(), budget)) {
            outtextxy(0, y, str);
            y += 10;
        }
    anykey();
    f.reset();
    cleardevice();
}

void install_help() {
    if (!prepare_drive_a()) return;
    for (const char* name : HELP_FILES) put_help(name);
}

void prepare_files() {
    os::survive_file_size_limit();
    remove_stale_temporaries(".");
    if (prepare_drive_a()) remove_stale_temporaries(drive_a_folder());
    install_help();
}
