// The main screen: the menu panel, and the main-menu loop run through the
// scripted backend and looked at the way a player sees it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/cp866.h"
#include "platform/graphics.h"
#include "platform/script/script.h"
#include "shell/shell.h"
#include "sphere/sphere.h"
#include "tests/support.h"

namespace {

namespace fs = std::filesystem;

using Image = std::vector<std::uint8_t>;

int pixel(const Image& img, int x, int y) { return img[static_cast<std::size_t>(y) * SCREEN_W + x]; }

Image copy(const ega::Page& page) { return {page.begin(), page.end()}; }

using support::any;
using support::line_top;
using support::selected_line;

void start_graphics() {
    support::init_graphics();
    setbkcolor(0);
    cleardevice();
}

// ---- the panel ---------------------------------------------------------------

struct LineTexts {
    const char* unselected;
    const char* selected;
};
// clang-format off
const LineTexts TEXTS[6] = {
    {"    Новая игра     "_cp, " *  Новая игра     "_cp},
    {"    Загрузить игру "_cp, " *  Загрузить игру "_cp},
    {"    Удалить игру   "_cp, " *  Удалить игру   "_cp},
    {"    Рекорды        "_cp, " *  Рекорды        "_cp},
    {"    Справка         "_cp, " *  Справка          "_cp},
    {"    Выход          "_cp, "  *  Выход          "_cp},
};
// clang-format on

// A text as the 8x8 font puts it on the screen: glyph pixels only, each font
// pixel a size x size square, cut at the screen's edge.
void put_text(Image& img, int x, int y, int size, const char* text, int colour) {
    const auto& font = ega::font();
    for (int i = 0; text[i] != 0; ++i) {
        const auto ch = static_cast<unsigned char>(text[i]);
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col) {
                if (!(font[ch * 8u + static_cast<unsigned>(row)] & (0x80 >> col))) continue;
                for (int dy = 0; dy < size; ++dy)
                    for (int dx = 0; dx < size; ++dx) {
                        const int px = x + (i * 8 + col) * size + dx, py = y + row * size + dy;
                        if (px < SCREEN_W && py < SCREEN_H)
                            img[static_cast<std::size_t>(py) * SCREEN_W + px] = static_cast<std::uint8_t>(colour);
                    }
            }
    }
}

class Panel : public testing::Test {
protected:
    void SetUp() override { fresh(); }
    // A page full of something to clear: the panel must not depend on what
    // was there.
    static void fresh() {
        script::reset();
        start_graphics();
        setfillstyle(1, 12);
        bar(0, 0, SCREEN_W - 1, SCREEN_H - 1);
        setcolor(4);
    }
    static Image page() { return copy(ega::page(ega::active_page())); }
};

TEST_F(Panel, ShowsTheSixLinesWithTheSelectedOneStarredAndDoubled) {
    for (int flag = 0; flag < 6; ++flag) {
        fresh();
        menu(flag);
        Image want = copy(ega::page(0));
        for (int y = 20; y <= 240; ++y)
            for (int x = 340; x < SCREEN_W; ++x) want[static_cast<std::size_t>(y) * SCREEN_W + x] = 0;
        for (int line = 0; line < 6; ++line)
            put_text(want, 345, line_top(line), line == flag ? 2 : 1,
                     line == flag ? TEXTS[line].selected : TEXTS[line].unselected, 7);
        // Outside the panel's rectangle nothing changes; inside, exactly the texts.
        const Image got = page();
        int wrong = 0;
        for (int y = 0; y < SCREEN_H; ++y)
            for (int x = 0; x < SCREEN_W; ++x) wrong += pixel(got, x, y) != pixel(want, x, y);
        EXPECT_EQ(wrong, 0) << "flag " << flag;
        EXPECT_EQ(pixel(got, 339, 100), 12);
        EXPECT_EQ(pixel(got, 400, 19), 12);
        EXPECT_EQ(pixel(got, 400, 241), 12);
    }
}

TEST_F(Panel, StarAndWordsStandWhereTheLeadsPutThem) {
    struct Case {
        int flag;
        int star_left, words_left;  // cells at size 2, 16 pixels wide
    };
    const Case cases[] = {{0, 361, 409}, {1, 361, 409}, {2, 361, 409}, {3, 361, 409}, {4, 361, 409}, {5, 377, 425}};
    for (const Case& c : cases) {
        fresh();
        menu(c.flag);
        const Image img = page();
        EXPECT_EQ(selected_line(img), c.flag);
        for (int line = 0; line < 6; ++line) {
            const int y = line_top(line);
            if (line == c.flag) {
                EXPECT_FALSE(any(img, 340, y, c.star_left - 1, y + 15, 7)) << c.flag;
                EXPECT_TRUE(any(img, c.star_left, y, c.star_left + 15, y + 15, 7)) << c.flag;
                EXPECT_FALSE(any(img, c.star_left + 16, y, c.words_left - 1, y + 15, 7)) << c.flag;
                EXPECT_TRUE(any(img, c.words_left, y, c.words_left + 15, y + 15, 7)) << c.flag;
            } else {
                EXPECT_FALSE(any(img, 340, y, 376, y + 7, 7)) << c.flag << " line " << line;
                EXPECT_TRUE(any(img, 377, y, 384, y + 7, 7)) << c.flag << " line " << line;
            }
        }
    }
    // The widest line reaches past the screen's edge only with its blanks:
    // its last letter is whole, ending at x = 632.
    fresh();
    menu(1);
    const Image img = page();
    EXPECT_TRUE(any(img, 617, 60, 632, 75, 7));
    EXPECT_FALSE(any(img, 633, 60, SCREEN_W - 1, 75, 7));
    // The lowest glyph, on the selected Exit line, ends at y = 195.
    fresh();
    menu(5);
    EXPECT_TRUE(any(page(), 340, 195, SCREEN_W - 1, 195, 7));
    EXPECT_FALSE(any(page(), 340, 196, SCREEN_W - 1, 240, 7));
}

TEST_F(Panel, OutOfRangeSelectionLeavesAnEmptyPanel) {
    for (int flag : {-1, 6, 100, -32768}) {
        fresh();
        menu(flag);
        const Image img = page();
        EXPECT_FALSE(any(img, 340, 20, SCREEN_W - 1, 240, 12)) << flag;
        EXPECT_FALSE(any(img, 340, 20, SCREEN_W - 1, 240, 7)) << flag;
        EXPECT_EQ(pixel(img, 339, 20), 12);
        EXPECT_EQ(pixel(img, 340, 241), 12);
    }
}

TEST_F(Panel, LeavesGreyBlackFillAndTheTextSizeTheNextScreenUses) {
    struct Case {
        int flag;
        int size_before, size_after;
    };
    // clang-format off
    const Case cases[] = {
        {0, 2, 1}, {1, 2, 1}, {2, 2, 1}, {3, 2, 1}, {4, 2, 1}, {5, 1, 2},
        {-1, 1, 1}, {-1, 2, 2}, {6, 1, 1}, {6, 2, 2},  // out of range: untouched
    };
    // clang-format on
    for (const Case& c : cases) {
        fresh();
        settextstyle(0, 0, c.size_before);
        menu(c.flag);
        EXPECT_EQ(ega::text_size(), c.size_after) << "flag " << c.flag << " from size " << c.size_before;
        EXPECT_EQ(getcolor(), 7) << "flag " << c.flag;
        EXPECT_EQ(ega::fill_pattern(), 0) << "flag " << c.flag;
        EXPECT_EQ(ega::fill_color(), 0) << "flag " << c.flag;
    }
}

TEST_F(Panel, ASecondSelectionLeavesNoTraceOfTheFirst) {
    for (int first = -1; first <= 6; ++first)
        for (int second = -1; second <= 6; ++second) {
            start_graphics();
            menu(second);
            const Image alone = page();
            start_graphics();
            menu(first);
            menu(second);
            EXPECT_TRUE(page() == alone) << first << " then " << second;
        }
}

// ---- the loop ----------------------------------------------------------------

// The picture of one frame: the panel for the selection and the sphere at the
// angle, on a blank page.
Image frame(int flag, double angle) {
    start_graphics();
    menu(flag);
    sphere::r = 60;
    sphere::g = 0.2;
    sphere::karkas(sphere::g, sphere::g, angle);
    return copy(ega::page(0));
}

// The angle of the n-th frame (1 the first): -0.05 and then 0.05 more each
// frame, added up as the loop adds it.
double angle_of(int n) {
    double a = -0.05;
    for (int i = 1; i < n; ++i) a = 0.05 + a;
    return a;
}

class MainMenu : public support::DriveATest {
protected:
    MainMenu() : DriveATest("mainmenu") {}

    static constexpr int STOPPED = -1;
    static constexpr int WAITED = -2;

    // Start-up and the loop until the n-th present, the exit, or a wait for
    // a key with none left.
    static int run(std::uint64_t presents) {
        script::stop_after_presents(presents);
        try {
            mainmenu();
        } catch (const script::Stopped&) {
            return STOPPED;
        } catch (const script::OutOfKeys&) {
            return WAITED;
        } catch (const script::Exit& e) {
            return e.status;
        }
        return -3;
    }

    struct Seen {
        std::size_t keys_left;
        int visual;
        bool shows_visual;  // the backend was given the visual page
        Image shown;
    };

    // What each frame showed, by the frame counter p while it was drawn:
    // the program is run afresh up to every present in turn.
    static std::map<int, Seen> frames(const std::function<void()>& queue, int count) {
        std::map<int, Seen> seen;
        for (int n = 1; n <= count + 1; ++n) {
            script::reset();
            queue();
            if (run(static_cast<std::uint64_t>(n)) != STOPPED) break;
            const Image shown = script::shown();
            seen[shell::p] = {script::keys_left(), ega::visual_page(), shown == copy(ega::page(ega::visual_page())),
                              shown};
        }
        return seen;
    }
};

TEST_F(MainMenu, FramesAlternatePagesEachShownWhenComplete) {
    const auto seen = frames([] {}, 4);
    ASSERT_GE(seen.size(), 4u);
    for (int n = 1; n <= 4; ++n) {
        const Seen& s = seen.at(n - 1);
        EXPECT_EQ(s.visual, (n - 1) % 2) << "frame " << n;
        EXPECT_TRUE(s.shows_visual) << "frame " << n;
        // The panel for item 0 and the sphere at this frame's angle, nothing else.
        EXPECT_TRUE(s.shown == frame(0, angle_of(n))) << "frame " << n;
    }
    // The second frame is drawn at exactly 0.
    EXPECT_EQ(angle_of(2), 0.0);
    // The hidden page keeps the frame before while the next one is drawn.
    script::reset();
    ASSERT_EQ(run(3), STOPPED);
    EXPECT_TRUE(copy(ega::page(1)) == seen.at(1).shown);
}

TEST_F(MainMenu, TakesOneKeyPerFrameInTheOrderPressed) {
    // 2, 2, 8: 1, 2, 1 in that order; taken backwards it would be 5, 0, 1.
    const auto seen = frames([] { script::keys("228"); }, 5);
    const int want[] = {1, 2, 1, 1, 1};
    for (int f = 0; f < 5; ++f) {
        ASSERT_TRUE(seen.count(f)) << "frame " << f + 1;
        EXPECT_EQ(seen.at(f).keys_left, f < 3 ? 2u - static_cast<unsigned>(f) : 0u) << "frame " << f + 1;
        EXPECT_EQ(selected_line(seen.at(f).shown), want[f]) << "frame " << f + 1;
    }
}

TEST_F(MainMenu, EightAndTwoMoveTheSelectionWithWrapAround) {
    struct Case {
        std::string keys;
        std::vector<int> scans;  // keys without a character, after those
        int selected;
    };
    // clang-format off
    const Case cases[] = {
        {"2", {}, 1},
        {"8", {}, 5},               // up from the first item
        {"88", {}, 4},
        {"222222", {}, 0},          // down from Exit
        {"22222", {}, 5},
        {"82", {}, 0},
        {"x7 9q\x1b\b", {}, 0},     // any other key is taken and does nothing
        {"2x", {}, 1},
        {"", {72, 80, 75, 77}, 0},  // the cursor keys have character 0
        {"2", {80, 80}, 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        script::reset();
        script::keys(c.keys);
        for (int scan : c.scans) script::ext(scan);
        const std::size_t n = c.keys.size() + c.scans.size();
        ASSERT_EQ(run(n + 3), STOPPED) << c.keys;
        EXPECT_EQ(script::keys_left(), 0u) << c.keys;
        EXPECT_EQ(selected_line(script::shown()), c.selected) << '"' << c.keys << '"';
    }
}

TEST_F(MainMenu, EnterOnExitEndsWithStatusOne) {
    for (const char* keys : {"8\r", "22222\r", "2822x222\r"}) {
        script::reset();
        script::keys(keys);
        EXPECT_EQ(run(0), 1) << keys;
    }
}

TEST_F(MainMenu, EnterRunsTheItemOnTheShownPageInTheStyleLeftForIt) {
    // Each action ends up waiting for a key; there it is looked at.
    for (int item = 0; item < 5; ++item) {
        script::reset();
        script::keys(std::string(static_cast<std::size_t>(item), '2') + "\r");
        bool waited = false;
        script::on_wait([&] {
            if (waited) return;
            waited = true;
            const int page = item % 2;  // the Enter comes on frame item + 1
            EXPECT_EQ(frame_page(), page) << "item " << item;
            EXPECT_EQ(ega::visual_page(), page) << "item " << item;
            EXPECT_EQ(ega::active_page(), page) << "item " << item;
            EXPECT_EQ(ega::text_size(), 1) << "item " << item;
            // The frames before it are gone from the page.
            const Image img = copy(ega::page(page));
            EXPECT_FALSE(any(img, 40, 70, 270, 285, 9)) << "item " << item;
            EXPECT_FALSE(any(img, 340, 20, SCREEN_W - 1, 240, 7)) << "item " << item;
            if (item == 3) {
                // No records yet: the message takes the colour in force, the
                // sphere's light blue.
                EXPECT_TRUE(any(img, 320, 175, SCREEN_W - 1, 182, 9));
            }
        });
        EXPECT_EQ(run(0), WAITED) << "item " << item;
        EXPECT_TRUE(waited) << "item " << item;
    }
}

// What the web page asks before it changes the files under the game: a new
// game or the choice of one to load, and nothing else, also once it is left
// by a throw.
TEST_F(MainMenu, InGameOnlyWhileAGameOrTheChoiceOfOneIsOnTheScreen) {
    for (int item = 0; item < 5; ++item) {
        script::reset();
        script::keys(std::string(static_cast<std::size_t>(item), '2') + "\r");
        std::optional<bool> waiting_in_game;
        script::on_wait([&] {
            if (!waiting_in_game) waiting_in_game = in_game;
        });
        EXPECT_EQ(run(0), WAITED) << "item " << item;
        EXPECT_EQ(waiting_in_game, item <= 1) << "item " << item;
        EXPECT_FALSE(in_game) << "item " << item << ", left";
    }
    script::on_wait(nullptr);
}

TEST_F(MainMenu, AfterAnActionTheLoopGoesOnWhereItWas) {
    // Records (3) and help (4) wait for one key, then the page is cleared and
    // the same pass draws its frame over it, on the page that is shown.
    for (int item : {3, 4}) {
        for (int more = 1; more <= 3; ++more) {
            script::reset();
            script::keys(std::string(static_cast<std::size_t>(item), '2') + "\r");
            script::on_wait([more] {
                script::key('x');
                script::stop_after_presents(static_cast<std::uint64_t>(more));
            });
            ASSERT_EQ(run(0), STOPPED) << "item " << item;
            const int n = item + more;  // the Enter came on frame item + 1
            EXPECT_EQ(shell::p, n - 1);
            EXPECT_EQ(ega::visual_page(), (n - 1) % 2) << "item " << item << " frame " << n;
            EXPECT_TRUE(script::shown() == frame(item, angle_of(n))) << "item " << item << " frame " << n;
        }
    }
}

TEST_F(MainMenu, AnArrowOnTheRecordsScreenLeavesNothingForTheNextPrompt) {
    // The left arrow is 0 then 75, a "K": its scan code must go with it and
    // not type itself into the file-name prompt of the next action.
    script::keys("222\r");  // the records screen
    script::ext(75);
    script::keys("88\r");  // up to "Загрузить игру"
    bool asked = false;
    script::on_wait([&] {
        if (asked) return;
        asked = true;
        for (int y = 183; y <= 195; ++y)
            for (int x = 310; x <= 380; ++x)
                ASSERT_EQ(ega::page(ega::visual_page())[static_cast<std::size_t>(y) * SCREEN_W + x], 0)
                    << "the echo area at (" << x << ", " << y << ")";
    });
    EXPECT_EQ(run(0), WAITED);
    EXPECT_TRUE(asked);
}

TEST_F(MainMenu, PagesGoOnAlternatingWhenTheCounterWraps) {
    // The counter is moved on while the records screen waits, keeping its
    // parity, so the frames that follow count through 32767 and on.
    const int counters[] = {32765, 32766, 32767, -32768, -32767, -32766};
    for (int k = 0; k < 6; ++k) {
        script::reset();
        script::keys("222\r");  // the Enter on frame 4, p = 3
        script::on_wait([k] {
            shell::p = 32765;
            script::key('x');
            script::stop_after_presents(static_cast<std::uint64_t>(k + 1));
        });
        ASSERT_EQ(run(0), STOPPED);
        EXPECT_EQ(shell::p, counters[k]);
        const int page = counters[k] & 1;
        EXPECT_EQ(ega::visual_page(), page) << "p = " << counters[k];
        EXPECT_TRUE(script::shown() == copy(ega::page(page))) << "p = " << counters[k];
        EXPECT_TRUE(script::shown() == frame(3, angle_of(4 + k))) << "p = " << counters[k];
    }
}

TEST(FramePage, IsTheParityOfTheCounterForEveryValue) {
    const struct {
        std::int16_t counter;
        int page;
    } cases[] = {{0, 0}, {1, 1}, {2, 0}, {32766, 0}, {32767, 1}, {-32768, 0}, {-32767, 1}, {-2, 0}, {-1, 1}};
    const std::int16_t saved = shell::p;
    for (const auto& c : cases) {
        shell::p = c.counter;
        EXPECT_EQ(frame_page(), c.page) << "p = " << c.counter;
    }
    shell::p = saved;
}

TEST_F(MainMenu, GraphicsFailurePrintsTheReasonWaitsForAKeyAndEnds) {
    script::fail_open("No display found");
    // The key comes from standard input; here its end stands for the key.
    int status = 0;
    std::string out;
    ASSERT_NO_FATAL_FAILURE(support::without_console([&] { status = run(0); }, out));

    EXPECT_EQ(status, 1);
    EXPECT_EQ(out, "Graphics error: No display found\nPress any key to halt:");
    EXPECT_EQ(script::presents(), 0u);  // nothing was shown
}

}  // namespace
