// The graphics start-up, the message frame, the file-name filter and the
// one-line editor: what the shell and the game both draw.
#include "dialog/dialog.h"

#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/targets.h"
#include "platform/texts.h"

void opengraph() {
    int driver = 3, mode = 1;
    initgraph(&driver, &mode, "");
    const int errorcode = graphresult();
    if (errorcode != grOk) {
        std::printf(tr(Text::graphics_error), grapherrormsg(errorcode));
        std::printf("\n%s", tr(Text::press_any_key));
        getch();  // from the terminal: graphics is not up
        quit(1);
    }
}

void clearrect(int left, int top, int right, int bottom, int seed_x, int seed_y) {
    setcolor(0);
    bar(left, top, right, bottom);
    setfillstyle(1, 0);
    floodfill(seed_x, seed_y, 0);
}

void ramka() {
    setcolor(10);
    line(290, 165, 450, 165);
    line(290, 165, 290, 200);
    line(290, 200, 450, 200);
    line(450, 165, 450, 200);
    line(287, 162, 453, 162);
    line(287, 162, 287, 203);
    line(287, 203, 453, 203);
    line(453, 162, 453, 203);
}

void anykey() {
    mouse::anywhere(mouse::ENTER);
    getkey();
}

void message(const char* text) {
    cleardevice();
    ramka();
    setcolor(14);
    outtextxy(313, 180, text);
    anykey();
}

int test(char ch) {
    // Latin letters (k stands twice, as it always has), the underscore,
    // Backspace and Enter.
    static constexpr char str[56] = {'q', 'w', 'e', 'r', 't', 'y', 'u', 'i', 'o', 'p', 'a', 's', 'd', 'f',
                                     'g', 'h', 'j', 'k', 'k', 'l', 'z', 'x', 'c', 'v', 'b', 'n', 'm', '_',
                                     'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P', 'A', 'S', 'D', 'F',
                                     'G', 'H', 'J', 'K', 'L', 'Z', 'X', 'C', 'V', 'B', 'N', 'M', 8,   13};
    for (char c : str)
        if (c == ch) return 1;
    return 0;
}

bool editline(const EditLine& e, char* buf) {
    int i = 0;
    buf[0] = 0;
    for (;;) {
        // Typed only; but a phone has no keys to type, so its long press
        // (a right click) gives up the prompt, or takes the name as it is.
        mouse::clear();
        mouse::right(e.cancel ? mouse::ESC : mouse::ENTER);
        // A key without a character types nothing, its scan code included.
        const char ch = static_cast<char>(getkey());
        if (ch == 0) continue;
        if (ch == 13) return true;
        if (ch == 27 && e.cancel) {
            buf[0] = 0;
            return false;
        }
        if (e.filtered && test(ch) == 0) continue;
        if (ch == 8) {
            clearrect(e.clear_l, e.clear_t, e.clear_r, e.clear_b, e.seed_x, e.seed_y);
            if (i > 0) buf[--i] = 0;
            setcolor(14);
            outtextxy(e.echo_x, e.echo_y, buf);
            continue;
        }
        if (i >= e.limit) continue;
        buf[i++] = ch;
        buf[i] = 0;
        setcolor(14);
        outtextxy(e.echo_x, e.echo_y, buf);
    }
}

bool filename_prompt(char* buf) {
    ramka();
    setcolor(14);
    outtextxy(300, 175, tr(Text::enter_file_name));
    if (!editline({310, 185, 310, 183, 380, 195, 310, 185, FILE_NAME_LIMIT, true, true}, buf)) return false;
    std::strcat(buf, ".txt");
    return true;
}
