// One game, from whatever the state holds to the win or the loss.
#include <cstdio>

#include "dialog/dialog.h"
#include "game/game.h"
#include "platform/backend.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/options.h"
#include "platform/targets.h"
#include "platform/texts.h"

namespace {

// The mouse on the board while it waits for a key: a palette ball or its
// label is that colour, "del - удалить" and the row's last ball take a ball
// back, the hint line asking for Enter is Enter, a right click the menu.
// (x, y) is the place for the next ball.
void board_targets(int x, int y, bool asks_enter) {
    for (int n = 1; n <= 8; ++n) {
        const int by = 100 + 21 * (n - 1);
        mouse::target(440, by - 10, 493, by + 10, mouse::digit(n));
    }
    mouse::target(440, 258, 543, 269, mouse::DEL);
    if (fl > 0) mouse::target(x - 34, y - 10, x - 14, y + 10, mouse::DEL);
    if (asks_enter) mouse::target(400, 5, 580, 50, mouse::ENTER);
    mouse::right(mouse::ESC);
}

}  // namespace

void pole() {
    opengraph();
    cleardevice();
    pole1();
    pole2();
    pole3();
    for (int i = 0; i < hod; ++i)
        for (int j = 0; j < dif; ++j)
            if (mhelp[i][j] != EMPTY_MARKER) cir(150 - 24 * j, 320 - 21 * i, mhelp[i][j]);
    for (int i = 0; i < hod; ++i)
        for (int j = 0; j < dif; ++j)
            if (mcol[i][j] != 0) ball(194 + 24 * j, 320 - 21 * i, mcol[i][j]);
    for (int i = 0; i < fl; ++i) ball(194 + 24 * i, 320 - 21 * hod, mtemp[i]);
    podskazka(tr(Text::hint_enter_guess));
    bool asks_enter = false;  // the hint line says "Нажмите Enter..."

    int x = 194 + 24 * fl;
    int y = 320 - 21 * hod;
    int win = 0;

    // With --assist: the keys a "!" stands for, still to come (a 0 takes a
    // ball back), and whether the hint line shows the count of "?".
    signed char typed[2 * PLACES];
    int typed_n = 0, typed_at = 0;
    bool counted = false;

    while (hod <= 14) {
        signed char key;
        if (typed_at < typed_n) {
            key = typed[typed_at++];
        } else {
            board_targets(x, y, asks_enter);
            // Signed, as the game always read it: codes from 128 up match
            // nothing. A key without a character comes whole: its 0 takes a
            // ball back and its scan code does nothing.
            key = static_cast<signed char>(getkey());
        }
        if (counted) {  // the count stays until the next key
            podskazka(tr(asks_enter ? Text::hint_press_enter : Text::hint_enter_guess));
            counted = false;
        }

        if (key >= '1' && key <= '8') {
            if (fl < dif) {
                const int n = key - '0';
                mtemp[fl] = static_cast<std::int16_t>(n);
                ++fl;
                ball(x, y, n);
                if (soun == 1) soundd(n);
                x += 24;
            }
            if (fl == dif) {
                podskazka(tr(Text::hint_press_enter));
                asks_enter = true;
            }
        } else if (key == 0 || key == 8) {  // Backspace too, as a newcomer expects
            if (fl > 0) {
                if (soun == 1) soundd(9);
                // The ball without its number, so the black fill takes it whole.
                if (ball_numbers) cir(x - 24, y, mtemp[fl - 1]);
                setcolor(0);
                circle(x - 24, y, 10);
                setfillstyle(1, 0);
                floodfill(x - 24, y, 0);
                x -= 24;
                --fl;
                podskazka(tr(Text::hint_enter_guess));
                asks_enter = false;
            }
        } else if (key == 13) {
            if (fl == dif) {
                if (soun == 1) soundd(10);
                x = 194;
                y -= 21;
                fl = 0;
                for (int i = 0; i < dif; ++i) mcol[hod][i] = mtemp[i];
                pods(mtemp, mcomb, mhelp, dif, hod);
                thod(hod);
                int flcol = 0;
                for (int i = 0; i < dif; ++i)
                    if (mhelp[hod][i] == EXACT_MARKER) ++flcol;
                if (flcol == dif) {
                    win = 1;
                } else {
                    ++hod;
                    podskazka(tr(Text::hint_enter_guess));
                }
            } else {
                podskazka(tr(Text::hint_enter_guess));
            }
            asks_enter = false;
        } else if (key == 27) {
            if (soun == 1) soundd(10);
            menushka(hod);
        } else if (key == 'q') {
            quit(1);
        } else if (key == '?' && assist_mode) {
            if (soun == 1) soundd(10);
            char str[20];
            std::snprintf(str, sizeof str, tr(Text::hint_left), static_cast<unsigned>(assist_left()));
            podskazka(str);
            counted = true;
        } else if (key == '!' && assist_mode) {
            // Typed as the player would: each ball of the row taken back,
            // then each of the guess put in, with their sounds.
            std::int16_t row[PLACES];
            if (assist_guess(row)) {
                typed_n = typed_at = 0;
                for (int i = 0; i < fl; ++i) typed[typed_n++] = 0;
                for (int i = 0; i < dif; ++i) typed[typed_n++] = static_cast<signed char>('0' + row[i]);
            }
        }
        if (win == 1) break;
    }

    if (nomer != 0) backend::share(share_text(win == 1));
    if (win == 1) {
        podskazka(tr(Text::hint_won));
        if (soun == 1) soundd(11);
        // Keys and clicks made during the fanfare would skip the win and
        // the score unseen.
        clear_keys();
        anykey();
        records();
    } else {
        podskazka(tr(Text::hint_lost));
        if (soun == 1) soundd(12);
        outtextxy(430, 305, tr(Text::secret_was));  // yellow, as the hint left it
        for (int i = 0; i < dif; ++i) ball(430 + 24 * i, 325, mcomb[i]);
        // Keys typed during the sound would skip the secret unseen.
        clear_keys();
    }
    anykey();
}
