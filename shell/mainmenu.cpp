// Start-up and the main-menu loop: one animation frame per pass, drawn on
// the hidden page and then shown.
#include <cstdint>
#include <memory>

#include "dialog/dialog.h"
#include "game/game.h"
#include "platform/backend.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/options.h"
#include "platform/targets.h"
#include "shell/shell.h"
#include "sphere/sphere.h"

// p wraps after 32767, and -32768 is even: the pages still alternate.
int frame_page() { return shell::p & 1; }

namespace shell {
namespace {

// The saved blank sphere area. Obtained once and kept for the whole run;
// a second start-up (the tests run it again and again) reuses it.
std::unique_ptr<std::uint8_t[]> ptr;
unsigned size = 0;

}  // namespace
}  // namespace shell

namespace {

// A game, or the choice of one to load: in_game holds while it runs, and
// goes however it ends (the tests leave by a throw). Each called by name:
// the page's waits may have no call through a pointer below them
// (cmake/web.cmake).
struct Playing {
    Playing() { in_game = true; }
    ~Playing() { in_game = false; }
    Playing(const Playing&) = delete;
    Playing& operator=(const Playing&) = delete;
};

void play_new() {
    const Playing playing;
    newgame();
}

void play_loaded() {
    const Playing playing;
    loadaction();
}

void action(std::int16_t flag, int page) {
    switch (flag) {
        case 0:
            play_new();  // shows the frame's page itself
            cleardevice();
            break;
        case 1:
            setvisualpage(page);
            cleardevice();
            play_loaded();
            cleardevice();
            break;
        case 2:
            setvisualpage(page);
            cleardevice();
            deleteaction();
            cleardevice();
            break;
        case 3:
            setvisualpage(page);
            printrecords();
            anykey();
            cleardevice();
            break;
        case 4:
            setvisualpage(page);
            cleardevice();
            spravka();  // clears the page when it is done
            break;
        default: quit(1);
    }
}

// Each line of the panel, at its largest (selected) and a little around
// it: the pointer over it selects it, a click chooses it.
void menu_targets() {
    mouse::clear();
    for (int line = 0; line < 6; ++line)
        mouse::item(345, 26 + 30 * line, 639, 49 + 30 * line, mouse::ENTER, line, true);
}

}  // namespace

void menu_start() {
    opengraph();
    setbkcolor(0);
    cleardevice();

    sphere::r = 60;
    sphere::g = 0.2;
    shell::p = 0;
    sphere::dalpha = 0.05;
    sphere::alpha = -0.05;

    shell::size = imagesize(40, 70, 270, 285);
    if (!shell::ptr) shell::ptr = std::make_unique<std::uint8_t[]>(shell::size);
    getimage(40, 70, 270, 285, shell::ptr.get());
}

void menu_frame(int flag) {
    putimage(40, 70, shell::ptr.get(), 0);
    menu(flag);
    sphere::karkas(sphere::g, sphere::g, sphere::alpha);
    sphere::alpha = sphere::dalpha + sphere::alpha;
}

void mainmenu() {
    // Where the files are at hand they are put in order before the window
    // opens, so a window that cannot open still leaves the help in place;
    // the browser reads them in from its storage once the first frame is
    // up. A failure shows later as a missing file, which the game handles.
    bool files_ready = backend::files_at_hand();
    if (files_ready) prepare_files();
    if (numbered_game != 0) name_window(numbered_game);  // the window opens named
    menu_start();

    std::int16_t flag = 0;
    menu(flag);
    std::uint8_t ch = 0;

    for (;;) {
        const int page = frame_page();
        setactivepage(page);
        menu_targets();
        const bool waiting = bioskey(1) != 0;
        // The pointer moved over a line: it is selected, as 8 and 2 would.
        if (const int line = mouse::take_hovered(); line >= 0) flag = static_cast<std::int16_t>(line);
        if (waiting) {
            ch = static_cast<std::uint8_t>(bioskey(0) & 0xFF);
            // A click chooses the line it was made on.
            if (const int line = mouse::clicked(); line >= 0) flag = static_cast<std::int16_t>(line);
            if (ch == 13)
                action(flag, page);
            else if (ch == '2')
                flag = flag == 5 ? 0 : static_cast<std::int16_t>(flag + 1);
            else if (ch == '8')
                flag = flag == 0 ? 5 : static_cast<std::int16_t>(flag - 1);
        }
        menu_frame(flag);
        setvisualpage(page);
        if (!files_ready) {
            backend::wait_for_files();
            prepare_files();
            files_ready = true;
        }
        // The original ran as fast as the machine drew; a steady rate keeps
        // the sphere turning at one speed everywhere.
        frame_pace(30);
        shell::p = static_cast<std::int16_t>(shell::p + 1);
    }
}
