// The board screen as a player sees it: frame lines, palette, hint line and
// turn counter at their pixels; texts compared with the font itself.
#include <gtest/gtest.h>

#include "game/game.h"
#include "platform/cp866.h"
#include "platform/graphics.h"
#include "platform/script/script.h"
#include "tests/support.h"

namespace {

using support::blank;
using support::draw_board;
using support::px;
using support::shows_only;
using support::text_at;

class Board : public support::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        draw_board();
    }
};

struct Px {
    int x, y;
};

TEST_F(Board, FrameAndDividerInLightBlue) {
    // One point inside each of the ten lines, and their corners.
    for (Px p :
         {Px{5, 100}, Px{100, 345}, Px{340, 200}, Px{100, 5}, Px{171, 100}, Px{173, 100}, Px{8, 100}, Px{100, 342},
          Px{337, 200}, Px{100, 8}, Px{5, 5}, Px{340, 345}, Px{171, 8}, Px{173, 342}, Px{8, 342}, Px{337, 8}})
        EXPECT_EQ(px(p.x, p.y), 9) << p.x << ", " << p.y;
    // Between the two rectangles, between the divider's lines, and past the
    // divider's ends the board stays black.
    for (Px p : {Px{6, 100}, Px{7, 100}, Px{100, 6}, Px{100, 343}, Px{172, 100}, Px{172, 200}, Px{171, 343}, Px{171, 7},
                 Px{173, 6}, Px{150, 320}, Px{194, 320}})
        EXPECT_EQ(px(p.x, p.y), 0) << p.x << ", " << p.y;
    EXPECT_EQ(px(4, 100), 0);
    EXPECT_EQ(px(341, 100), 0);
}

TEST_F(Board, PaletteOctagonsInLightCyanAndHintFrameInLightMagenta) {
    // Palette panel: middles of the straight lines, and the diagonals, which
    // run at 45 degrees, half-way along.
    for (Px p : {Px{490, 60}, Px{490, 290}, Px{400, 175}, Px{580, 175}, Px{490, 63}, Px{490, 287}, Px{404, 175},
                 Px{576, 175}, Px{415, 75}, Px{565, 75}, Px{565, 275}, Px{415, 275}, Px{418, 78}, Px{561, 77},
                 Px{562, 272}, Px{419, 273}, Px{400, 90}, Px{580, 260}})
        EXPECT_EQ(px(p.x, p.y), 11) << p.x << ", " << p.y;
    for (Px p : {Px{402, 175}, Px{578, 175}, Px{490, 61}, Px{490, 289}})
        EXPECT_EQ(px(p.x, p.y), 0) << p.x << ", " << p.y;
    // Hint frame.
    for (Px p : {Px{490, 5}, Px{400, 27}, Px{490, 50}, Px{580, 27}, Px{490, 8}, Px{404, 27}, Px{490, 47}, Px{577, 27},
                 Px{400, 15}, Px{400, 40}, Px{580, 15}, Px{580, 40}, Px{404, 17}, Px{404, 38}, Px{577, 17}, Px{577, 38},
                 Px{430, 5}, Px{550, 50}})
        EXPECT_EQ(px(p.x, p.y), 13) << p.x << ", " << p.y;
    // The text area inside it is black until a hint is shown.
    EXPECT_TRUE(blank(415, 20, 570, 35));
}

TEST_F(Board, PaletteBallsAndLabels) {
    EXPECT_TRUE(text_at(460, 70, "ход - 1"_cp, 15));
    for (int n = 1; n <= 8; ++n) {
        const int y = 100 + 21 * (n - 1);
        SCOPED_TRACE(n);
        EXPECT_EQ(px(450, y), n);
        EXPECT_EQ(px(445, y + 3), n);
        EXPECT_EQ(px(440, y), n);  // the outline, radius 10
        EXPECT_EQ(px(460, y), n);
        EXPECT_EQ(px(450, y + 10), n);
        EXPECT_EQ(px(439, y), 0);
        EXPECT_EQ(px(461, y), 0);
        EXPECT_EQ(px(450, y + 11), n < 8 ? n + 1 : 0) << "the balls touch";
        EXPECT_EQ(px(453, y - 3), 15);  // highlight
        const char label[] = {'-', ' ', static_cast<char>('0' + n), 0};
        EXPECT_TRUE(text_at(470, y, label, 15));
    }
    EXPECT_TRUE(text_at(440, 260, "del - удалить"_cp, 15));
}

TEST_F(Board, RoutinesLeaveTheColourLaterDrawingReliesOn) {
    pole1();
    EXPECT_EQ(getcolor(), 9);
    pole3();
    EXPECT_EQ(getcolor(), 13);
    pole2();
    EXPECT_EQ(getcolor(), 15);
    EXPECT_EQ(ega::fill_pattern(), 1);
    EXPECT_EQ(ega::fill_color(), 15);
}

TEST_F(Board, BallIsAFilledDiscWithWhiteHighlight) {
    for (int col : {1, 4, 8, 15}) {
        SCOPED_TRACE(col);
        cir(250, 200, col);
        for (Px p : {Px{250, 200}, Px{241, 200}, Px{259, 200}, Px{250, 191}, Px{250, 209}, Px{245, 203}, Px{244, 206}})
            EXPECT_EQ(px(p.x, p.y), col) << p.x << ", " << p.y;
        for (Px p : {Px{253, 197}, Px{254, 197}, Px{253, 196}}) EXPECT_EQ(px(p.x, p.y), 15) << p.x << ", " << p.y;
        for (Px p : {Px{239, 200}, Px{261, 200}, Px{250, 189}, Px{250, 211}, Px{258, 192}})
            EXPECT_EQ(px(p.x, p.y), 0) << p.x << ", " << p.y;
        EXPECT_EQ(getcolor(), 15);
        EXPECT_EQ(ega::fill_color(), 15);
    }
}

TEST_F(Board, HintShowsOnlyTheLastText) {
    podskazka("Введите комбинацию"_cp);
    EXPECT_TRUE(shows_only(415, 20, 570, 35, 420, 27, "Введите комбинацию"_cp, 14));
    podskazka("Нажмите Enter..."_cp);
    EXPECT_TRUE(shows_only(415, 20, 570, 35, 420, 27, "Нажмите Enter..."_cp, 14));
    EXPECT_EQ(getcolor(), 14);
    // Also when a ball has just left the fill white.
    cir(450, 100, 1);
    podskazka("Вы проиграли :) !!!"_cp);
    EXPECT_TRUE(shows_only(415, 20, 570, 35, 420, 27, "Вы проиграли :) !!!"_cp, 14));
    // The frame around it is untouched.
    for (Px p : {Px{404, 27}, Px{577, 27}, Px{490, 8}, Px{490, 47}}) EXPECT_EQ(px(p.x, p.y), 13) << p.x << ", " << p.y;
}

TEST_F(Board, TurnCounterShowsTheNextRowAndStopsAtFifteen) {
    thod(14);
    EXPECT_TRUE(text_at(460, 70, "ход - 1"_cp, 15)) << "thod(14) draws nothing";
    thod(0);
    EXPECT_TRUE(shows_only(460, 70, 504, 77, 460, 70, "ход - "_cp, 15));
    EXPECT_TRUE(shows_only(505, 65, 520, 80, 507, 70, "2", 15));
    thod(7);
    EXPECT_TRUE(shows_only(505, 65, 520, 80, 507, 70, "9", 15));
    thod(13);
    EXPECT_TRUE(shows_only(505, 65, 520, 80, 507, 70, "15", 15));
    thod(14);
    EXPECT_TRUE(shows_only(505, 65, 520, 80, 507, 70, "15", 15));
    EXPECT_EQ(getcolor(), 15);
    // The panel's outline and first ball are untouched by the box.
    EXPECT_EQ(px(490, 63), 11);
    EXPECT_EQ(px(450, 100), 1);
}

}  // namespace
