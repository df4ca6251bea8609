// The main-menu panel: six lines, the selected one starred and at double size.
#include "platform/cp866.h"
#include "platform/graphics.h"
#include "shell/shell.h"

namespace {

struct Line {
    const char* plain;
    const char* starred;
};

// clang-format off
constexpr Line LINES[6] = {
    {"    Новая игра     "_cp, " *  Новая игра     "_cp},
    {"    Загрузить игру "_cp, " *  Загрузить игру "_cp},
    {"    Удалить игру   "_cp, " *  Удалить игру   "_cp},
    {"    Рекорды        "_cp, " *  Рекорды        "_cp},
    {"    Справка         "_cp, " *  Справка          "_cp},
    {"    Выход          "_cp, "  *  Выход          "_cp},
};
// clang-format on
// While line 2, 3 or 5 is selected the plain help line carries one more blank.
constexpr const char* HELP_PLAIN_LOW = "    Справка          "_cp;

}  // namespace

void menu(int flag) {
    setfillstyle(0, 0);
    bar(340, 20, 640, 240);
    setcolor(7);
    if (flag < 0 || flag > 5) return;

    for (int line = 0; line < 6; ++line) {
        // The size is set before the first line and then only where the
        // selected line begins and ends.
        if (line == 0 || line == flag || line == flag + 1) settextstyle(0, 0, line == flag ? 2 : 1);
        const char* text = line == flag ? LINES[line].starred : LINES[line].plain;
        if (line == 4 && flag >= 2 && flag != 4) text = HELP_PLAIN_LOW;
        outtextxy(345, 30 + 30 * line, text);
    }
}
