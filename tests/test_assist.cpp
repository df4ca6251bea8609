// Assisted play: "?" counts the secrets that agree with the scored rows, "!"
// fills the row with the computer's guess; without --assist both do
// nothing. Checked against a plain count over every code.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "game/assist.h"
#include "game/game.h"
#include "platform/cp866.h"
#include "platform/options.h"
#include "platform/script/script.h"
#include "platform/texts.h"
#include "tests/support.h"

namespace {

using support::ball_at;
using support::shown;

// Markers the plain way: places alike, and per colour the fewer of the two.
std::pair<int, int> markers(const std::int16_t* guess, const std::int16_t* secret, int places) {
    int exact = 0, in_guess[9] = {}, in_secret[9] = {};
    for (int j = 0; j < places; ++j) {
        exact += guess[j] == secret[j];
        ++in_guess[guess[j]];
        ++in_secret[secret[j]];
    }
    int both = 0;
    for (int c = 1; c <= 8; ++c) both += std::min(in_guess[c], in_secret[c]);
    return {exact, both - exact};
}

// Whether `row`, had it been the secret, would have given every scored row
// of the board the markers it holds.
bool agrees_with_the_board(const std::int16_t* row) {
    for (int i = 0; i < hod; ++i) {
        int exact = 0, colour = 0;
        for (int j = 0; j < dif; ++j) {
            exact += mhelp[i][j] == EXACT_MARKER;
            colour += mhelp[i][j] == COLOUR_MARKER;
        }
        if (markers(mcol[i], row, dif) != std::pair{exact, colour}) return false;
    }
    return true;
}

std::uint32_t agreeing_codes() {
    std::uint32_t n = 0;
    std::int16_t row[PLACES] = {};
    for (int code = 0; code < 1 << (3 * dif); ++code) {
        for (int j = 0; j < dif; ++j) row[j] = static_cast<std::int16_t>((code >> (3 * j) & 7) + 1);
        n += agrees_with_the_board(row);
    }
    return n;
}

testing::AssertionResult hint_is(const std::string& text) {
    return support::shows_only(415, 20, 570, 35, 420, 27, text, 14, shown());
}

std::string count_hint(std::uint32_t n) {
    char s[20];
    std::snprintf(s, sizeof s, tr(Text::hint_left), static_cast<unsigned>(n));
    return s;
}

std::vector<std::pair<int, std::uint64_t>> heard() {
    std::vector<std::pair<int, std::uint64_t>> out;
    for (const auto& t : script::tones())
        if (t.length_ms != 0) out.emplace_back(t.hz, t.length_ms);
    return out;
}

class Assist : public testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { script::reset(); }
    // A fresh start, of a run with --assist.
    static void reset() {
        script::reset();
        assist_mode = true;
    }
    static void start(const std::vector<std::int16_t>& secret) {
        std::int16_t s[PLACES] = {1, 1, 1, 1, 1, 1};
        for (std::size_t j = 0; j < secret.size(); ++j) s[j] = secret[j];
        support::fresh_state(s);
        dif = static_cast<std::int16_t>(secret.size());
    }
    static bool play_until_waiting() { return support::ran_out_of_keys(pole); }
};

TEST_F(Assist, WithoutTheOptionQuestionAndBangDoNothing) {
    assist_mode = false;
    start({1, 1, 2, 3});
    script::keys("1234\r56");
    ASSERT_TRUE(play_until_waiting());
    const std::vector<std::uint8_t> page = script::shown();
    const auto sounds = heard();

    script::reset();
    start({1, 1, 2, 3});
    script::keys("?!1234\r?!5?6!?");
    ASSERT_TRUE(play_until_waiting());
    EXPECT_EQ(script::shown(), page);
    EXPECT_EQ(heard(), sounds);
    EXPECT_EQ(hod, 1);
    EXPECT_EQ(fl, 2);
}

TEST_F(Assist, TheCountIsTheSecretsThatAgreeWithEveryScoredRow) {
    const struct {
        std::vector<std::int16_t> secret;
        std::string rows;
    } boards[] = {
        {{1, 1, 2, 3}, ""},
        {{1, 1, 2, 3}, "1234\r5566\r"},
        {{1, 1, 2, 3}, "1234\r5566\r1111\r3321\r"},
        {{2, 2, 5, 5, 6}, "12345\r22222\r"},
        {{3, 1, 4, 1, 5, 2}, "112233\r445566\r123456\r"},
    };
    for (const auto& b : boards) {
        reset();
        start(b.secret);
        script::keys(b.rows + "?");
        ASSERT_TRUE(play_until_waiting()) << b.rows;
        const std::uint32_t want = agreeing_codes();
        EXPECT_GE(want, 1u);
        EXPECT_TRUE(hint_is(count_hint(want))) << b.rows << ": " << want;
        const auto sounds = heard();
        ASSERT_GE(sounds.size(), 2u);
        EXPECT_EQ(sounds[sounds.size() - 2], (std::pair<int, std::uint64_t>{500, 100})) << "it sounds as Esc does";
        EXPECT_EQ(sounds.back(), (std::pair<int, std::uint64_t>{550, 100}));

        // The next key brings back what the line said, whatever it does.
        script::key('x');
        ASSERT_TRUE(play_until_waiting());
        EXPECT_TRUE(hint_is(tr(Text::hint_enter_guess)));
    }
    // A full row asked for Enter before the count, and does after it.
    reset();
    start({1, 1, 2, 3});
    script::keys("5555?\x1b\x1b");  // the menu opened and closed: the hint stays
    ASSERT_TRUE(play_until_waiting());
    EXPECT_TRUE(hint_is(tr(Text::hint_press_enter)));
    EXPECT_EQ(fl, 4);
}

TEST_F(Assist, TheComputersRowReplacesTheRowAsTheKeysWould) {
    start({8, 8, 8, 8});
    script::keys("56!");
    ASSERT_TRUE(play_until_waiting());
    // Each ball taken back, then the first row of four places put in.
    const std::vector<std::pair<int, std::uint64_t>> want = {{392, 300}, {440, 300}, {400, 100}, {150, 100},
                                                             {400, 100}, {150, 100}, {262, 300}, {294, 300},
                                                             {330, 300}, {349, 300}};
    EXPECT_EQ(heard(), want);
    EXPECT_EQ(fl, 4);
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(mtemp[j], j + 1);
        EXPECT_EQ(ball_at(194 + 24 * j, 320, shown()), j + 1) << j;
    }
    EXPECT_TRUE(hint_is(tr(Text::hint_press_enter)));
}

// Played with "!" and Enter alone, every row agrees with the rows before it,
// and the secret is found.
TEST_F(Assist, EveryRowOfTheComputerAgreesWithTheRowsBefore) {
    const struct {
        int places;
        std::uint32_t games;
    } levels[] = {{4, 12}, {5, 4}, {6, 3}};
    for (const auto& level : levels)
        for (std::uint32_t n = 1; n <= level.games; ++n) {
            reset();
            support::fresh_state({1, 1, 1, 1, 1, 1});
            dif = static_cast<std::int16_t>(level.places);
            numbered_secret(n, dif, mcomb);
            bool won = false;
            int asked = 0;  // '!' presses since the last Enter
            script::on_wait([&] {
                won = hod <= 14 && mhelp[hod][dif - 1] == EXACT_MARKER;
                if (won || hod > 14) return;  // the ending waits: it is over
                if (fl < dif) {
                    // A '!' that fills nothing would be asked again for ever;
                    // no key then ends the game's run, and the test fails.
                    if (++asked > 1) {
                        ADD_FAILURE() << "'!' left row " << hod + 1 << " of game " << n << " unfilled";
                        return;
                    }
                    script::key('!');
                    return;
                }
                asked = 0;
                EXPECT_TRUE(agrees_with_the_board(mtemp)) << "game " << n << ", row " << hod + 1;
                script::key('\r');
            });
            ASSERT_TRUE(play_until_waiting());
            EXPECT_TRUE(won) << "game " << n << " at " << level.places;
            EXPECT_LE(hod + 1, 8) << "game " << n << " at " << level.places;
        }
}

// The guesses alone, over a sample of the 4,096 secrets at four places: each
// found within 8 rows (no guesses that agree with every row do better
// everywhere; bench/assist_rows shows it), about 5.14 rows on average.
TEST(AssistAlone, FindsEverySecretOfASampleWithinEightRows) {
    int total = 0, games = 0;
    for (assist::Code secret = 0; secret < 4096; secret += 41, ++games) {
        std::vector<assist::Scored> rows;
        for (;;) {
            const assist::Code g = assist::guess(4, rows);
            ASSERT_NE(g, assist::NO_CODE);
            const assist::Scored s = assist::score(g, secret, 4);
            if (s.exact == 4) break;
            rows.push_back(s);
            ASSERT_LT(rows.size(), 8u) << secret;
        }
        total += static_cast<int>(rows.size()) + 1;
    }
    EXPECT_LT(static_cast<double>(total) / games, 5.3);
}

// A state no secret agrees with (a row scored against another secret):
// "!" puts nothing in, and "?" says so.
TEST_F(Assist, RowsThatNoSecretAgreesWithGetNoGuess) {
    start({1, 2, 3, 4});
    for (int j = 0; j < 4; ++j) mcol[0][j] = 5, mhelp[0][j] = EXACT_MARKER;
    mhelp[0][3] = COLOUR_MARKER;  // three in place and one elsewhere: no row gets that
    hod = 1;
    script::keys("!?");
    ASSERT_TRUE(play_until_waiting());
    EXPECT_EQ(fl, 0);
    EXPECT_TRUE(hint_is(count_hint(0)));
}

}  // namespace
