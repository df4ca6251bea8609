// The main menu's file actions through the scripted backend: loading and
// deleting a saved game, the help page, and the help file put in place.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/console.h"
#include "platform/cp866.h"
#include "platform/graphics.h"
#include "platform/script/script.h"
#include "shell/shell.h"
#include "tests/support.h"

namespace {

namespace fs = std::filesystem;

using support::ball_at;
using support::midgame;
using support::px;
using support::read_file;
using support::saved_text;
using support::text_at;
using support::write_file;

// Pixels that are not black in the rectangle, by default whole rows.
int lit(int top, int bottom, int left = 0, int right = SCREEN_W - 1) {
    int n = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) n += px(x, y) != 0;
    return n;
}

// A saved game as the DOS game wrote it.
std::string dos_text(const std::vector<int>& v) { return saved_text(v, "\r\n"); }

// Another game in the state, to see what a refused load leaves alone.
void other_state() {
    for (auto& row : mhelp)
        for (auto& x : row) x = EMPTY_MARKER;
    for (auto& row : mcol)
        for (auto& x : row) x = 0;
    hod = 9, fl = 1, dif = 6, soun = 0;
    for (int j = 0; j < 6; ++j) mcomb[j] = 8, mtemp[j] = static_cast<std::int16_t>(j == 0 ? 4 : 0);
}

bool is_other_state() {
    return hod == 9 && fl == 1 && dif == 6 && soun == 0 && mcomb[0] == 8 && mtemp[0] == 4 && mhelp[0][0] == 2;
}

// The shipped help file, beside this source in the tree.
fs::path shipped_help() { return fs::path(__FILE__).parent_path().parent_path() / "assets" / "help.txt"; }

// On the scratch disk, with another game in the state.
class Files : public support::ScratchDiskTest {
protected:
    Files() : ScratchDiskTest("files") {}
    void SetUp() override {
        ScratchDiskTest::SetUp();
        if (!HasFatalFailure()) other_state();
    }

    // Runs `action` with `typed` queued; at its first wait for a key `check`
    // looks at the screen, then a key without a character answers. Returns
    // how often it waited.
    static int run(void (*action)(), const std::string& typed, const std::function<void()>& check) {
        script::keys(typed);
        const int waits = support::answer_first_wait(action, check);
        // The scan code went with its 0: the next key is the next key.
        script::key('z');
        EXPECT_EQ(getch(), 'z');
        return waits;
    }
};

void message_shown(const char* text) {
    EXPECT_TRUE(text_at(313, 180, text, 14));
    EXPECT_EQ(px(290, 165), 10) << "the frame";
    EXPECT_EQ(px(453, 203), 10) << "the frame";
    EXPECT_EQ(lit(175, 179, 291, 449), 0) << "the prompt was cleared away";
}

struct Refused {
    const char* what;
    const char* file;  // nullptr: there is none
    const char* message;
};

class FilesLoadRefused : public Files, public testing::WithParamInterface<Refused> {};

TEST_P(FilesLoadRefused, MessageAndStateUntouched) {
    if (GetParam().file) write_file("game.txt", GetParam().file);
    const char* message = GetParam().message;
    EXPECT_EQ(run(loadaction, "game\r", [&] { message_shown(message); }), 1);
    EXPECT_TRUE(is_other_state());
}

INSTANTIATE_TEST_SUITE_P(Files, FilesLoadRefused,
                         testing::Values(Refused{"missing", nullptr, "Файл не найден!"_cp},
                                         Refused{"damaged", "2\n2\n2\n", "Файл повреждён!"_cp},
                                         Refused{"a_note", "Купить хлеба"_cp, "Файл повреждён!"_cp}),
                         [](const auto& info) { return std::string(info.param.what); });

// The POSIX side of a saved game that another program holds: one that may
// not be read. Taken for a missing one, it invited a save of that name.
TEST_F(Files, ASavedGameThatCannotBeReadIsNotTakenForAMissingOne) {
    write_file("game.txt", dos_text(midgame()));
    fs::permissions("game.txt", fs::perms::owner_write);
    for (const char* p : {".", "game.txt"}) ASSERT_EQ(::chown(p, support::player(), static_cast<gid_t>(-1)), 0);
    const bool checked = support::as_player([] {
        EXPECT_EQ(run(loadaction, "game\r", [] { message_shown("Ошибка чтения!"_cp); }), 1);
        EXPECT_TRUE(is_other_state());
        EXPECT_EQ(run(deleteaction, "game\r", [] { message_shown("Ошибка чтения!"_cp); }), 1);
        EXPECT_EQ(script::files_changed(), 0u);
    });
    EXPECT_TRUE(checked) << "the checks above, made as the player";
    fs::permissions("game.txt", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(read_file("game.txt"), dos_text(midgame()));
}

TEST_F(Files, LoadResumesTheGameWhereItWas) {
    write_file("mid.txt", dos_text(midgame()));
    script::keys("mid\r");
    int waits = 0;
    script::on_wait([&] {
        ++waits;
        EXPECT_EQ(hod, 3);
        EXPECT_EQ(fl, 2);
        // The three rows with their markers, then the two balls of the fourth.
        const int colours[3][5] = {{3, 3, 2, 2, 2}, {6, 6, 7, 7, 8}, {3, 1, 1, 4, 6}};
        const int markers[3][4] = {{8, 15, 0, 0}, {0, 0, 0, 0}, {8, 8, 15, 15}};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 5; ++j) EXPECT_EQ(ball_at(194 + 24 * j, 320 - 21 * i), colours[i][j]) << i << "," << j;
            for (int j = 0; j < 4; ++j) EXPECT_EQ(ball_at(150 - 24 * j, 320 - 21 * i), markers[i][j]) << i << "," << j;
        }
        EXPECT_EQ(ball_at(194, 257), 7);
        EXPECT_EQ(ball_at(218, 257), 8);
        EXPECT_EQ(ball_at(242, 257), 0) << "place 2 of the row is still to come";
        script::key('q');
    });
    try {
        loadaction();
        ADD_FAILURE() << "the game did not run";
    } catch (const script::Exit&) {
    }
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(dif, 5);
    EXPECT_EQ(mtemp[2], 36);
}

TEST_F(Files, DeleteASavedGameAtOnce) {
    write_file("old.txt", dos_text(midgame()));
    script::keys("old\r");
    deleteaction();  // no key waited for
    EXPECT_FALSE(fs::exists("old.txt"));
    EXPECT_EQ(script::files_changed(), 1u) << "the delete is not written back to lasting storage";
    EXPECT_TRUE(is_other_state());
}

TEST_F(Files, EscAtTheLoadAndDeletePromptsTouchesNothing) {
    write_file("old.txt", dos_text(midgame()));
    for (void (*action)() : {loadaction, deleteaction}) {
        script::keys("old\x1b");
        action();  // back at once: no message waits for a key
        EXPECT_EQ(script::keys_left(), 0u);
        EXPECT_TRUE(fs::exists("old.txt"));
        EXPECT_TRUE(is_other_state());
    }
}

TEST_F(Files, EscAtThePromptGoesBackToTheMainMenu) {
    fs::create_directories(drive);
    script::keys("2\rold\x1b");  // "Загрузить игру", a name, Esc
    script::stop_after_presents(12);
    EXPECT_THROW(mainmenu(), script::Stopped);
    EXPECT_EQ(script::keys_left(), 0u);
    EXPECT_EQ(support::selected_line(support::shown()), 1) << "the main menu, as it was left";
}

struct Kept {
    const char* what;
    void (*make)();
};

class FilesDeleteRefused : public Files, public testing::WithParamInterface<Kept> {};

TEST_P(FilesDeleteRefused, NotFoundAndLeftAlone) {
    GetParam().make();
    const bool existed = fs::exists("keep.txt");
    const std::string before = fs::is_regular_file("keep.txt") ? read_file("keep.txt") : "";
    EXPECT_EQ(run(deleteaction, "keep\r", [] { message_shown("Файл не найден!"_cp); }), 1);
    EXPECT_EQ(fs::exists("keep.txt"), existed);
    EXPECT_EQ(script::files_changed(), 0u);
    if (fs::is_regular_file("keep.txt")) {
        EXPECT_EQ(read_file("keep.txt"), before);
    }
    EXPECT_TRUE(is_other_state());
}

INSTANTIATE_TEST_SUITE_P(
    Files, FilesDeleteRefused,
    testing::Values(Kept{"missing", [] {}},
                    Kept{"a_note", [] { write_file("keep.txt", "Ваня: позвонить в четверг\r\n"_cp); }},
                    Kept{"almost_a_game", [] { write_file("keep.txt", dos_text(midgame()) + "P.S.\r\n"); }},
                    Kept{"a_folder", [] { fs::create_directory("keep.txt"); }}),
    [](const auto& info) { return std::string(info.param.what); });

// The help page: what the file holds, drawn from y = 10, 10 pixels a line.
class Help : public Files {
protected:
    void show(const std::function<void()>& check) {
        EXPECT_EQ(run(spravka, "", check), 1);
        EXPECT_EQ(lit(0, SCREEN_H - 1), 0) << "the page is cleared after the key";
    }
    void help(const std::string& s) {
        fs::create_directories(drive);
        write_file(drive / "help.txt", s);
    }
};

TEST_F(Help, FirstThirtyFourLinesInYellow) {
    std::string s;
    for (int k = 1; k <= 40; ++k) s += "line " + std::to_string(k) + "\n";
    help(s);
    show([] {
        for (int k = 1; k <= 34; ++k) EXPECT_TRUE(text_at(0, 10 * k, "line " + std::to_string(k), 14));
        EXPECT_EQ(lit(0, 9), 0);
    });
}

TEST_F(Help, LongLineTakesTwoScreenLines) {
    const std::string line(100, 'W');
    help(line + "\nnext\n");
    show([&] {
        EXPECT_TRUE(text_at(0, 10, std::string(79, 'W') + " ", 14));
        EXPECT_TRUE(text_at(0, 20, std::string(21, 'W') + " ", 14));
        EXPECT_TRUE(text_at(0, 30, "next", 14));
    });
}

TEST_F(Help, DosLineEndsAsOneLine) {
    // 78 characters and CR LF are one line of a DOS text file; the CR is no
    // character of it, so it neither shows nor pushes the line end to a
    // screen line of its own.
    const std::string first(78, 'A');
    help(first + "\r\n" + "second\r\n" + "\r\n" + "fourth\r\n\x1a" + "after the end\r\n");
    show([&] {
        EXPECT_TRUE(text_at(0, 10, first + "  ", 14));
        EXPECT_TRUE(text_at(0, 20, "second  ", 14));
        EXPECT_EQ(lit(30, 39), 0);
        EXPECT_TRUE(text_at(0, 40, "fourth  ", 14));
        EXPECT_EQ(lit(48, SCREEN_H - 1), 0) << "nothing after Ctrl+Z";
    });
}

TEST_F(Help, ARunOfCarriageReturnsEndsThePage) {
    // Carriage returns draw nothing, but the page reads no more of the file
    // than it could show: a megabyte of them, and the text after them is
    // never reached. A whole page of DOS lines before them shows as ever.
    std::string page;
    for (int k = 1; k <= 34; ++k) page += std::string(78, static_cast<char>('a' + k % 26)) + "\r\r\n";
    for (const std::string& before : {std::string(), page}) {
        SCOPED_TRACE(before.empty() ? "alone" : "after a page");
        help(before + std::string(1 << 20, '\r') + "beyond\n");
        show([&] {
            if (before.empty()) {
                EXPECT_EQ(lit(0, SCREEN_H - 1), 0);
                return;
            }
            for (int k = 1; k <= 34; ++k)
                EXPECT_TRUE(text_at(0, 10 * k, std::string(78, static_cast<char>('a' + k % 26)) + " ", 14)) << k;
        });
    }
}

struct Blank {
    const char* what;
    bool exists;
};

class HelpBlank : public Help, public testing::WithParamInterface<Blank> {};

TEST_P(HelpBlank, EmptyPageWaitsForAKey) {
    if (GetParam().exists) help("");
    // Whatever the page held before is the caller's to clear; draw nothing.
    show([] { EXPECT_EQ(lit(0, SCREEN_H - 1), 0); });
}

INSTANTIATE_TEST_SUITE_P(Help, HelpBlank, testing::Values(Blank{"empty_file", true}, Blank{"missing_file", false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(HelpFile, ShippedOnesFitTheScreenInCodePage866) {
    for (const fs::path& help : {shipped_help(), shipped_help().replace_filename("help-en.txt")}) {
        SCOPED_TRACE(help.filename().string());
        const std::string s = read_file(help);
        ASSERT_FALSE(s.empty()) << help;
        ASSERT_EQ(s.back(), '\n');
        int lines = 0;
        std::size_t start = 0;
        for (std::size_t k = 0; k < s.size(); ++k) {
            const auto c = static_cast<unsigned char>(s[k]);
            // Printable ASCII, the Cyrillic letters of code page 866; no UTF-8.
            const bool ok = (c >= 0x20 && c < 0x7F) || (c >= 0x80 && c <= 0xAF) || (c >= 0xE0 && c <= 0xF1);
            if (c == '\n') {
                ++lines;
                // With its line feed a line must fit one read of 79 characters.
                EXPECT_LE(k - start, 78u) << "line " << lines;
                start = k + 1;
            } else {
                EXPECT_TRUE(ok) << "byte " << k << " is " << static_cast<int>(c);
            }
        }
        EXPECT_LE(lines, 34);
    }
}

TEST_F(Help, InstalledHelpIsShown) {
    install_help();
    ASSERT_EQ(read_file(drive / "help.txt"), read_file(shipped_help()));
    std::string first = read_file(shipped_help());
    first = first.substr(0, first.find('\n'));
    show([&] { EXPECT_TRUE(text_at(0, 10, first, 14)); });
}

TEST_F(Files, InstallHelpNeverReplacesOne) {
    fs::create_directories(drive);
    write_file(drive / "help.txt", "my own notes\n");
    install_help();
    EXPECT_EQ(read_file(drive / "help.txt"), "my own notes\n");
    fs::remove(drive / "help.txt");
    install_help();
    EXPECT_EQ(read_file(drive / "help.txt"), read_file(shipped_help()));
    std::set<fs::path> in_drive;
    for (const auto& e : fs::directory_iterator(drive)) in_drive.insert(e.path().filename());
    EXPECT_EQ(in_drive, (std::set<fs::path>{"help.txt", "help-en.txt"})) << "a temporary file was left";
}

}  // namespace
