// The game's files made hostile: a pipe, a device or a folder where a file
// should be, a link planted in the shared drive-A folder, the temporary
// files of a game killed while writing, a file-size limit. Nothing hangs,
// nothing is written where it should not be, and nothing is lost silently.
//
// Pipes, file locks, fork and setrlimit: Linux only.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <tuple>

#include "game/game.h"
#include "platform/console.h"
#include "platform/cp866.h"
#include "platform/dosfiles.h"
#include "platform/graphics.h"
#include "platform/script/script.h"
#include "shell/shell.h"
#include "tests/support.h"

namespace {

namespace fs = std::filesystem;

using support::glyph_bits;
using support::lit_pixels;
using support::read_file;
using support::text_at;
using support::write_file;

fs::path shipped_help() { return fs::path(__FILE__).parent_path().parent_path() / "assets" / "help.txt"; }

std::set<std::string> names_in(const fs::path& d) {
    std::set<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(d, ec)) out.insert(e.path().filename().string());
    return out;
}

// Graphics up, the scratch folder as the current folder, drive A in it.
class Hostile : public support::ScratchDiskTest {
protected:
    Hostile() : ScratchDiskTest("hostile") {}
};

// Opens a pipe for writing whenever a reader waits at its other end, which
// frees the reader: a reader that waited is a reader that would have hung
// the game for good. Watches nothing when the path is no pipe.
class PipeWatch {
public:
    explicit PipeWatch(const fs::path& pipe) : pipe_(pipe) {
        if (!fs::is_fifo(pipe)) return;
        thread_ = std::thread([this] {
            while (!stop_) {
                const int fd = ::open(pipe_.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    waited_ = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~PipeWatch() { stop_now(); }
    void stop_now() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    bool someone_waited() {
        stop_now();
        return waited_;
    }

private:
    fs::path pipe_;
    std::atomic<bool> stop_{false}, waited_{false};
    std::thread thread_;
};

// ---- not a plain file -----------------------------------------------------

struct Odd {
    const char* what;
    void (*make)(const fs::path&);
};

struct Reader {
    const char* what;
    bool on_drive_a;  // else in the current folder
    const char* file;
    // Runs the screen and checks that it shows the file as missing.
    void (*run)();
};

void PrintTo(const Odd& c, std::ostream* os) { *os << c.what; }
void PrintTo(const Reader& c, std::ostream* os) { *os << c.what; }

void records_screen() {
    setcolor(9);  // the sphere's, as from the main menu
    printrecords();
    EXPECT_TRUE(text_at(320, 175, "Рекорды пока отсутствуют"_cp, 9));
    EXPECT_EQ(lit_pixels(), glyph_bits("Рекорды пока отсутствуют"_cp)) << "only the message";
}

void help_page() {
    EXPECT_EQ(support::answer_first_wait(spravka, [] { EXPECT_EQ(lit_pixels(), 0); }), 1);
}

void load_action() {
    script::keys("game\r");
    EXPECT_EQ(support::answer_first_wait(loadaction, [] { EXPECT_TRUE(text_at(313, 180, "Файл не найден!"_cp, 14)); }),
              1);
}

// A win worth 900: nothing can be written there, which the player is told.
void win() {
    hod = 0;
    dif = 6;
    script::keys(" Ivan\r");
    EXPECT_EQ(support::answer_first_wait(records, [] { EXPECT_TRUE(text_at(313, 180, "Ошибка записи!"_cp, 14)); }), 1);
    EXPECT_TRUE(text_at(320, 175, "Рекорды пока отсутствуют"_cp, 14));
}

class HostileOdd : public Hostile, public testing::WithParamInterface<std::tuple<Odd, Reader>> {};

TEST_P(HostileOdd, CountsAsMissingAndNothingWaits) {
    const auto& [odd, reader] = GetParam();
    fs::create_directories(drive);
    const fs::path at = (reader.on_drive_a ? drive : dir) / reader.file;
    odd.make(at);
    PipeWatch watch(at);
    reader.run();
    EXPECT_FALSE(watch.someone_waited()) << "the reader waited for a writer at the pipe";
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, HostileOdd,
    testing::Combine(testing::Values(Odd{"pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
                                     Odd{"device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
                                     Odd{"folder", [](const fs::path& p) { fs::create_directory(p); }}),
                     testing::Values(Reader{"records", true, "records.txt", records_screen},
                                     Reader{"win", true, "records.txt", win},
                                     Reader{"help", true, "help.txt", help_page},
                                     Reader{"saved_game", false, "game.txt", load_action})),
    [](const auto& info) { return std::string(std::get<0>(info.param).what) + "_as_" + std::get<1>(info.param).what; });

// ---- a file too big for a saved game --------------------------------------------

// Bytes this process has read from files so far, as the kernel counts them;
// -1 where it does not.
long long bytes_read() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long n;
    while (io >> key >> n)
        if (key == "rchar:") return n;
    return -1;
}

TEST_F(Hostile, HugeFileIsRefusedUnread) {
    {
        std::ofstream f("huge.txt", std::ios::binary);
        f << support::saved_text(support::midgame());
        const std::string spaces(1 << 20, ' ');
        for (int k = 0; k < 16; ++k) f << spaces;
    }
    const long long before = bytes_read();
    if (before < 0) GTEST_SKIP() << "no /proc/self/io";
    script::keys("huge\r");
    EXPECT_EQ(support::answer_first_wait(loadaction, [] { EXPECT_TRUE(text_at(313, 180, "Файл повреждён!"_cp, 14)); }),
              1);
    EXPECT_LT(bytes_read() - before, 64 << 10) << "the file was read";
}

// ---- the help file put in place ----------------------------------------------

TEST_F(Hostile, HelpIsNotInstalledThroughAPlantedLink) {
    fs::create_directories(drive);
    write_file(dir / "victim", "another user's file\n");
    // A link at the name a predictable install would write through.
    fs::create_symlink(dir / "victim", drive / ("help.txt.tmp-" + std::to_string(::getpid())));
    install_help();
    EXPECT_EQ(read_file(dir / "victim"), "another user's file\n");
    EXPECT_FALSE(fs::is_symlink(drive / "help.txt"));
    EXPECT_EQ(read_file(drive / "help.txt"), read_file(shipped_help()));
}

TEST_F(Hostile, HelpThatIsALinkIsLeftAsItIs) {
    fs::create_directories(drive);
    fs::create_symlink(dir / "elsewhere" / "help.txt", drive / "help.txt");
    install_help();
    EXPECT_TRUE(fs::is_symlink(drive / "help.txt"));
    EXPECT_FALSE(fs::exists(dir / "elsewhere"));
    EXPECT_EQ(names_in(drive), (std::set<std::string>{"help.txt", "help-en.txt"}));
}

// A file put where none is: whatever appears at the name first (a planted
// link, the player's own file) is neither followed nor replaced.
TEST_F(Hostile, CreatingAFileNeverTakesTheNameFromWhatIsThere) {
    struct Case {
        const char* what;
        void (*plant)(const fs::path& at, const fs::path& victim);
        bool written;
    };
    const Case cases[] = {
        {"nothing there", [](const fs::path&, const fs::path&) {}, true},
        {"a file", [](const fs::path& at, const fs::path&) { write_file(at, "mine\n"); }, false},
        {"a link to a file", [](const fs::path& at, const fs::path& victim) { fs::create_symlink(victim, at); }, false},
        {"a dangling link",
         [](const fs::path& at, const fs::path& victim) { fs::create_symlink(victim.string() + ".new", at); }, false},
        {"a folder", [](const fs::path& at, const fs::path&) { fs::create_directory(at); }, false},
    };
    for (const Case& c : cases) {
        const fs::path at = dir / "made.txt", victim = dir / "victim";
        fs::remove_all(at);
        fs::remove(victim.string() + ".new");
        write_file(victim, "another user's file\n");
        c.plant(at, victim);
        EXPECT_EQ(create_file(at.string(), "help\n"), c.written) << c.what;
        EXPECT_EQ(read_file(victim), "another user's file\n") << c.what;
        EXPECT_FALSE(fs::exists(victim.string() + ".new")) << c.what;
        if (c.written) {
            EXPECT_EQ(read_file(at), "help\n") << c.what;
        }
        for (const std::string& name : names_in(dir))
            EXPECT_EQ(name.find("razgadka-tmp"), std::string::npos) << c.what << ": " << name << " left behind";
    }
}

// ---- what a killed game left --------------------------------------------------

// A child that replaces big.txt with 16 MB, stopped while it writes, its
// temporary file open and locked as a running game has it.
struct Writer {
    pid_t pid = -1;
    std::string temporary;

    bool start(const fs::path& folder) {
        for (int attempt = 0; attempt < 20; ++attempt) {
            pid = ::fork();
            if (pid == 0) {
                replace_file("big.txt", std::string(16 << 20, 'x'));
                ::_exit(0);
            }
            if (stopped_mid_write(folder)) return true;
            end();
        }
        return false;
    }
    // Stops the child once its temporary file is there and locked (the
    // lock comes a moment after the file); false when it finished first.
    bool stopped_mid_write(const fs::path& folder) {
        for (;;) {
            int status;
            if (::waitpid(pid, &status, WNOHANG) == pid) return false;
            for (const auto& name : names_in(folder))
                if (name.starts_with("big.txt.")) {
                    ::kill(pid, SIGSTOP);
                    ::waitpid(pid, &status, WUNTRACED);
                    temporary = name;
                    if (locked(folder / name)) return true;
                    ::kill(pid, SIGCONT);
                }
        }
    }
    static bool locked(const fs::path& p) {
        const int fd = ::open(p.c_str(), O_RDONLY);
        if (fd < 0) return false;
        const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
        ::close(fd);
        return held;
    }
    void end() {
        if (pid <= 0) return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }
    ~Writer() { end(); }
};

TEST_F(Hostile, TemporaryFilesOfAKilledGameGoAtStartButNotOneBeingWritten) {
    fs::create_directories(drive);
    // What kill -9 between the write and the rename leaves, here and on
    // drive A.
    const std::set<std::string> stale_here = {"game.txt.razgadka-tmp-Ab12Cd", "x.txt.razgadka-tmp-000000"};
    for (const auto& name : stale_here) write_file(name, "half a game\n");
    write_file(drive / "records.txt.razgadka-tmp-Zz9yX8", std::string(100, '\0'));
    // Not ours, or not a file: left alone.
    const std::set<std::string> others = {"notes.txt.tmp-abcdef", "plan.razgadka-tmp-abc", "plan.razgadka-tmp-abcdefg",
                                          "link.razgadka-tmp-AAAAAA", "dir.razgadka-tmp-BBBBBB"};
    write_file("notes.txt.tmp-abcdef", "another program's\n");
    write_file("plan.razgadka-tmp-abc", "mine\n");
    write_file("plan.razgadka-tmp-abcdefg", "mine\n");
    fs::create_symlink("notes.txt.tmp-abcdef", "link.razgadka-tmp-AAAAAA");
    fs::create_directory("dir.razgadka-tmp-BBBBBB");

    Writer running;
    ASSERT_TRUE(running.start(dir)) << "the writer never was caught writing";
    prepare_files();
    std::set<std::string> want = others;
    want.insert(running.temporary);
    want.insert("drive-a");
    EXPECT_EQ(names_in(dir), want) << "a running game's file, or one not ours, went; or a stale one stayed";
    EXPECT_EQ(names_in(drive), (std::set<std::string>{"help.txt", "help-en.txt"}));

    // Killed: its file is stale at the next start.
    running.end();
    prepare_files();
    want = others;
    want.insert("drive-a");
    EXPECT_EQ(names_in(dir), want);
    EXPECT_EQ(read_file("notes.txt.tmp-abcdef"), "another program's\n");
}

// ---- a file-size limit --------------------------------------------------------

TEST_F(Hostile, FileSizeLimitMakesWritesFailNotTheGame) {
    // In a child of its own, which the limit would kill.
    EXPECT_EXIT(
        {
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 100;  // smaller than the help file and any save
            setrlimit(RLIMIT_FSIZE, &limit);
            prepare_files();
            if (fs::exists(drive / "help.txt") || names_in(drive).size() != 0) {
                std::fprintf(stderr, "a help file, or half of one, was written\n");
                std::_Exit(2);
            }
            support::fresh_state({1, 2, 3, 4, 5, 6});
            script::keys("game\r");
            int told = 0;
            script::on_wait([&] {
                told += text_at(434, 316, "Ошибка записи!"_cp, 14) ? 1 : 0;
                script::key(' ');
            });
            fsave();
            if (told != 1 || fs::exists("game.txt")) {
                std::fprintf(stderr, "the failed save was not told, or half of it is there\n");
                std::_Exit(3);
            }
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
