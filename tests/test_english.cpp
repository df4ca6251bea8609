// The game's texts in their places: on every screen each text lies inside
// its frame or cell, nothing else is drawn there and no two texts touch, in
// English as in Russian. Then a whole game in English, read off the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dialog/dialog.h"
#include "game/game.h"
#include "platform/dosfiles.h"
#include "platform/graphics.h"
#include "platform/options.h"
#include "platform/script/script.h"
#include "platform/texts.h"
#include "shell/shell.h"
#include "tests/support.h"

namespace {

namespace fs = std::filesystem;

using support::px;
using support::Screen;

struct Point {
    int x, y;
};

// A convex frame, its corners clockwise on the screen: a glyph pixel must lie
// strictly inside every one of its lines.
using Area = std::vector<Point>;

// A rectangle that is cleared and redrawn: its pixels included.
Area cleared(int l, int t, int r, int b) { return {{l - 1, t - 1}, {r + 1, t - 1}, {r + 1, b + 1}, {l - 1, b + 1}}; }
// The lines of a rectangular frame: inside them, a black pixel between.
Area lines(int l, int t, int r, int b) { return cleared(l + 2, t + 2, r - 2, b - 2); }
// Its corners lie one pixel off the page, at -1 and at SCREEN_W and SCREEN_H, so that a glyph
// pixel on the very edge still counts as inside.
const Area WHOLE_SCREEN = cleared(0, 0, SCREEN_W - 1, SCREEN_H - 1);

// Takes the cross product of each side with the line from its start to the point. With y growing
// downwards and the corners clockwise, it is positive inside and zero on the side itself. For the
// top side of HINT_LINE, from (414, 19) to (571, 19), the point (415, 20) gives 157 x 1 = 157 and
// passes, while (415, 19) gives 0 and fails. Corners listed the other way round would turn every
// point away.
bool inside(const Area& a, int x, int y) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        const Point p = a[i], q = a[(i + 1) % a.size()];
        if ((q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x) <= 0) return false;
    }
    return true;
}

// The board's frames, as pole2, pole3 and the in-game menu draw them.
const Area PALETTE_PANEL = {{433, 63}, {547, 63}, {576, 92}, {576, 258}, {547, 287}, {433, 287}, {404, 258}, {404, 92}};
const Area HINT_LINE = cleared(415, 20, 570, 35);  // cleared for each hint
// For a frame drawn at x 400 and 580, lines() puts the sides of the area at 401 and 579. As
// inside() is strict, glyphs may light x 402 to 578, which leaves a dark pixel next to the frame.
const Area MENU_AREA = lines(400, 295, 580, 345);
const Area MESSAGE_FRAME = lines(290, 165, 450, 200);
const Area MAIN_PANEL = cleared(340, 20, SCREEN_W - 1, 240);
const Area RECORDS_TITLE = lines(135, 3, 495, 22);
const Area NAME_COLUMN = lines(135, 22, 315, 320);
const Area SCORE_COLUMN = lines(315, 22, 495, 320);
// The corners of cells 1 to 4 run clockwise from the upper left, and cell() counts from 1. Cell 3
// is therefore the lower right one, with its frame from (490, 320) to (580, 345). Text tables for
// this menu must keep the same order.
constexpr int CELL_L[4] = {400, 490, 490, 400}, CELL_T[4] = {295, 295, 320, 320};
Area cell(int c) { return lines(CELL_L[c - 1], CELL_T[c - 1], CELL_L[c - 1] + 90, CELL_T[c - 1] + 25); }

// One text of a screen: which of the table it is (none for a name, a score
// or an echo), what it reads, where it is drawn, and the frame it must stay
// inside.
struct Placed {
    // EveryTextOfTheScreenHasItsPlaceAbove counts only entries with an id. A text built from a
    // format of the table therefore has to have its id set by hand, as palette() does.
    std::optional<Text> id;
    std::string text;
    int x, y, colour;
    Area area;
    int size = 1;
    bool centred = false;  // in its frame, to within a character
};

// tr() is called here, when the list is built, and not when the screen is drawn. The language must
// be set before layouts() runs, or the expected texts would be those of another language.
Placed t(Text id, int x, int y, int colour, Area area, int size = 1) {
    return {id, tr(id), x, y, colour, std::move(area), size};
}
Placed centred(Placed p) {
    p.centred = true;
    return p;
}
Placed other(std::string text, int x, int y, int colour, Area area) {
    return {{}, std::move(text), x, y, colour, std::move(area)};
}

// Where a screen holds nothing but its texts on its background colour.
struct Clear {
    // All four bounds are included. Pixels that belong to a text of the layout are expected in
    // that text's colour, all others in the background colour.
    int l, t, r, b;
    int background = 0;
};

// The texts are worked out when the layout is built, but draw runs later, after the screen and the
// disk have been cleared. That is why the lambdas in layouts() capture loop variables by value and
// make the files and state they need themselves.
struct Layout {
    std::string name;
    std::function<void()> draw;  // the screen as the game leaves it waiting
    std::vector<Placed> texts;
    std::vector<Clear> clear;
};

// The pixels a text lights.
std::vector<Point> glyphs(const Placed& p) {
    // The pixels come from the text, its place and its size, not from the page, so they say what
    // should be lit, whatever the game has drawn.
    std::vector<Point> out;
    screen::each_cell_pixel(p.x, p.y, p.text, p.size, [&](std::size_t, int x, int y, bool lit) {
        if (lit) out.push_back({x, y});
        return true;
    });
    return out;
}

// ---- the screens -----------------------------------------------------------

const std::int16_t SECRET[PLACES] = {1, 2, 3, 4, 5, 6};

// Runs `action` after queuing `keys` until it waits for one more.
void until_waiting(const std::string& keys, const std::function<void()>& action) {
    // The action is cut off at the first key it asks for once the queue is empty, which leaves its
    // screen standing for the checks. An action that returns by itself never reached the screen
    // meant, hence the failure.
    script::keys(keys);
    if (!support::ran_out_of_keys(action)) ADD_FAILURE() << "it did not wait";
}

std::vector<Placed> main_menu(int flag) {
    constexpr Text plain[6] = {Text::menu_new,     Text::menu_load, Text::menu_delete,
                               Text::menu_records, Text::menu_help, Text::menu_exit};
    constexpr Text starred[6] = {Text::menu_new_selected,     Text::menu_load_selected, Text::menu_delete_selected,
                                 Text::menu_records_selected, Text::menu_help_selected, Text::menu_exit_selected};
    std::vector<Placed> out;
    for (int line = 0; line < 6; ++line) {
        Text id = line == flag ? starred[line] : plain[line];
        if (line == 4 && flag >= 2 && flag != 4) id = Text::menu_help_low;
        out.push_back(t(id, 345, 30 + 30 * line, 7, MAIN_PANEL, line == flag ? 2 : 1));
    }
    return out;
}

std::vector<Placed> palette() {
    std::vector<Placed> out{t(Text::turn_label, 460, 70, 15, PALETTE_PANEL)};
    for (int n = 1; n <= 8; ++n) {
        // The label is formatted the way the screen shows it, from 1 to 8 at y 100 to 247 in steps
        // of 21. other() leaves the id empty, so it is filled in afterwards.
        char label[8];
        std::snprintf(label, sizeof label, tr(Text::palette_label), n);
        Placed p = other(label, 470, 100 + 21 * (n - 1), 15, PALETTE_PANEL);
        p.id = Text::palette_label;
        out.push_back(p);
    }
    out.push_back(t(Text::del_label, 440, 260, 15, PALETTE_PANEL));
    return out;
}

template <class T>
std::vector<T> with(std::vector<T> a, const std::vector<T>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The label column of the palette panel, right of the balls, and the line
// of "del".
const std::vector<Clear> PALETTE_CLEAR = {{462, 66, 545, 92}, {462, 93, 574, 257}, {436, 259, 560, 268}};
const std::vector<Clear> HINT_CLEAR = {{415, 20, 570, 35}};
// One pixel inside the inner rectangle of the message frame, 290, 165 to 450, 200, so the frame's
// own lines are not taken for strays.
const Clear MESSAGE_CLEAR = {291, 166, 449, 199};

// Where a text starts that stands in the middle of the message frame.
int middle(Text id) { return 370 - 4 * static_cast<int>(std::string(tr(id)).size()); }

// Pairs each screen with what must be seen on it. Building the list draws nothing; it only reads
// the text table, so the test that just collects ids can call it without a screen. The draw
// functions stop the game at the wanted screen by running it out of keys, which is why many key
// strings end right before the key that would leave the screen.
std::vector<Layout> layouts() {
    std::vector<Layout> out;
    for (int flag = 0; flag < 6; ++flag)
        out.push_back({"main_menu_" + std::to_string(flag),
                       [flag] { menu(flag); },
                       main_menu(flag),
                       {{340, 20, SCREEN_W - 1, 240}}});
    out.push_back({"difficulty",
                   [] { until_waiting("", newgame); },
                   {t(Text::choose_difficulty, 320, 175, 14, WHOLE_SCREEN), t(Text::easy, 330, 185, 14, WHOLE_SCREEN),
                    t(Text::medium, 330, 195, 14, WHOLE_SCREEN), t(Text::hard, 330, 205, 14, WHOLE_SCREEN)},
                   {{0, 0, SCREEN_W - 1, SCREEN_H - 1}}});
    // Eight letters fill the name, and with no Enter queued the prompt stays up with its echo at
    // full length. The echo is held to its own cleared area, which is narrower than the frame.
    out.push_back({"file_name_prompt",
                   [] { until_waiting("abcdefgh", loadaction); },
                   {centred(t(Text::enter_file_name, 300, 175, 14, MESSAGE_FRAME)),
                    other("abcdefgh", 310, 185, 14, cleared(310, 183, 380, 195))},
                   {MESSAGE_CLEAR}});
    out.push_back({"file_not_found",
                   [] { until_waiting("nofile\r", loadaction); },
                   {centred(t(Text::file_not_found, 313, 180, 14, MESSAGE_FRAME))},
                   {MESSAGE_CLEAR}});
    out.push_back({"file_damaged",
                   [] {
                       support::write_file("bad.txt", "not a saved game\n");
                       until_waiting("bad\r", loadaction);
                   },
                   {centred(t(Text::file_damaged, 313, 180, 14, MESSAGE_FRAME))},
                   {MESSAGE_CLEAR}});
    out.push_back({"read_error",
                   [] {
                       // A link that points to itself exists as a directory entry, but opening it
                       // fails because it never resolves. Unlike a file with its read permission
                       // taken away, this also holds when the tests run as root.
                       fs::create_symlink("game.txt", "game.txt");  // there, and never to be read
                       until_waiting("game\r", loadaction);
                   },
                   {centred(t(Text::read_error, 313, 180, 14, MESSAGE_FRAME))},
                   {MESSAGE_CLEAR}});
    out.push_back({"write_error_in_the_frame",
                   [] {
                       // The file is put on the disk before the storage starts to fail, so the
                       // game has something to delete and the message is about the write, not
                       // about a missing file.
                       support::write_file("old.txt", support::saved_text(support::midgame()));
                       script::fail_storage();
                       until_waiting("old\r", deleteaction);
                   },
                   {centred(t(Text::write_error, 313, 180, 14, MESSAGE_FRAME))},
                   {MESSAGE_CLEAR}});
    out.push_back({"board",
                   [] {
                       support::fresh_state(SECRET);
                       until_waiting("", pole);
                   },
                   with(palette(), std::vector<Placed>{t(Text::hint_enter_guess, 420, 27, 14, HINT_LINE)}),
                   with(PALETTE_CLEAR, HINT_CLEAR)});
    out.push_back({"board_full_row",
                   [] {
                       support::fresh_state(SECRET);
                       // Four digits fill a row of four places, but without Enter the row is not
                       // judged yet, so the hint asks for it.
                       until_waiting("8765", pole);
                   },
                   {t(Text::hint_press_enter, 420, 27, 14, HINT_LINE)},
                   HINT_CLEAR});
    out.push_back({"board_won",
                   [] {
                       support::fresh_state(SECRET);
                       // The digits match the first four numbers of SECRET, so this guess wins at
                       // once.
                       until_waiting("1234\r", pole);
                   },
                   {t(Text::hint_won, 420, 27, 14, HINT_LINE)},
                   HINT_CLEAR});
    out.push_back({"board_lost",
                   [] {
                       support::fresh_state(SECRET);
                       // The literal is split because a hex escape takes in every hex digit that
                       // follows: written as one string, \x1b2 would be read as a single character
                       // instead of Esc and then 2.
                       until_waiting(
                           "\x1b"
                           "2\r",
                           pole);  // the menu, "give up"
                   },
                   {t(Text::hint_lost, 420, 27, 14, HINT_LINE), t(Text::secret_was, 430, 305, 14, MENU_AREA)},
                   {{415, 20, 570, 35}, {401, 296, 579, 313}}});
    out.push_back({"board_count_of_assist",
                   [] {
                       support::fresh_state(SECRET);
                       // The flag is global and later layouts expect it off. The line after
                       // until_waiting does run, because until_waiting returns here even though
                       // pole itself was cut short.
                       assist_mode = true;
                       until_waiting("?", pole);
                       assist_mode = false;
                   },
                   [] {
                       char count[20];
                       // Before the first guess every secret is still possible: eight colours at
                       // four places give 8 x 8 x 8 x 8 = 4096.
                       std::snprintf(count, sizeof count, tr(Text::hint_left), 4096u);
                       Placed p = other(count, 420, 27, 14, HINT_LINE);
                       p.id = Text::hint_left;
                       return std::vector<Placed>{p};
                   }(),
                   HINT_CLEAR});
    // Draws each of the three levels with each of the four cells lit, including the cells without
    // a caption. drawmenu takes the lit cell first and the level second, while the layout's name
    // has them the other way round.
    for (int level = 0; level < 3; ++level)
        for (int lit = 1; lit <= 4; ++lit) {
            constexpr Text texts[3][4] = {
                {Text::cell_game, Text::cell_sound, Text::cell_back, Text::cell_give_up},
                {Text::cell_save, Text::cell_empty, Text::cell_back, Text::cell_empty},
                {Text::cell_on, Text::cell_off, Text::cell_back, Text::cell_empty},
            };
            // Each caption starts 10 pixels right of and below the corner of its cell: cell 3 has
            // its corner at (490, 320) and its text at (500, 330).
            constexpr int x[4] = {410, 500, 500, 410}, y[4] = {305, 305, 330, 330};
            Layout l{"in_game_menu_" + std::to_string(level) + "_" + std::to_string(lit),
                     [=] { drawmenu(lit, level); },
                     {},
                     {}};
            for (int c = 1; c <= 4; ++c) {
                // c counts from 1 and the tables from 0, hence the c - 1. The lit cell is expected
                // on background 3 and the others on 0, so a highlight left behind on another cell
                // shows up as a stray pixel.
                l.texts.push_back(t(texts[level][c - 1], x[c - 1], y[c - 1], 14, cell(c)));
                l.clear.push_back(
                    {CELL_L[c - 1] + 1, CELL_T[c - 1] + 1, CELL_L[c - 1] + 89, CELL_T[c - 1] + 24, c == lit ? 3 : 0});
            }
            out.push_back(l);
        }
    out.push_back({"save_dialog",
                   [] { until_waiting("abcdefgh", fsave); },
                   {t(Text::enter_file_name, 430, 305, 14, MENU_AREA),
                    other("abcdefgh", 440, 315, 14, cleared(440, 313, 530, 325))},
                   {{401, 296, 579, 344}}});
    out.push_back({"save_failed",
                   [] {
                       script::fail_storage();
                       until_waiting("lost\r", fsave);
                   },
                   {centred(t(Text::write_error, 434, 316, 14, MENU_AREA))},
                   {{401, 296, 579, 344}}});
    for (const int row : {0, 14}) {  // a score of three digits, and of two
        // Row 0 gives 15 x 4 x 10 = 600 and row 14 gives 1 x 4 x 10 = 40. Both start at x 305,
        // with the text about the 900 points at x 330, so the longer number has 24 pixels before
        // it meets that text.
        const std::string score = std::to_string((15 - row) * 4 * 10);
        out.push_back({"score_" + score,
                       [row] {
                           hod = static_cast<std::int16_t>(row);
                           dif = 4;
                           until_waiting("", records);
                       },
                       {centred(t(Text::you_scored, 330, 175, 14, MESSAGE_FRAME)),
                        other(score, 305, 185, 14, MESSAGE_FRAME), t(Text::of_900_points, 330, 185, 14, MESSAGE_FRAME)},
                       {MESSAGE_CLEAR}});
    }
    out.push_back({"name_entry",
                   [] {
                       // The first row won at six places scores 15 x 6 x 10 = 900, the highest
                       // score there is.
                       hod = 0;
                       dif = 6;
                       until_waiting(" WWWWWWWWWWWWWW", records);  // past the score, then 14 characters
                   },
                   {centred(t(Text::enter_your_name, 300, 175, 14, MESSAGE_FRAME)),
                    other("WWWWWWWWWWWWWW", 310, 185, 14, cleared(310, 183, 428, 195))},
                   {MESSAGE_CLEAR}});
    out.push_back({"assisted_win",
                   [] {
                       hod = 0;
                       dif = 6;
                       // In an assisted game the key after the score leads to two lines saying
                       // that there is no record, where name_entry gets its prompt.
                       assist_mode = true;
                       until_waiting(" ", records);  // past the score
                       assist_mode = false;
                   },
                   {centred(t(Text::assisted_game, middle(Text::assisted_game), 175, 14, MESSAGE_FRAME)),
                    centred(t(Text::assisted_no_record, middle(Text::assisted_no_record), 185, 14, MESSAGE_FRAME))},
                   {MESSAGE_CLEAR}});
    out.push_back({"records",
                   [] {
                       // Ten entries of 17 bytes: up to 14 letters of the name, a zero, and the
                       // score in two bytes, low byte first. 900 is 3 x 256 + 132, so byte 15
                       // holds 132 and byte 16 holds 3. The name fills its 14 letters, which puts
                       // the widest name the editor allows into the column.
                       std::string table(170, '\0');
                       table.replace(0, 14, "Konstantinovna");
                       table[15] = static_cast<char>(900 & 0xFF);
                       table[16] = static_cast<char>(900 >> 8);
                       fs::create_directories(drive_a_folder());
                       support::write_file(fs::path(drive_a_folder()) / "records.txt", table);
                       printrecords();
                   },
                   [] {
                       std::vector<Placed> v{centred(t(Text::best_scores, 250, 10, 12, RECORDS_TITLE)),
                                             other("Konstantinovna", 150, 30, 12, NAME_COLUMN),
                                             other("900", 450, 30, 12, SCORE_COLUMN)};
                       // The other nine entries are zero bytes: their names are empty, but each
                       // still shows a score of 0, at y 60 to 300.
                       for (int i = 1; i < 10; ++i) v.push_back(other("0", 450, 30 + 30 * i, 12, SCORE_COLUMN));
                       return v;
                   }(),
                   {{136, 4, 494, 21}, {136, 23, 314, 319}, {316, 23, 494, 319}}});
    out.push_back({"no_records",
                   [] {
                       setcolor(9);  // as the sphere leaves it
                       printrecords();
                   },
                   {t(Text::no_records, 320, 175, 9, WHOLE_SCREEN)},
                   {{0, 0, SCREEN_W - 1, SCREEN_H - 1}}});
    out.push_back({"unreadable_records",
                   [] {
                       fs::create_directories(dos_path("a:\\"));
                       // The link to itself stands where the table is looked for, so the table is
                       // there but cannot be opened, a case with a message of its own apart from
                       // no_records.
                       fs::create_symlink("records.txt", dos_path("a:\\records.txt"));
                       setcolor(9);
                       printrecords();
                   },
                   {t(Text::unreadable_records, 320, 175, 9, WHOLE_SCREEN)},
                   {{0, 0, SCREEN_W - 1, SCREEN_H - 1}}});
    return out;
}

// ---- the checks --------------------------------------------------------------

class TextsInPlace : public support::ScratchDiskTest, public testing::WithParamInterface<Lang> {
protected:
    // Runs each test once per language on a scratch disk. The language is a global, so TearDown
    // sets it back to Russian for the tests that follow in the same process.
    TextsInPlace() : ScratchDiskTest("texts") {}
    void SetUp() override {
        ScratchDiskTest::SetUp();
        language = GetParam();
    }
    void TearDown() override {
        language = Lang::ru;
        ScratchDiskTest::TearDown();
    }
};

// Draws each layout, then checks it in two passes. The first goes through the texts: every glyph
// pixel inside its frame, in its colour, and not against another text; it also notes in owner
// which text lights which pixel. The second goes through the clear areas and uses owner to tell
// text from background, so it has to come after the first.
TEST_P(TextsInPlace, EveryScreen) {
    for (const Layout& l : layouts()) {
        SCOPED_TRACE(l.name);
        // Every screen from a clean start: graphics afresh, no keys, nothing
        // on the disk but what it makes; the language of the run.
        support::open_graphics();
        language = GetParam();
        for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
        l.draw();
        const Screen s = support::active();

        // Which text lights each pixel: -1 none.
        std::vector<int> owner(static_cast<std::size_t>(SCREEN_W * SCREEN_H), -1);
        const auto at = [](int x, int y) { return static_cast<std::size_t>(y * SCREEN_W + x); };
        for (std::size_t i = 0; i < l.texts.size(); ++i) {
            const Placed& p = l.texts[i];
            // Counters and a flag, so that one misplaced text is reported once or twice and not
            // once for each of its pixels.
            int wrong = 0, outside = 0;
            bool touched = false;
            for (const Point& g : glyphs(p)) {
                if (!inside(p.area, g.x, g.y)) {
                    if (outside++ == 0)
                        ADD_FAILURE() << "\"" << p.text << "\" at (" << p.x << ", " << p.y << ") lights (" << g.x
                                      << ", " << g.y << "), outside its frame";
                    // A pixel outside the frame is not entered in owner, so in a clear area the
                    // second pass expects the background there. Leaving early also keeps positions
                    // beyond the page from being used as an index.
                    continue;
                }
                if (px(g.x, g.y, s) != p.colour) ++wrong;
                // Glyphs closer than a pixel run into each other.
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        // Looks at the pixel and its eight neighbours. owner holds only the texts
                        // handled so far and this one, so a touching pair is found when the later
                        // of the two is checked, and a text's own strokes are skipped by the test
                        // against i.
                        const int x = g.x + dx, y = g.y + dy;
                        if (x < 0 || y < 0 || x >= SCREEN_W || y >= SCREEN_H) continue;
                        const int o = owner[at(x, y)];
                        if (o >= 0 && o != static_cast<int>(i) && !touched) {
                            touched = true;
                            ADD_FAILURE() << "\"" << p.text << "\" touches \"" << l.texts[o].text << "\" at (" << x
                                          << ", " << y << ")";
                        }
                    }
                owner[at(g.x, g.y)] = static_cast<int>(i);
            }
            EXPECT_EQ(wrong, 0) << "pixels of \"" << p.text << "\" not in colour " << p.colour;
            if (p.centred) {
                // Compares twice the middle of the glyphs with twice the middle of the frame,
                // which avoids halves. The sides of MESSAGE_FRAME are at x 291 and 449, sum 740,
                // so its middle is 370. A difference of 16 between the sums is 8 pixels, the width
                // of one character.
                int lo = SCREEN_W, hi = -1, left = SCREEN_W, right = -1;
                for (const Point& g : glyphs(p)) lo = std::min(lo, g.x), hi = std::max(hi, g.x);
                for (const Point& c : p.area) left = std::min(left, c.x), right = std::max(right, c.x);
                EXPECT_LE(std::abs((lo + hi) - (left + right)), 2 * 8) << "\"" << p.text << "\" stands off the middle";
            }
        }
        // Nothing but the texts where they stand: no glyph out of place, no
        // remains of an earlier text.
        for (const Clear& c : l.clear) {
            int stray = 0;
            for (int y = c.t; y <= c.b; ++y)
                for (int x = c.l; x <= c.r; ++x) {
                    // A text pixel must have the colour of its text even here, so a text painted
                    // over by something else fails this pass as well.
                    const int o = owner[at(x, y)];
                    const int want = o >= 0 ? l.texts[o].colour : c.background;
                    if (px(x, y, s) != want && stray++ == 0)
                        ADD_FAILURE() << "(" << x << ", " << y << ") is " << px(x, y, s) << ", not " << want;
                }
        }
        // Some layouts leave the script changed, with the storage failing for example, and the
        // next one must not start that way.
        script::reset();
    }
}

// A text added to the table and drawn somewhere gets its place above.
TEST(Texts, EveryTextOfTheScreenHasItsPlaceAbove) {
    // Only ids count, so the language makes no difference here. The loop covers the table up to
    // FIRST_UTF8; the entries from there on are not asked for.
    std::set<Text> placed;
    for (const Layout& l : layouts())
        for (const Placed& p : l.texts)
            if (p.id) placed.insert(*p.id);
    for (int i = 0; i < static_cast<int>(FIRST_UTF8); ++i)
        EXPECT_TRUE(placed.count(static_cast<Text>(i)))
            << "text " << i << ", \"" << tr(static_cast<Text>(i), Lang::en) << "\", is on no screen of the test";
}

// The turn counter writes the row's number over the label's last
// character, so every language's label ends in its number at x 508.
TEST_P(TextsInPlace, TheTurnCounterTakesTheLabelsNumber) {
    support::draw_board();
    thod(0);
    // Six characters of 8 pixels put the seventh at 460 + 48 = 508, while the counter writes its
    // digit at 507. The last character is taken off so that the two calls of shows_only can look
    // for the rest of the label and for the new number apart; the second one also fails if any of
    // the old 1 remains beside the 2.
    std::string label = tr(Text::turn_label);
    ASSERT_EQ(label.size(), 7u);
    EXPECT_EQ(label.back(), '1');
    label.pop_back();
    EXPECT_TRUE(support::shows_only(460, 70, 504, 77, 460, 70, label, 15));
    EXPECT_TRUE(support::shows_only(505, 65, 520, 80, 507, 70, "2", 15));
}

INSTANTIATE_TEST_SUITE_P(Texts, TextsInPlace, testing::Values(Lang::ru, Lang::en),
                         [](const auto& info) { return info.param == Lang::ru ? "Russian" : "English"; });

// ---- a whole game in English -------------------------------------------------

// What the player sees: the text's glyphs in `colour`, the rest of its
// cells `background`.
testing::AssertionResult reads(int x, int y, std::string_view text, int colour, int background = 0, int size = 1) {
    // Reads the page on display, where EveryScreen reads the active one: here the question is what
    // a player would see.
    return support::text_at(x, y, text, colour, support::shown(), size, background);
}

// The words are written out and not taken from tr(), so a wrong entry in the table is caught too.
// They start further right than the 345 where the lines are drawn, because the texts begin with
// blanks: 377 is four cells of 8 pixels on, 361 one cell of double size.
void main_menu_reads(int selected) {
    constexpr const char* words[6] = {"New game", "Load game", "Delete game", "High scores", "Help", "Exit"};
    for (int line = 0; line < 6; ++line) {
        const int y = 30 + 30 * line;
        if (line != selected)
            EXPECT_TRUE(reads(377, y, words[line], 7)) << line;
        else
            EXPECT_TRUE(reads(line == 5 ? 377 : 361, y, std::string("*  ") + words[line], 7, 0, 2)) << line;
    }
}

void game_menu_reads(int level, int lit) {
    const char* texts[3][4] = {
        {"Game", "Sound", "Back", "Give up"}, {"Save", "", "Back", ""}, {"Sound on", "Sound off", "Back", ""}};
    constexpr int x[4] = {410, 500, 500, 410}, y[4] = {305, 305, 330, 330};
    // lit counts from 1 and c from 0. An empty caption has no cells to compare, so nothing is
    // checked for it.
    for (int c = 0; c < 4; ++c) EXPECT_TRUE(reads(x[c], y[c], texts[level][c], 14, c + 1 == lit ? 3 : 0)) << c + 1;
}

void hint_reads(const char* text) { EXPECT_TRUE(reads(420, 27, text, 14)); }

// What the player sees when the first of `keys` is taken, and the keys.
struct Step {
    const char* what;
    std::function<void()> look;
    std::string keys;
    // Typed only once the game waits with no key left: the end of a lost
    // game lets go of the keys typed ahead.
    bool typed_at_the_wait = false;
};

Step at_the_wait(Step s) {
    s.typed_at_the_wait = true;
    return s;
}

class EnglishGame : public support::ScratchDiskTest {
protected:
    EnglishGame() : ScratchDiskTest("english") {}
    void SetUp() override {
        ScratchDiskTest::SetUp();
        language = Lang::en;
    }
    void TearDown() override {
        language = Lang::ru;
        ScratchDiskTest::TearDown();
    }

    // Plays the steps from start-up; the last one leaves the game.
    static void play(const std::vector<Step>& steps) {
        // first[i] is the number of keys queued before step i, which is also the number taken when
        // the step's first key comes up. If step 0 has the four keys 222 and Enter, step 1 is
        // looked at when the fifth key is taken, with taken at 4.
        std::vector<std::size_t> first(steps.size());
        std::size_t queued = 0, typed = 0;  // keys queued, steps typed
        // Queues one step and then those after it, up to the next step marked for the wait. The
        // body runs before any test, so there must be a step left; the wait callback checks that
        // before it calls.
        const auto type = [&] {
            do {
                first[typed] = queued;
                script::keys(steps[typed].keys);
                queued += steps[typed].keys.size();
            } while (++typed < steps.size() && !steps[typed].typed_at_the_wait);
        };
        type();
        script::on_wait([&] {
            if (typed < steps.size()) type();
        });
        std::size_t taken = 0, next = 0;
        script::on_key([&] {
            // Only entries below typed have been filled in, so the loop must not look beyond them.
            // The look comes before the count goes up, while the screen is still the one the
            // player answers with this key.
            for (; next < typed && first[next] == taken; ++next) {
                SCOPED_TRACE(steps[next].what);
                steps[next].look();
            }
            ++taken;
        });
        EXPECT_EQ(support::exit_status(mainmenu), 1);
        // The next two checks catch a game that ended early: a step never looked at, or keys
        // queued and never taken.
        EXPECT_EQ(next, steps.size()) << "the game stopped at: " << (next < steps.size() ? steps[next].what : "");
        EXPECT_EQ(taken, queued);
        // Both callbacks refer to local variables of this function, so they must be gone before it
        // returns.
        script::on_key(nullptr);
        script::on_wait(nullptr);
    }
};

std::string first_line(const fs::path& file) {
    const std::string s = support::read_file(file);
    return s.substr(0, s.find('\n'));
}

TEST_F(EnglishGame, FromTheMenuToTheRecordsAndEveryMessage) {
    // A game one row in: its secret 1 2 3 4, at four places.
    std::vector<int> known(90, 2);
    known.insert(known.end(), 90, 0);
    known.insert(known.end(), {0, 1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0, 0, 4, 1});
    support::write_file("known.txt", support::saved_text(known));
    support::write_file("bad.txt", "a letter, not a game\n");
    // The page is compared with the help file of the source tree, so a change to its first line
    // needs no change here.
    const fs::path help = fs::path(__FILE__).parent_path().parent_path() / "assets" / "help-en.txt";

    // In the main menu 2 moves down and 8 moves up, round the ends: from Help, 22 reaches New game
    // by way of Exit, and at the close 8 goes from New game to Exit. In the game's menu 8 moves
    // clockwise and 2 the other way: from Game, 8 lights Sound, 88 Back and 2 Give up. Each step
    // relies on the selection the one before left behind, so inserting or removing a step shifts
    // what the later keys do.
    play({
        {"the main menu", [] { main_menu_reads(0); }, "222\r"},
        {"no records yet", [] { EXPECT_TRUE(reads(320, 175, "No high scores yet", 9)); }, "x"},
        {"the menu on Records", [] { main_menu_reads(3); }, "2\r"},
        {"the help page", [&] { EXPECT_TRUE(reads(0, 10, first_line(help), 14)); }, "x"},
        {"the menu on Help", [] { main_menu_reads(4); }, "22\r"},
        {"the difficulty",
         [] {
             EXPECT_TRUE(reads(320, 175, "Choose the difficulty:", 14));
             EXPECT_TRUE(reads(330, 185, "1 - Easy", 14));
             EXPECT_TRUE(reads(330, 195, "2 - Medium", 14));
             EXPECT_TRUE(reads(330, 205, "3 - Hard", 14));
         },
         "1"},
        {"the board",
         [] {
             hint_reads("Enter your guess");
             EXPECT_TRUE(reads(460, 70, "row - 1", 15));
             EXPECT_TRUE(reads(440, 260, "del - remove", 15));
         },
         "1234"},
        {"a full row", [] { hint_reads("Press Enter..."); }, "\x1b"},
        {"the game menu", [] { game_menu_reads(0, 1); }, "\r"},
        {"its game level", [] { game_menu_reads(1, 1); }, "\r"},
        {"the save prompt", [] { EXPECT_TRUE(reads(430, 305, "Enter a file name:", 14)); }, "mine\r"},
        {"saved",
         [] {
             // Saving comes back to the same level with Save still lit, so 88 leads to Back. The
             // prompt was given only mine; the suffix is the game's.
             game_menu_reads(1, 1);
             EXPECT_TRUE(fs::exists("mine.txt"));
         },
         "88\r"},
        {"back on Game", [] { game_menu_reads(0, 1); }, "8\r"},
        {"the sound level", [] { game_menu_reads(2, 2); }, "8\r"},
        {"back on Sound", [] { game_menu_reads(0, 2); }, "88\r"},
        at_the_wait({"given up",
                     [] {
                         hint_reads("You lost :) !!!");
                         EXPECT_TRUE(reads(430, 305, "The secret was:", 14));
                     },
                     "x"}),
        {"the menu again", [] { main_menu_reads(0); }, "2\r"},
        {"the load prompt", [] { EXPECT_TRUE(reads(300, 175, "Enter a file name:", 14)); }, "mine\r"},
        {"the saved game",
         [] {
             hint_reads("Enter your guess");
             // The row 1234 was typed but never confirmed before the save, and the loaded game
             // still shows it: balls 1 to 4 at x 194, 218, 242 and 266.
             for (int j = 0; j < 4; ++j) EXPECT_EQ(support::ball_at(194 + 24 * j, 320, support::shown()), j + 1);
         },
         "\x1b"
         "2\r"},
        at_the_wait({"given up again", [] { hint_reads("You lost :) !!!"); }, "x"}),
        {"the menu on Load game", [] { main_menu_reads(1); }, "\r"},
        {"loading the known game", [] {}, "known\r"},
        {"its board", [] { hint_reads("Enter your guess"); }, "5566\r"},
        {"a row scored",
         [] {
             // Label and number are read apart because the counter puts its digit at x 507, one
             // pixel left of the label's seventh cell at 508.
             EXPECT_TRUE(reads(460, 70, "row -", 15));
             EXPECT_TRUE(reads(507, 70, "2", 15));
             hint_reads("Enter your guess");
         },
         "1234\r"},
        {"won", [] { hint_reads("You won!!!"); }, "x"},
        {"the score",
         [] {
             EXPECT_TRUE(reads(330, 175, "You scored: ", 14));
             // The win comes on the row after 5566, the row of index 1, at four places: (15 - 1) x
             // 4 x 10 = 560. The same number must appear in the records.
             EXPECT_TRUE(reads(305, 185, "560", 14));
             EXPECT_TRUE(reads(330, 185, " of 900 points", 14));
         },
         "x"},
        {"the name", [] { EXPECT_TRUE(reads(308, 175, "Enter your name:", 14)); }, "Ann\r"},
        {"the records",
         [] {
             // The title is drawn from x 250, and its three leading blanks bring the first letter
             // to 274.
             EXPECT_TRUE(reads(274, 10, "High scores:", 12));
             EXPECT_TRUE(reads(150, 30, "Ann", 12));
             EXPECT_TRUE(reads(450, 30, "560", 12));
         },
         "x"},
        {"the menu on Load game once more", [] {}, "\r"},
        {"a damaged file", [] {}, "bad\r"},
        {"refused", [] { EXPECT_TRUE(reads(321, 180, "File damaged!", 14)); }, "x"},
        {"loading", [] {}, "\r"},
        {"a missing file", [] {}, "nothere\r"},
        {"not found", [] { EXPECT_TRUE(reads(313, 180, "File not found!", 14)); }, "x"},
        {"the menu to Delete game", [] { main_menu_reads(1); }, "2\r"},
        {"the delete prompt", [] { EXPECT_TRUE(reads(300, 175, "Enter a file name:", 14)); }, "mine\r"},
        {"deleted",
         [] {
             // Delete game stays selected, so a bare Enter opens its prompt again. The storage is
             // made to fail only in a later step, since this first deletion has to succeed.
             main_menu_reads(2);
             EXPECT_FALSE(fs::exists("mine.txt"));
         },
         "\r"},
        {"deleting it again", [] {}, "mine\r"},
        {"gone already", [] { EXPECT_TRUE(reads(313, 180, "File not found!", 14)); }, "x"},
        {"deleting where the storage fails", [] { script::fail_storage(); }, "\r"},
        {"the known game", [] {}, "known\r"},
        {"told", [] { EXPECT_TRUE(reads(321, 180, "Write error!", 14)); }, "x"},
        {"a new game where the storage fails", [] { main_menu_reads(2); }, "88\r"},
        {"its difficulty", [] {}, "1"},
        {"its board", [] {}, "\x1b"},
        {"the game menu once more", [] {}, "\r"},
        {"the game level once more", [] {}, "\r"},
        {"saving", [] {}, "lost\r"},
        {"the save is told lost", [] { EXPECT_TRUE(reads(442, 316, "Write error!", 14)); }, "x"},
        {"the game level after it", [] { game_menu_reads(1, 1); }, "88\r"},
        {"giving up", [] {}, "2\r"},
        at_the_wait({"lost once more", [] {}, "x"}),
        {"the way out", [] { main_menu_reads(0); }, "8\r"},
    });
}

}  // namespace
