// The in-game menu: four cells below the palette panel, three levels.
#include "dialog/dialog.h"
#include "game/game.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/targets.h"
#include "platform/texts.h"

namespace {

// Cells 1 to 4 clockwise from the top left; an empty cell is nine blanks.
constexpr Text texts[3][4] = {
    {Text::cell_game, Text::cell_sound, Text::cell_back, Text::cell_give_up},
    {Text::cell_save, Text::cell_empty, Text::cell_back, Text::cell_empty},
    {Text::cell_on, Text::cell_off, Text::cell_back, Text::cell_empty},
};
constexpr int text_x[4] = {410, 500, 500, 410};
constexpr int text_y[4] = {305, 305, 330, 330};
constexpr int seed_x[4] = {410, 570, 570, 410};
constexpr int seed_y[4] = {305, 305, 335, 335};

// The mouse: a click on a cell selects and chooses it; a right click closes
// the menu, as Esc does.
void menu_targets() {
    constexpr int left[4] = {401, 491, 491, 401};
    constexpr int top[4] = {296, 296, 321, 321};
    for (int c = 0; c < 4; ++c) mouse::item(left[c], top[c], left[c] + 88, top[c] + 23, mouse::ENTER, c + 1, false);
    mouse::right(mouse::ESC);
}

}  // namespace

void drawmenu(int x, int y) {
    clear_menu_area();
    setcolor(2);
    line(400, 295, 400, 345);
    line(400, 295, 580, 295);
    line(400, 345, 580, 345);
    line(580, 295, 580, 345);
    line(400, 320, 580, 320);
    line(490, 295, 490, 345);
    if (x >= 1 && x <= 4) {
        setfillstyle(1, 3);
        floodfill(seed_x[x - 1], seed_y[x - 1], 2);
    }
    if (y >= 0 && y <= 2) {
        setcolor(14);
        for (int cell : {0, 1, 3, 2}) outtextxy(text_x[cell], text_y[cell], tr(texts[y][cell]));
    }
}

void menushka(std::int16_t& hod) {
    int flag = 0;
    int flx = 1;
    int fly = 0;
    drawmenu(1, 0);
    while (flag != 1) {
        menu_targets();
        // A key without a character acts as nothing here, its scan code
        // included (Alt+M's 50 would be a "2").
        const char chr = static_cast<char>(getkey());
        if (chr == '2') {
            if (soun == 1) soundd(14);
            flx = flx == 1 ? 4 : flx - 1;
            drawmenu(flx, fly);
        } else if (chr == '8') {
            if (soun == 1) soundd(13);
            flx = flx == 4 ? 1 : flx + 1;
            drawmenu(flx, fly);
        } else if (chr == 13) {
            if (const int cell = mouse::clicked(); cell >= 1 && cell != flx) {
                flx = cell;
                drawmenu(flx, fly);
            }
            if (soun == 1) soundd(10);
            if (fly == 0) {
                if (flx == 1) {
                    fly = 1;
                    drawmenu(flx, fly);
                } else if (flx == 2) {
                    fly = 2;
                    drawmenu(flx, fly);
                } else if (flx == 3) {
                    flag = 1;
                } else {
                    hod = 15;  // giving up: the game loop ends it as lost
                    flag = 1;
                }
            } else if (fly == 1) {
                if (flx == 1) {
                    fsave();
                    drawmenu(flx, fly);
                } else if (flx == 3) {
                    fly = 0;
                    flx = 1;  // back on "Игра", which opened this level
                    drawmenu(flx, fly);
                }
            } else {
                if (flx == 1) {
                    soun = 1;
                } else if (flx == 2) {
                    soun = 0;
                } else if (flx == 3) {
                    fly = 0;
                    flx = 2;  // back on "Звук"
                    drawmenu(flx, fly);
                }
            }
        } else if (chr == 27) {
            // From any level straight back to the game, as "Вернуться" on
            // the top level does.
            if (soun == 1) soundd(10);
            flag = 1;
        }
    }
    clear_menu_area();
}
