// A new game: fresh state, a new secret, the difficulty, then play.
#include "game/game.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/options.h"
#include "platform/targets.h"
#include "platform/texts.h"
#include "shell/shell.h"

void newgame() {
    for (int i = 0; i < ROWS; ++i)
        for (int j = 0; j < PLACES; ++j) {
            mhelp[i][j] = EMPTY_MARKER;
            mcol[i][j] = 0;
        }
    hod = 0;
    randomize();
    for (int i = 0; i < PLACES; ++i) mcomb[i] = static_cast<std::int16_t>(random(8) + 1);
    fl = 0;
    soun = 1;

    setvisualpage(frame_page());
    cleardevice();
    setcolor(14);
    outtextxy(320, 175, tr(Text::choose_difficulty));
    outtextxy(330, 185, tr(Text::easy));
    outtextxy(330, 195, tr(Text::medium));
    outtextxy(330, 205, tr(Text::hard));

    for (;;) {
        for (int n = 1; n <= 3; ++n) mouse::target(330, 174 + 10 * n, 409, 183 + 10 * n, mouse::digit(n));
        // Whole keys, so a scan code never picks a difficulty (Alt+N is "1").
        const int ch = getkey();
        // clang-format off
        if (ch == '1') { dif = 4; break; }
        if (ch == '2') { dif = 5; break; }
        if (ch == '3') { dif = 6; break; }
        // clang-format on
    }
    // A numbered game's secret is known only once its difficulty is.
    nomer = numbered_game;
    if (nomer != 0) numbered_secret(nomer, dif, mcomb);
    pole();
}
