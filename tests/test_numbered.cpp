// Numbered games: the secret a number gives, the game of a run with --game,
// its name in the window's title, a saved one loaded again, and the text a
// finished one shares.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/options.h"
#include "platform/os/os.h"
#include "platform/script/script.h"
#include "platform/texts.h"
#include "shell/shell.h"
#include "tests/support.h"

namespace {

namespace fs = std::filesystem;

using Secret = std::array<std::int16_t, PLACES>;

Secret secret_of(std::uint32_t n, int places) {
    std::int16_t s[PLACES];
    numbered_secret(n, static_cast<std::int16_t>(places), s);
    return {s[0], s[1], s[2], s[3], s[4], s[5]};
}

// Every shared game stands on these: a change to the generator changes
// them all, and must fail here first.
TEST(NumberedGames, FixedNumbersGiveFixedSecrets) {
    const struct {
        std::uint32_t n;
        int places;
        Secret secret;
    } pinned[] = {
        {1, 4, {6, 8, 8, 5, 7, 6}},        {1, 5, {1, 5, 5, 2, 1, 1}},        {1, 6, {8, 4, 1, 3, 3, 4}},
        {2, 4, {1, 4, 5, 2, 3, 5}},        {2, 5, {7, 7, 5, 4, 3, 8}},        {2, 6, {6, 6, 4, 6, 5, 8}},
        {20270103, 4, {6, 7, 8, 3, 4, 3}}, {20270103, 5, {4, 4, 2, 3, 4, 5}}, {20270103, 6, {3, 5, 5, 7, 3, 1}},
    };
    for (const auto& p : pinned) EXPECT_EQ(secret_of(p.n, p.places), p.secret) << p.n << " at " << p.places;
}

// Over many numbers every colour comes up in every place, about as often.
TEST(NumberedGames, SecretsSpreadOverEveryColour) {
    std::array<std::array<int, 9>, PLACES> seen{};
    for (std::uint32_t n = 1; n <= 8000; ++n)
        for (int places = 4; places <= 6; ++places) {
            const Secret s = secret_of(n, places);
            for (int j = 0; j < PLACES; ++j) {
                ASSERT_GE(s[j], 1);
                ASSERT_LE(s[j], 8);
                ++seen[static_cast<std::size_t>(j)][static_cast<std::size_t>(s[j])];
            }
        }
    for (int j = 0; j < PLACES; ++j)
        for (int c = 1; c <= 8; ++c) {
            EXPECT_GT(seen[static_cast<std::size_t>(j)][static_cast<std::size_t>(c)], 2700) << j << ", " << c;
            EXPECT_LT(seen[static_cast<std::size_t>(j)][static_cast<std::size_t>(c)], 3300) << j << ", " << c;
        }
}

class Numbered : public support::ScratchDiskTest {
protected:
    Numbered() : ScratchDiskTest("numbered") {}
    void SetUp() override {
        ScratchDiskTest::SetUp();
        shell::p = 0;
    }
    void TearDown() override {
        nomer = 0;
        script::reset();
        ScratchDiskTest::TearDown();
    }
    static std::string keys_of(const Secret& s, int places) {
        std::string k;
        for (int j = 0; j < places; ++j) k += static_cast<char>('0' + s[static_cast<std::size_t>(j)]);
        return k;
    }
};

TEST_F(Numbered, EveryNewGameOfTheRunIsThatGameAtTheDifficultyChosen) {
    numbered_game = 20270103;
    for (const int level : {1, 2, 3, 1}) {
        script::key('0' + level);
        support::ran_out_of_keys(newgame);
        EXPECT_EQ(Secret({mcomb[0], mcomb[1], mcomb[2], mcomb[3], mcomb[4], mcomb[5]}), secret_of(20270103, level + 3))
            << level;
        EXPECT_EQ(nomer, 20270103u);
    }
    // Without the option every game has a fresh secret, and no number.
    numbered_game = 0;
    script::key('1');
    support::ran_out_of_keys(newgame);
    EXPECT_EQ(nomer, 0u);
}

TEST_F(Numbered, TheWindowsTitleNamesTheGame) {
    const struct {
        std::uint32_t n;
        Lang lang;
        const char* title;  // "": none set
    } cases[] = {
        {123, Lang::ru, "razgadka — игра №123"},
        {20270103, Lang::en, "razgadka — game 20270103"},
        {0, Lang::ru, ""},
    };
    for (const auto& c : cases) {
        script::reset();
        numbered_game = c.n;
        language = c.lang;
        script::stop_after_presents(1);
        EXPECT_THROW(mainmenu(), script::Stopped);
        EXPECT_EQ(script::title(), c.title) << c.n;
    }
}

// Saved, it is any saved game: the same 196 numbers, its secret among them.
// Loaded in a run of its number it is that game again, named and shared;
// another saved game played meanwhile is no numbered game.
TEST_F(Numbered, ASavedNumberedGameIsThatGameWhenLoaded) {
    numbered_game = 20270103;
    language = Lang::en;
    script::keys("2\x1b\r\rnum\r\x1bq");  // five places; the menu, "Game", "Save", a name; back; quit
    EXPECT_EQ(support::exit_status(newgame), 1);
    const std::string text = support::read_file(dir / "num.txt");
    std::vector<int> numbers;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        numbers.push_back(std::stoi(text.substr(at, end - at)));
        at = end + 1;
    }
    ASSERT_EQ(numbers.size(), 196u);
    const Secret secret = secret_of(20270103, 5);
    for (int j = 0; j < PLACES; ++j)
        EXPECT_EQ(numbers[181 + static_cast<std::size_t>(j)], secret[static_cast<std::size_t>(j)]);

    // A later start of the same run: its options again.
    script::reset();
    support::open_graphics();
    numbered_game = 20270103;
    language = Lang::en;
    nomer = 0;
    std::string title_in_game;
    script::keys("num\r" + keys_of(secret, 5) + "\r");
    script::on_wait([&] { title_in_game = script::title(); });
    EXPECT_TRUE(support::ran_out_of_keys(loadaction));
    EXPECT_EQ(title_in_game, "razgadka — game 20270103");
    ASSERT_EQ(script::shared().size(), 1u);
    EXPECT_EQ(script::shared()[0], "razgadka 20270103 · 5 balls · 1/15\n●●●●●\n");

    // The same file in a run of another number: a game of its own.
    script::reset();
    support::open_graphics();
    numbered_game = 7;
    language = Lang::en;
    script::keys("num\r" + keys_of(secret, 5) + "\r");
    script::on_wait([&] { title_in_game = script::title(); });
    EXPECT_TRUE(support::ran_out_of_keys(loadaction));
    EXPECT_EQ(title_in_game, "razgadka");
    EXPECT_TRUE(script::shared().empty());
}

TEST_F(Numbered, ItsEndGivesATextToShare) {
    const struct {
        const char* what;
        std::uint32_t n;
        int places;
        Lang lang;
        bool assisted;
        std::string keys;
        std::string text;
    } games[] = {
        // 44234: three colours right, then three balls in place, then won.
        {"won", 20270103, 5, Lang::en, false, "12345\r44444\r44234\r",
         "razgadka 20270103 · 5 balls · 3/15\n○○○··\n●●●··\n●●●●●\n"},
        {"won in Russian", 20270103, 5, Lang::ru, false, "12345\r44444\r44234\r",
         "razgadka 20270103 · 5 шаров · 3/15\n○○○··\n●●●··\n●●●●●\n"},
        // 6885: nothing, then the two eights; then given up in the menu.
        {"given up", 1, 4, Lang::ru, false,
         "1234\r8888\r\x1b"
         "2\r",
         "razgadka 1 · 4 шара · X/15\n····\n●●··\n"},
        {"won with help", 1, 4, Lang::en, true, "6885\r", "razgadka 1 · 4 balls · 1/15 · assisted\n●●●●\n"},
    };
    for (const auto& g : games) {
        script::reset();
        support::fresh_state({1, 1, 1, 1, 1, 1});
        numbered_secret(g.n, static_cast<std::int16_t>(g.places), mcomb);
        dif = static_cast<std::int16_t>(g.places);
        nomer = g.n;
        language = g.lang;
        assist_mode = g.assisted;
        script::keys(g.keys);
        EXPECT_TRUE(support::ran_out_of_keys(pole)) << g.what;
        ASSERT_EQ(script::shared().size(), 1u) << g.what;
        EXPECT_EQ(script::shared()[0], g.text) << g.what;
    }
    // Fifteen rows without the secret.
    script::reset();
    support::fresh_state({1, 1, 1, 1, 1, 1});
    nomer = 5;
    language = Lang::ru;
    assist_mode = false;
    std::string keys;
    for (int i = 0; i < ROWS; ++i) keys += "2222\r";
    script::keys(keys);
    EXPECT_TRUE(support::ran_out_of_keys(pole));
    ASSERT_EQ(script::shared().size(), 1u);
    EXPECT_EQ(script::shared()[0].rfind("razgadka 5 · 4 шара · X/15\n····\n", 0), 0u) << script::shared()[0];
    EXPECT_EQ(std::count(script::shared()[0].begin(), script::shared()[0].end(), '\n'), 16);
    // Any other game shares nothing.
    script::reset();
    support::fresh_state({1, 2, 3, 4, 5, 6});
    nomer = 0;
    script::keys("1234\r");
    EXPECT_TRUE(support::ran_out_of_keys(pole));
    EXPECT_TRUE(script::shared().empty());
}

// The desktop prints the text; a reader that has gone (started as
// "razgadka --game 5 | true") must not take the game down with it.
TEST(NumberedGames, PrintingToAPipeNobodyReadsGoesOn) {
    EXPECT_EXIT(
        {
            int ends[2];
            if (pipe(ends) != 0) std::exit(3);
            close(ends[0]);
            dup2(ends[1], STDOUT_FILENO);
            os::print("razgadka 5 · 4 balls · 1/15\n●●●●\n");
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
