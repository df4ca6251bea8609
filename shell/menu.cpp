// The main-menu panel: six lines, the selected one starred and at double size.
#include "platform/cp866.h"
#include "platform/graphics.h"
#include "shell/shell.h"

void menu(int flag) {
    setfillstyle(0, 0);
    bar(340, 20, 640, 240);
    setcolor(7);
    if (flag < 0 || flag > 5) return;

    // The size changes only where the selected line begins and ends.
    if (flag == 0) {
        settextstyle(0, 0, 2);
        outtextxy(345, 30, " *  Новая игра     "_cp);
        settextstyle(0, 0, 1);
    } else {
        settextstyle(0, 0, 1);
        outtextxy(345, 30, "    Новая игра     "_cp);
    }

    if (flag == 1) {
        settextstyle(0, 0, 2);
        outtextxy(345, 60, " *  Загрузить игру "_cp);
        settextstyle(0, 0, 1);
    } else {
        outtextxy(345, 60, "    Загрузить игру "_cp);
    }

    if (flag == 2) {
        settextstyle(0, 0, 2);
        outtextxy(345, 90, " *  Удалить игру   "_cp);
        settextstyle(0, 0, 1);
    } else {
        outtextxy(345, 90, "    Удалить игру   "_cp);
    }

    if (flag == 3) {
        settextstyle(0, 0, 2);
        outtextxy(345, 120, " *  Рекорды        "_cp);
        settextstyle(0, 0, 1);
    } else {
        outtextxy(345, 120, "    Рекорды        "_cp);
    }

    if (flag == 4) {
        settextstyle(0, 0, 2);
        outtextxy(345, 150, " *  Справка          "_cp);
        settextstyle(0, 0, 1);
    } else if (flag < 2) {
        outtextxy(345, 150, "    Справка         "_cp);
    } else {
        outtextxy(345, 150, "    Справка          "_cp);
    }

    if (flag == 5) {
        settextstyle(0, 0, 2);
        outtextxy(345, 180, "  *  Выход          "_cp);
    } else {
        outtextxy(345, 180, "    Выход          "_cp);
    }
}
