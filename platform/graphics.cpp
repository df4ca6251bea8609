// (to be written)
#include "platform/graphics.h"
void initgraph(int*, int*, const char*) {}
int graphresult() { return 0; }
const char* grapherrormsg(int) { return ""; }
void setbkcolor(int) {}
void cleardevice() {}
void setcolor(int) {}
int getcolor() { return 0; }
void putpixel(int, int, int) {}
int getpixel(int, int) { return 0; }
void line(int, int, int, int) {}
void circle(int, int, int) {}
void setfillstyle(int, int) {}
void bar(int, int, int, int) {}
void floodfill(int, int, int) {}
void settextstyle(int, int, int) {}
void outtextxy(int, int, const char*) {}
unsigned imagesize(int, int, int, int) { return 0; }
void getimage(int, int, int, int, void*) {}
void putimage(int, int, const void*, int) {}
void setactivepage(int) {}
void setvisualpage(int) {}
namespace ega {
static Page pages[2];
static const std::array<std::uint8_t, 256 * 8> glyphs = {
#include "font_cp866.inc"
};
const Page& page(int n) { return pages[n & 1]; }
int active_page() { return 0; }
int visual_page() { return 0; }
int text_size() { return 1; }
int fill_pattern() { return 1; }
int fill_color() { return 15; }
void present() {}
const std::array<std::uint8_t, 256 * 8>& font() { return glyphs; }
}  // namespace ega
