// Games played through the scripted keyboard, read off the screen the player
// sees and off the speaker's timeline; and the sound effects themselves.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "game/game.h"
#include "platform/console.h"
#include "platform/cp866.h"
#include "platform/graphics.h"
#include "platform/script/script.h"
#include "tests/support.h"

namespace {

using support::ball_at;
using support::px;
using support::shown;
using support::shows_only;

using Tones = std::vector<std::pair<int, std::uint64_t>>;  // hz, ms

// The speaker's timeline as heard: silences of no length dropped and what
// is left of a frequency run together.
Tones heard() {
    Tones out;
    for (const auto& t : script::tones()) {
        // The switch-off between two notes played back to back has no length. Without it two equal
        // notes touch and become one: colour 1 twice is heard as 262 Hz for 600 ms, not as two
        // tones of 300.
        if (t.length_ms == 0) continue;
        if (!out.empty() && out.back().first == t.hz)
            out.back().second += t.length_ms;
        else
            out.emplace_back(t.hz, t.length_ms);
    }
    return out;
}

// heard drops a closing switch-off because it has no length yet, so whether the speaker ended
// silent has to be asked of the raw timeline. A timeline with no entries counts as off.
bool speaker_off() {
    const auto t = script::tones();
    return t.empty() || t.back().hz == 0;
}

// Joins expected sounds by the same rule as heard, adding up equal neighbours. Comparing with a
// plain list would fail as soon as a colour is entered twice in a row.
Tones concat(std::initializer_list<Tones> parts) {
    Tones out;
    for (const Tones& p : parts)
        for (const auto& t : p) {
            if (!out.empty() && out.back().first == t.first)
                out.back().second += t.second;
            else
                out.push_back(t);
        }
    return out;
}

Tones note(int n) {
    // Indexed by colour, 1 to 8; the 0 in front only fills the unused place. Nothing checks n, so
    // it must stay in that range.
    static constexpr int hz[] = {0, 262, 294, 330, 349, 392, 440, 494, 524};
    return {{hz[n], 300}};
}
// These four repeat the steps of effects 9 to 12 in the table at the end, so a changed sound has
// to be changed in both places.
const Tones removal = {{400, 100}, {150, 100}};
const Tones enter = {{500, 100}, {550, 100}};
const Tones fanfare = {{0, 200}, {333, 150}, {0, 150}, {280, 150}, {0, 150}, {300, 200},
                       {0, 150}, {333, 150}, {0, 150}, {280, 150}, {0, 150}, {300, 200}};
const Tones dirge = {{33, 500}, {50, 500}, {33, 500}};

// Everything here is read off the page last shown, as the player sees it.
testing::AssertionResult hint_is(const char* text) { return shows_only(415, 20, 570, 35, 420, 27, text, 14, shown()); }
testing::AssertionResult counter_is(const char* digits) {
    return shows_only(505, 65, 520, 80, 507, 70, digits, 15, shown());
}
testing::AssertionResult counter_untouched() {
    return shows_only(460, 70, 515, 77, 460, 70, "ход - 1"_cp, 15, shown());
}

// The colour of a ball's body at (x, y), away from its white highlight.
int ball(int x, int y) { return ball_at(x, y, shown()); }
// A place is empty when no pixel of a ball is left anywhere in it.
bool place_empty(int x, int y) {
    for (int dy = -10; dy <= 10; ++dy)
        for (int dx = -10; dx <= 10; ++dx)
            if (px(x + dx, y + dy, shown()) != 0) return false;
    return true;
}

using Row = std::array<std::int16_t, PLACES>;
// Takes the array by reference, so that one of another length does not compile, and copies it,
// because plain arrays would be compared by address.
Row row_of(const std::int16_t (&r)[PLACES]) {
    Row out;
    std::copy(std::begin(r), std::end(r), out.begin());
    return out;
}

class Play : public testing::Test {
protected:
    // SoundOffIsSilentThroughAWholeGame calls this again in mid-test to start over, so it must
    // work more than once. The secret is 1 2 3 4, with 5 and 6 in the places that a game with dif
    // 4 does not use.
    void SetUp() override {
        script::reset();
        support::fresh_state({1, 2, 3, 4, 5, 6});
    }
    void TearDown() override { script::reset(); }

    // Plays until the keys run out; false when the game ended instead.
    static bool play_until_waiting() { return support::ran_out_of_keys(pole); }
};

TEST_F(Play, ColourKeysFillTheBottomRow) {
    script::keys("1234");
    ASSERT_TRUE(play_until_waiting());
    // Place j of a row is centred at x 194 + 24 * j, and row r at y 320 - 21 * r, counted from the
    // bottom. The check at x 290 is therefore the fifth place, which this game does not have.
    for (int j = 0; j < 4; ++j) EXPECT_EQ(ball(194 + 24 * j, 320), j + 1) << "place " << j;
    EXPECT_TRUE(place_empty(290, 320));
    EXPECT_TRUE(hint_is("Нажмите Enter..."_cp));
    EXPECT_TRUE(counter_untouched());
    EXPECT_EQ(fl, 4);
    EXPECT_EQ(row_of(mtemp), (Row{1, 2, 3, 4, 0, 0}));
    EXPECT_EQ(heard(), concat({note(1), note(2), note(3), note(4)}));
    EXPECT_TRUE(speaker_off());
}

TEST_F(Play, ShortRowKeepsTheEntryHint) {
    script::keys("85");
    ASSERT_TRUE(play_until_waiting());
    EXPECT_EQ(ball(194, 320), 8);
    EXPECT_EQ(ball(218, 320), 5);
    EXPECT_TRUE(hint_is("Введите комбинацию"_cp));
    EXPECT_EQ(heard(), concat({note(8), note(5)}));
}

TEST_F(Play, ColourKeyOnAFullRowAddsNothing) {
    script::keys("12345");
    ASSERT_TRUE(play_until_waiting());
    EXPECT_TRUE(place_empty(290, 320));
    EXPECT_EQ(fl, 4);
    EXPECT_EQ(row_of(mtemp), (Row{1, 2, 3, 4, 0, 0}));
    EXPECT_TRUE(hint_is("Нажмите Enter..."_cp));
    // Four notes and no fifth: the refused key makes no sound either.
    EXPECT_EQ(heard(), concat({note(1), note(2), note(3), note(4)}));
}

TEST_F(Play, KeyWithoutCharacterTakesTheLastBallBack) {
    script::keys("12");
    script::ext(83);  // Del
    ASSERT_TRUE(play_until_waiting());
    EXPECT_EQ(ball(194, 320), 1);
    EXPECT_TRUE(place_empty(218, 320));
    EXPECT_EQ(fl, 1);
    // The removed ball stays in mtemp, so fl alone tells how much of the row is valid.
    EXPECT_EQ(mtemp[1], 2) << "only fl shrinks";
    EXPECT_TRUE(hint_is("Введите комбинацию"_cp));
    EXPECT_EQ(heard(), concat({note(1), note(2), removal}));

    // The next ball takes the freed place.
    script::key('5');
    // The game's state is in globals, so calling pole again goes on with the same row instead of
    // starting a new one.
    ASSERT_TRUE(play_until_waiting());
    EXPECT_EQ(ball(218, 320), 5);
    EXPECT_TRUE(place_empty(242, 320));
}

TEST_F(Play, BackspaceTakesTheLastBallBackAsDelDoes) {
    script::keys("12\b");
    ASSERT_TRUE(play_until_waiting());
    EXPECT_EQ(ball(194, 320), 1);
    EXPECT_TRUE(place_empty(218, 320));
    EXPECT_EQ(fl, 1);
    EXPECT_TRUE(hint_is("Введите комбинацию"_cp));
    EXPECT_EQ(heard(), concat({note(1), note(2), removal}));
    script::keys("\b\b");  // the first empties the row, the second does nothing
    ASSERT_TRUE(play_until_waiting());
    EXPECT_TRUE(place_empty(194, 320));
    EXPECT_EQ(fl, 0);
    // The timeline runs on across both calls of pole. Two more keys added only one removal, so a
    // backspace on an empty row is silent.
    EXPECT_EQ(heard(), concat({note(1), note(2), removal, removal}));
}

TEST_F(Play, KeysTypedDuringTheLossSoundDoNotSkipTheSecret) {
    // Given up, and keys and a tap typed ahead while the dirge plays: it
    // starts after the menu's 200-ms sound and lasts 1.5 s.
    script::keys("\x1b");
    script::keys("888\r");
    int taken = 0;
    script::on_key([&] {
        if (++taken != 5) return;
        script::at(script::now_ms() + 700, [] {
            script::keys("xy\r");
            script::tap(300, 200);
        });
    });
    int waits = 0;
    script::on_wait([&] {
        ++waits;
        EXPECT_EQ(script::now_ms() - script::tones().back().start_ms, 0u) << "the dirge is over";
        for (int i = 0; i < dif; ++i) EXPECT_EQ(ball(430 + 24 * i, 325), mcomb[i]) << "the secret, shown";
        script::key('z');  // the key that ends it
    });
    EXPECT_NO_THROW(pole());
    EXPECT_EQ(waits, 1) << "the final wait waited";
    EXPECT_EQ(script::keys_left(), 0u);
}

TEST_F(Play, FullRowLosesItsLastBallAndTheHintReturns) {
    script::keys("1234");
    script::ext(72);  // an arrow removes a ball as well
    ASSERT_TRUE(play_until_waiting());
    EXPECT_TRUE(place_empty(266, 320));
    EXPECT_EQ(ball(242, 320), 3);
    EXPECT_EQ(fl, 3);
    EXPECT_TRUE(hint_is("Введите комбинацию"_cp));
}

TEST_F(Play, KeyWithoutCharacterOnAnEmptyRowDoesNothing) {
    script::ext(83);
    script::ext(83);
    ASSERT_TRUE(play_until_waiting());
    EXPECT_EQ(fl, 0);
    EXPECT_TRUE(script::tones().empty());
    EXPECT_TRUE(hint_is("Введите комбинацию"_cp));
}

// The scan code that follows the 0 is part of the same key: whatever
// character it happens to equal, it never acts as one.
struct ScanCase {
    const char* name;
    const char* before;  // keys before the extended one
    int scan;
    std::int16_t fl;  // balls left in the row
    Tones tones;      // the whole game's sound
};

// Lets the test framework print the name of a failing case instead of the struct's raw bytes.
std::ostream& operator<<(std::ostream& os, const ScanCase& c) { return os << c.name; }

class ScanCode : public Play, public testing::WithParamInterface<ScanCase> {};

TEST_P(ScanCode, NeverActsAsACharacter) {
    const ScanCase& c = GetParam();
    script::keys(c.before);
    script::ext(c.scan);
    // A scan code taken for "q" would end the program, which the script turns into an exception.
    EXPECT_NO_THROW({ ASSERT_TRUE(play_until_waiting()); });
    EXPECT_EQ(fl, c.fl);
    EXPECT_EQ(hod, 0);
    EXPECT_EQ(row_of(mcol[0]), (Row{0, 0, 0, 0, 0, 0}));
    for (int j = c.fl; j < 4; ++j) EXPECT_TRUE(place_empty(194 + 24 * j, 320)) << "place " << j;
    // The sound tells a removal from a key that did nothing: on an empty row nothing is heard, and
    // on a row with balls the removal is heard once, whatever the scan code.
    EXPECT_EQ(heard(), c.tones);
}

INSTANTIATE_TEST_SUITE_P(Play, ScanCode,
                         testing::Values(ScanCase{"AltNIsNotColourOne", "3", 49, 0, concat({note(3), removal})},
                                         ScanCase{"AltNOnEmptyRow", "", 49, 0, {}},
                                         ScanCase{"AltF10IsNotQ", "1", 113, 0, concat({note(1), removal})},
                                         ScanCase{"AltF10OnEmptyRow", "", 113, 0, {}},
                                         ScanCase{"AltRightBracketIsNotEsc", "12", 27, 1,
                                                  concat({note(1), note(2), removal})},
                                         ScanCase{"ScanEightOnFullRow", "1234", 56, 3,
                                                  concat({note(1), note(2), note(3), note(4), removal})}),
                         [](const testing::TestParamInfo<ScanCase>& i) { return std::string(i.param.name); });

TEST_F(Play, CodesFromOneTwentyEightUpAreIgnored) {
    // CP866 letters whose low seven bits are "q", "1" and Enter.
    for (int code : {0xF1, 0xB1, 0x8D, 0x9B, 0xFF, 0x80}) script::key(code);
    // Cut to seven bits, 0xF1 would be "q" and throw, 0x9B would open the menu and 0x80 would pass
    // for the 0 that starts a key without a character.
    EXPECT_NO_THROW({ ASSERT_TRUE(play_until_waiting()); });
    EXPECT_EQ(fl, 0);
    EXPECT_TRUE(script::tones().empty());
}

TEST_F(Play, EnterOnAShortRowChangesNothing) {
    script::keys("123");
    script::key(13);
    ASSERT_TRUE(play_until_waiting());
    EXPECT_EQ(fl, 3);
    EXPECT_EQ(hod, 0);
    EXPECT_EQ(row_of(mcol[0]), (Row{0, 0, 0, 0, 0, 0}));
    // A 2 stands for no marker, so the row is as it was before the game.
    EXPECT_EQ(row_of(mhelp[0]), (Row{2, 2, 2, 2, 2, 2}));
    EXPECT_TRUE(hint_is("Введите комбинацию"_cp));
    EXPECT_TRUE(counter_untouched());
    EXPECT_EQ(heard(), concat({note(1), note(2), note(3)}));
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(place_empty(150 - 24 * k, 320));
}

TEST_F(Play, SubmittedRowShowsMarkersAndTheNextRowIsOneUp) {
    script::keys("1243");
    script::key(13);
    script::key('5');
    ASSERT_TRUE(play_until_waiting());
    EXPECT_EQ(hod, 1);
    EXPECT_EQ(fl, 1);
    EXPECT_EQ(row_of(mcol[0]), (Row{1, 2, 4, 3, 0, 0}));
    // The guess 1 2 4 3 against 1 2 3 4 has two balls in place, marked 8, and two of the right
    // colour elsewhere, marked 15. Places past the fourth keep the empty marker.
    EXPECT_EQ(row_of(mhelp[0]), (Row{8, 8, 15, 15, 2, 2}));
    // Scoring writes over mtemp: 26 where a ball was in place, 36 where only its colour was found.
    // The new 5 has already replaced the first of these, and fl is 1, so the others do not count
    // as balls.
    EXPECT_EQ(row_of(mtemp), (Row{5, 26, 36, 36, 0, 0}));
    // Markers run from right to left, 24 pixels apart, those for balls in place first.
    EXPECT_EQ(ball(150, 320), 8);
    EXPECT_EQ(ball(126, 320), 8);
    EXPECT_EQ(ball(102, 320), 15);
    EXPECT_EQ(ball(78, 320), 15);
    EXPECT_TRUE(place_empty(54, 320));
    EXPECT_EQ(ball(194, 299), 5);
    // The counter shows the row now being entered, one more than hod.
    EXPECT_TRUE(counter_is("2"));
    EXPECT_TRUE(hint_is("Введите комбинацию"_cp));
    EXPECT_EQ(heard(), concat({note(1), note(2), note(4), note(3), enter, note(5)}));
}

TEST_F(Play, WinOnTheFirstRow) {
    script::keys("1234");
    script::key(13);
    ASSERT_TRUE(play_until_waiting());  // waiting for the key before the score
    // A win does not count the row in hod, yet the counter below has already moved on to 2.
    EXPECT_EQ(hod, 0);
    EXPECT_EQ(fl, 0);
    EXPECT_EQ(row_of(mhelp[0]), (Row{8, 8, 8, 8, 2, 2}));
    for (int k = 0; k < 4; ++k) EXPECT_EQ(ball(150 - 24 * k, 320), 8) << "marker " << k;
    EXPECT_TRUE(counter_is("2"));
    EXPECT_TRUE(hint_is("Вы выиграли!!!"_cp));
    EXPECT_TRUE(place_empty(194, 299)) << "no next row";
    EXPECT_EQ(heard(), concat({note(1), note(2), note(3), note(4), enter, fanfare}));
    EXPECT_TRUE(speaker_off());
}

// Fills rows 0..rows-1 as if each had been submitted with the guess 5 6 1 2
// against the secret 1 2 3 4: two colour markers each.
void submitted(int rows) {
    // Only the first two markers are written, the rest staying empty from the fresh state. There
    // are 15 rows in all, so a larger number would write past the arrays.
    for (int i = 0; i < rows; ++i) {
        const std::int16_t g[PLACES] = {5, 6, 1, 2, 0, 0};
        std::copy(std::begin(g), std::end(g), mcol[i]);
        mhelp[i][0] = 15;
        mhelp[i][1] = 15;
    }
    // Row number hod is the next to be filled, so 14 leaves one row to play and 15 leaves none.
    hod = static_cast<std::int16_t>(rows);
}

TEST_F(Play, WinOnTheLastRowLeavesTheCounterAlone) {
    submitted(14);
    script::keys("1234");
    script::key(13);
    ASSERT_TRUE(play_until_waiting());
    EXPECT_EQ(hod, 14);
    EXPECT_TRUE(hint_is("Вы выиграли!!!"_cp));
    // There is no sixteenth row for the counter to announce.
    EXPECT_TRUE(counter_untouched());
    // The fifteenth row lies at 320 - 21 * 14 = 26.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(ball(150 - 24 * k, 26), 8) << "marker " << k;
}

TEST_F(Play, FifteenRowsWithoutAWinRevealTheSecret) {
    dif = 5;
    const std::int16_t secret[PLACES] = {7, 1, 8, 3, 6, 2};
    std::copy(std::begin(secret), std::end(secret), mcomb);
    // Four in place and a colour found only past the row: close, no win.
    for (int r = 0; r < 15; ++r) {
        // Against 7 1 8 3 6 the guess 7 1 8 3 2 gets four exact markers; its 2 is only in the
        // sixth place of the secret, which does not count with dif 5. The guess of five 1s gets a
        // single exact marker, as the secret's one 1 is used up by the ball in place.
        script::keys(r % 2 ? "71832" : "11111");
        script::key(13);
    }
    ASSERT_TRUE(play_until_waiting());  // the last key of the game
    EXPECT_EQ(hod, 15);
    // Here hod reaches 15, but the counter stops at the number of the last row.
    EXPECT_TRUE(counter_is("15"));
    EXPECT_TRUE(hint_is("Вы проиграли :) !!!"_cp));
    EXPECT_TRUE(shows_only(430, 305, 557, 312, 430, 305, "А загадано было:"_cp, 14, shown()));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ball(430 + 24 * i, 325), secret[i]) << "place " << i;
    EXPECT_TRUE(place_empty(550, 325)) << "only dif places are shown";
    for (int r = 0; r < 15; ++r) {
        const int y = 320 - 21 * r;
        SCOPED_TRACE(r);
        EXPECT_EQ(ball(194, y), r % 2 ? 7 : 1);
        EXPECT_EQ(ball(290, y), r % 2 ? 2 : 1);
        EXPECT_EQ(ball(150, y), 8);
        // The fourth marker, at 150 - 24 * 3: present for four exact balls, absent for one.
        EXPECT_EQ(ball(78, y), r % 2 ? 8 : 0);
        EXPECT_EQ(row_of(mhelp[r]), r % 2 ? (Row{8, 8, 8, 8, 2, 2}) : (Row{8, 2, 2, 2, 2, 2}));
    }
    const Tones odd = concat({note(7), note(1), note(8), note(3), note(2), enter});
    // concat turns the five equal notes into a single one of 1500 ms, just as heard does.
    const Tones even = concat({note(1), note(1), note(1), note(1), note(1), enter});
    Tones all;
    for (int r = 0; r < 15; ++r) all = concat({all, r % 2 ? odd : even});
    EXPECT_EQ(heard(), concat({all, dirge}));
    EXPECT_TRUE(speaker_off());
}

// A saved game of five rows with two balls in the sixth.
void resume_five_rows() {
    submitted(5);
    // Row 2 now holds the markers 8, 15, 15, although its guess would score only two colour
    // markers. The redraw has to show what is stored and not score the row again.
    mhelp[2][0] = 8;  // one row with an exact marker too
    mhelp[2][2] = 15;
    mtemp[0] = 6;
    mtemp[1] = 7;
    mtemp[2] = 36;  // leftovers of scoring are not drawn
    // Two balls count, so the 36 in the third place lies outside the row.
    fl = 2;
}

TEST_F(Play, ResumedGameRedrawsEveryRowAndGoesOn) {
    resume_five_rows();
    ASSERT_TRUE(play_until_waiting());
    for (int r = 0; r < 5; ++r) {
        const int y = 320 - 21 * r;
        SCOPED_TRACE(r);
        for (int j = 0; j < 4; ++j) EXPECT_EQ(ball(194 + 24 * j, y), mcol[r][j]) << "place " << j;
        for (int k = 0; k < 4; ++k) {
            // An empty marker is not drawn at all, so its place must be black; reading it as a
            // ball of colour 2 would be wrong.
            if (mhelp[r][k] == EMPTY_MARKER)
                EXPECT_TRUE(place_empty(150 - 24 * k, y)) << "marker " << k;
            else
                EXPECT_EQ(ball(150 - 24 * k, y), mhelp[r][k]) << "marker " << k;
        }
    }
    // Five rows are done, so the open one is at 320 - 21 * 5 = 215 and the one above it at 194.
    EXPECT_EQ(ball(194, 215), 6);
    EXPECT_EQ(ball(218, 215), 7);
    EXPECT_TRUE(place_empty(242, 215));
    EXPECT_TRUE(place_empty(194, 194)) << "rows above are empty";
    EXPECT_TRUE(hint_is("Введите комбинацию"_cp));
    EXPECT_TRUE(counter_untouched()) << "the counter waits for a row to be scored";
    EXPECT_TRUE(script::tones().empty());

    // The next ball goes to the third place, over the leftover 36.
    script::key('3');
    ASSERT_TRUE(play_until_waiting());
    EXPECT_EQ(ball(242, 215), 3);
    EXPECT_EQ(fl, 3);
}

TEST_F(Play, ResumedFullRowIsScoredByEnter) {
    submitted(5);
    const std::int16_t row[PLACES] = {4, 2, 3, 1, 0, 0};
    std::copy(std::begin(row), std::end(row), mtemp);
    fl = 4;
    script::key(13);
    ASSERT_TRUE(play_until_waiting());
    EXPECT_EQ(hod, 6);
    EXPECT_EQ(row_of(mcol[5]), (Row{4, 2, 3, 1, 0, 0}));
    // 2 and 3 are in place, 4 and 1 are swapped. The exact markers come first even though the
    // exact balls are in the middle of the row.
    EXPECT_EQ(row_of(mhelp[5]), (Row{8, 8, 15, 15, 2, 2}));
    EXPECT_TRUE(counter_is("7"));
    // Only Enter is heard: redrawing the five old rows and the four balls is silent.
    EXPECT_EQ(heard(), enter);
}

TEST_F(Play, StateAfterTheLastRowGoesStraightToTheLoss) {
    submitted(15);
    ASSERT_TRUE(play_until_waiting());  // no key read until the ending's
    EXPECT_TRUE(hint_is("Вы проиграли :) !!!"_cp));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ball(430 + 24 * i, 325), i + 1);
    EXPECT_EQ(ball(194, 26), 5) << "the top row is redrawn";
    EXPECT_TRUE(counter_untouched());
    // No Enter sound before the dirge, since no row was submitted in this run.
    EXPECT_EQ(heard(), dirge);
}

TEST_F(Play, LastKeyWithoutCharacterIsOneKey) {
    // Its scan code would otherwise be read by the next screen. Typed at
    // the final wait: what comes before it is dropped.
    submitted(15);
    // The handler takes itself off first, so the keys are queued once and not again at a later
    // wait.
    script::on_wait([] {
        script::on_wait(nullptr);
        script::ext(83);
        script::key('z');
    });
    EXPECT_NO_THROW(pole());
    // The key without a character is two codes, 0 and 83. Had only the 0 been read, two codes
    // would be left and the next getch would return 83 instead of z.
    EXPECT_EQ(script::keys_left(), 1u);
    EXPECT_EQ(getch(), 'z');
}

TEST_F(Play, QEndsTheProgramAtOnce) {
    script::keys("12q3");
    try {
        pole();
        FAIL() << "pole returned";
    } catch (const script::Exit& e) {
        // The script turns the end of the program into an exception that carries the exit status,
        // so the test can go on and look at the state left behind.
        EXPECT_EQ(e.status, 1);
    }
    EXPECT_EQ(fl, 2);
    // The 3 typed after q is still in the queue: nothing was read after it.
    EXPECT_EQ(script::keys_left(), 1u);
}

TEST_F(Play, CapitalQIsIgnored) {
    script::keys("1Q");
    EXPECT_NO_THROW({ ASSERT_TRUE(play_until_waiting()); });
    EXPECT_EQ(fl, 1);
}

TEST_F(Play, EscPlaysItsSoundBeforeTheMenu) {
    script::keys("1");
    script::key(27);
    play_until_waiting();  // the menu may wait for its own keys
    // Opening the menu uses the same sound as submitting a row.
    EXPECT_EQ(heard(), concat({note(1), enter}));
}

TEST_F(Play, GivingUpInTheMenuEndsTheGameAtOnce) {
    script::keys("12");
    script::key(27);
    script::key('2');  // to "Сдаюсь"
    script::key(13);
    ASSERT_TRUE(play_until_waiting());  // the ending's key, no other
    // Giving up sets hod to 15, the value after fifteen lost rows, although no row was submitted.
    // The ending is then the same as for a lost game.
    EXPECT_EQ(hod, 15);
    EXPECT_TRUE(hint_is("Вы проиграли :) !!!"_cp));
    EXPECT_TRUE(shows_only(430, 305, 557, 312, 430, 305, "А загадано было:"_cp, 14, shown()));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ball(430 + 24 * i, 325), i + 1) << "place " << i;
    const Tones previous_cell = {{500, 100}, {350, 90}};
    // In order: the two balls, Esc, the step to the last menu cell, Enter on it, and the loss.
    EXPECT_EQ(heard(), concat({note(1), note(2), enter, previous_cell, enter, dirge}));
}

TEST_F(Play, SoundOffIsSilentThroughAWholeGame) {
    // The keys cover each silent case in turn: balls, a removal, a full row 5 5 6 6 submitted and
    // the menu opened.
    soun = 0;
    script::keys("55");
    script::ext(83);
    script::keys("566");
    script::key(13);
    script::key(27);
    play_until_waiting();
    // Shows that the keys did their work, so the silence is not that of a game that did nothing.
    EXPECT_EQ(hod, 1);
    EXPECT_TRUE(script::tones().empty());

    // Through the win...
    SetUp();
    // SetUp restored the fresh state, so the sound has to be switched off again for each game.
    soun = 0;
    script::keys("1234");
    script::key(13);
    ASSERT_TRUE(play_until_waiting());
    EXPECT_TRUE(hint_is("Вы выиграли!!!"_cp));
    EXPECT_TRUE(script::tones().empty());

    // ...and the loss.
    SetUp();
    soun = 0;
    for (int r = 0; r < 15; ++r) {
        // There is no 8 among the secret's four places, so all fifteen rows miss and the game is
        // lost.
        script::keys("8888");
        script::key(13);
    }
    ASSERT_TRUE(play_until_waiting());
    EXPECT_TRUE(hint_is("Вы проиграли :) !!!"_cp));
    EXPECT_TRUE(script::tones().empty());
}

TEST_F(Play, GraphicsFailureHaltsAfterAKey) {
    script::fail_open("no display");
    // The halt waits on the console, which must not be a terminal here.
    int status = -1;
    std::string out;
    // The outer assertion ends the test if the helper itself fails; the output would then mean
    // nothing.
    ASSERT_NO_FATAL_FAILURE(support::without_console([&] { status = support::exit_status(pole); }, out));
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out.rfind("Graphics error: ", 0), 0u) << out;
    EXPECT_NE(out.find("\nPress any key to halt:"), std::string::npos) << out;
    // The prompt is the last thing printed: nothing follows once the key is read.
    EXPECT_EQ(out.back(), ':');
}

// The effects, step by step, on the speaker's timeline. The table below is
// the golden of the port's fidelity, written from the DOS game's own list
// of effects (its notes and pauses, 524 Hz and all), not a copy of
// game/sound.cpp's: where the two disagree, the code is wrong.
struct EffectCase {
    // One effect by its number, with the exact timeline expected from a start at 0 ms.
    int n;
    std::vector<script::Tone> tones;  // including the switch-off at the end
};

std::ostream& operator<<(std::ostream& os, const EffectCase& c) { return os << "effect " << c.n; }

class Effects : public testing::TestWithParam<EffectCase> {
protected:
    // Puts the clock back to 0, which the start times in the table count from.
    void SetUp() override { script::reset(); }
};

TEST_P(Effects, PlaysItsStepsThenSwitchesOff) {
    const EffectCase& c = GetParam();
    soundd(c.n);
    const auto got = script::tones();
    // Stops here when the counts differ, as the loop below would otherwise index past the shorter
    // list.
    ASSERT_EQ(got.size(), c.tones.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].hz, c.tones[i].hz);
        EXPECT_EQ(got[i].start_ms, c.tones[i].start_ms);
        EXPECT_EQ(got[i].length_ms, c.tones[i].length_ms);
    }
    // The last entry is the switch-off, so its start is the moment the effect ended.
    EXPECT_EQ(script::now_ms(), c.tones.back().start_ms) << "returns when it has ended";
}

// Steps as (hz, ms); 0 is a silence. The timeline they should make.
EffectCase effect(int n, std::initializer_list<std::pair<int, int>> steps) {
    // Turns lengths into start times: effect 9, given as 400 Hz and 150 Hz for 100 ms each,
    // becomes tones starting at 0 and 100 and a switch-off at 200.
    EffectCase c{n, {}};
    std::uint64_t t = 0;
    for (auto [hz, ms] : steps) {
        c.tones.push_back({hz, t, static_cast<std::uint64_t>(ms)});
        t += static_cast<std::uint64_t>(ms);
    }
    // The switch-off has no length because the clock has not moved since.
    c.tones.push_back({0, t, 0});
    return c;
}

INSTANTIATE_TEST_SUITE_P(Sound, Effects,
                         testing::Values(effect(1, {{262, 300}}), effect(2, {{294, 300}}), effect(3, {{330, 300}}),
                                         effect(4, {{349, 300}}), effect(5, {{392, 300}}), effect(6, {{440, 300}}),
                                         effect(7, {{494, 300}}), effect(8, {{524, 300}}),
                                         effect(9, {{400, 100}, {150, 100}}), effect(10, {{500, 100}, {550, 100}}),
                                         effect(11, {{0, 200},
                                                     {333, 150},
                                                     {0, 150},
                                                     {280, 150},
                                                     {0, 150},
                                                     {300, 200},
                                                     {0, 150},
                                                     {333, 150},
                                                     {0, 150},
                                                     {280, 150},
                                                     {0, 150},
                                                     {300, 200}}),
                                         effect(12, {{33, 500}, {50, 500}, {33, 500}}),
                                         effect(13, {{300, 100}, {450, 90}}), effect(14, {{500, 100}, {350, 90}})),
                         [](const testing::TestParamInfo<EffectCase>& i) {
                             return "Effect" + std::to_string(i.param.n);
                         });

TEST(SoundOutOfRange, NumbersOutsideTheTableMakeNothing) {
    // 0 and 15 are the nearest numbers outside the effects, which run from 1 to 14.
    for (int n : {0, 15, -1, 100}) {
        script::reset();
        soundd(n);
        EXPECT_TRUE(script::tones().empty()) << n;
        EXPECT_EQ(script::now_ms(), 0u) << n;
    }
    // Not even a switch-off in the middle of a tone.
    script::reset();
    sound(440);
    soundd(0);
    delay(10);
    // A switch-off by soundd would have added a second entry, with 0 Hz.
    ASSERT_EQ(script::tones().size(), 1u);
    EXPECT_EQ(script::tones()[0].hz, 440);
    // Ends the tone started by hand, so it does not sound on after this test.
    nosound();
}

}  // namespace
