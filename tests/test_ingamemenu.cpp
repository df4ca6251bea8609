// The in-game menu, read off the screen: its cells, levels and texts, the
// keys that move and act, the sounds, and the black area it leaves behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "game/game.h"
#include "platform/cp866.h"
#include "platform/graphics.h"
#include "platform/script/script.h"
#include "tests/support.h"

namespace {

namespace fs = std::filesystem;

using support::ball_at;
using support::px;
using support::queue;
using support::X;

// Each byte becomes one key, so chars("8\r") is {56, 13}. Extended keys have no character here and
// go in separately through X().
std::vector<int> chars(std::string_view s) { return {s.begin(), s.end()}; }

// Bounds are inclusive and stop one pixel short of the grid lines: cell 1 spans x 401 to 489,
// between the lines at 400 and 490.
struct Cell {
    int l, t, r, b;  // inside the grid lines
    int tx, ty;      // where its text starts
};
// The order is clockwise from the top left, so cell 3 is bottom right and cell 4 bottom left. That
// is the order in which '8' walks them, and the index is the cell number less one. Each text
// starts 9 pixels in from the cell's left and top edges.
constexpr Cell cells[4] = {{401, 296, 489, 319, 410, 305},
                           {491, 296, 579, 319, 500, 305},
                           {491, 321, 579, 344, 500, 330},
                           {401, 321, 489, 344, 410, 330}};

// Indexed by level, then by cell less one, in the clockwise order of the cells table. An empty
// string is a cell that can be highlighted but does nothing on Enter. The texts are CP866, one
// byte a letter, which lets menu_is count 8 pixels for each byte.
const char* const level_texts[3][4] = {
    {"Игра"_cp, "Звук"_cp, "Вернуться"_cp, "Сдаюсь"_cp},
    {"Сохранить"_cp, "", "Вернуться"_cp, ""},
    {"Включить"_cp, "Выключить"_cp, "Вернуться"_cp, ""},
};

// The whole menu as drawn for cell `cell` and level `level`: green grid,
// the highlighted cell cyan and the others black, each text yellow.
testing::AssertionResult menu_is(int cell, int level) {
    const auto& font = ega::font();
    for (int x = 400; x <= 580; ++x)
        for (int y : {295, 320, 345})
            if (px(x, y) != 2) return testing::AssertionFailure() << "grid at " << x << "," << y;
    for (int y = 295; y <= 345; ++y)
        for (int x : {400, 490, 580})
            if (px(x, y) != 2) return testing::AssertionFailure() << "grid at " << x << "," << y;
    for (int c = 0; c < 4; ++c) {
        const Cell& k = cells[c];
        // Cells count from 1, so a cell of 0 or 5 matches none of them and the menu is expected
        // without a highlight.
        const int bg = c + 1 == cell ? 3 : 0;
        // A level outside 0 to 2 has no row in the table; the menu is then expected as grid and
        // cells without texts.
        const std::string_view s = level >= 0 && level <= 2 ? level_texts[level][c] : "";
        for (int y = k.t; y <= k.b; ++y)
            for (int x = k.l; x <= k.r; ++x) {
                int want = bg;
                // For cell 1 (text at 410, 305) the pixel 419, 307 gives i = 9 / 8 = 1 and row 2,
                // and the mask below is 0x80 >> 1, the second column of the second letter.
                // Division rounds toward zero, so a pixel just left of the text would also give i
                // = 0; the test x >= k.tx keeps it out, and has to come before s is indexed.
                const int i = (x - k.tx) / 8, row = y - k.ty;
                if (x >= k.tx && row >= 0 && row < 8 && i < static_cast<int>(s.size()) &&
                    (font[static_cast<unsigned char>(s[static_cast<std::size_t>(i)]) * 8 + row] &
                     (0x80 >> ((x - k.tx) % 8))))
                    want = 14;
                if (px(x, y) != want)
                    return testing::AssertionFailure()
                           << "cell " << c + 1 << " at " << x << "," << y << " is " << px(x, y) << ", want " << want
                           << " (cell " << cell << ", level " << level << ")";
            }
    }
    return testing::AssertionSuccess();
}

// The rectangle takes in the outer grid lines, so a grid left standing fails as well as a leftover
// text.
testing::AssertionResult area_black() { return support::blank(400, 295, 580, 345); }

// The board screen as a game shows it, in a scratch current folder.
class InGameMenu : public support::InScratchFolderTest {
protected:
    InGameMenu() : InScratchFolderTest("menu") {}
    void SetUp() override {
        // The base SetUp is overridden here and has to be called by hand; the tests rely on it for
        // dir and for the relative file names they use.
        support::open_graphics();
        support::draw_board();
        support::fresh_state({5, 6, 7, 8, 1, 2});
        InScratchFolderTest::SetUp();
    }

    // Runs the menu on `first`; each time it waits for a key, the next
    // step's check runs and its keys go in. Every step must be reached and
    // the menu must close after the last.
    struct Step {
        std::function<void()> check;
        std::vector<int> keys;
    };
    static void run(const std::vector<int>& first, std::vector<Step> steps) {
        queue(first);
        std::size_t n = 0;
        // A step's check runs before its keys are queued, so it sees the screen exactly as the
        // keys so far left it. Once the steps are used up nothing more is queued, and a menu that
        // still waits runs out of keys, which is reported below.
        script::on_wait([&] {
            if (n == steps.size()) return;
            steps[n].check();
            queue(steps[n].keys);
            ++n;
        });
        if (support::ran_out_of_keys([] { menushka(hod); })) ADD_FAILURE() << "the menu is still open";
        // The hook refers to n and steps, which are locals of this function, so it must not
        // outlive the call.
        script::on_wait(nullptr);
        EXPECT_EQ(n, steps.size()) << "the menu closed early";
    }
};

TEST_F(InGameMenu, DrawmenuEveryCellAndLevel) {
    // Levels -1 and 3 and cells 0 and 5 lie just outside the valid ranges. Nothing is cleared
    // between drawings, so each one must also paint over the texts and the highlight of the one
    // before.
    for (int level = -1; level <= 3; ++level)
        for (int cell = 0; cell <= 5; ++cell) {
            drawmenu(cell, level);
            EXPECT_TRUE(menu_is(cell, level));
        }
}

TEST_F(InGameMenu, DrawmenuYellowTextsWhateverTheColourBefore) {
    // Drawing and fill colours the menu does not use, so that a drawmenu relying on whatever was
    // set before would show.
    setcolor(4);
    setfillstyle(1, 5);
    drawmenu(3, 0);
    EXPECT_TRUE(menu_is(3, 0));
}

// Keys typed into a freshly opened menu, and the cell and level it must then show.
struct Moves {
    const char* what;
    std::vector<int> keys;
    int cell, level;
};

class InGameMenuKeys : public InGameMenu, public testing::WithParamInterface<Moves> {};

// From the cell and level shown, the keys that close the menu.
std::vector<int> closing(int cell, int level) {
    // '8' steps 1, 2, 3, 4, 1 until cell 3, "Вернуться", where Enter goes back one level. Leaving
    // the game level lands on cell 1 and leaving the sound level on cell 2, the cell that opened
    // it, and the walk starts again from there. For cell 4 on level 1 the keys are 888, Enter, 88,
    // Enter.
    std::vector<int> k;
    if (level != 0) {
        for (int c = cell; c != 3; c = c == 4 ? 1 : c + 1) k.push_back('8');
        k.push_back('\r');
        cell = level == 1 ? 1 : 2;
    }
    for (int c = cell; c != 3; c = c == 4 ? 1 : c + 1) k.push_back('8');
    k.push_back('\r');
    return k;
}

TEST_P(InGameMenuKeys, ShowsTheCellAndLevel) {
    const Moves& m = GetParam();
    // Sound starts off, so that a stray Enter on "Включить" would show as 1.
    soun = 0;
    run(m.keys, {{[&] { EXPECT_TRUE(menu_is(m.cell, m.level)); }, closing(m.cell, m.level)}});
    EXPECT_EQ(soun, 0) << "no level opened by these keys switches the sound";
    EXPECT_EQ(hod, 0);
    EXPECT_TRUE(fs::is_empty(dir)) << "nothing was saved";
}

// '8' goes forward through the cells and '2' back, both wrapping round. Opening a level keeps the
// cell: "8" and Enter show cell 2 of the sound level. In the case of the empty game cells, Enter
// is pressed on cell 2 and again on cell 4, and the level stays open.
INSTANTIATE_TEST_SUITE_P(
    InGameMenu, InGameMenuKeys,
    testing::Values(Moves{"opens_on_cell_1", {}, 1, 0}, Moves{"down_once", chars("8"), 2, 0},
                    Moves{"down_twice", chars("88"), 3, 0}, Moves{"down_thrice", chars("888"), 4, 0},
                    Moves{"down_round", chars("8888"), 1, 0}, Moves{"up_once", chars("2"), 4, 0},
                    Moves{"up_twice", chars("22"), 3, 0}, Moves{"up_thrice", chars("222"), 2, 0},
                    Moves{"up_round", chars("2222"), 1, 0}, Moves{"there_and_back", chars("8228"), 1, 0},
                    Moves{"game_level", chars("\r"), 1, 1}, Moves{"sound_level", chars("8\r"), 2, 2},
                    Moves{"back_from_game_level_on_igra", chars("\r88\r"), 1, 0},
                    Moves{"back_from_sound_level_on_zvuk", chars("8\r8\r"), 2, 0},
                    Moves{"game_level_empty_cells_do_nothing", chars("\r8\r88\r"), 4, 1},
                    Moves{"sound_level_empty_cell_does_nothing", chars("8\r88\r"), 4, 2},
                    Moves{"other_keys_ignored", chars("13579q \b"), 1, 0},
                    // A scan code is part of its key: the down arrow's 80, and scan codes
                    // that equal "8", "2" and Enter, do nothing.
                    Moves{"extended_keys_whole", {X(80), X(72), X(56), X(50), X(13), X(0)}, 1, 0},
                    Moves{"extended_keys_whole_on_a_level", {'8', '\r', X(56), X(13), X(50)}, 2, 2}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(InGameMenu, GiveUpSetsHodAndClosesBlack) {
    hod = 6;
    // Three steps forward from cell 1 reach cell 4, "Сдаюсь".
    queue(chars("888\r"));
    menushka(hod);
    EXPECT_EQ(hod, 15);
    EXPECT_EQ(script::keys_left(), 0u);
    EXPECT_TRUE(area_black());
}

TEST_F(InGameMenu, GiveUpInAGameEndsItAsLost) {
    // Two keys of an unfinished move, then Esc, which opens the menu; the next line gives up from
    // it.
    script::keys("12\x1b");
    script::keys("888\r");
    int waits = 0;
    script::on_wait([&] {
        // Only the first wait is checked and answered. A second one would get no key, and the
        // count after pole() would show it.
        if (++waits > 1) return;
        // The loss ending straight away, the secret in the menu area.
        EXPECT_EQ(hod, 15);
        for (int i = 0; i < dif; ++i) EXPECT_EQ(ball_at(430 + 24 * i, 325), mcomb[i]) << "place " << i;
        script::key('x');
    });
    pole();
    EXPECT_EQ(waits, 1);
}

// Closing leaves the area black and the rest of the board as it was.
struct Closing {
    const char* what;
    std::string keys;
};

class InGameMenuCloses : public InGameMenu, public testing::WithParamInterface<Closing> {};

TEST_P(InGameMenuCloses, AreaBlackRestUntouched) {
    // Something in the area, as the hint of a lost game would leave there.
    setfillstyle(1, 12);
    bar(420, 300, 560, 340);
    // The page as it stands before the menu opens, to compare everything outside the menu area
    // with.
    const ega::Page before = ega::page(ega::active_page());
    script::keys(GetParam().keys);
    menushka(hod);
    EXPECT_EQ(script::keys_left(), 0u);
    EXPECT_TRUE(area_black());
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x)
            if (x < 400 || x > 580 || y < 295 || y > 345) {
                // ASSERT rather than EXPECT stops at the first wrong pixel instead of reporting
                // thousands. The rectangle skipped is the one area_black checks, so the two
                // together cover the whole screen.
                ASSERT_EQ(px(x, y), before[y * SCREEN_W + x]) << x << "," << y;
            }
}

// After a save the menu is back on cell 1 of the game level, so "88" and Enter go back and the
// same again closes. Esc closes the whole menu from any level, but at the save prompt it leaves
// only the prompt, which is why the last case needs two.
INSTANTIATE_TEST_SUITE_P(InGameMenu, InGameMenuCloses,
                         testing::Values(Closing{"at_once", "88\r"}, Closing{"from_cell_3_up", "22\r"},
                                         Closing{"after_a_save", "\r\rkept\r88\r88\r"},
                                         Closing{"after_the_sound_level", "8\r\r8\r8\r"}, Closing{"give_up", "2\r"},
                                         Closing{"give_up_after_levels", "\r88\r2\r"},
                                         Closing{"esc_on_the_top_level", "\x1b"},
                                         Closing{"esc_on_the_game_level", "\r\x1b"},
                                         Closing{"esc_on_the_sound_level", "8\r\x1b"},
                                         Closing{"esc_at_the_save_prompt_then_esc", "\r\rab\x1b\x1b"}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(InGameMenu, EscAtTheSavePromptWritesNothingAndBringsTheGameLevelBack) {
    // The name about to be typed already exists, so even opening it for writing would show as
    // changed contents.
    support::write_file("ab.txt", "an older save\n");
    run(chars("\r\rab"),
        {{[] {}, chars("\x1b")},
         {[] { EXPECT_TRUE(menu_is(1, 1)) << "the game level, as after a save"; }, chars("88\r88\r")}});
    EXPECT_EQ(support::read_file("ab.txt"), "an older save\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no other file";
}

TEST_F(InGameMenu, SaveTwiceThenTheGameLevelAgain) {
    run(chars("\r\rone\r"), {{[] {
                                  EXPECT_TRUE(fs::exists("one.txt"));
                                  EXPECT_TRUE(menu_is(1, 1)) << "the game level comes back after the save";
                              },
                              chars("\rtwo\r")},
                             {[] {
                                  EXPECT_TRUE(fs::exists("two.txt"));
                                  EXPECT_TRUE(menu_is(1, 1));
                              },
                              chars("88\r88\r")}});
    EXPECT_EQ(checkgame("one.txt"), LOAD_OK);
    EXPECT_EQ(checkgame("two.txt"), LOAD_OK);
}

TEST_F(InGameMenu, FailedSaveToldThenTheMenuBack) {
    // A folder under the name the save would use makes the write fail.
    fs::create_directory("busy.txt");
    run(chars("\r\rbusy\r"), {{[] {
                                   int yellow = 0;
                                   for (int y = 295; y <= 345; ++y)
                                       for (int x = 400; x <= 580; ++x) yellow += px(x, y) == 14;
                                   EXPECT_GT(yellow, 100) << "\"Ошибка записи!\" in the menu area";
                                   // This point lies on the left and middle grid lines, green
                                   // whenever the menu is drawn.
                                   EXPECT_EQ(px(400, 320), 0) << "no grid under the message";
                               },
                               {X(75)}},
                              {[] { EXPECT_TRUE(menu_is(1, 1)); }, chars("88\r88\r")}});
    EXPECT_TRUE(fs::is_directory("busy.txt"));
}

// The frequencies played, in order, silences left out.
std::vector<int> heard() {
    // Silences are recorded as tones of 0 Hz; dropping them leaves just the pitches to compare,
    // whatever pauses lie between.
    std::vector<int> hz;
    for (const auto& t : script::tones())
        if (t.hz != 0) hz.push_back(t.hz);
    return hz;
}

// The two pitches of a step forward ('8'), a step back ('2') and Enter; Esc sounds as Enter does.
const std::vector<int> NEXT = {300, 450}, PREVIOUS = {500, 350}, ENTER = {500, 550};

std::vector<int> cat(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST_F(InGameMenu, SoundOfEachKey) {
    // The 'q' and the extended key add nothing to the expected list. The rest is forward, back,
    // Enter into the game level, then twice forward, forward, Enter.
    queue(chars("82q\r"));
    queue({X(80)});
    queue(chars("88\r88\r"));  // back and close
    menushka(hod);
    EXPECT_EQ(heard(), cat({NEXT, PREVIOUS, ENTER, NEXT, NEXT, ENTER, NEXT, NEXT, ENTER}));
    EXPECT_EQ(script::tones().back().hz, 0) << "the speaker is off";
}

TEST_F(InGameMenu, EscLeavesFromEveryLevelWithTheSoundOfVernutsya) {
    struct Case {
        const char* what;
        std::string keys;
        std::vector<int> sounds;
    };
    const std::vector<Case> cases = {
        {"top level", "\x1b", ENTER},
        {"game level", "\r\x1b", cat({ENTER, ENTER})},
        {"sound level, nothing switched", "8\r\x1b", cat({NEXT, ENTER, ENTER})},
    };
    for (const Case& c : cases) {
        support::open_graphics();
        support::draw_board();
        // Values that would show a change: giving up sets hod to 15, and switching the sound off
        // makes soun 0.
        hod = 3;
        soun = 1;
        script::keys(c.keys);
        menushka(hod);
        // The expected list holds one case's sounds, so the tones must start empty for each case.
        EXPECT_EQ(heard(), c.sounds) << c.what;
        EXPECT_EQ(hod, 3) << c.what;
        EXPECT_EQ(soun, 1) << c.what;
        EXPECT_TRUE(area_black()) << c.what;
    }
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(InGameMenu, SwitchedOffStillHeardThenSilent) {
    // "Звук", "Выключить" (heard: its sound comes first), then back, close.
    queue(chars("8\r\r8\r8\r"));
    menushka(hod);
    EXPECT_EQ(soun, 0);
    // The second ENTER is the one that switches off; the two steps and two Enters after it are
    // silent.
    EXPECT_EQ(heard(), cat({NEXT, ENTER, ENTER}));
}

TEST_F(InGameMenu, SwitchedOnSilentThenHeard) {
    soun = 0;
    // "Звук", "Включить" (silent), then back and close, heard.
    queue(chars("8\r2\r88\r8\r"));
    menushka(hod);
    EXPECT_EQ(soun, 1);
    // The first four keys, the Enter that switches on among them, leave no sound. The list starts
    // with the two steps to "Вернуться".
    EXPECT_EQ(heard(), cat({NEXT, NEXT, ENTER, NEXT, ENTER}));
}

TEST_F(InGameMenu, SilentWhileSoundIsOff) {
    soun = 0;
    // Goes round both ways, presses Enter twice on an empty cell of the game level, goes back,
    // then saves as q and closes; none of it may sound. The file shows that the keys really got as
    // far as the save.
    queue(chars("2288\r8\r\r8\r\r\rq\r88\r88\r"));
    menushka(hod);
    EXPECT_TRUE(script::tones().empty());
    EXPECT_EQ(soun, 0);
    EXPECT_TRUE(fs::exists("q.txt"));
}

}  // namespace
