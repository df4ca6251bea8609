// One main-menu frame as the loop draws it, without presenting: the sphere
// area blanked, the panel, the sphere at a new angle. The native benchmark
// and the wasm one measure this same code.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics.h"
#include "shell/shell.h"
#include "sphere/sphere.h"

namespace bench {

struct MenuFrames {
    std::vector<std::uint8_t> blank;
    int page = 0;

    MenuFrames() {
        int driver = 3, mode = 1;
        initgraph(&driver, &mode, "");
        setbkcolor(0);
        cleardevice();
        r = 60;
        g = 0.2;
        dalpha = 0.05;
        alpha = -0.05;
        blank.resize(imagesize(40, 70, 270, 285));
        getimage(40, 70, 270, 285, blank.data());
    }

    void draw(int flag) {
        setactivepage(page);
        putimage(40, 70, blank.data(), 0);
        menu(flag);
        karkas(g, g, alpha);
        alpha = dalpha + alpha;
        page ^= 1;
    }
};

}  // namespace bench
