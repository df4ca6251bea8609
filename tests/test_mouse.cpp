// The mouse without a window system: the targets a screen registers and the
// keys clicks give there, clicks waiting in line with the keys, window
// positions on the page, double clicks, a finger's tap and long press, the
// pointer hidden in full screen, the pointer that puts them together for
// the backends, and the window's default scale.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "platform/graphics.h"
#include "platform/keys.h"
#include "platform/mouse.h"
#include "platform/palette.h"
#include "platform/present.h"
#include "tests/support.h"

namespace {

using keys::bios;
using mouse::Button;

// The targets, the clicked item and the hovered item are held by the mouse functions themselves,
// not by an object a test owns, so whatever one test leaves would be seen by the next. They are
// emptied both before and after each test, which also protects tests that do not use this fixture.
class Mouse : public testing::Test {
protected:
    void SetUp() override { forget(); }
    void TearDown() override { forget(); }
    static void forget() {
        // Stands for a typed key: it ends the registered targets and leaves clicked() at -1.
        mouse::taken(-1);
        // Called for its side effect: reading the hovered item empties it, so the next read gives
        // -1.
        mouse::take_hovered();
    }
    // Drops the item number that mouse::key_at writes through its last argument. Tests that care
    // about the item call mouse::key_at themselves.
    static int key_at(int x, int y, Button b = Button::left) {
        int n = -1;
        return mouse::key_at(x, y, b, n);
    }
};

// Both corners of a target belong to it: for 10..30 by 20..40 the point (30, 40) hits, while x = 9
// or y = 41 misses. The point (27, 30) lies in both plain targets and gives 'a', so the order of
// registration matters to a screen with overlapping areas.
TEST_F(Mouse, TheKeyOfAClickByWhereItLands) {
    mouse::target(10, 20, 30, 40, 'a');
    mouse::target(25, 20, 60, 40, 'b');  // overlapping: the first registered wins
    mouse::item(100, 100, 120, 110, mouse::ENTER, 3, false);
    struct Case {
        const char* what;
        int x, y;
        Button b;
        int key;
    };
    const std::vector<Case> cases = {
        {"inside", 15, 30, Button::left, 'a'},
        {"top-left corner", 10, 20, Button::left, 'a'},
        {"bottom-right corner", 30, 40, Button::left, 'a'},
        {"just left of it", 9, 30, Button::left, -1},
        {"just below it", 15, 41, Button::left, -1},
        {"where two overlap", 27, 30, Button::left, 'a'},
        {"the second one", 50, 30, Button::left, 'b'},
        {"an item", 110, 105, Button::left, mouse::ENTER},
        {"off the page", -5, 30, Button::left, -1},
        {"a right click, none registered", 15, 30, Button::right, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(key_at(c.x, c.y, c.b), c.key) << c.what;

    // The same n serves both calls on purpose: it holds 3 after the item, so the second check
    // passes only if a plain target writes -1 rather than leaving n alone.
    int n = -1;
    EXPECT_EQ(mouse::key_at(110, 105, Button::left, n), mouse::ENTER);
    EXPECT_EQ(n, 3) << "the item a click names";
    EXPECT_EQ(mouse::key_at(15, 30, Button::left, n), 'a');
    EXPECT_EQ(n, -1) << "a plain target names none";
}

// anywhere() is a fallback and not a large target: it is registered first here, yet the target
// added later still wins. A right click takes the same fallback until right() gives that button
// its own key, and clear() removes all three kinds at once.
TEST_F(Mouse, AnywhereAndTheRightButton) {
    mouse::anywhere(mouse::ENTER);
    EXPECT_EQ(key_at(5, 5), mouse::ENTER);
    EXPECT_EQ(key_at(-40, 900), mouse::ENTER) << "the borders round the page too";
    EXPECT_EQ(key_at(5, 5, Button::right), mouse::ENTER) << "any click goes on";
    mouse::target(0, 0, 9, 9, 'x');
    EXPECT_EQ(key_at(5, 5), 'x') << "a target before anywhere";
    mouse::right(mouse::ESC);
    EXPECT_EQ(key_at(5, 5, Button::right), mouse::ESC) << "the right button's own key anywhere";
    mouse::clear();
    EXPECT_EQ(key_at(5, 5), -1);
    EXPECT_EQ(key_at(5, 5, Button::right), -1);
}

// One slot keeps the last hover item the pointer passed over. Items 1 and then 0 leave 0; reading
// it empties the slot; leaving an item does not. A screen can therefore read it late and still
// learn of a line that was only crossed.
TEST_F(Mouse, HoverAndClickTellOfTheirItems) {
    mouse::item(0, 0, 99, 9, mouse::ENTER, 0, true);
    mouse::item(0, 10, 99, 19, mouse::ENTER, 1, true);
    mouse::item(0, 20, 99, 29, mouse::ENTER, 2, false);  // clicks only
    EXPECT_EQ(mouse::take_hovered(), -1) << "nothing until the pointer moves";
    mouse::moved(50, 15);
    mouse::moved(50, 5);
    EXPECT_EQ(mouse::take_hovered(), 0) << "the last item moved over";
    EXPECT_EQ(mouse::take_hovered(), -1) << "told once";
    mouse::moved(50, 25);
    mouse::moved(50, 200);
    EXPECT_EQ(mouse::take_hovered(), -1) << "an item without hover, and empty space, tell nothing";
    mouse::moved(50, 12);
    mouse::moved(50, 200);
    EXPECT_EQ(mouse::take_hovered(), 1) << "moving off again does not take it back";

    // The argument is the item whose click gave the key, and clicked() keeps it until the next key
    // is taken. A typed key passes -1, so an old item number cannot be mistaken for a new click.
    mouse::taken(2);
    EXPECT_EQ(mouse::clicked(), 2);
    EXPECT_EQ(key_at(50, 5), -1) << "taking a key ends the screen's targets";
    mouse::taken(-1);
    EXPECT_EQ(mouse::clicked(), -1) << "a typed key tells of no item";
}

// A click is queued as a position and becomes a key only when resolve() finds it at the head of
// the line. The click at (500, 500) misses the item and no anywhere() is set, so it vanishes
// without a key; the other four entries come out in the order they went in, with item 4 named just
// for the left click.
TEST_F(Mouse, ClicksWaitInLineWithKeysAndBecomeKeysWhenRead) {
    keys::Keyboard kb;
    kb.push(bios(2, '1'));
    // The third argument is true for the right button.
    kb.click(15, 15, false);
    kb.click(500, 500, false);  // lands on nothing
    kb.click(1, 1, true);
    kb.push(bios(3, '2'));
    // Only now does a screen wait: its targets decide.
    mouse::item(10, 10, 20, 20, mouse::ENTER, 4, false);
    mouse::right(mouse::ESC);
    std::vector<std::uint16_t> got;
    std::vector<int> items;
    // resolve() must come before each pop(): it drops clicks that land on nothing and returns
    // false once no key is left to read.
    while (kb.resolve()) {
        got.push_back(kb.pop());
        items.push_back(mouse::clicked());
        // Each key ends its screen; the next screen here is the same one.
        mouse::item(10, 10, 20, 20, mouse::ENTER, 4, false);
        mouse::right(mouse::ESC);
    }
    EXPECT_EQ(got, (std::vector<std::uint16_t>{bios(2, '1'), mouse::ENTER, mouse::ESC, bios(3, '2')}));
    EXPECT_EQ(items, (std::vector<int>{-1, 4, -1, -1}));
}

// resolve() has to consume clicks that hit nothing, not just skip them. Left in the queue they
// would take up room and could hit the targets of a later screen.
TEST_F(Mouse, ClickOnAScreenWithoutTargetsIsDropped) {
    keys::Keyboard kb;
    kb.click(15, 15, false);
    kb.click(15, 15, true);
    EXPECT_FALSE(kb.resolve());
    EXPECT_EQ(kb.size(), 0u);
}

TEST_F(Mouse, ClicksShareTheFifteenKeyBuffer) {
    keys::Keyboard kb;
    mouse::anywhere(mouse::ENTER);
    for (int i = 0; i < 10; ++i) kb.push(bios(2, '1'));
    // Ten keys already wait, so there is room for five of these ten clicks.
    for (int i = 0; i < 10; ++i) kb.click(i, 0, false);
    EXPECT_EQ(kb.size(), keys::MAX_WAITING);
    int enters = 0;
    while (kb.resolve()) {
        enters += kb.pop() == mouse::ENTER;
        // Taking a key ended the targets. Without registering again, the ten typed keys would use
        // up the first anywhere() and every click after them would be dropped.
        mouse::anywhere(mouse::ENTER);
    }
    EXPECT_EQ(enters, 5) << "the clicks past the fifteenth are dropped";
}

// At a whole scale the position is the offset from the border divided by the scale and rounded
// down. With scale 2 in 1500 x 800 the border is (1500 - 1280) / 2 = 110, so x = 109 gives -1/2,
// hence -1. Rounding toward zero would give 0 and put a border click on the page's first column.
// At 4:3 in 2560 x 1440 the picture is 1920 wide with bars of 320, so x = 0 gives -320/3, rounded
// down to -107.
TEST(MousePage, WindowPositionsOnThePage) {
    struct Case {
        const char* what;
        int wx, wy, sw, sh;
        mouse::Point want;
        // The default lets the square cases leave the aspect out.
        present::Aspect aspect = present::Aspect::square;
    };
    using present::Aspect;
    const std::vector<Case> cases = {
        {"scale 1, no border", 100, 200, 640, 350, {100, 200}},
        {"scale 2: a page pixel is 2x2", 201, 401, 1280, 700, {100, 200}},
        {"scale 2, its last window pixel", 1279, 699, 1280, 700, {639, 349}},
        {"letterboxed at scale 2, 110 and 50 of border", 110, 50, 1500, 800, {0, 0}},
        {"in the border left of the page", 109, 60, 1500, 800, {-1, 5}},
        {"far left in the border", 0, 60, 1500, 800, {-55, 5}},
        {"right of the page", 1390, 60, 1500, 800, {640, 5}},
        {"full HD at scale 3, 15 of border above", 960, 540, 1920, 1080, {320, 175}},
        // At 4:3, through the picture's own transform.
        {"4:3: the first window pixel", 0, 0, 1248, 936, {0, 0}, Aspect::monitor},
        {"4:3: the last", 1247, 935, 1248, 936, {639, 349}, Aspect::monitor},
        {"4:3: the middle", 624, 468, 1248, 936, {320, 175}, Aspect::monitor},
        {"4:3 at 640 x 480: columns are page columns", 17, 479, 640, 480, {17, 349}, Aspect::monitor},
        {"4:3 full screen: the bar left of the picture", 319, 700, 2560, 1440, {-1, 170}, Aspect::monitor},
        {"4:3 full screen: its first column", 320, 0, 2560, 1440, {0, 0}, Aspect::monitor},
        {"4:3 full screen: its last pixel", 2239, 1439, 2560, 1440, {639, 349}, Aspect::monitor},
        {"4:3 full screen: the bar right of it", 2240, 0, 2560, 1440, {640, 0}, Aspect::monitor},
        {"4:3 full screen: far left", 0, 0, 2560, 1440, {-107, 0}, Aspect::monitor},
    };
    for (const Case& c : cases) {
        // to_page() is given just a position and a surface size; the aspect it uses is the one set
        // here.
        ega::set_aspect(c.aspect);
        EXPECT_EQ(mouse::to_page(c.wx, c.wy, c.sw, c.sh), c.want) << c.what;
    }
    // This test has no fixture to tidy up after it, so it puts the shared aspect back itself.
    ega::set_aspect(Aspect::square);
}

// At 4:3 the window's pixels go back through the picture's own transform.
class MousePage43 : public testing::Test {
protected:
    void SetUp() override {
        support::open_graphics();
        ega::set_aspect(present::Aspect::monitor);
    }
    void TearDown() override { script::reset(); }

    // The page presented at 4:3 into a w x h surface, 4 bytes a pixel.
    static std::vector<std::uint32_t> picture(const std::uint8_t* page, int w, int h) {
        // One 32-bit value per pixel, so that a shown pixel can be compared directly with an entry
        // of EGA_PALETTE. The row length handed to the scaler is in bytes, hence w * 4.
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
        present::Scaler scaler(w, h, present::Aspect::monitor);
        scaler.draw(page, present::WHOLE_PAGE, EGA_PALETTE,
                    {reinterpret_cast<std::uint8_t*>(pixels.data()), w * 4, w, h, 4});
        return pixels;
    }
};

// Wherever the window shows a page pixel's colour unblended, the pointer
// there is on a page pixel of that colour: on a page where neighbours
// differ, that is the pixel shown. Blue, green and red, one channel each,
// blend into no colour of theirs.
TEST_F(MousePage43, EveryUnblendedWindowPixelMapsToThePixelItShows) {
    constexpr int COLOURS[3] = {1, 2, 4};
    // The colour index is (x + 2y) mod 3, which changes by 1 from column to column and by 2 from
    // row to row. Pixels side by side or one above the other therefore never share a colour, and a
    // mapping that is off by one column or one row shows up as a wrong colour.
    std::vector<std::uint8_t> page(SCREEN_W * SCREEN_H);
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x) page[static_cast<std::size_t>(y * SCREEN_W + x)] = COLOURS[(x + 2 * y) % 3];
    for (const auto& [w, h] :
         {std::pair{640, 480}, std::pair{1248, 936}, std::pair{1280, 960}, std::pair{2560, 1440}}) {
        const auto shown = picture(page.data(), w, h);
        int wrong = 0, unblended = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint32_t v = shown[static_cast<std::size_t>(y) * w + x];
                const mouse::Point p = mouse::to_page(x, y, w, h);
                const bool on = p.x >= 0 && p.x < SCREEN_W && p.y >= 0 && p.y < SCREEN_H;
                // In 2560 x 1440 the bars beside the picture map to positions off the page, which
                // must not be used as an index into it.
                if (!on) continue;
                const int under = page[static_cast<std::size_t>(p.y * SCREEN_W + p.x)];
                bool plain = false;
                for (int c : COLOURS) plain |= v == EGA_PALETTE[c];
                // A blended pixel shows more than one page pixel, so there is no single right
                // answer to hold the mapping to.
                if (!plain) continue;
                ++unblended;
                wrong += v != EGA_PALETTE[under];
            }
        EXPECT_EQ(wrong, 0) << w << "x" << h;
        // Keeps the test from passing on nothing: if almost every pixel were blended, wrong would
        // stay 0 with hardly a pixel compared. At 640 x 480 more than 76,800 must count.
        EXPECT_GT(unblended, w * h / 4) << w << "x" << h;
    }
}

// A click on the outermost window pixels a ball shows in its colour lands
// on the ball, as drawn on the page, and gives its key.
TEST_F(MousePage43, AClickAtTheEdgeOfABallHitsIt) {
    support::draw_board();
    const ega::Page& page = ega::page(0);
    const int bx = 450, by = 100 + 21 * 2;  // the palette's ball 3
    for (const auto& [w, h] : {std::pair{640, 480}, std::pair{1248, 936}, std::pair{2560, 1440}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        const auto shown = picture(page.data(), w, h);
        // The picture's place inside the window, without the bars; the box below is scaled by it
        // and then moved by its corner.
        const present::Rect a = present::area(w, h, present::Aspect::monitor);
        // The ball's window box, and its pixels in its colour.
        const int x0 = a.x + (bx - 12) * a.w / SCREEN_W, x1 = a.x + (bx + 12) * a.w / SCREEN_W;
        // Taken 12 columns and 10 rows each way from the centre and scaled to the window. In 2560
        // x 1440, with the picture at 320 and 1920 wide, the columns run from 320 + 438 * 3 = 1634
        // to 320 + 462 * 3 = 1706, and the rows from 132 * 1440 / 350 = 543 to 625.
        const int y0 = a.y + (by - 10) * a.h / SCREEN_H, y1 = a.y + (by + 10) * a.h / SCREEN_H;
        int top = -1, bottom = -1, left = -1, right = -1;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (shown[static_cast<std::size_t>(y) * w + x] == EGA_PALETTE[3]) {
                    // Rows are scanned downwards, so the first match is the top and the latest one
                    // the bottom. The leftmost and rightmost matches can be on any row and need a
                    // real minimum and maximum.
                    if (top < 0) top = y;
                    bottom = y;
                    if (left < 0 || x < left) left = x;
                    right = std::max(right, x);
                }
        // Stops here if the colour was not found, because the probes below would otherwise be
        // built from -1.
        ASSERT_GE(top, 0);
        // The extremes are probed on the middle column and the middle row, where a round shape
        // reaches furthest.
        const int mx = (left + right) / 2, my = (top + bottom) / 2;
        for (const auto& [x, y] :
             {std::pair{mx, top}, std::pair{mx, bottom}, std::pair{left, my}, std::pair{right, my}}) {
            const mouse::Point p = mouse::to_page(x, y, w, h);
            EXPECT_EQ(page[static_cast<std::size_t>(p.y * SCREEN_W + p.x)], 3) << "window " << x << "," << y;
            // Registered afresh and cleared for each probe, so exactly one target can answer. Its
            // left edge is column 440, so the leftmost coloured window pixel has to map to 440 or
            // beyond.
            mouse::target(440, by - 10, 493, by + 10, mouse::digit(3));
            int n = -1;
            EXPECT_EQ(mouse::key_at(p.x, p.y, Button::left, n), mouse::digit(3)) << "window " << x << "," << y;
            mouse::clear();
        }
    }
}

// fresh() is false just for the click that completes a pair: near the one before in both place and
// time. A completed pair is forgotten, so the third quick click at 1300 starts anew. At one spot a
// gap of 200 ms (1800 to 2000) makes a pair and one of 450 ms (1350 to 1800) does not.
TEST(MouseDoubleClick, TheSecondClickOfADoubleClickIsTold) {
    struct Click {
        int x, y;
        std::uint64_t at;
        bool fresh;
    };
    // clang-format off
    const std::vector<Click> clicks = {
        {100, 100, 1000, true},
        {101, 99, 1200, false},  // the same spot, soon after
        {101, 99, 1300, true},   // a third: the first of a new pair
        {200, 100, 1350, true},  // soon, but elsewhere
        {200, 100, 1800, true},  // the same spot, later
        {204, 96, 2000, false},  // within 4 pixels
        {209, 100, 2100, true},  // beyond them
    };
    // clang-format on
    mouse::Clicks c;
    for (std::size_t i = 0; i < clicks.size(); ++i)
        EXPECT_EQ(c.fresh(clicks[i].x, clicks[i].y, clicks[i].at), clicks[i].fresh) << "click " << i;
}

TEST_F(Mouse, ADoubleClicksSecondClickGivesAKeyOnlyOnATarget) {
    keys::Keyboard kb;
    // Two quick clicks on one palette ball are two balls...
    kb.click(15, 15, false);
    // The fourth argument marks the second click of a double click. On a target it still gives its
    // key; where only anywhere() would answer, the click is dropped, so the one at (300, 300) adds
    // no Enter.
    kb.click(15, 15, false, true);
    // ...but the second click of a double click that opened the records
    // table does not close it again.
    kb.click(300, 300, false, true);
    std::vector<std::uint16_t> got;
    for (;;) {
        // Both are registered before every resolve(), since the key taken at the end of the last
        // pass ended them.
        mouse::target(10, 10, 20, 20, bios(2, '1'));
        mouse::anywhere(mouse::ENTER);
        if (!kb.resolve()) break;
        got.push_back(kb.pop());
    }
    EXPECT_EQ(got, (std::vector<std::uint16_t>{bios(2, '1'), bios(2, '1')}));
}

// A touch turns into a long press 500 ms after it began, and due() tells how many milliseconds
// remain, or -1 with nothing to wait for. Either held() or up() reports the press, never both, so
// one touch gives at most one click.
TEST(MouseTouch, ATapIsALeftClickALongPressARightOne) {
    mouse::Touch t;
    // Starts as the other button, so the check after the tap proves that up() wrote it.
    Button b = Button::right;
    t.down(30, 40, 1000);
    EXPECT_EQ(t.due(1000), 500);
    EXPECT_FALSE(t.held(1499));
    EXPECT_TRUE(t.up(1200, b));
    EXPECT_EQ(b, Button::left) << "a tap";
    EXPECT_EQ(t.x(), 30);
    EXPECT_EQ(t.y(), 40);
    EXPECT_EQ(t.due(1200), -1) << "nothing pending once lifted";

    t.down(30, 40, 2000);
    // A drift of 5 by 4 pixels keeps the press alive, and it does not restart the clock: due(2300)
    // is 200, counted from 2000.
    t.move(35, 44);  // a finger is never quite still
    EXPECT_EQ(t.due(2300), 200);
    EXPECT_TRUE(t.held(2500)) << "held long enough: the right click comes at once";
    EXPECT_FALSE(t.held(2600)) << "once";
    EXPECT_FALSE(t.up(3000, b)) << "and the lift adds nothing";

    // Here held() is not called before the lift. up() must then judge by the length itself: 700 ms
    // is past 500, so it reports the right button.
    t.down(30, 40, 4000);
    EXPECT_TRUE(t.up(4700, b)) << "a long press nobody looked at in time";
    EXPECT_EQ(b, Button::right);

    t.down(30, 40, 5000);
    // 30 pixels is a drag, which ends the press as well as the tap.
    t.move(60, 40);
    EXPECT_FALSE(t.held(5600)) << "a drag is no press";
    EXPECT_FALSE(t.up(5700, b)) << "nor a tap";
    EXPECT_FALSE(t.up(5800, b)) << "a lift without a touch";

    t.down(30, 40, 6000);
    t.cancel();  // the browser took the touch over
    EXPECT_EQ(t.due(6100), -1);
    EXPECT_FALSE(t.held(6600)) << "a lost finger is no press";
    EXPECT_FALSE(t.up(6700, b)) << "nor a tap";
}

// The two seconds run from the last moved(): at 11999 the pointer still shows, at 12000 it is
// hidden. due() is the time left until that change, 12000 - 11500 = 500, and -1 when time alone
// will change nothing, so a backend can sleep until the next event. Asking about 50000 first does
// no harm, since the answers depend on the last motion and the time passed in.
TEST(MouseCursor, HiddenInFullScreenAfterTwoStillSeconds) {
    mouse::Cursor c;
    c.moved(10000);
    EXPECT_TRUE(c.visible(50000, false)) << "a window always shows it";
    EXPECT_EQ(c.due(50000, false), -1);
    EXPECT_TRUE(c.visible(11999, true));
    EXPECT_EQ(c.due(11500, true), 500);
    EXPECT_FALSE(c.visible(12000, true));
    EXPECT_EQ(c.due(12000, true), -1) << "hidden, it waits for the pointer";
    c.moved(13000);
    EXPECT_TRUE(c.visible(13000, true)) << "moving shows it again";
}

// ---- the pointer every backend feeds ------------------------------------

// Three lines of a menu, the first two selected by the pointer moving over
// them, and the keys that clicks there give.
class MousePointer : public Mouse {
protected:
    static void lines() {
        mouse::item(0, 0, 99, 9, mouse::ENTER, 0, true);
        mouse::item(0, 10, 99, 19, mouse::ENTER, 1, true);
        // Answers both left clicks beside the two lines and right clicks everywhere, since right()
        // is not used here.
        mouse::anywhere(bios(1, 27));
    }
    void SetUp() override {
        // Must come first: the base fixture empties the targets, and the lines registered before
        // it would be lost.
        Mouse::SetUp();
        lines();
    }
    // moved() just notes the position; settle() is what lets it select a line. The time matters to
    // showing and hiding the pointer, so tests about selecting leave it at 0.
    void to(int x, int y, std::uint64_t at = 0) {
        p.moved(x, y, at);
        p.settle();
    }
    // Declared before the pointer, which is built on it and puts its clicks there.
    keys::Keyboard kb;
    mouse::Pointer p{kb};
};

// Selecting needs a change from a known position. After opened() or lost() the position is
// unknown, so the next one told is merely noted; after outside() it is known to be off the page,
// so arriving on a line counts. shifted() replaces the known position without a move, and has no
// effect while the pointer is outside. Without this, a menu opening under a resting pointer would
// change the line chosen by keyboard.
TEST_F(MousePointer, OnlyARealMovementSelects) {
    p.opened(0);
    to(50, 5);
    EXPECT_EQ(mouse::take_hovered(), -1) << "resting over the window as it opens";
    to(50, 5);
    EXPECT_EQ(mouse::take_hovered(), -1) << "told again where it rests";
    to(51, 5);
    EXPECT_EQ(mouse::take_hovered(), 0) << "moved a pixel";
    p.lost();
    to(50, 15);
    EXPECT_EQ(mouse::take_hovered(), -1) << "back into the window after leaving it";
    to(50, 16);
    EXPECT_EQ(mouse::take_hovered(), 1) << "and moved on inside";
    p.outside();
    to(50, 5);
    EXPECT_EQ(mouse::take_hovered(), 0) << "from outside, where it was known to be, onto a line";
    p.shifted(50, 15);
    to(50, 15);
    EXPECT_EQ(mouse::take_hovered(), -1) << "the window resized under it: over another line, unmoved";
    to(50, 16);
    EXPECT_EQ(mouse::take_hovered(), 1) << "then moved";
    p.outside();
    p.shifted(50, 5);
    to(50, 5);
    EXPECT_EQ(mouse::take_hovered(), 0) << "outside, the page moving is nothing";
}

TEST_F(MousePointer, MovesThatComeTogetherCountAsTheLast) {
    p.opened(0);
    // Makes the position known first. Otherwise the next settle() would select nothing merely
    // because the position was new, and the check on the flood would prove nothing.
    to(200, 200);
    // A flood: over line 1 a hundred thousand times, then off the menu.
    for (int i = 0; i < 100'000; ++i) p.moved(10 + i % 80, 12, 5);
    p.moved(300, 300, 5);
    EXPECT_EQ(mouse::take_hovered(), -1) << "nothing before they settle";
    p.settle();
    EXPECT_EQ(mouse::take_hovered(), -1) << "only the last position counts";
    for (int i = 0; i < 1000; ++i) p.moved(300 + i, 300, 6);
    p.moved(40, 5, 6);
    p.settle();
    EXPECT_EQ(mouse::take_hovered(), 0);
    // A press settles the moves before it: the line is selected, then clicked.
    p.moved(40, 14, 7);
    p.pressed(40, 14, Button::left, 7);
    EXPECT_EQ(mouse::take_hovered(), 1);
    ASSERT_TRUE(kb.resolve());
    EXPECT_EQ(kb.pop(), mouse::ENTER);
    EXPECT_EQ(mouse::clicked(), 1);
}

TEST_F(MousePointer, ClicksTapsAndALongPressComeAsKeys) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas capture nothing and get their pointer as an
        // argument.
        void (*input)(mouse::Pointer&);
        std::vector<std::uint16_t> keys;  // with the menu's targets each time
    };
    const std::vector<Case> cases = {
        {"a click on a line", [](mouse::Pointer& p) { p.pressed(5, 5, Button::left, 1000); }, {mouse::ENTER}},
        {"a right click", [](mouse::Pointer& p) { p.pressed(5, 5, Button::right, 1000); }, {bios(1, 27)}},
        {"a double click on a line: two Enters",
         [](mouse::Pointer& p) {
             p.pressed(5, 5, Button::left, 1000);
             // A pixel off and 100 ms later this is the second click of a double click, but it
             // lands on a line and so still gives a key.
             p.pressed(6, 5, Button::left, 1100);
         },
         {mouse::ENTER, mouse::ENTER}},
        {"a double click beside the lines: its second click is nobody's",
         [](mouse::Pointer& p) {
             p.pressed(300, 300, Button::left, 1000);
             p.pressed(300, 300, Button::left, 1100);
         },
         {bios(1, 27)}},
        {"the same, slower: two clicks",
         [](mouse::Pointer& p) {
             p.pressed(300, 300, Button::left, 1000);
             // 400 ms is already too long for a double click, so both clicks give the fallback
             // key.
             p.pressed(300, 300, Button::left, 1400);
         },
         {bios(1, 27), bios(1, 27)}},
        {"a tap",
         [](mouse::Pointer& p) {
             p.finger_down(5, 15, 1000);
             p.finger_up(1100);
         },
         {mouse::ENTER}},
        {"a finger dragged",
         [](mouse::Pointer& p) {
             p.finger_down(5, 15, 1000);
             p.finger_moved(60, 15);
             p.finger_up(1100);
         },
         {}},
        {"a long press, told when the time comes",
         [](mouse::Pointer& p) {
             p.finger_down(5, 15, 1000);
             // 500 ms less the 200 already passed. The time to wake up covers the long press as
             // well as the hiding of the pointer.
             EXPECT_EQ(p.due(1200, false), 300);
             p.tick(1499);
             // The right click is queued at this tick, not the one a millisecond earlier, and the
             // lift that follows adds no second key.
             p.tick(1500);
             p.finger_up(1600);
         },
         {bios(1, 27)}},
    };
    for (const Case& c : cases) {
        // A new keyboard and pointer for each case: nearly all start at time 1000, and a press
        // kept from the case before could pair with the first one here.
        keys::Keyboard k;
        mouse::Pointer ptr{k};
        c.input(ptr);
        std::vector<std::uint16_t> got;
        for (;;) {
            // Reading a key ends the targets, so the menu is registered again before each
            // resolve(), the way a waiting screen would do it.
            lines();
            if (!k.resolve()) break;
            got.push_back(k.pop());
        }
        EXPECT_EQ(got, c.keys) << c.what;
    }
}

// opened() counts as a motion, so from 1000 the pointer shows until 3000. Being told the same
// position again at 7000 shows it as well, although it would select nothing: showing needs any
// motion, selecting needs a changed position.
TEST_F(MousePointer, ShownInFullScreenUntilItRestsTwoSeconds) {
    p.opened(1000);
    EXPECT_TRUE(p.shown(2999, true)) << "at first, also in full screen";
    EXPECT_EQ(p.due(2000, true), 1000);
    EXPECT_FALSE(p.shown(3000, true));
    to(10, 10, 4000);
    EXPECT_TRUE(p.shown(4000, true)) << "the motion that tells where it is";
    to(10, 10, 7000);
    EXPECT_TRUE(p.shown(7000, true)) << "any motion";
    EXPECT_TRUE(p.shown(60000, false)) << "always, in a window";
    EXPECT_EQ(p.due(60000, false), -1);
}

// The window system is told of each change once, and of nothing else.
TEST_F(MousePointer, TellsEachChangeOfShowingOnce) {
    p.opened(1000);
    EXPECT_EQ(p.shown_change(1500, true), std::nullopt) << "the system's pointer shows already";
    // An empty optional is not equal to false, so this tells "hide it now" apart from "no change".
    EXPECT_EQ(p.shown_change(3000, true), false);
    EXPECT_EQ(p.shown_change(3500, true), std::nullopt) << "hidden already";
    to(10, 10, 4000);
    EXPECT_EQ(p.shown_change(4000, true), true);
    EXPECT_EQ(p.shown_change(4100, true), std::nullopt);
    // Hidden because 3000 ms have passed since the motion at 4000. The next check uses the same
    // time, so the change there comes from leaving full screen alone.
    EXPECT_EQ(p.shown_change(7000, true), false);
    EXPECT_EQ(p.shown_change(7000, false), true) << "leaving full screen shows it";
    EXPECT_EQ(p.shown_change(60000, false), std::nullopt);
}

// The largest whole s with 640 * s within 90 % of the width and 350 * s within 90 % of the height,
// kept between 1 and 8. For 1920 x 1080 that leaves 1728 x 972: twice fits as 1280 x 700, three
// times would need 1920. A width of 1423 leaves 1280.7 and gives 2, while 1422 leaves 1279.8 and
// gives 1. Screens too small for even one, and a size of 0 x 0, still give 1.
TEST(DefaultScale, LargestWholeScaleThatFitsNinetyPercent) {
    struct Case {
        int w, h, scale;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {1920, 1080, 2}, {1920, 1050, 2}, {3840, 2160, 5}, {2560, 1440, 3}, {1366, 768, 1},
        {1600, 1000, 2}, {1280, 800, 1},  {800, 600, 1},   {640, 350, 1},   {0, 0, 1},
        {1423, 778, 2},  // exactly 90 %: 1280 x 700 fits
        {1422, 778, 1},  {7680, 4320, 8}, {30000, 20000, 8},  // never beyond 8
        {3840, 1080, 2},  // the height decides
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(present::default_scale(c.w, c.h), c.scale) << c.w << "x" << c.h;
}

}  // namespace
