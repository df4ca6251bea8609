// The main menu's file actions: load a game, delete a game, the help page;
// and putting the shipped help file where the help page looks for it.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "game/game.h"
#include "platform/backend.h"
#include "platform/console.h"
#include "platform/dosfiles.h"
#include "platform/cp866.h"
#include "platform/graphics.h"
#include "shell/dialog.h"
#include "shell/shell.h"

namespace {

void message(const char* text) {
    cleardevice();
    ramka();
    setcolor(14);
    outtextxy(313, 180, text);
    getkey();
}

// fgets(str, n, f) on a DOS text file: a CR is no part of the text (DOS
// never handed it to the program either) and Ctrl+Z ends the file.
char* dos_fgets(char* str, int n, std::FILE* f) {
    int i = 0;
    while (i < n - 1) {
        const int c = dos_getc(f);
        if (c == EOF) break;
        if (c == '\r') continue;
        str[i++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    str[i] = 0;
    return i > 0 ? str : nullptr;
}

namespace fs = std::filesystem;

// Where the help file shipped with the game lies: beside an installed
// binary first, then the source tree of the build.
fs::path shipped_help() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path p = exe.parent_path().parent_path() / "share" / "razgadka" / "help.txt";
        if (fs::is_regular_file(p, ec)) return p;
    }
#ifdef RAZGADKA_DATADIR
    const fs::path p = fs::path(RAZGADKA_DATADIR) / "help.txt";
    if (fs::is_regular_file(p, ec)) return p;
#endif
    return {};
}

}  // namespace

void loadaction() {
    char name[15];
    filename_prompt(name);
    const int r = loadgame(name);
    if (r == LOAD_NOT_FOUND) {
        message("Файл не найден!"_cp);
        return;
    }
    if (r == LOAD_DAMAGED) {
        // Refused whole: the last game's state stays as it was.
        message("Файл повреждён!"_cp);
        return;
    }
    pole();
}

void deleteaction() {
    char name[15];
    filename_prompt(name);
    // Only a saved game goes: a note of the same name is the player's own.
    if (checkgame(name) != LOAD_OK || std::remove(name) != 0)
        message("Файл не найден!"_cp);
    else
        backend::files_changed();
}

void spravka() {
    // Closed after the key, as the page is read; also when the wait is cut short.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(dos_path("a:\\help.txt").c_str(), "r"),
                                                      std::fclose);
    setcolor(14);
    int y = 10;
    char str[80];
    // Below y = 340 nothing is seen, so nothing more is read.
    if (f)
        while (y <= 340 && dos_fgets(str, 80, f.get())) {
            outtextxy(0, y, str);
            y += 10;
        }
    getkey();
    f.reset();
    cleardevice();
}

void install_help() {
    if (!prepare_drive_a()) return;
    std::error_code ec;
    const fs::path target = dos_path("a:\\help.txt");
    if (fs::exists(target, ec) || ec) return;  // the player's own help stays
    const fs::path source = shipped_help();
    if (source.empty()) return;
    // Copied aside first, so a help page is never half a file.
    const fs::path tmp = target.string() + ".tmp-" + std::to_string(::getpid());
    if (fs::copy_file(source, tmp, fs::copy_options::overwrite_existing, ec) && !fs::exists(target, ec))
        fs::rename(tmp, target, ec);
    fs::remove(tmp, ec);
}
