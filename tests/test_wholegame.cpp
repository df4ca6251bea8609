// Whole games from the main menu through the scripted backend, looked at
// the way a player would: by the pixels where the game draws.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/cp866.h"
#include "platform/graphics.h"
#include "platform/script/script.h"
#include "shell/shell.h"
#include "tests/support.h"

namespace {

namespace fs = std::filesystem;

using support::ball_at;
using support::line_top;
using support::px;
using support::shown;
using support::text_at;

std::string secret_keys() {
    std::string s;
    for (int i = 0; i < dif; ++i) s += static_cast<char>('0' + mcomb[i]);
    return s;
}

// A colour that is not the secret's first: a row of it never wins.
char wrong_colour() { return mcomb[0] == 1 ? '2' : '1'; }

bool hint_is(const char* text) { return support::shows_only(415, 20, 570, 35, 420, 27, text, 14, shown()); }

class WholeGame : public support::DriveATest {
protected:
    WholeGame() : DriveATest("whole") {}
    void SetUp() override {
        DriveATest::SetUp();
        fs::create_directories(drive);
    }

    // Runs the program from start-up until it exits; returns its status.
    static int run() { return support::exit_status(mainmenu); }

    std::vector<unsigned char> records_file() const {
        std::ifstream f(drive / "records.txt", std::ios::binary);
        return {std::istreambuf_iterator<char>(f), {}};
    }
};

TEST_F(WholeGame, WinOnTheFirstRowEntersTheRecordsTable) {
    script::keys("\r1");  // "Новая игра", difficulty 1
    int waits = 0;
    bool saw_records_screen = false;
    script::on_wait([&] {
        ++waits;
        if (waits == 1) {
            // The board is up and the secret is hidden: guess it at once.
            script::keys(secret_keys() + "\r");
            script::key('x');        // after "Вы выиграли!!!"
            script::key('x');        // the score screen
            script::keys("Ivan\r");  // the name
        } else if (waits == 2) {
            // The records screen, with our entry on top, in light red.
            EXPECT_EQ(px(135, 3, shown()), 12);
            int lit = 0;
            for (int y = 30; y < 38; ++y)
                for (int x = 150; x < 182; ++x) lit += px(x, y, shown()) == 12;
            EXPECT_GT(lit, 20) << "the name Ivan at (150, 30)";
            saw_records_screen = true;
            script::keys("x8\r");  // back to the menu, up to "Выход", Enter
        }
    });
    EXPECT_EQ(run(), 1);
    EXPECT_TRUE(saw_records_screen);
    EXPECT_EQ(hod, 0);

    const auto bytes = records_file();
    ASSERT_EQ(bytes.size(), 170u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), std::string("Ivan\0", 5));
    EXPECT_EQ(bytes[15] | bytes[16] << 8, 600);  // 4 places x 15 rows left x 10
    for (std::size_t i = 17; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
}

TEST_F(WholeGame, FifteenRowsWithoutAWinRevealTheSecret) {
    script::keys("\r3");  // difficulty 3: six places
    int waits = 0;
    bool saw_secret = false;
    script::on_wait([&] {
        ++waits;
        if (waits == 1) {
            // A row that differs from the secret in its first place.
            const char wrong = mcomb[0] == 1 ? '2' : '1';
            for (int row = 0; row < 15; ++row) script::keys(std::string(6, wrong) + "\r");
        } else if (waits == 2) {
            EXPECT_EQ(hod, 15);
            for (int i = 0; i < dif; ++i) EXPECT_EQ(ball_at(430 + 24 * i, 325, shown()), mcomb[i]) << "place " << i;
            // Every row was scored: row 14 has its guess drawn.
            EXPECT_NE(ball_at(194, 320 - 21 * 14, shown()), 0);
            saw_secret = true;
            script::keys("x8\r");
        }
    });
    EXPECT_EQ(run(), 1);
    EXPECT_TRUE(saw_secret);
    EXPECT_FALSE(fs::exists(drive / "records.txt"));
}

TEST_F(WholeGame, BallsComeAndGoAndQEndsTheProgram) {
    script::keys("\r1");
    int waits = 0;
    script::on_wait([&] {
        ++waits;
        if (waits == 1) {
            script::keys("12\r");  // Enter on a short row changes nothing
            script::ext(83);       // Del takes the second ball back
        } else if (waits == 2) {
            EXPECT_EQ(fl, 1);
            EXPECT_EQ(ball_at(194, 320, shown()), 1);
            EXPECT_EQ(ball_at(218, 320, shown()), 0);
            EXPECT_EQ(px(221, 317, shown()), 0) << "the highlight goes too";
            script::key('q');
        }
    });
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(waits, 2);
}

// ---- what the player does ahead of the screen ----------------------------
//
// Typed ahead, keys and clicks wait in the keyboard buffer, as they do in
// the window and in the browser: 15 of them, the rest dropped.

TEST_F(WholeGame, TwentyKeysTypedDuringANoteFifteenArrive) {
    script::keys("\r1");
    int waits = 0;
    script::on_wait([&] {
        ++waits;
        if (waits == 1) {
            const std::string w(1, wrong_colour());
            // The first ball, then while its note plays three more, Enter
            // and three more rows: 19 keys, and one more ball.
            script::key(w[0]);
            script::at(script::now_ms() + 100, [&] {
                script::keys(w + w + w + "\r");
                for (int row = 0; row < 3; ++row) script::keys(w + w + w + w + "\r");
                script::keys(w);
                EXPECT_EQ(script::keys_left(), 21u) << "the first ball and twenty";
            });
        } else if (waits == 2) {
            // 15 of them: the first row, two more, and the fourth row's first ball.
            EXPECT_EQ(hod, 3);
            EXPECT_EQ(fl, 1);
            EXPECT_EQ(script::keys_left(), 0u) << "five were dropped, none waits";
            EXPECT_TRUE(hint_is("Введите комбинацию"_cp));
            script::key('q');
        }
    });
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(waits, 2);
}

TEST_F(WholeGame, ADoubleClickOnRecordsDoesNotCloseTheTableItOpened) {
    const int x = 400, y = line_top(3) + 3;  // "Рекорды"
    // The first click opens the table; the second, 150 ms later on the
    // same spot, reaches the records screen that came meanwhile.
    script::at(100, [&] { script::click(x, y); });
    script::at(250, [&] { script::click(x, y); });
    int waits = 0;
    script::on_wait([&] {
        ++waits;
        EXPECT_EQ(script::now_ms(), 250u) << "both clicks came";
        EXPECT_TRUE(text_at(320, 175, "Рекорды пока отсутствуют"_cp, 9, shown())) << "still the table";
        // A click of its own closes it; then down to "Выход".
        script::at(script::now_ms() + 300, [] { script::click(100, 300); });
        script::keys("22\r");
    });
    // The line selected as each later key is taken (-1: not the menu).
    std::vector<int> selected;
    script::on_key([&] {
        if (script::now_ms() > 250) selected.push_back(support::selected_line(shown()));
    });
    script::stop_after_presents(400);
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(selected, (std::vector<int>{-1, 3, 4, 5})) << "the table's click, then the menu from \"Рекорды\" down";
}

TEST_F(WholeGame, KeysAndClicksDuringTheWinFanfareSkipNeitherTheWinNorTheScore) {
    script::keys("\r1");
    int waits = 0;
    std::uint64_t fanfare = 0;
    script::on_wait([&] {
        ++waits;
        if (waits == 1) {
            script::keys(secret_keys() + "\r");
            // Four notes of 300 ms and Enter's 200 ms, then the fanfare's
            // 1950; while it plays, three clicks and a key.
            fanfare = script::now_ms() + 1400;
            script::at(fanfare + 300, [] { script::click(300, 300); });
            script::at(fanfare + 900, [] {
                script::key('x');
                script::click(10, 10);
            });
            script::at(fanfare + 1500, [] { script::click(600, 340); });
        } else if (waits == 2) {
            EXPECT_TRUE(hint_is("Вы выиграли!!!"_cp)) << "the win, seen";
            EXPECT_EQ(script::now_ms(), fanfare + 1950) << "once the fanfare is over";
            EXPECT_EQ(script::keys_left(), 0u) << "what came during it, gone";
            script::click(320, 175);
        } else if (waits == 3) {
            EXPECT_TRUE(text_at(330, 175, "Вы набрали: "_cp, 14, shown())) << "the score, seen";
            script::key('x');
        } else if (waits == 4) {
            EXPECT_TRUE(text_at(300, 175, "Введите ваше имя:"_cp, 14, shown()));
            script::keys("Ivan\r");
        } else if (waits == 5) {
            script::keys("x8\r");
        }
    });
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(waits, 5);
    EXPECT_EQ(records_file().size(), 170u);
}

}  // namespace
