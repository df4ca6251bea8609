// Scoring a guess: markers in mhelp, marks left in the guess, the secret
// untouched, and the marker balls beside the row.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>

#include "game/game.h"
#include "platform/graphics.h"
#include "platform/script/script.h"
#include "tests/support.h"

namespace {

using support::ball_at;
using support::px;

using Row = std::array<std::int16_t, PLACES>;

// One call of pods with the state expected after it. In the first case the secret's four places
// are 1 1 2 3 and the guess is 1 2 1 1: place 0 is exact, the 2 and the next 1 match elsewhere by
// colour, and the last 1 finds no free secret place. That gives markers 8, 15, 15 and marks 26,
// 36, 36, 1.
struct ScoreCase {
    const char* name;
    std::int16_t dif;
    // Zero-based row: it picks both the row of the table and the height on the screen, 0 at the
    // bottom and 14 at the top.
    std::int16_t hod;
    Row secret;
    Row guess;
    // Packed from index 0, the 8s before the 15s and the rest empty, so a marker's index does not
    // tell which place earned it.
    Row markers;  // the row of mhelp afterwards
    // An exact place becomes 26 and a colour match 36; an unmatched place keeps its colour.
    Row marked;   // mtemp afterwards
};

// GoogleTest prints a parameter through this operator, so a failure shows the case's name instead
// of its raw bytes.
std::ostream& operator<<(std::ostream& os, const ScoreCase& c) { return os << c.name; }

class Pods : public support::GraphicsTest, public testing::WithParamInterface<ScoreCase> {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        // The array has no initialiser, and the test compares every row, so all of it needs a
        // known value before pods runs.
        for (auto& row : table)
            for (auto& m : row) m = EMPTY_MARKER;
    }

    std::int16_t table[ROWS][PLACES];
};

TEST_P(Pods, MarksRecordsAndDrawsTheMarkers) {
    const ScoreCase& c = GetParam();
    // pods takes plain pointers, so it gets copies; the const case stays intact to compare with.
    Row secret = c.secret;
    Row guess = c.guess;
    pods(guess.data(), secret.data(), table, c.dif, c.hod);

    EXPECT_EQ(secret, c.secret) << "the secret is never changed";
    EXPECT_EQ(guess, c.marked);
    for (int r = 0; r < ROWS; ++r) {
        // Copied into a std::array because == on built-in arrays would compare addresses, not
        // elements.
        Row got;
        std::copy(std::begin(table[r]), std::end(table[r]), got.begin());
        if (r == c.hod)
            EXPECT_EQ(got, c.markers);
        else
            EXPECT_EQ(got, (Row{2, 2, 2, 2, 2, 2})) << "row " << r << " is not this guess's";
    }

    // Rows are 21 pixels apart going up: row 0 is centred at 320, row 14 at 26.
    const int y = 320 - 21 * c.hod;
    for (int k = 0; k < PLACES; ++k) {
        // Markers run leftwards from the divider, marker 0 at 150 and marker 5 at 30.
        const int x = 150 - 24 * k;
        if (c.markers[k] == EMPTY_MARKER) {
            EXPECT_EQ(ball_at(x, y), 0) << "marker " << k << " must not be drawn";
            EXPECT_EQ(px(x, y), 0) << "marker " << k;
        } else {
            EXPECT_EQ(ball_at(x, y), c.markers[k]) << "marker " << k;
            EXPECT_EQ(px(x + 3, y - 3), 15) << "highlight of marker " << k;
        }
    }
    // Nothing strays onto the rows above and below or right of the divider.
    for (int x = 10; x < 340; ++x) {
        if (c.hod < 14) {
            ASSERT_EQ(px(x, y - 12), 0) << "x " << x;
        }
        if (c.hod > 0) {
            ASSERT_EQ(px(x, y + 12), 0) << "x " << x;
        }
    }
    for (int x = 162; x < 340; ++x) ASSERT_EQ(px(x, y), 0) << "x " << x;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Scoring, Pods,
    testing::Values(
        ScoreCase{"ColourTakesFirstFreeSecretPlace", 4, 0, {1, 1, 2, 3, 5, 6}, {1, 2, 1, 1, 0, 0},
                  {8, 15, 15, 2, 2, 2}, {26, 36, 36, 1, 0, 0}},
        ScoreCase{"FiveRepeatsAgainstTwo", 5, 3, {2, 2, 5, 5, 6, 1}, {5, 2, 2, 2, 2, 0},
                  {8, 15, 15, 2, 2, 2}, {36, 26, 36, 2, 2, 0}},
        ScoreCase{"AllColoursNoneInPlace", 4, 1, {1, 2, 3, 4, 1, 1}, {4, 3, 2, 1, 0, 0},
                  {15, 15, 15, 15, 2, 2}, {36, 36, 36, 36, 0, 0}},
        ScoreCase{"OneExactNoColourFromRepeats", 4, 2, {1, 2, 3, 4, 1, 1}, {1, 1, 1, 1, 0, 0},
                  {8, 2, 2, 2, 2, 2}, {26, 1, 1, 1, 0, 0}},
        ScoreCase{"ExactFirstThenColour", 4, 5, {1, 1, 1, 2, 3, 3}, {2, 1, 1, 1, 0, 0},
                  {8, 8, 15, 15, 2, 2}, {36, 26, 26, 36, 0, 0}},
        ScoreCase{"NoCommonColour", 4, 7, {1, 2, 3, 4, 5, 6}, {5, 6, 7, 8, 1, 2},
                  {2, 2, 2, 2, 2, 2}, {5, 6, 7, 8, 1, 2}},
        ScoreCase{"SixInPlaceAtTopRow", 6, 14, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6},
                  {8, 8, 8, 8, 8, 8}, {26, 26, 26, 26, 26, 26}},
        ScoreCase{"SixEqualColours", 6, 0, {7, 7, 7, 7, 7, 7}, {7, 7, 7, 7, 7, 7},
                  {8, 8, 8, 8, 8, 8}, {26, 26, 26, 26, 26, 26}},
        ScoreCase{"PairsSwapped", 4, 4, {3, 3, 4, 4, 1, 1}, {4, 4, 3, 3, 0, 0},
                  {15, 15, 15, 15, 2, 2}, {36, 36, 36, 36, 0, 0}},
        ScoreCase{"SixPlacesMixed", 6, 9, {5, 5, 5, 5, 1, 2}, {1, 2, 5, 3, 3, 3},
                  {8, 15, 15, 2, 2, 2}, {36, 36, 26, 3, 3, 3}},
        ScoreCase{"SixPlacesAllColourMarkers", 6, 12, {1, 2, 3, 4, 5, 6}, {6, 5, 4, 3, 2, 1},
                  {15, 15, 15, 15, 15, 15}, {36, 36, 36, 36, 36, 36}},
        // Places past dif are neither scored nor matched against.
        ScoreCase{"PlacesPastDifIgnored", 4, 6, {1, 2, 3, 4, 7, 8}, {7, 8, 5, 6, 7, 8},
                  {2, 2, 2, 2, 2, 2}, {7, 8, 5, 6, 7, 8}},
        ScoreCase{"FivePlacesLastOnlyInPlace", 5, 10, {1, 2, 3, 4, 8, 1}, {5, 6, 7, 8, 8, 1},
                  {8, 2, 2, 2, 2, 2}, {5, 6, 7, 8, 26, 1}}),
    [](const testing::TestParamInfo<ScoreCase>& i) { return std::string(i.param.name); });
// clang-format on

}  // namespace
