// Whole games from the main menu through the scripted backend, looked at
// the way a player would: by the pixels where the game draws.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/graphics.h"
#include "platform/script/script.h"
#include "shell/shell.h"
#include "tests/support.h"

namespace {

namespace fs = std::filesystem;

using support::ball_at;
using support::px;
using support::shown;

std::string secret_keys() {
    std::string s;
    for (int i = 0; i < dif; ++i) s += static_cast<char>('0' + mcomb[i]);
    return s;
}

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

}  // namespace
