// The mouse on every screen, through the scripted backend: what a click at
// each place gives while the screen waits, the main menu's hover, the right
// click in a game, the in-game menu's cells, and a whole game played with
// the mouse alone (but for the name, which is typed).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dialog/dialog.h"
#include "game/game.h"
#include "platform/cp866.h"
#include "platform/script/script.h"
#include "platform/targets.h"
#include "shell/shell.h"
#include "tests/support.h"

namespace {

namespace fs = std::filesystem;

using mouse::Button;
using mouse::DEL;
using mouse::digit;
using mouse::ENTER;
using mouse::ESC;
using support::ball_at;
using support::line_top;
using support::selected_line;
using support::shown;

// The key value expected where a click has no effect. It is also the item value when the key tells
// of nothing more than itself.
constexpr int NONE = -1;

// One click and its expected outcome. The key alone is enough on most screens. Menus answer ENTER
// for each line or cell, so there the item tells which one was hit: "Звук" is ENTER with item 2.
struct Probe {
    const char* what;
    int x, y;
    Button b;
    int key;
    // The default matches the value that expect_clicks() puts in before the call, so probes that
    // leave it out also check that key_at() reports no item.
    int item = -1;  // what the key tells of (mouse::clicked())
};

// What each probe's click gives where the program waits now.
void expect_clicks(const std::vector<Probe>& probes, const std::string& screen) {
    for (const Probe& p : probes) {
        // Set afresh for each probe. An item left from the probe before could otherwise hide one
        // that key_at() failed to set, or show up where none is due.
        int n = -1;
        EXPECT_EQ(mouse::key_at(p.x, p.y, p.b, n), p.key) << screen << ": " << p.what;
        EXPECT_EQ(n, p.item) << screen << ": " << p.what;
    }
}

// Runs `program` to its first wait for a key and probes the screen there.
template <class F>
void clicks_at_first_wait(F&& program, const std::vector<Probe>& probes, const std::string& screen) {
    // The handler puts no key in the queue, so the program ends at this wait by running out of
    // keys. The flag keeps the probes to the first wait, and the check at the end fails a program
    // that never waited, which would otherwise pass with nothing probed.
    bool waited = false;
    script::on_wait([&] {
        if (waited) return;
        waited = true;
        expect_clicks(probes, screen);
    });
    support::ran_out_of_keys(program);
    // The handler holds references to locals of this function, so it must be gone before they are.
    script::on_wait(nullptr);
    EXPECT_TRUE(waited) << screen;
}

// Anywhere on the page and off it, either button: any key goes on.
const std::vector<Probe> ANYWHERE = {
    {"the middle", 320, 175, Button::left, ENTER},
    {"a corner", 0, 349, Button::left, ENTER},
    {"the border round the page", -30, 400, Button::left, ENTER},
    {"a right click", 100, 100, Button::right, ENTER},
};

// Keyboard only.
// Typing screens: a click does nothing, but a phone's long press (a right
// click) must get out of them, as Esc does at a file-name prompt...
const std::vector<Probe> PROMPT = {
    {"the prompt", 320, 178, Button::left, NONE},
    {"the middle", 320, 175, Button::left, NONE},
    {"a right click", 320, 175, Button::right, ESC},
};
// ...and as Enter does at the name entry, keeping the record.
const std::vector<Probe> NAME_ENTRY = {
    {"the prompt", 320, 178, Button::left, NONE},
    {"the middle", 320, 175, Button::left, NONE},
    {"a right click", 320, 175, Button::right, ENTER},
};

// Each test gets its own scratch disk and a fresh game with a known secret. At four places the
// secret is 5 6 7 8, so "5678" and Enter wins at once, and the extra 1 and 2 do not count.
class Clicks : public support::ScratchDiskTest {
protected:
    Clicks() : ScratchDiskTest("clicks") {}
    void SetUp() override {
        ScratchDiskTest::SetUp();
        support::fresh_state({5, 6, 7, 8, 1, 2});
    }
};

TEST_F(Clicks, MainMenuLines) {
    std::vector<Probe> probes;
    for (int line = 0; line < 6; ++line) {
        // The probes pin the height of a line's target: four pixels above its top still hits and
        // five above misses, while 19 below still hits. Sideways it runs to the page's right edge,
        // well past the words.
        const int y = line_top(line);
        probes.push_back({"a line's words", 400, y + 3, Button::left, ENTER, line});
        probes.push_back({"its lead, left of the words", 346, y, Button::left, ENTER, line});
        probes.push_back({"the right edge, a little below", 639, y + 19, Button::left, ENTER, line});
        probes.push_back({"a little above", 400, y - 4, Button::left, ENTER, line});
        probes.push_back({"between lines", 400, y - 5, Button::left, NONE});
    }
    probes.push_back({"left of the panel", 344, 34, Button::left, NONE});
    probes.push_back({"the sphere", 150, 180, Button::left, NONE});
    probes.push_back({"below the panel", 400, 230, Button::left, NONE});
    probes.push_back({"a right click on a line", 400, 64, Button::right, NONE});
    // The main menu keeps drawing frames instead of stopping in a wait for a key, so
    // clicks_at_first_wait() would not see it. The run is cut by a count of frames, and the probes
    // then use the targets that the menu leaves behind when the exception ends it.
    script::stop_after_presents(3);  // a few frames in: the loop is waiting
    EXPECT_THROW(mainmenu(), script::Stopped);
    expect_clicks(probes, "main menu");
}

TEST_F(Clicks, DifficultyLines) {
    clicks_at_first_wait(newgame,
                         {{"\"1 - Легко\"", 340, 188, Button::left, digit(1)},
                          {"its last letter", 400, 192, Button::left, digit(1)},
                          {"\"2 - Средне\"", 340, 198, Button::left, digit(2)},
                          {"\"3 - Сложно\"", 405, 210, Button::left, digit(3)},
                          {"the question", 340, 178, Button::left, NONE},
                          {"right of the lines", 420, 198, Button::left, NONE},
                          {"below them", 340, 214, Button::left, NONE},
                          {"a right click", 340, 188, Button::right, NONE}},
                         "difficulty");
}

TEST_F(Clicks, BoardWhileARowIsEntered) {
    std::vector<Probe> probes;
    for (int n = 1; n <= 8; ++n) {
        // The balls are 21 pixels apart and each target begins 10 above its centre, so neighbours
        // meet without a gap. Ball 2 has its centre at 121, and its edge probe at 111, only 11
        // below the centre of ball 1, must already give 2.
        const int y = 100 + 21 * (n - 1);
        probes.push_back({"a palette ball", 450, y, Button::left, digit(n)});
        probes.push_back({"its edge", 440, y - 10, Button::left, digit(n)});
        probes.push_back({"its label", 490, y + 7, Button::left, digit(n)});
    }
    // With two balls in, the last one is at 194 + 24 = 218. It alone takes a ball back. The one
    // before it and the empty place after it do nothing, because DEL can only remove the last.
    probes.insert(probes.end(), {{"\"del - удалить\"", 450, 262, Button::left, DEL},
                                 {"its last letter", 540, 264, Button::left, DEL},
                                 {"the row's last ball", 218, 320, Button::left, DEL},
                                 {"its edge", 228, 310, Button::left, DEL},
                                 {"the ball before it", 194, 320, Button::left, NONE},
                                 {"the next place, empty", 242, 320, Button::left, NONE},
                                 {"the hint, which does not ask for Enter", 490, 27, Button::left, NONE},
                                 {"a marker's place", 150, 320, Button::left, NONE},
                                 {"the turn counter", 510, 72, Button::left, NONE},
                                 {"the menu area", 490, 320, Button::left, NONE},
                                 {"right of the palette", 560, 150, Button::left, NONE},
                                 {"a right click anywhere", 100, 100, Button::right, ESC},
                                 {"a right click on a ball", 450, 100, Button::right, ESC}});
    // Queued keys are used up before the program waits, so the first wait, where the probes run,
    // comes with both balls in place.
    script::keys("12");
    clicks_at_first_wait(pole, probes, "board, two balls");
}

TEST_F(Clicks, BoardAskingForEnter) {
    // The fourth ball makes the hint ask for Enter, and that turns its whole frame, from 400, 5 to
    // 580, 50, into a target. The last ball is now at 194 + 3 * 24 = 266.
    script::keys("1234");
    clicks_at_first_wait(pole,
                         {{"the hint line", 490, 27, Button::left, ENTER},
                          {"its frame's corner", 400, 5, Button::left, ENTER},
                          {"its frame's other corner", 580, 50, Button::left, ENTER},
                          {"just below it", 490, 51, Button::left, NONE},
                          {"the last ball", 266, 320, Button::left, DEL}},
                         "board, a full row");
}

TEST_F(Clicks, BoardWithAnEmptyRowHasNoLastBall) {
    // With no ball, the sum for the last one would give place -1, at 194 - 24 = 170. The second
    // probe makes sure that no target turns up there.
    clicks_at_first_wait(pole,
                         {{"the first place", 194, 320, Button::left, NONE},
                          {"left of it", 170, 320, Button::left, NONE},
                          {"the palette still", 450, 121, Button::left, digit(2)}},
                         "board, no ball");
}

TEST_F(Clicks, ResumedFullRowDoesNotAskForEnterSoTheHintIsNoTarget) {
    // The state is set by hand, as a loaded game would have it, so no fourth key is pressed and
    // the hint does not change to the request for Enter. The hint's target follows what the line
    // says, not how full the row is; the last ball can still be taken back.
    fl = 4;
    for (int j = 0; j < 4; ++j) mtemp[j] = static_cast<std::int16_t>(j + 1);
    clicks_at_first_wait(pole,
                         {{"the hint", 490, 27, Button::left, NONE}, {"the last ball", 266, 320, Button::left, DEL}},
                         "board, resumed");
}

TEST_F(Clicks, InGameMenuCells) {
    support::draw_board();
    // The cells are numbered clockwise from the top left, so 3 is at the bottom right and 4 at the
    // bottom left. The grid line at x = 490 belongs to no cell, while 489 is still in cell 1.
    clicks_at_first_wait([] { menushka(hod); },
                         {{"\"Игра\"", 420, 308, Button::left, ENTER, 1},
                          {"\"Звук\"", 520, 308, Button::left, ENTER, 2},
                          {"\"Вернуться\"", 520, 333, Button::left, ENTER, 3},
                          {"\"Сдаюсь\"", 420, 333, Button::left, ENTER, 4},
                          {"a cell's inner corner", 489, 319, Button::left, ENTER, 1},
                          {"the grid between cells", 490, 308, Button::left, NONE},
                          {"the grid's edge", 400, 300, Button::left, NONE},
                          {"the palette above", 450, 100, Button::left, NONE},
                          {"a right click", 200, 200, Button::right, ESC}},
                         "in-game menu");
}

TEST_F(Clicks, ScreensThatWaitForAnyKeyAndThoseThatWantTyping) {
    // One screen and the way to it. The keys run out exactly there, which makes it the program's
    // first wait.
    struct Screen {
        const char* what;
        std::string keys;  // that lead there
        void (*program)();
        const std::vector<Probe>& probes;
    };
    const auto save = [] { fsave(); };
    const auto in_game = [] { pole(); };
    // Some key strings are routes: "222" goes down from the first main menu line to the fourth,
    // the records, and "888" goes from cell 1 of the in-game menu to cell 4, giving up. The Esc
    // stands in a literal of its own because a hex escape takes in all hex digits that follow, and
    // the 8s would become part of it.
    const std::vector<Screen> screens = {
        {"help", "", spravka, ANYWHERE},
        {"records from the main menu", "222\r", [] { mainmenu(); }, ANYWHERE},
        {"\"Файл не найден!\"", "nosuch\r", loadaction, ANYWHERE},
        {"the load prompt", "", loadaction, PROMPT},
        {"the delete prompt", "", deleteaction, PROMPT},
        {"the save prompt", "", save, PROMPT},
        {"\"Ошибка записи!\"", "busy\r", save, ANYWHERE},
        {"\"Вы выиграли!!!\"", "5678\r", in_game, ANYWHERE},
        {"the score", "5678\rx", in_game, ANYWHERE},
        {"the name entry", "5678\rxx", in_game, NAME_ENTRY},
        {"the records after a win", "5678\rxxIvan\r", in_game, ANYWHERE},
        {"the secret of a game given up",
         "\x1b"
         "888\r",
         in_game, ANYWHERE},
    };
    fs::create_directory("busy.txt");  // a save by that name cannot be written
    for (const Screen& sc : screens) {
        // Each screen starts from the same point: the run before may have scored rows, and a win
        // with a name typed writes a record, which would change what later screens find.
        support::open_graphics();
        support::fresh_state({5, 6, 7, 8, 1, 2});
        fs::remove(drive / "records.txt");
        script::keys(sc.keys);
        clicks_at_first_wait(sc.program, sc.probes, sc.what);
    }
}

// ---- what clicks do ------------------------------------------------------

int line_y(int line) { return line_top(line) + 3; }

TEST_F(Clicks, MovingOverAMainMenuLineSelectsIt) {
    // Inputs given to a new main menu, and the line, counted from 0, that must be selected after
    // them.
    struct Case {
        const char* what;
        void (*inputs)();
        int selected;
    };
    // Only a real move selects. A pointer at rest does not take the selection back from the keys,
    // and leaving a line keeps it selected. enter() places the pointer without a move, so a later
    // report of the same point changes nothing, but one pixel further counts.
    const std::vector<Case> cases = {
        {"over a line", [] { script::move(400, line_y(3)); }, 3},
        {"then 2: the keys go on from there",
         [] {
             script::move(400, line_y(3));
             script::key('2');
         },
         4},
        {"2 twice, then over the first line",
         [] {
             script::keys("22");
             script::move(400, line_y(0));
         },
         0},
        {"over a line, then off it onto the sphere",
         [] {
             script::move(400, line_y(5));
             script::move(150, 180);
         },
         5},
        {"between two lines", [] { script::move(400, line_top(2) - 5); }, 0},
        {"over the sphere", [] { script::move(150, 180); }, 0},
        {"2, then the pointer still over the first line: no move, no change",
         [] {
             script::move(400, line_y(0));
             script::keys("22");
         },
         2},
        // The window opened under the pointer, or it crossed into it there.
        {"resting over a line as the window opens", [] { script::enter(400, line_y(3)); }, 0},
        {"resting there, then 2: down from the first line",
         [] {
             script::enter(400, line_y(2));
             script::key('2');
         },
         1},
        {"resting there, told again where it rests",
         [] {
             script::enter(400, line_y(3));
             script::move(400, line_y(3));
         },
         0},
        {"resting there, then moved a pixel",
         [] {
             script::enter(400, line_y(3));
             script::move(401, line_y(3));
         },
         3},
    };
    for (const Case& c : cases) {
        // Drops what the case before left in the script, the pointer's place included, since that
        // decides what counts as a move.
        script::reset();
        c.inputs();
        script::stop_after_presents(6);
        EXPECT_THROW(mainmenu(), script::Stopped) << c.what;
        // Without this a case could pass because the menu was stopped before it had read every
        // input.
        EXPECT_EQ(script::keys_left(), 0u) << c.what;
        EXPECT_EQ(selected_line(shown()), c.selected) << c.what;
    }
}

TEST_F(Clicks, ATapChoosesItsLineWhateverIsSelected) {
    script::keys("22");  // "Удалить игру"
    script::tap(400, line_y(3));
    bool records_shown = false;
    script::on_wait([&] {
        script::on_wait(nullptr);
        // No records file: the records screen's message, not the delete prompt.
        records_shown = support::text_at(320, 175, "Рекорды пока отсутствуют"_cp, 9, shown());
        script::tap(10, 10);  // anywhere: back to the menu
    });
    // The menu does not return by itself here, so the frame limit ends it. It has to leave enough
    // frames for the keys, the records screen and the way back.
    script::stop_after_presents(40);
    EXPECT_THROW(mainmenu(), script::Stopped);
    EXPECT_TRUE(records_shown);
    EXPECT_EQ(selected_line(shown()), 3) << "the line chosen stays selected";
}

TEST_F(Clicks, AClickOnExitEnds) {
    script::click(420, line_y(5));
    EXPECT_EQ(support::exit_status(mainmenu), 1);
}

TEST_F(Clicks, BoardClicksPutTakeBackAndSubmit) {
    // The row grows as 3, 3 5, 3, 3 1, 3 1 2, 3 1, 3 1 7, 3 1 7 8. The two clicks that do nothing
    // come while it is short, so a wrongly accepted one would show in the final row.
    script::click(450, 142);  // palette ball 3
    script::click(485, 189);  // the label "- 5"
    script::click(218, 320);  // the last ball: 5 goes
    script::click(450, 100);  // 1
    script::click(450, 121);  // 2
    script::click(500, 263);  // "del - удалить": 2 goes
    script::click(100, 100);  // the board's empty space: nothing
    script::click(490, 27);   // the hint, which does not ask for Enter: nothing
    script::click(450, 226);  // 7
    script::click(450, 247);  // 8: the row is full
    script::click(490, 27);   // "Нажмите Enter...": the row is scored
    ASSERT_TRUE(support::ran_out_of_keys(pole));
    EXPECT_EQ(hod, 1);
    EXPECT_EQ(fl, 0);
    const std::int16_t row[4] = {3, 1, 7, 8};
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(mcol[0][j], row[j]) << "place " << j;
        EXPECT_EQ(ball_at(194 + 24 * j, 320, shown()), row[j]) << "place " << j;
    }
    // Markers do not line up with places: place 0 holds 3, which is wrong, yet the first marker is
    // the exact one earned further along the row.
    EXPECT_EQ(mhelp[0][0], EXACT_MARKER) << "7 in the right place";
}

TEST_F(Clicks, RightClickOpensTheInGameMenuAndAnotherClosesIt) {
    script::click(450, 100);
    script::right_click(100, 100);
    bool menu_shown = false;
    script::on_wait([&] {
        // Acts once. The next wait is on the board, where another right click would open the menu
        // again and overwrite what was seen.
        script::on_wait(nullptr);
        menu_shown = support::px(410, 305, shown()) == 3;  // cell 1 highlighted
        script::right_click(300, 200);
    });
    ASSERT_TRUE(support::ran_out_of_keys(pole));
    EXPECT_TRUE(menu_shown);
    EXPECT_TRUE(support::blank(400, 295, 580, 345, shown())) << "closed again";
    EXPECT_EQ(fl, 1) << "the game goes on as it was";
}

TEST_F(Clicks, InGameMenuCellsAreSelectedAndChosen) {
    support::draw_board();
    // Cell 2, "Звук": the sound level; "Выключить"; "Вернуться" to the top
    // level, where "Звук" is highlighted again; "Вернуться" to the game.
    script::click(530, 308);
    script::click(530, 308);
    script::click(530, 333);
    int waits = 0;
    script::on_wait([&] {
        ++waits;
        EXPECT_EQ(support::px(570, 305, shown()), 3) << "\"Звук\" highlighted";
        EXPECT_EQ(soun, 0);
        // The last way out: "Вернуться" at the top level. Without it menushka() would be left
        // waiting with no input.
        script::click(530, 333);
    });
    menushka(hod);
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(soun, 0);
    EXPECT_EQ(hod, 0);
    EXPECT_TRUE(support::blank(400, 295, 580, 345));
}

TEST_F(Clicks, AClickOnAnEmptyCellHighlightsItAndDoesNothingElse) {
    support::draw_board();
    script::click(420, 308);  // "Игра": the game level
    script::click(420, 333);  // its empty cell 4
    bool seen = false;
    script::on_wait([&] {
        script::on_wait(nullptr);
        // Both cells are checked, because the highlight must leave cell 1, where the level opened,
        // as well as reach cell 4.
        seen = support::px(410, 335, shown()) == 3 && support::px(410, 305, shown()) == 0;
        script::click(530, 333);  // "Вернуться": the top level
        script::click(530, 333);  // and to the game
    });
    menushka(hod);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(fs::is_empty(dir)) << "nothing saved";
}

// From the main menu to the records table with the mouse alone, but for
// the name, which is typed.
TEST_F(Clicks, AWholeGameWithTheMouse) {
    // The records are written under this directory at the end of the game and read back from
    // there.
    fs::create_directories(drive);
    script::click(400, line_y(0));  // "Новая игра"
    script::click(350, 188);        // "1 - Легко"
    int waits = 0;
    bool saw_records = false;
    // Each wait marks a stage where the queued input has run out: 1 is the board, 2 the name
    // entry, 3 the records table. Clicks for the screens in between are queued ahead, so an extra
    // or a missing wait shifts the stages and fails the count below.
    script::on_wait([&] {
        ++waits;
        if (waits == 1) {
            // The board: the secret is known now; a wrong row first.
            const int wrong = mcomb[0] == 1 ? 2 : 1;
            // Four balls of one colour that differs from the secret's first, so the row cannot win
            // whatever was drawn. A secret starting with 1 gets 2 2 2 2, any other gets 1 1 1 1.
            for (int j = 0; j < 4; ++j) script::click(450, 100 + 21 * (wrong - 1));
            script::click(490, 27);
            // Turns each colour of the secret into its palette ball: colour 4 is at 100 + 21 * 3 =
            // 163.
            for (int j = 0; j < 4; ++j) script::click(450, 100 + 21 * (mcomb[j] - 1));
            script::click(490, 27);
            script::click(300, 300);  // after "Вы выиграли!!!"
            script::click(10, 340);   // the score screen
        } else if (waits == 2) {
            EXPECT_TRUE(support::text_at(300, 175, "Введите ваше имя:"_cp, 14, shown()));
            script::click(320, 185);  // does nothing here
            script::keys("Ivan\r");
        } else if (waits == 3) {
            saw_records = support::px(135, 3, shown()) == 12;
            script::click(320, 175);        // back to the menu
            script::click(400, line_y(5));  // "Выход"
        }
    });
    EXPECT_EQ(support::exit_status(mainmenu), 1);
    EXPECT_EQ(waits, 3);
    EXPECT_TRUE(saw_records);
    // Only the wrong row was counted; the winning row does not move the counter on.
    EXPECT_EQ(hod, 1);
    const std::string table = support::read_file(drive / "records.txt");
    ASSERT_EQ(table.size(), 170u);
    // The length is given so that the zero after the name is compared too; a plain literal would
    // stop before it.
    EXPECT_EQ(table.substr(0, 5), std::string("Ivan\0", 5));
    // The score follows the name field in two bytes, low byte first: 48 + 2 * 256 = 560. The casts
    // keep a byte above 127 from turning negative where char is signed.
    EXPECT_EQ(static_cast<unsigned char>(table[15]) | static_cast<unsigned char>(table[16]) << 8, 560);
}

}  // namespace
