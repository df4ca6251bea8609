// Saved games: the file's text, the round trip through a game, the files
// that are refused, and a save that cannot be written.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/console.h"
#include "platform/cp866.h"
#include "platform/graphics.h"
#include "platform/script/script.h"
#include "tests/fuzz/invariants.h"
#include "tests/support.h"

namespace {

namespace fs = std::filesystem;

using support::fresh_state;
using support::midgame;
using support::px;
using support::queue;
using support::read_file;
using support::saved_text;
using support::text_at;
using support::write_file;

// The 196 numbers of the game state, in the order the file holds them.
std::vector<int> numbers() { return inv::numbers(state); }
void set_state(const std::vector<int>& v) { state = inv::from_numbers(v); }

// A different game, to see that a refused file leaves it alone.
std::vector<int> other_game() {
    std::vector<int> v(196, 0);
    for (int k = 0; k < 90; ++k) v[k] = 2;
    v[0] = 15;
    v[90] = 4, v[91] = 4, v[92] = 4, v[93] = 4, v[94] = 4, v[95] = 4;
    v[180] = 1;
    for (int k = 181; k < 187; ++k) v[k] = 8;
    v[187] = 1;
    v[193] = 1, v[194] = 6, v[195] = 0;
    return v;
}

// The mid-game text with line `line` (from 1) replaced.
std::string with(int line, const std::string& value) {
    std::string s;
    const auto v = midgame();
    for (int k = 0; k < 196; ++k) s += (k + 1 == line ? value : std::to_string(v[k])) + "\n";
    return s;
}

std::set<std::string> files_in(const fs::path& dir) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
}

// Graphics up, keys from the script, and a scratch folder as the current
// folder, where saved games go.
class Save : public support::ScratchDiskTest {
protected:
    Save() : ScratchDiskTest("save") {}
};

TEST_F(Save, FreshGameFileText) {
    fresh_state({3, 1, 4, 1, 5, 2});
    write_file("fresh.txt", "an older save, replaced\n");

    script::keys("fresh\r");
    fsave();  // no key is waited for after a good save

    std::string want;
    for (int k = 0; k < 90; ++k) want += "2\n";
    for (int k = 0; k < 90; ++k) want += "0\n";
    want += "0\n3\n1\n4\n1\n5\n2\n0\n0\n0\n0\n0\n0\n0\n4\n1\n";
    EXPECT_EQ(read_file("fresh.txt"), want);
    EXPECT_EQ(files_in(dir), (std::set<std::string>{"fresh.txt"})) << "a temporary file was left";
    EXPECT_EQ(script::files_changed(), 1u) << "the save is not written back to lasting storage";
    // Like any file the player makes: not private to the owner.
    const mode_t mask = umask(0);
    umask(mask);
    struct stat st {};
    ASSERT_EQ(stat("fresh.txt", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST_F(Save, DialogInTheMenuArea) {
    set_state(midgame());
    // Something in the menu area to be cleared.
    setfillstyle(1, 3);
    bar(400, 295, 580, 345);
    script::on_wait([&] {
        EXPECT_TRUE(text_at(430, 305, "Введите имя файла:"_cp, 14));
        EXPECT_TRUE(text_at(440, 315, "abc", 14));
        for (auto [x, y] : {std::pair{400, 295}, {580, 345}, {405, 340}, {575, 300}}) EXPECT_EQ(px(x, y), 0);
        script::key('\r');
    });
    script::keys("abcd\b");
    fsave();
    EXPECT_TRUE(fs::exists("abc.txt"));
}

struct Named {
    const char* what;
    std::vector<int> keys;  // a key without a character as -scan
    const char* file;
};

class SaveName : public Save, public testing::WithParamInterface<Named> {};

TEST_P(SaveName, FileTakesTheTypedName) {
    set_state(midgame());
    queue(GetParam().keys);
    fsave();
    EXPECT_EQ(files_in(dir), (std::set<std::string>{GetParam().file}));
    EXPECT_EQ(read_file(GetParam().file), saved_text(midgame()));
}

INSTANTIATE_TEST_SUITE_P(
    Save, SaveName,
    testing::Values(Named{"empty", {'\r'}, ".txt"},
                    Named{"ninth_ignored", {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', '\r'}, "abcdefgh.txt"},
                    Named{"backspace", {'a', 'b', 8, 'c', '\r'}, "ac.txt"},
                    Named{"filtered", {'g', '1', ' ', '.', '/', 'o', '\r'}, "go.txt"},
                    // The left arrow's scan code 75 is a "K" only if taken alone.
                    Named{"extended_whole", {'m', -75, -13, 'e', '\r'}, "me.txt"}),
    [](const auto& info) { return std::string(info.param.what); });

// Playing keys into a game and saving it from the in-game menu, then loading
// the file back over another game, gives the state exactly as it was.
struct Point {
    const char* what;
    std::string keys;  // before Esc
    bool sound_off;
};

class SaveRoundTrip : public Save, public testing::WithParamInterface<Point> {};

TEST_P(SaveRoundTrip, LoadGivesBackEveryNumber) {
    fresh_state({5, 6, 7, 8, 1, 2});

    std::string k = GetParam().keys;
    // Esc; "Звук", "Выключить", back on "Звук" and up to "Игра".
    k += "\x1b";
    k += GetParam().sound_off ? "8\r\r8\r2\r" : "\r";
    // "Сохранить", the name; back to the top level, close, and quit.
    k += "\rpoint\r88\r88\rq";
    script::keys(k);
    support::exit_status(pole);  // q ends it
    EXPECT_EQ(script::keys_left(), 0u);
    const auto saved = numbers();
    EXPECT_EQ(soun, GetParam().sound_off ? 0 : 1);

    set_state(other_game());
    ASSERT_EQ(loadgame("point.txt"), LOAD_OK);
    EXPECT_EQ(numbers(), saved);
}

INSTANTIATE_TEST_SUITE_P(Save, SaveRoundTrip,
                         testing::Values(Point{"fresh", "", false}, Point{"partial_row", "12", false},
                                         Point{"full_row", "1234", false},
                                         // Leftovers 26 and 36 in mtemp, markers in three rows.
                                         Point{"several_rows", "1234\r7565\r1665\r2", false},
                                         Point{"sound_off", "56", true}),
                         [](const auto& info) { return std::string(info.param.what); });

struct Damaged {
    const char* what;
    std::string text;
};

class SaveDamaged : public Save, public testing::WithParamInterface<Damaged> {};

TEST_P(SaveDamaged, RefusedWithTheGameUntouched) {
    write_file("bad.txt", GetParam().text);
    set_state(other_game());
    EXPECT_EQ(loadgame("bad.txt"), LOAD_DAMAGED);
    EXPECT_EQ(numbers(), other_game());
    EXPECT_EQ(checkgame("bad.txt"), LOAD_DAMAGED);
    EXPECT_EQ(read_file("bad.txt"), GetParam().text) << "reading changed the file";
}

std::string first_lines(int n) {
    std::string s;
    const auto v = midgame();
    for (int k = 0; k < n; ++k) s += std::to_string(v[k]) + "\n";
    return s;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Save, SaveDamaged,
    testing::Values(
        Damaged{"empty", ""}, Damaged{"blank_lines", "\n\r\n  \n"}, Damaged{"short", first_lines(195)},
        Damaged{"text", "milk\nbread\n"}, Damaged{"word_in_place", with(100, "abc")},
        Damaged{"trailing_letter", with(50, "8x")}, Damaged{"hex", with(181, "0x3")},
        Damaged{"decimal_point", with(195, "5.0")}, Damaged{"plus_sign", with(195, "+5")},
        Damaged{"sign_alone", with(1, "-")}, Damaged{"zero_byte", with(3, std::string("2\0", 2))},
        Damaged{"mhelp_3", with(1, "3")}, Damaged{"mhelp_0_last_place", with(90, "0")},
        Damaged{"mcol_9", with(91, "9")}, Damaged{"mcol_negative", with(180, "-1")},
        Damaged{"hod_16", with(181, "16")}, Damaged{"hod_negative", with(181, "-1")},
        // Over, with two balls entered: they would be drawn above the board.
        Damaged{"over_with_balls_entered", with(181, "15")},
        Damaged{"mcomb_0", with(182, "0")}, Damaged{"mcomb_9_unused_place", with(187, "9")},
        Damaged{"mtemp_entered_0", with(188, "0")}, Damaged{"mtemp_entered_26", with(189, "26")},
        Damaged{"mtemp_leftover_25", with(190, "25")}, Damaged{"mtemp_leftover_9", with(193, "9")},
        Damaged{"fl_above_dif", with(194, "6")}, Damaged{"fl_negative", with(194, "-1")},
        Damaged{"dif_3", with(195, "3")}, Damaged{"dif_7", with(195, "7")},
        Damaged{"soun_2", with(196, "2")}, Damaged{"soun_negative", with(196, "-1")},
        // Too big for 16 bits, also where the low 16 bits would pass.
        Damaged{"overflow_40000", with(181, "40000")}, Damaged{"overflow_minus_40000", with(181, "-40000")},
        Damaged{"wraps_to_dif_5", with(195, "65541")}, Damaged{"wraps_to_soun_1", with(196, "-65535")},
        Damaged{"overflow_huge", with(1, "99999999999999999999999999")},
        Damaged{"two_on_a_line", with(1, "2 2")}, Damaged{"extra_number", saved_text(midgame()) + "0\n"},
        Damaged{"extra_word", saved_text(midgame()) + "end"},
        Damaged{"longer_than_a_saved_game", saved_text(midgame()) + std::string(SAVE_MAX_BYTES, ' ')}),
    [](const auto& info) { return std::string(info.param.what); });
// clang-format on

struct Readable {
    const char* what;
    std::string text;
};

class SaveReadable : public Save, public testing::WithParamInterface<Readable> {};

TEST_P(SaveReadable, LoadsTheGame) {
    write_file("ok.txt", GetParam().text);
    set_state(other_game());
    EXPECT_EQ(checkgame("ok.txt"), LOAD_OK);
    EXPECT_EQ(numbers(), other_game()) << "checking loaded";
    ASSERT_EQ(loadgame("ok.txt"), LOAD_OK);
    EXPECT_EQ(numbers(), midgame());
}

std::string one_line() {
    std::string s;
    for (int x : midgame()) s += std::to_string(x) + (x % 2 ? " \t" : "  ");
    return s;
}

// The mid-game with white space after it, `size` bytes in all.
std::string padded(std::size_t size) {
    const std::string s = saved_text(midgame());
    return s + std::string(size - s.size(), ' ');
}

INSTANTIATE_TEST_SUITE_P(
    Save, SaveReadable,
    testing::Values(Readable{"lf", saved_text(midgame())}, Readable{"crlf_from_dos", saved_text(midgame(), "\r\n")},
                    Readable{"dos_end_of_file_mark", saved_text(midgame(), "\r\n") + "\x1a"},
                    Readable{"no_last_line_end", saved_text(midgame()).substr(0, saved_text(midgame()).size() - 1)},
                    Readable{"one_line_spaces_tabs", one_line()},
                    Readable{"padded_to_the_longest", padded(SAVE_MAX_BYTES)}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(Save, NotAFileIsNotFound) {
    fs::create_directory("folder.txt");
    ASSERT_EQ(mkfifo("pipe.txt", 0600), 0);
    set_state(other_game());
    for (const char* name : {"missing.txt", "folder.txt", "pipe.txt"}) {
        EXPECT_EQ(loadgame(name), LOAD_NOT_FOUND) << name;  // and a pipe does not hang it
        EXPECT_EQ(checkgame(name), LOAD_NOT_FOUND) << name;
    }
    EXPECT_EQ(numbers(), other_game());
}

// A save that cannot be written: the message until a key, the game as it
// was, any old save of that name kept, and no half file anywhere.
struct Failure {
    const char* what;
    void (*prepare)();
    void (*undo)();
};

rlimit saved_limit{};

class SaveWriteFails : public Save, public testing::WithParamInterface<Failure> {};

TEST_P(SaveWriteFails, ToldAndNothingLost) {
    write_file("keep.txt", saved_text(other_game()));
    set_state(midgame());
    int waits = 0;
    script::on_wait([&] {
        if (++waits > 1) return;
        EXPECT_TRUE(text_at(434, 316, "Ошибка записи!"_cp, 14));
        EXPECT_EQ(px(420, 305), 0) << "the prompt is gone";
        script::ext(75);  // any key, a key without a character too
    });
    script::keys("keep\r");
    GetParam().prepare();
    fsave();
    GetParam().undo();
    fs::current_path(dir);

    EXPECT_EQ(waits, 1);
    script::key('z');
    EXPECT_EQ(getch(), 'z') << "half of the key was left waiting";
    EXPECT_EQ(numbers(), midgame());
    EXPECT_EQ(read_file("keep.txt"), saved_text(other_game()));
    EXPECT_EQ(files_in(dir), (std::set<std::string>{"keep.txt"}));
    EXPECT_EQ(script::files_changed(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Save, SaveWriteFails,
                         testing::Values(
                             // Root may write anywhere, so a full disk is a file size limit.
                             Failure{"disk_full",
                                     [] {
                                         std::signal(SIGXFSZ, SIG_IGN);
                                         getrlimit(RLIMIT_FSIZE, &saved_limit);
                                         rlimit small = saved_limit;
                                         small.rlim_cur = 100;
                                         setrlimit(RLIMIT_FSIZE, &small);
                                     },
                                     [] {
                                         setrlimit(RLIMIT_FSIZE, &saved_limit);
                                         std::signal(SIGXFSZ, SIG_DFL);
                                     }},
                             Failure{"name_is_a_folder",
                                     [] {
                                         fs::remove("keep.txt");
                                         fs::create_directory("keep.txt");
                                     },
                                     [] {
                                         EXPECT_TRUE(fs::is_directory("keep.txt"));
                                         fs::remove("keep.txt");
                                         write_file("keep.txt", saved_text(other_game()));
                                     }},
                             Failure{"folder_gone",
                                     [] {
                                         fs::create_directory("gone");
                                         fs::current_path("gone");
                                         fs::remove(fs::current_path());
                                     },
                                     [] {}}),
                         [](const auto& info) { return std::string(info.param.what); });

// A browser keeps files in memory and writes them back to its storage; when
// that fails the save would not outlive the page, and the player is told.
TEST_F(Save, StorageThatFailsIsAWriteError) {
    set_state(midgame());
    script::fail_storage();
    int waits = 0;
    script::on_wait([&] {
        if (++waits == 1) {
            EXPECT_TRUE(text_at(434, 316, "Ошибка записи!"_cp, 14));
        }
        script::key(' ');
    });
    script::keys("lost\r");
    fsave();
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(numbers(), midgame());
}

}  // namespace
