// The board screen: board, palette panel, hint line, balls, turn counter,
// and the menu area below the panel.
#include <cmath>
#include <cstdio>

#include "dialog/dialog.h"
#include "game/game.h"
#include "platform/graphics.h"
#include "platform/options.h"
#include "platform/palette.h"
#include "platform/texts.h"

namespace {

// Black or white, whichever stands out more against the colour: the
// contrast of their relative luminances, as the web's guidelines reckon it.
int contrast(int col) {
    const std::uint32_t rgb = EGA_PALETTE[static_cast<std::size_t>(col & 15)];
    const auto linear = [](std::uint32_t c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const double l = 0.2126 * linear(rgb >> 16 & 0xFF) + 0.7152 * linear(rgb >> 8 & 0xFF) + 0.0722 * linear(rgb & 0xFF);
    return (1.05 / (l + 0.05) > (l + 0.05) / 0.05) ? 15 : 0;
}

}  // namespace

void pole1() {
    setcolor(9);
    line(5, 5, 5, 345);
    line(5, 345, 340, 345);
    line(340, 345, 340, 5);
    line(340, 5, 5, 5);
    line(171, 8, 171, 342);  // the divider: markers left, guesses right
    line(173, 8, 173, 342);
    line(8, 8, 8, 342);
    line(8, 342, 337, 342);
    line(337, 342, 337, 8);
    line(337, 8, 8, 8);
}

void pole2() {
    setcolor(11);
    line(430, 60, 550, 60);
    line(430, 290, 550, 290);
    line(400, 90, 400, 260);
    line(580, 90, 580, 260);
    line(400, 90, 430, 60);
    line(550, 60, 580, 90);
    line(580, 260, 550, 290);
    line(430, 290, 400, 260);
    line(433, 63, 547, 63);
    line(433, 287, 547, 287);
    line(404, 92, 404, 258);
    line(576, 92, 576, 258);
    line(404, 92, 433, 63);
    line(547, 63, 576, 92);
    line(576, 258, 547, 287);
    line(433, 287, 404, 258);

    setcolor(15);
    outtextxy(460, 70, tr(Text::turn_label));
    for (int n = 1; n <= 8; ++n) {
        const int y = 100 + 21 * (n - 1);
        char label[8];
        std::snprintf(label, sizeof label, tr(Text::palette_label), n);
        ball(450, y, n);
        outtextxy(470, y, label);  // white: cir leaves colour 15
    }
    outtextxy(440, 260, tr(Text::del_label));
}

void pole3() {
    setcolor(13);
    line(430, 5, 550, 5);
    line(400, 15, 400, 40);
    line(430, 50, 550, 50);
    line(580, 15, 580, 40);
    line(430, 5, 400, 15);
    line(400, 40, 430, 50);
    line(550, 50, 580, 40);
    line(580, 15, 550, 5);
    line(430, 8, 550, 8);
    line(404, 17, 404, 38);
    line(430, 47, 550, 47);
    line(577, 17, 577, 38);
    line(430, 8, 404, 17);
    line(404, 38, 430, 47);
    line(550, 47, 577, 38);
    line(577, 17, 550, 8);
}

namespace {

// A ball's body: a disc of radius 10 in its colour.
void body(int x, int y, int col) {
    setcolor(col);
    circle(x, y, 10);
    setfillstyle(1, col);
    floodfill(x, y, col);
}

// A white disc of radius 2 centred at (x, y); it leaves colour 15 and
// solid fill in colour 15.
void highlight(int x, int y) {
    setcolor(15);
    circle(x, y, 2);
    setfillstyle(1, 15);
    floodfill(x, y, 15);
}

}  // namespace

void cir(int x, int y, int col) {
    body(x, y, col);
    highlight(x + 3, y - 3);
}

void ball(int x, int y, int col) {
    if (!ball_numbers) {
        cir(x, y, col);
        return;
    }
    // cir's highlight touches the digit's top right and reads as part of
    // it ("8•"): here it sits two pixels further right and one up, and
    // the digit's cell one row lower, so that a pixel of the ball's colour
    // stays between them in either aspect.
    body(x, y, col);
    highlight(x + 5, y - 4);
    const char digit[2] = {static_cast<char>('0' + col), 0};
    setcolor(contrast(col));
    outtextxy(x - 4, y - 3, digit);
    setcolor(15);  // as cir leaves it
}

void clear_menu_area() { clearrect(400, 295, 580, 345, 490, 320); }

void podskazka(const char* str) {
    clearrect(415, 20, 570, 35, 492, 27);
    setcolor(14);
    outtextxy(420, 27, str);
}

void thod(int hod) {
    if (hod >= 14) return;  // the counter stops at 15
    clearrect(505, 65, 520, 80, 512, 72);
    setcolor(15);
    char str[12];
    std::snprintf(str, sizeof str, "%d", hod + 2);
    outtextxy(507, 70, str);
}
