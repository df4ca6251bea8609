// The EGA drawing library the game was written against: two pages of
// 640x350 colour indices and the handful of BGI operations the game calls.
// Everything is clipped to the screen; no call can write outside a page.
#pragma once

#include <array>
#include <cstdint>

#include "platform/present.h"

inline constexpr int SCREEN_W = 640;
inline constexpr int SCREEN_H = 350;

// graphresult() codes.
inline constexpr int grOk = 0;
inline constexpr int grNotDetected = -2;

// Starts (or restarts) graphics: both pages blank, drawing state reset.
// driver 3 (EGA) and mode 1 (640x350, two pages) are the only ones known.
void initgraph(int* driver, int* mode, const char* path);
int graphresult();
const char* grapherrormsg(int errorcode);

void setbkcolor(int color);
void cleardevice();
void setcolor(int color);
int getcolor();

void putpixel(int x, int y, int color);
int getpixel(int x, int y);
void line(int x1, int y1, int x2, int y2);
void circle(int x, int y, int radius);
void setfillstyle(int pattern, int color);
void bar(int left, int top, int right, int bottom);
void floodfill(int x, int y, int border);

void settextstyle(int font, int direction, int charsize);
void outtextxy(int x, int y, const char* text);

unsigned imagesize(int left, int top, int right, int bottom);
void getimage(int left, int top, int right, int bottom, void* bitmap);
void putimage(int left, int top, const void* bitmap, int op);

void setactivepage(int page);
void setvisualpage(int page);

// What the backend and the tests see of the two pages.
namespace ega {

using Page = std::array<std::uint8_t, SCREEN_W * SCREEN_H>;

const Page& page(int n);
int active_page();
int visual_page();
int text_size();
int fill_pattern();
int fill_color();

// The screen the pages are shown on. On the 4:3 monitor a pixel is 1.37
// times as tall as it is wide, and circle() draws the ellipse that looks
// round there; with square pixels it draws a circle round in pixels. Square
// until a front end chooses: the tests read the pages that way.
void set_aspect(present::Aspect a);
present::Aspect aspect();

// Hands the visible page to the backend if anything on it changed since it
// was last shown. Called when the program flips pages or starts to wait.
void present();

// The 8x8 code page 866 glyphs, one byte per row, high bit leftmost.
const std::array<std::uint8_t, 256 * 8>& font();

}  // namespace ega
