// One game, from whatever the state holds to the win or the loss.
#include "game/game.h"
#include "platform/console.h"
#include "platform/cp866.h"
#include "platform/graphics.h"
#include "shell/dialog.h"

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
            if (mcol[i][j] != 0) cir(194 + 24 * j, 320 - 21 * i, mcol[i][j]);
    for (int i = 0; i < fl; ++i) cir(194 + 24 * i, 320 - 21 * hod, mtemp[i]);
    podskazka("Введите комбинацию"_cp);

    int x = 194 + 24 * fl;
    int y = 320 - 21 * hod;
    int win = 0;

    while (hod <= 14) {
        // Signed, as the game always read it: codes from 128 up match nothing.
        // A key without a character comes whole: its 0 takes a ball back
        // and its scan code does nothing.
        const auto key = static_cast<signed char>(getkey());

        if (key >= '1' && key <= '8') {
            if (fl < dif) {
                const int n = key - '0';
                mtemp[fl] = static_cast<std::int16_t>(n);
                ++fl;
                cir(x, y, n);
                if (soun == 1) soundd(n);
                x += 24;
            }
            if (fl == dif) podskazka("Нажмите Enter..."_cp);
        } else if (key == 0) {
            if (fl > 0) {
                if (soun == 1) soundd(9);
                setcolor(0);
                circle(x - 24, y, 10);
                setfillstyle(1, 0);
                floodfill(x - 24, y, 0);
                x -= 24;
                --fl;
                podskazka("Введите комбинацию"_cp);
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
                    podskazka("Введите комбинацию"_cp);
                }
            } else {
                podskazka("Введите комбинацию"_cp);
            }
        } else if (key == 27) {
            if (soun == 1) soundd(10);
            menushka(hod);
        } else if (key == 'q') {
            quit(1);
        }
        if (win == 1) break;
    }

    if (win == 1) {
        podskazka("Вы выиграли!!!"_cp);
        if (soun == 1) soundd(11);
        getkey();
        records();
    } else {
        podskazka("Вы проиграли :) !!!"_cp);
        if (soun == 1) soundd(12);
        outtextxy(430, 305, "А загадано было:"_cp);  // yellow, as the hint left it
        for (int i = 0; i < dif; ++i) cir(430 + 24 * i, 325, mcomb[i]);
    }
    getkey();
}
