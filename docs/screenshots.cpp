// Remakes the README's screenshots with the scripted backend, in the 4:3
// picture the game shows by default, as a 1280x960 window shows it:
//   screenshots OUTDIR   -> OUTDIR/main.png, OUTDIR/game.png
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/game.h"
#include "platform/graphics.h"
#include "platform/script/script.h"
#include "shell/shell.h"

namespace {

constexpr int SHOT_W = 1280, SHOT_H = 960;  // no column blends at 640 x 2

// A fresh start, in the picture the game shows by default.
void start() {
    script::reset();
    ega::set_aspect(present::Aspect::monitor);
}

bool main_screen(const std::string& path) {
    start();
    script::stop_after_presents(40);  // the sphere a little way into its turn
    try {
        mainmenu();
    } catch (const script::Stopped&) {
    }
    return script::write_picture(script::shown().data(), SHOT_W, SHOT_H, path);
}

bool game_in_progress(const std::string& path) {
    start();
    state = State{};
    for (auto& row : mhelp)
        for (auto& v : row) v = EMPTY_MARKER;
    const std::int16_t secret[PLACES] = {3, 5, 5, 1, 8, 2};
    for (int i = 0; i < PLACES; ++i) mcomb[i] = secret[i];
    dif = 5;
    soun = 1;
    script::keys("12345\r66557\r35124\r355");
    try {
        pole();
    } catch (const script::OutOfKeys&) {
    }
    return script::write_picture(ega::page(0).data(), SHOT_W, SHOT_H, path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: screenshots OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    // Leave the player's own records and help alone.
    char drive[] = "/tmp/razgadka-shots-XXXXXX";
    if (!mkdtemp(drive)) return 1;
    setenv("RAZGADKA_DRIVE_A", drive, 1);
    const bool ok = main_screen(dir + "/main.png") && game_in_progress(dir + "/game.png");
    std::error_code ec;
    std::filesystem::remove_all(drive, ec);
    if (!ok) {
        std::fprintf(stderr, "screenshots: cannot write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
