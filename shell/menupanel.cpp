// The main-menu panel: six lines, the selected one starred and at double size.
#include "platform/graphics.h"
#include "platform/texts.h"
#include "shell/shell.h"

namespace {

struct Line {
    Text plain;
    Text starred;
};

// clang-format off
constexpr Line LINES[6] = {
    {Text::menu_new, Text::menu_new_selected},
    {Text::menu_load, Text::menu_load_selected},
    {Text::menu_delete, Text::menu_delete_selected},
    {Text::menu_records, Text::menu_records_selected},
    {Text::menu_help, Text::menu_help_selected},
    {Text::menu_exit, Text::menu_exit_selected},
};
// clang-format on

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
        Text text = line == flag ? LINES[line].starred : LINES[line].plain;
        // While line 2, 3 or 5 is selected the plain help line carries one
        // more blank.
        if (line == 4 && flag >= 2 && flag != 4) text = Text::menu_help_low;
        outtextxy(345, 30 + 30 * line, tr(text));
    }
}
