// When the disk lets the player down: the drive-A folder read-only, missing,
// or a file; the disk full; a saved game gone between the prompt and the
// read. No crash, the player sees what the game says for it, and no file
// that was there is damaged.
//
// Root writes through permissions, so a read-only folder and a full disk
// are real mounts (a read-only tmpfs, a tiny full tmpfs) in a mount
// namespace of this test process alone. Where that cannot be had, a
// non-root run falls back to permissions and the rest is skipped.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/console.h"
#include "platform/cp866.h"
#include "platform/graphics.h"
#include "platform/script/script.h"
#include "shell/shell.h"
#include "tests/fuzz/invariants.h"
#include "tests/support.h"

namespace {

namespace fs = std::filesystem;

using support::lit_pixels;
using support::px;
using support::read_file;
using support::text_at;
using support::write_file;

// Every file under `p` (or `p` itself) with its bytes: what must survive.
std::map<std::string, std::string> snapshot(const fs::path& p) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    if (fs::is_regular_file(p, ec)) out[p.string()] = read_file(p);
    if (fs::is_directory(p, ec))
        for (const auto& e : fs::recursive_directory_iterator(p))
            out[e.path().string()] = e.is_regular_file() ? read_file(e.path()) : "(folder)";
    return out;
}

// The records as the DOS game wrote them: 15 name bytes, the score low
// byte first.
std::string table(const std::vector<std::pair<std::string, int>>& entries) {
    std::string b(170, '\0');
    for (std::size_t r = 0; r < entries.size(); ++r) {
        entries[r].first.copy(&b[r * 17], 14);
        b[r * 17 + 15] = static_cast<char>(entries[r].second & 0xFF);
        b[r * 17 + 16] = static_cast<char>((entries[r].second >> 8) & 0xFF);
    }
    return b;
}

// A mount namespace of this process alone, private, so that its mounts are
// seen by nobody else; made once.
bool own_mounts() {
    static const bool ok =
        ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return ok;
}

// A fresh game at difficulty 1: what a refused action must leave alone.
State fresh_game() {
    State s{};
    for (auto& row : s.mhelp)
        for (auto& x : row) x = EMPTY_MARKER;
    const std::int16_t secret[PLACES] = {2, 7, 1, 8, 2, 8};
    for (int j = 0; j < PLACES; ++j) s.mcomb[j] = secret[j];
    s.dif = 4;
    s.soun = 1;
    return s;
}

std::string saved_text(const State& s) {
    std::string t;
    for (int v : inv::numbers(s)) t += std::to_string(v) + "\n";
    return t;
}

// Members are public: the cases of the tables below prepare the folders.
class Faults : public testing::Test {
public:
    fs::path home, dir, work, drive;
    std::vector<fs::path> mounts;

    void SetUp() override {
        support::open_graphics();
        home = fs::current_path();
        char tmpl[] = "/tmp/razgadka-faults-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        work = dir / "work";
        fs::create_directory(work);
        fs::current_path(work);
        use_drive(dir / "a");
        state = fresh_game();
    }
    void TearDown() override {
        fs::current_path(home);
        for (auto it = mounts.rbegin(); it != mounts.rend(); ++it) ::umount2(it->c_str(), MNT_DETACH);
        support::forget_drive_a();
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(dir, ec))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }

    void use_drive(const fs::path& p) {
        drive = p;
        support::use_drive_a(p);
    }

    // A tmpfs of `kb` kilobytes at `at`, filled by `fill`, then made
    // read-only or left as it is. "" when done, else why it cannot be.
    std::string mount_tmpfs(const fs::path& at, int kb, const std::function<void()>& fill, bool read_only) {
        fs::create_directories(at);
        const std::string opts = "size=" + std::to_string(kb) + "k,mode=0755";
        if (own_mounts() && ::mount("tmpfs", at.c_str(), "tmpfs", 0, opts.c_str()) == 0) {
            mounts.push_back(at);
            fill();
            if (read_only && ::mount(nullptr, at.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
                return std::string("cannot make the tmpfs read-only: ") + std::strerror(errno);
            return "";
        }
        // Without mounts a read-only folder is a matter of permissions, which
        // root does not heed; a full disk cannot be had at all.
        if (read_only && ::geteuid() != 0) {
            fill();
            fs::permissions(at, fs::perms::owner_read | fs::perms::owner_exec);
            return "";
        }
        return "needs a private tmpfs mount (CAP_SYS_ADMIN)";
    }

    // Fills the disk under `at` to its last byte.
    static void fill_up(const fs::path& at) {
        std::ofstream f(at / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        while (f.write(block.data(), static_cast<std::streamsize>(block.size())) && f.flush()) {
        }
    }

    // Runs `action`; at its first wait for a key `check` looks at the
    // screen, then a key without a character answers. Returns the waits.
    static int run(const std::function<void()>& action, const std::function<void()>& check) {
        return support::answer_first_wait(action, check);
    }
};

// ---- the drive-A folder ---------------------------------------------------

const std::string OLD_TABLE = table({{"Anna", 600}, {"Boris", 500}});
const std::string HELP = "Help for the player\r\n";

struct DriveA {
    const char* what;
    // Makes the drive-A folder what the case says; "" or why it cannot.
    std::string (*prepare)(Faults&, const fs::path& dir);
    bool table_there;  // the old table can be read
    bool help_there;
    bool writable;  // a win's table reaches the disk
};

void PrintTo(const DriveA& c, std::ostream* os) { *os << c.what; }

class FaultsDriveA : public Faults, public testing::WithParamInterface<DriveA> {
public:
    static void put_files(const fs::path& d) {
        write_file(d / "records.txt", OLD_TABLE);
        write_file(d / "help.txt", HELP);
    }
};

TEST_P(FaultsDriveA, RecordsAndHelpShowWhatIsOnTheDiskAndNothingIsDamaged) {
    const DriveA& c = GetParam();
    if (const std::string why = c.prepare(*this, dir); !why.empty()) GTEST_SKIP() << why;
    const auto before = snapshot(drive);

    // "Рекорды" from the main menu, where the sphere left light blue.
    setcolor(9);
    printrecords();
    if (c.table_there) {
        EXPECT_TRUE(text_at(150, 30, "Anna", 12));
        EXPECT_TRUE(text_at(150, 60, "Boris", 12));
    } else {
        EXPECT_TRUE(text_at(320, 175, "Рекорды пока отсутствуют"_cp, 9));
    }

    // "Справка": the page shows the file, or stays empty, until a key.
    cleardevice();
    EXPECT_EQ(run(spravka,
                  [&] {
                      if (c.help_there)
                          EXPECT_TRUE(text_at(0, 10, "Help for the player", 14));
                      else
                          EXPECT_EQ(lit_pixels(), 0);
                  }),
              1);

    // A win worth 900: the top of any table. A table that cannot be written
    // is told after the name, until a key.
    hod = 0;
    dif = 6;
    script::keys(" Ivan\r");
    int told = 0;
    script::on_wait([&] {
        if (++told > 1) return;
        EXPECT_TRUE(text_at(313, 180, "Ошибка записи!"_cp, 14));
        EXPECT_EQ(px(290, 165), 10) << "the message frame";
        script::key(' ');
    });
    records();
    script::on_wait(nullptr);
    EXPECT_EQ(script::keys_left(), 0u);
    EXPECT_EQ(told, c.writable ? 0 : 1);
    if (c.writable) {
        const std::string now = read_file(drive / "records.txt");
        ASSERT_EQ(now.size(), 170u);
        EXPECT_EQ(now.substr(0, 5), std::string("Ivan\0", 5));
        EXPECT_TRUE(text_at(150, 30, "Ivan", 12));
    } else {
        EXPECT_EQ(snapshot(drive), before) << "a file of the drive-A folder changed, came or went";
        if (c.table_there)
            EXPECT_TRUE(text_at(150, 30, "Anna", 12)) << "the screen shows the table on the disk";
        else
            EXPECT_TRUE(text_at(320, 175, "Рекорды пока отсутствуют"_cp, 14));
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultsDriveA,
                         testing::Values(DriveA{"missing",
                                                [](Faults& f, const fs::path& d) {
                                                    f.use_drive(d / "not-yet");
                                                    return std::string();
                                                },
                                                false, false, true},
                                         DriveA{"missing_under_a_read_only_folder",
                                                [](Faults& f, const fs::path& d) {
                                                    f.use_drive(d / "ro" / "a");
                                                    return f.mount_tmpfs(
                                                        d / "ro", 64, [] {}, true);
                                                },
                                                false, false, false},
                                         DriveA{"a_file",
                                                [](Faults& f, const fs::path& d) {
                                                    f.use_drive(d / "a-file");
                                                    write_file(d / "a-file", "not a folder\n");
                                                    return std::string();
                                                },
                                                false, false, false},
                                         DriveA{"read_only",
                                                [](Faults& f, const fs::path& d) {
                                                    f.use_drive(d / "ro");
                                                    return f.mount_tmpfs(
                                                        d / "ro", 64, [d] { FaultsDriveA::put_files(d / "ro"); }, true);
                                                },
                                                true, true, false},
                                         DriveA{"disk_full",
                                                [](Faults& f, const fs::path& d) {
                                                    f.use_drive(d / "full");
                                                    return f.mount_tmpfs(
                                                        d / "full", 16,
                                                        [d] {
                                                            FaultsDriveA::put_files(d / "full");
                                                            Faults::fill_up(d / "full");
                                                        },
                                                        false);
                                                },
                                                true, true, false}),
                         [](const auto& info) { return std::string(info.param.what); });

// ---- saving where it cannot be written ------------------------------------

struct WorkFolder {
    const char* what;
    bool read_only;  // else full
};

void PrintTo(const WorkFolder& c, std::ostream* os) { *os << c.what; }

class FaultsSave : public Faults, public testing::WithParamInterface<WorkFolder> {};

TEST_P(FaultsSave, ToldAndTheOldSaveKept) {
    State older = fresh_game();
    older.soun = 0;
    const std::string old_save = saved_text(older);
    const fs::path at = dir / "disk";
    const std::string why = mount_tmpfs(
        at, 16,
        [&] {
            write_file(at / "keep.txt", old_save);
            if (!GetParam().read_only) fill_up(at);
        },
        GetParam().read_only);
    if (!why.empty()) GTEST_SKIP() << why;
    fs::current_path(at);
    const auto before = snapshot(at);

    // Two balls into a game, then "Сохранить" under the old save's name.
    mtemp[0] = 5, mtemp[1] = 3, fl = 2;
    const State playing = state;
    script::keys("keep\r");
    EXPECT_EQ(run(fsave,
                  [] {
                      EXPECT_TRUE(text_at(434, 316, "Ошибка записи!"_cp, 14));
                      EXPECT_EQ(px(430, 305), 0) << "the prompt is gone";
                  }),
              1);
    EXPECT_TRUE(state == playing) << "the game changed";
    EXPECT_EQ(snapshot(at), before) << "a file changed, came or went";
    EXPECT_EQ(checkgame("keep.txt"), LOAD_OK);
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultsSave,
                         testing::Values(WorkFolder{"read_only", true}, WorkFolder{"disk_full", false}),
                         [](const auto& info) { return std::string(info.param.what); });

// ---- a saved game gone between the prompt and the read --------------------

struct Gone {
    const char* what;
    void (*action)();
    bool into_a_folder;  // the name comes back as a folder
};

void PrintTo(const Gone& c, std::ostream* os) { *os << c.what; }

class FaultsGone : public Faults, public testing::WithParamInterface<Gone> {};

TEST_P(FaultsGone, NotFoundAndTheGameUntouched) {
    State saved = fresh_game();
    saved.dif = 6;
    write_file("game.txt", saved_text(saved));
    ASSERT_EQ(checkgame("game.txt"), LOAD_OK);
    const State before = state;

    // The file goes once Enter of the prompt has been read.
    bool gone = false;
    script::on_key([&] {
        if (gone || script::keys_left() != 0) return;
        gone = true;
        fs::remove("game.txt");
        if (GetParam().into_a_folder) fs::create_directory("game.txt");
    });
    script::keys("game\r");
    EXPECT_EQ(run(GetParam().action,
                  [] {
                      EXPECT_TRUE(text_at(313, 180, "Файл не найден!"_cp, 14));
                      EXPECT_EQ(px(290, 165), 10) << "the message frame";
                  }),
              1);
    EXPECT_TRUE(gone);
    EXPECT_TRUE(state == before) << "the game changed";
    EXPECT_EQ(fs::is_directory("game.txt"), GetParam().into_a_folder);
    // The scan code went with its 0: the next key is the next key.
    script::key('z');
    EXPECT_EQ(getch(), 'z');
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultsGone,
                         testing::Values(Gone{"load_deleted", loadaction, false},
                                         Gone{"load_now_a_folder", loadaction, true},
                                         Gone{"delete_deleted", deleteaction, false},
                                         Gone{"delete_now_a_folder", deleteaction, true}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
