// What the test files share: reading the pages the way a player sees them,
// keys for the scripted backend, running the program until it stops, a
// game's state and saved-game text, and fixtures for graphics and for
// folders of a test's own.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/game.h"
#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/script/script.h"
#include "tests/screen.h"

namespace support {

namespace fs = std::filesystem;

// ---- the pages -------------------------------------------------------------

using Screen = screen::Page;
using screen::active;
using screen::open_graphics;
using screen::px;
using screen::shown;

// The body of a ball drawn at (x, y), away from its white highlight.
inline int ball_at(int x, int y, Screen s = active()) { return px(x - 5, y + 3, s); }

// The text's glyph bits in `colour` at text size `size`, every other pixel
// of its cells `background`; a failure says which pixel is not.
inline testing::AssertionResult text_at(int x, int y, std::string_view text, int colour, Screen s = active(),
                                        int size = 1, int background = 0) {
    const screen::Match m = screen::text_at(x, y, text, colour, s, true, size, background);
    return m ? testing::AssertionSuccess() : testing::AssertionFailure() << m.why;
}

// Whether the text drawn with its top-left corner at (tx, ty) lights (x, y).
inline bool lights(int tx, int ty, std::string_view text, int x, int y) {
    if (x < tx || y < ty || y >= ty + 8) return false;
    const std::size_t i = static_cast<std::size_t>((x - tx) / 8);
    if (i >= text.size()) return false;
    const auto c = static_cast<unsigned char>(text[i]);
    return (ega::font()[c * 8u + static_cast<unsigned>(y - ty)] & (0x80 >> ((x - tx) % 8))) != 0;
}

// Every pixel of the rectangle (corners included) is the text's colour
// where the text at (tx, ty) lights it and black elsewhere.
inline testing::AssertionResult shows_only(int l, int t, int r, int b, int tx, int ty, std::string_view text,
                                           int colour, Screen s = active()) {
    for (int y = t; y <= b; ++y)
        for (int x = l; x <= r; ++x) {
            const int want = lights(tx, ty, text, x, y) ? colour : 0;
            if (px(x, y, s) != want)
                return testing::AssertionFailure()
                       << "(" << x << ", " << y << ") is " << px(x, y, s) << ", not " << want;
        }
    return testing::AssertionSuccess();
}

// Nothing lit in the rectangle (corners included).
inline testing::AssertionResult blank(int l, int t, int r, int b, Screen s = active()) {
    return shows_only(l, t, r, b, l, t, "", 0, s);
}

// Pixels of the page that are not black.
inline int lit_pixels(Screen s = active()) {
    int n = 0;
    for (auto v : s) n += v != 0;
    return n;
}

// The pixels the font lights for the text.
inline int glyph_bits(std::string_view text) {
    int n = 0;
    for (unsigned char c : text)
        for (int row = 0; row < 8; ++row) n += __builtin_popcount(ega::font()[c * 8 + row]);
    return n;
}

// True when some pixel of the rectangle (both corners included) has colour c.
inline bool any(Screen s, int l, int t, int r, int b, int c) {
    for (int y = t; y <= b; ++y)
        for (int x = l; x <= r; ++x)
            if (px(x, y, s) == c) return true;
    return false;
}

// The top of a main-menu line.
constexpr int line_top(int line) { return 30 + 30 * line; }

// The selected main-menu line, the one drawn at size 2: only it reaches the
// lower half of its 16 rows. -1 for none, -2 for more than one.
inline int selected_line(Screen s) {
    int found = -1;
    for (int line = 0; line < 6; ++line)
        if (any(s, 340, line_top(line) + 8, SCREEN_W - 1, line_top(line) + 15, 7)) found = found == -1 ? line : -2;
    return found;
}

// ---- keys and runs -----------------------------------------------------------

// A key list: characters as they are, a key without one as X(scan).
constexpr int X(int scan) { return -scan; }
inline void queue(const std::vector<int>& keys) {
    for (int k : keys) k < 0 ? script::ext(-k) : script::key(k);
}

// Runs `program` until it waits for a key and none is left: true then,
// false when it returned.
template <class F>
bool ran_out_of_keys(F&& program) {
    try {
        program();
    } catch (const script::OutOfKeys&) {
        return true;
    }
    return false;
}

// Runs `program` until it ends as the real one would exit: its status
// then, -1 when it returned.
template <class F>
int exit_status(F&& program) {
    try {
        program();
    } catch (const script::Exit& e) {
        return e.status;
    }
    return -1;
}

// Runs `action`; at its first wait for a key `check` looks at the screen,
// then a key without a character answers; a second wait is a failure.
// Returns how often it waited.
template <class F, class C>
int answer_first_wait(F&& action, C&& check) {
    int waits = 0;
    script::on_wait([&] {
        if (++waits > 1) return;
        check();
        script::ext(75);
    });
    if (ran_out_of_keys(action)) ADD_FAILURE() << "waited for a second key";
    script::on_wait(nullptr);
    return waits;
}

// Runs `program` with standard input at its end and standard output
// captured into `printed`: a graphics failure waits for a key from the
// console, which must not be a terminal here; the end stands for the key.
template <class F>
void without_console(F&& program, std::string& printed) {
    const int saved = dup(STDIN_FILENO);
    const int null = open("/dev/null", O_RDONLY);
    ASSERT_GE(null, 0);
    dup2(null, STDIN_FILENO);
    close(null);
    testing::internal::CaptureStdout();
    program();
    printed = testing::internal::GetCapturedStdout();
    dup2(saved, STDIN_FILENO);
    close(saved);
    std::clearerr(stdin);
}

// ---- the game ----------------------------------------------------------------

inline void init_graphics() {
    int driver = 3, mode = 1;
    initgraph(&driver, &mode, "");
}

// The board screen as a game starts it: the frame, the palette panel and
// the hint frame on a clear page.
inline void draw_board() {
    cleardevice();
    pole1();
    pole2();
    pole3();
}

// The state of a game just begun at difficulty 1 against `secret`: every
// row empty, no ball entered, the sound on.
inline void fresh_state(const std::int16_t (&secret)[PLACES]) {
    state = State{};
    for (auto& row : mhelp)
        for (auto& x : row) x = EMPTY_MARKER;
    for (int j = 0; j < PLACES; ++j) mcomb[j] = secret[j];
    dif = 4, soun = 1;
}

// Three rows played at difficulty 2, two balls of the fourth entered, and
// scoring's leftovers 26 and 36 behind them: the 196 numbers of the state
// in the order a saved game holds them.
inline std::vector<int> midgame() {
    std::vector<int> v;
    const int markers[3][6] = {{8, 15, 2, 2, 2, 2}, {2, 2, 2, 2, 2, 2}, {8, 8, 15, 15, 2, 2}};
    const int colours[3][6] = {{3, 3, 2, 2, 2, 0}, {6, 6, 7, 7, 8, 0}, {3, 1, 1, 4, 6, 0}};
    for (int i = 0; i < ROWS; ++i)
        for (int j = 0; j < PLACES; ++j) v.push_back(i < 3 ? markers[i][j] : 2);
    for (int i = 0; i < ROWS; ++i)
        for (int j = 0; j < PLACES; ++j) v.push_back(i < 3 ? colours[i][j] : 0);
    v.push_back(3);                           // hod
    v.insert(v.end(), {3, 2, 1, 1, 4, 2});    // mcomb
    v.insert(v.end(), {7, 8, 36, 26, 6, 0});  // mtemp
    v.insert(v.end(), {2, 5, 1});             // fl, dif, soun
    return v;
}

// The numbers one a line, as a saved game holds them.
inline std::string saved_text(const std::vector<int>& v, const char* eol = "\n") {
    std::string s;
    for (int x : v) s += std::to_string(x) + eol;
    return s;
}

// ---- files and folders -------------------------------------------------------

inline std::string read_file(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}
inline void write_file(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }

// Drive A is the folder given, until forget_drive_a().
inline void use_drive_a(const fs::path& folder) { setenv("RAZGADKA_DRIVE_A", folder.c_str(), 1); }
inline void forget_drive_a() { unsetenv("RAZGADKA_DRIVE_A"); }

// ---- another user ------------------------------------------------------------

// Users of a shared machine, for a run as root: the player, and another
// user whose files the player's game must leave alone.
inline constexpr uid_t PLAYER = 4242;
inline constexpr uid_t OTHER_USER = 4343;

// Who the player is in as_player: this process's user, or PLAYER for root,
// whom permissions do not hold back.
inline uid_t player() { return ::geteuid() == 0 ? PLAYER : ::geteuid(); }

// Runs `body` as the player: here, or for root in a child process that has
// become PLAYER (the test gives the player its files with chown). True when
// the body's checks passed; a failed one prints as it fails, wherever.
template <class F>
bool as_player(F&& body) {
    const auto run = [&] {
        try {
            body();
        } catch (...) {
            ADD_FAILURE() << "the body threw";
        }
    };
    if (::geteuid() != 0) {
        run();
        return !testing::Test::HasFailure();
    }
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const bool became = ::setgroups(0, nullptr) == 0 && ::setgid(PLAYER) == 0 && ::setuid(PLAYER) == 0;
        if (became) run();
        std::fflush(nullptr);
        ::_exit(became && !testing::Test::HasFailure() ? 0 : 1);
    }
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// ---- fixtures ----------------------------------------------------------------

// Graphics started afresh on the scripted backend: no keys, the clock at 0.
class GraphicsTest : public testing::Test {
protected:
    void SetUp() override {
        script::reset();
        init_graphics();
    }
};

// A folder of the test's own, /tmp/razgadka-<name>-XXXXXX: made by SetUp,
// removed with all it holds by TearDown.
class ScratchFolderTest : public testing::Test {
protected:
    explicit ScratchFolderTest(std::string name) : name_(std::move(name)) {}
    void SetUp() override {
        std::string tmpl = "/tmp/razgadka-" + name_ + "-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;

private:
    std::string name_;
};

// The same folder, and the current folder while the test runs.
class InScratchFolderTest : public ScratchFolderTest {
protected:
    using ScratchFolderTest::ScratchFolderTest;
    void SetUp() override {
        home = fs::current_path();
        ScratchFolderTest::SetUp();
        if (!HasFatalFailure()) fs::current_path(dir);
    }
    void TearDown() override {
        fs::current_path(home);
        ScratchFolderTest::TearDown();
    }

    fs::path home;
};

// Graphics up, the scratch folder as the current folder, and drive A in
// it (`drive`, which a test makes when it wants it there).
class ScratchDiskTest : public InScratchFolderTest {
protected:
    using InScratchFolderTest::InScratchFolderTest;
    void SetUp() override {
        open_graphics();
        InScratchFolderTest::SetUp();
        if (HasFatalFailure()) return;
        drive = dir / "drive-a";
        use_drive_a(drive);
    }
    void TearDown() override {
        InScratchFolderTest::TearDown();
        forget_drive_a();
    }

    fs::path drive;
};

// The scripted backend afresh, and drive A in a folder of the test's own,
// /tmp/razgadka-<name>-<pid>: gone at the start (a test makes it when it
// wants it there) and at the end.
class DriveATest : public testing::Test {
protected:
    explicit DriveATest(std::string name) : name_(std::move(name)) {}
    void SetUp() override {
        script::reset();
        drive = fs::temp_directory_path() / ("razgadka-" + name_ + "-" + std::to_string(getpid()));
        fs::remove_all(drive);
        use_drive_a(drive);
    }
    void TearDown() override {
        forget_drive_a();
        fs::remove_all(drive);
    }

    fs::path drive;

private:
    std::string name_;
};

}  // namespace support
