#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "game/game.h"
#include "platform/cp866.h"
#include "platform/dosfiles.h"
#include "platform/graphics.h"
#include "platform/options.h"
#include "platform/script/script.h"
#include "tests/support.h"

namespace fs = std::filesystem;

namespace {

using support::blank;
using support::forget_drive_a;
using support::glyph_bits;
using support::lit_pixels;
using support::px;
using support::text_at;
using support::use_drive_a;

using Bytes = std::vector<unsigned char>;
struct Entry {
    std::string name;
    int score;
};

// The file as the game wrote it since DOS days: 10 x (15 name bytes, score
// low byte first).
Bytes table_bytes(const std::vector<Entry>& entries) {
    Bytes b(170, 0);
    for (std::size_t r = 0; r < entries.size() && r < 10; ++r) {
        std::memcpy(&b[r * 17], entries[r].name.data(), std::min<std::size_t>(entries[r].name.size(), 15));
        const auto x = static_cast<std::uint16_t>(static_cast<std::int16_t>(entries[r].score));
        b[r * 17 + 15] = static_cast<unsigned char>(x & 0xFF);
        b[r * 17 + 16] = static_cast<unsigned char>(x >> 8);
    }
    return b;
}

std::vector<int> scores_of(const Bytes& b) {
    std::vector<int> s;
    for (std::size_t r = 0; r + 17 <= b.size(); r += 17)
        s.push_back(static_cast<std::int16_t>(b[r + 15] | (b[r + 16] << 8)));
    return s;
}

Bytes bytes_in(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::string bytes_text(const Bytes& b) { return std::string(reinterpret_cast<const char*>(b.data()), b.size()); }

std::string name_of(const Bytes& b, int r) {
    if (b.size() < static_cast<std::size_t>(r + 1) * 17) return "(no record " + std::to_string(r) + ")";
    const char* n = reinterpret_cast<const char*>(&b[r * 17]);
    return std::string(n, strnlen(n, 15));
}

// The scratch folder is drive A, where the records file goes.
class Records : public support::ScratchFolderTest {
protected:
    Records() : ScratchFolderTest("records") {}
    void SetUp() override {
        script::reset();
        support::init_graphics();
        ScratchFolderTest::SetUp();
        if (HasFatalFailure()) return;
        use_drive_a(dir);
        file = dir / "records.txt";
    }
    // Not the plain removal: the owner's rights come back first, and
    // nothing throws.
    void TearDown() override {
        forget_drive_a();
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }

    void put(const Bytes& b) {
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    Bytes get() const { return bytes_in(file); }
    // Everything in the folder but the records file itself.
    std::vector<std::string> strays() const {
        std::vector<std::string> s;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename() != "records.txt") s.push_back(e.path().filename().string());
        return s;
    }

    // A win on row `row` with `pegs` places; the score screen's key, then
    // the name typed (if any) and Enter. A further wait must be for the key
    // after "Ошибка записи!", which `told` counts.
    void win(int row, int pegs, const char* name = nullptr) {
        hod = static_cast<std::int16_t>(row);
        dif = static_cast<std::int16_t>(pegs);
        script::key(' ');
        if (name) {
            script::keys(name);
            script::key(13);
        }
        script::on_wait([this] {
            if (!text_at(313, 180, "Ошибка записи!"_cp, 14) || px(290, 165) != 10) return;
            ++told;
            script::ext(75);  // a key without a character, taken whole
        });
        records();
        script::on_wait(nullptr);
        EXPECT_EQ(script::keys_left(), 0u);
    }

    fs::path file;
    int told = 0;
};

// ---- the table after a win ------------------------------------------------

struct Insertion {
    const char* what;
    std::vector<int> before;  // scores in the file; empty: no file
    int row, pegs;            // the win: (15 - row) * pegs * 10
    std::vector<int> after;
    int place;  // where the new name lands
};

class RecordsInsertion : public Records, public testing::WithParamInterface<Insertion> {};

TEST_P(RecordsInsertion, NewScoreGoesBelowEqualOnesAndTheLastDrops) {
    const Insertion& c = GetParam();
    if (!c.before.empty()) {
        std::vector<Entry> t;
        for (std::size_t i = 0; i < c.before.size(); ++i) t.push_back({"old" + std::to_string(i), c.before[i]});
        put(table_bytes(t));
    }
    win(c.row, c.pegs, "New");
    const Bytes b = get();
    ASSERT_EQ(b.size(), 170u);
    EXPECT_EQ(scores_of(b), c.after);
    EXPECT_EQ(name_of(b, c.place), "New");
    // The others keep their order.
    int old = 0;
    for (int r = 0; r < 10; ++r) {
        if (r == c.place) continue;
        const bool had = static_cast<std::size_t>(old) < c.before.size();
        EXPECT_EQ(name_of(b, r), had ? "old" + std::to_string(old) : "") << "place " << r;
        ++old;
    }
    EXPECT_TRUE(strays().empty());
    EXPECT_EQ(told, 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Records, RecordsInsertion,
    testing::Values(
        Insertion{"no_file", {}, 0, 6, {900, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        Insertion{"best", {800, 700, 600, 500, 400, 300, 200, 100, 90, 80}, 0, 6,
                  {900, 800, 700, 600, 500, 400, 300, 200, 100, 90}, 0},
        Insertion{"equal_goes_below", {900, 800, 700, 600, 500, 400, 300, 200, 100, 50}, 5, 6,
                  {900, 800, 700, 600, 600, 500, 400, 300, 200, 100}, 4},
        Insertion{"beats_only_the_last", {900, 800, 700, 600, 500, 400, 300, 200, 100, 50}, 14, 6,
                  {900, 800, 700, 600, 500, 400, 300, 200, 100, 60}, 9},
        Insertion{"free_places", {750, 600}, 14, 4, {750, 600, 40, 0, 0, 0, 0, 0, 0, 0}, 2},
        Insertion{"negative_scores", {300, -5, -100, -32768, 0, 0, 0, 0, 0, -1}, 14, 5,
                  {300, 50, -5, -100, -32768, 0, 0, 0, 0, 0}, 1}),
    [](const auto& info) { return std::string(info.param.what); });
// clang-format on

TEST_F(Records, ScoreThatOnlyEqualsTheLastLeavesTheFileAlone) {
    const Bytes old = table_bytes({{"a", 900},
                                   {"b", 800},
                                   {"c", 700},
                                   {"d", 600},
                                   {"e", 500},
                                   {"f", 400},
                                   {"g", 300},
                                   {"h", 200},
                                   {"i", 100},
                                   {"j", 60}});
    put(old);
    struct stat st0 {};
    ASSERT_EQ(stat(file.c_str(), &st0), 0);
    // Only the score screen's key: a name screen would wait for more.
    win(14, 6);
    struct stat st1 {};
    ASSERT_EQ(stat(file.c_str(), &st1), 0);
    EXPECT_EQ(get(), old);
    EXPECT_EQ(st1.st_ino, st0.st_ino);
    EXPECT_EQ(st1.st_mtim.tv_sec, st0.st_mtim.tv_sec);
    EXPECT_EQ(st1.st_mtim.tv_nsec, st0.st_mtim.tv_nsec);
    EXPECT_TRUE(strays().empty());
    EXPECT_TRUE(text_at(250, 10, "Лучшие достижения:"_cp, 12));
    EXPECT_EQ(script::files_changed(), 0u);
}

// With the computer's help no win enters: after the score a line says why,
// and the table on the disk, or its absence, is as it was.
TEST_F(Records, AnAssistedWinLeavesTheTableAsItWas) {
    assist_mode = true;
    for (const bool there : {true, false}) {
        const Bytes old = table_bytes({{"Anna", 100}});
        if (there) put(old);
        hod = 0;
        dif = 6;
        script::key(' ');  // the score screen
        int waits = 0;
        script::on_wait([&] {
            if (++waits == 1) {
                EXPECT_TRUE(text_at(314, 175, "С подсказками:"_cp, 14));
                EXPECT_TRUE(text_at(302, 185, "рекорд не пишется"_cp, 14));
                EXPECT_EQ(px(290, 165), 10) << "in the message frame";
                script::key(' ');
            }
        });
        records();
        script::on_wait(nullptr);
        EXPECT_EQ(waits, 1);
        EXPECT_EQ(fs::exists(file), there);
        if (there) {
            EXPECT_EQ(get(), old);
            EXPECT_TRUE(text_at(150, 30, "Anna", 12)) << "the table follows";
        } else {
            EXPECT_TRUE(text_at(320, 175, "Рекорды пока отсутствуют"_cp, 14));
        }
        EXPECT_TRUE(strays().empty());
        EXPECT_EQ(script::files_changed(), 0u);
        fs::remove(file);
    }
    assist_mode = false;
}

TEST_F(Records, FileBytesAfterAWin) {
    // Place 1 held a longer name: the shorter one moved onto it keeps the
    // rest of the old bytes after its zero, as the game always wrote it.
    Bytes old = table_bytes({{"Alexander", 750}, {"Bo", 600}, {"Maximilianovich", 500}});
    put(old);
    win(0, 5, "Ivan");  // 750: below the equal 750
    const Bytes b = get();
    ASSERT_EQ(b.size(), 170u);
    Bytes want(170, 0);
    const auto rec = [&](int r, const char* name15, int score) {
        std::memcpy(&want[r * 17], name15, 15);
        want[r * 17 + 15] = static_cast<unsigned char>(score & 0xFF);
        want[r * 17 + 16] = static_cast<unsigned char>((score >> 8) & 0xFF);
    };
    rec(0, "Alexander\0\0\0\0\0", 750);
    rec(1, "Ivan\0\0\0\0\0\0\0\0\0\0", 0x02EE);  // 750 = EE 02
    rec(2, "Bo\0imilianovich", 600);             // "Bo\0" over "Maximilianovich"
    rec(3, "Maximilianovich", 500);
    EXPECT_EQ(b, want);
    EXPECT_EQ(b[1 * 17 + 15], 0xEE);
    EXPECT_EQ(b[1 * 17 + 16], 0x02);
    EXPECT_EQ(script::files_changed(), 1u) << "the table is not written back to lasting storage";
}

TEST_F(Records, ShortFileFillsAsFarAsItReaches) {
    Bytes b = table_bytes({{"Anna", 600}, {"Boris", 500}});
    b.resize(17 + 15);  // Anna whole; Boris's name, not his score
    put(b);
    win(14, 4, "Vera");
    EXPECT_EQ(scores_of(get()), (std::vector<int>{600, 40, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(name_of(get(), 1), "Vera");
    EXPECT_EQ(name_of(get(), 2), "Boris");
}

TEST_F(Records, LongerFileIsReadToItsFirst170BytesAndWrittenAs170) {
    Bytes b = table_bytes({{"Anna", 600}});
    b.insert(b.end(), 1000, 0x7F);
    put(b);
    win(0, 6, "Z");
    const Bytes got = get();
    EXPECT_EQ(got.size(), 170u);
    EXPECT_EQ(scores_of(got), (std::vector<int>{900, 600, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(Records, NameEntryTakesAnyKeyButNotTheHalvesOfAnExtendedOne) {
    hod = 0;
    dif = 4;
    script::ext(75);  // the score screen's key: its scan code must not type "K"
    script::keys("Иван 2"_cp);
    script::ext(77);
    script::key(13);
    records();
    EXPECT_EQ(name_of(get(), 0), std::string("Иван 2"_cp));
}

TEST_F(Records, EmptyNameStillEntersTheScore) {
    win(0, 4, "");
    EXPECT_EQ(name_of(get(), 0), "");
    EXPECT_EQ(scores_of(get())[0], 600);
}

// ---- when the write cannot be done ---------------------------------------

TEST_F(Records, FolderThatCannotBeCreatedWritesNothing) {
    std::ofstream(dir / "plain").put('x');
    use_drive_a(dir / "plain" / "a");
    win(0, 6, "Ivan");
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(fs::exists(dir / "plain" / "a"));
    EXPECT_EQ(getcolor(), 14);
    EXPECT_TRUE(text_at(320, 175, "Рекорды пока отсутствуют"_cp, 14));
}

TEST_F(Records, MissingFolderIsMadeForTheFirstRecord) {
    use_drive_a(dir / "new");
    win(0, 6, "Ivan");
    std::ifstream in(dir / "new" / "records.txt", std::ios::binary);
    const Bytes b(std::istreambuf_iterator<char>(in), {});
    ASSERT_EQ(b.size(), 170u);
    EXPECT_EQ(name_of(b, 0), "Ivan");
}

TEST_F(Records, DiskFullDuringTheWriteKeepsTheOldTable) {
    const Bytes old = table_bytes({{"Anna", 600}, {"Boris", 500}});
    put(old);
    // Files may grow to 100 bytes only: the new table fails half-written.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto* oldsig = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    win(0, 6, "Ivan");
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldsig);
    EXPECT_EQ(told, 1);

    EXPECT_EQ(get(), old);
    EXPECT_TRUE(strays().empty()) << strays()[0];
    EXPECT_TRUE(text_at(150, 30, "Anna", 12));  // the screen shows what is on disk
}

TEST_F(Records, RecordsFileThatIsAFolderIsLeftAlone) {
    fs::create_directories(file / "inside");
    win(0, 6, "Ivan");
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(fs::is_directory(file / "inside"));
    EXPECT_TRUE(strays().empty());
    EXPECT_TRUE(text_at(320, 175, "Рекорды пока отсутствуют"_cp, 14));
}

// ---- other games, other programs, other users ------------------------------

std::vector<std::string> names_of(const Bytes& b) {
    std::vector<std::string> n;
    for (int r = 0; r < 10; ++r) n.push_back(name_of(b, r));
    return n;
}

TEST_F(Records, AWinEnteredByAnotherGameDuringTheNameEntryStays) {
    put(table_bytes({{"Anna", 600}}));
    // The other game writes its table when this player has typed the name.
    script::on_key([this] {
        if (script::keys_left() == 0) put(table_bytes({{"Boris", 800}, {"Anna", 600}}));
    });
    win(0, 6, "New");
    script::on_key(nullptr);
    EXPECT_EQ(scores_of(get()), (std::vector<int>{900, 800, 600, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(names_of(get()), (std::vector<std::string>{"New", "Boris", "Anna", "", "", "", "", "", "", ""}));
    EXPECT_EQ(told, 0);
}

// Another game that holds the table's lock, as a game does from its fresh
// read to its replace: the lock file beside the table, locked with flock,
// and removed before it is let go.
struct OtherGame {
    fs::path lock;
    int fd;

    explicit OtherGame(const fs::path& table) : lock(table.string() + ".lock") {
        fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::flock(fd, LOCK_EX), 0);
    }
    ~OtherGame() { done(); }
    void done() {
        if (fd < 0) return;
        ::unlink(lock.c_str());
        ::close(fd);
        fd = -1;
    }
};

// Calls `then` once the program has slept `ms` since this was made: another
// program's act at a time on the virtual clock.
class After {
public:
    After(std::uint64_t ms, std::function<void()> then) : start_(script::now_ms()) {
        script::on_sleep([this, ms, then = std::move(then)](int) {
            if (fired_ || script::now_ms() < start_ + ms) return;
            fired_ = true;
            then();
        });
    }
    ~After() { script::on_sleep(nullptr); }

private:
    std::uint64_t start_;
    bool fired_ = false;
};

// The moment the name entry's Enter, the last key win() gives, is taken, on
// the virtual clock: the entry begins there.
struct NameEntered {
    std::uint64_t at = 0;
    bool taken = false;
    NameEntered() {
        script::on_key([this] {
            if (taken || script::keys_left() != 0) return;
            taken = true;
            at = script::now_ms();
        });
    }
    ~NameEntered() { script::on_key(nullptr); }
};

// How the player's drive-A folder reaches the table that the games share.
struct Reach {
    const char* what;
    const char* link;  // what records.txt links to, "" the table's whole path; none: it is the table
};

void PrintTo(const Reach& c, std::ostream* os) { *os << c.what; }

class RecordsSharedTable : public Records, public testing::WithParamInterface<Reach> {
protected:
    // The table the games share, with Anna's record, and the player's
    // drive-A folder reaching it.
    fs::path share() {
        const Reach& c = GetParam();
        if (!c.link) {
            put(table_bytes({{"Anna", 600}}));
            return file;
        }
        fs::create_directories(dir / "shared");
        const fs::path table = dir / "shared" / "records.txt";
        support::write_file(table, bytes_text(table_bytes({{"Anna", 600}})));
        fs::create_symlink(*c.link ? fs::path(c.link) : table, file);
        return table;
    }
};

TEST_P(RecordsSharedTable, AWinWaitsForAnotherGameThatIsWritingTheTable) {
    const fs::path table = share();
    OtherGame other(table);
    NameEntered typed;
    // Long after a game that does not wait has read the old table, the
    // other game's table goes in whole, as it writes it, and it lets go.
    constexpr std::uint64_t WRITING = 300;
    const After writer(WRITING, [&] {
        const Bytes b = table_bytes({{"Boris", 800}, {"Anna", 600}});
        support::write_file(dir / "other.tmp", bytes_text(b));
        fs::rename(dir / "other.tmp", table);
        other.done();
    });
    win(0, 6, "New");
    EXPECT_EQ(names_of(bytes_in(table)),
              (std::vector<std::string>{"New", "Boris", "Anna", "", "", "", "", "", "", ""}));
    EXPECT_EQ(told, 0);
    EXPECT_EQ(script::now_ms() - typed.at, WRITING) << "the wait ends as the other game lets go";
    EXPECT_EQ(fs::is_symlink(file), GetParam().link != nullptr);
    for (const auto& e : fs::directory_iterator(table.parent_path()))
        EXPECT_EQ(e.path().filename(), "records.txt") << "nothing is left beside the table";
}

TEST_P(RecordsSharedTable, ATableWhoseLockIsNeverLetGoIsKeptAndTheWinIsTold) {
    const fs::path table = share();
    const std::string old = support::read_file(table);
    const OtherGame hung(table);
    NameEntered typed;
    win(0, 6, "New");
    EXPECT_EQ(told, 1);
    EXPECT_EQ(script::now_ms() - typed.at, 3000u) << "a game gives up after 3 s";
    EXPECT_EQ(support::read_file(table), old);
    EXPECT_TRUE(text_at(150, 30, "Anna", 12));
}

INSTANTIATE_TEST_SUITE_P(Records, RecordsSharedTable,
                         testing::Values(Reach{"in_the_folder", nullptr},
                                         Reach{"through_a_relative_link", "shared/records.txt"},
                                         Reach{"through_an_absolute_link", ""}),
                         [](const auto& info) { return std::string(info.param.what); });

// Runs `body` in a child process, which ends with it: the status that
// passed() reads says whether its checks passed.
template <class F>
pid_t in_child(F&& body) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    try {
        body();
    } catch (...) {
        ADD_FAILURE() << "the body threw";
    }
    std::fflush(nullptr);
    ::_exit(testing::Test::HasFailure() ? 1 : 0);
}

bool passed(pid_t pid) {
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Ten players, each with a drive-A folder of their own whose records.txt
// links to one shared table, win at once: every game enters its record in
// turn. A lock beside each link held nothing, and nine of ten were lost.
TEST_F(Records, TenGamesWinningAtOnceThroughLinksToOneTableKeepEveryRecord) {
    constexpr int GAMES = 10;
    fs::create_directories(dir / "shared");
    support::write_file(dir / "shared" / "records.txt", bytes_text(table_bytes({{"Anna", 10}})));
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> games;
    for (int g = 0; g < GAMES; ++g) {
        const fs::path folder = dir / ("player" + std::to_string(g));
        fs::create_directories(folder);
        fs::create_symlink("../shared/records.txt", folder / "records.txt");
        games.push_back(in_child([&] {
            ::close(go[1]);
            use_drive_a(folder);
            // Each waits with the name typed, until all are there; then all
            // enter their records together, and a game waiting for the lock
            // sleeps on the real clock, as it does in the window.
            script::on_key([&] {
                if (script::keys_left() != 0) return;
                char c = 0;
                EXPECT_EQ(::write(ready[1], "x", 1), 1);
                EXPECT_EQ(::read(go[0], &c, 1), 0);
            });
            script::on_sleep([](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); });
            win(0, 6, ("P" + std::to_string(g)).c_str());
            EXPECT_EQ(told, 0);
        }));
    }
    ::close(ready[1]);
    ::close(go[0]);
    char c;
    int arrived = 0;
    while (arrived < GAMES && ::read(ready[0], &c, 1) == 1) ++arrived;
    EXPECT_EQ(arrived, GAMES);
    ::close(go[1]);
    ::close(ready[0]);
    for (pid_t pid : games) EXPECT_TRUE(passed(pid));

    std::vector<std::string> names = names_of(bytes_in(dir / "shared" / "records.txt"));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"P0", "P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9"}));
    for (const auto& e : fs::directory_iterator(dir / "shared"))
        EXPECT_EQ(e.path().filename(), "records.txt") << "nothing is left beside the table";
}

// A drive-A folder that the player cannot write, whose records.txt links
// to a table the player can: the lock lies beside the table, so the win
// needs nothing of the link's folder.
TEST_F(Records, ALinkFromAFolderThePlayerCannotWriteTakesTheWin) {
    const fs::path mine = dir / "mine", shared = dir / "shared";
    fs::create_directories(mine);
    fs::create_directories(shared);
    support::write_file(shared / "records.txt", bytes_text(table_bytes({{"Anna", 600}})));
    fs::create_symlink("../shared/records.txt", mine / "records.txt");
    for (const fs::path& p : {dir, mine, shared, shared / "records.txt"})
        ASSERT_EQ(::lchown(p.c_str(), support::player(), support::player()), 0);
    ASSERT_EQ(::lchown((mine / "records.txt").c_str(), support::player(), support::player()), 0);
    fs::permissions(mine, fs::perms(0555));
    use_drive_a(mine);
    const bool checked = support::as_player([&] {
        win(0, 6, "New");
        EXPECT_EQ(told, 0);
        EXPECT_TRUE(text_at(150, 30, "New", 12));
    });
    fs::permissions(mine, fs::perms(0755));
    EXPECT_TRUE(checked) << "the checks above, made as the player";
    EXPECT_EQ(names_of(bytes_in(shared / "records.txt")),
              (std::vector<std::string>{"New", "Anna", "", "", "", "", "", "", "", ""}));
    EXPECT_TRUE(fs::is_symlink(mine / "records.txt"));
    for (const fs::path& folder : {mine, shared})
        for (const auto& e : fs::directory_iterator(folder))
            EXPECT_EQ(e.path().filename(), "records.txt") << "nothing else is left in " << folder;
}

// records.txt links to a table that is not there yet: the first win makes
// it where the link points, and the link stays.
struct Dangling {
    const char* what;
    // In the folder: each link's name and target ("/..." from the folder).
    std::vector<std::pair<const char*, const char*>> links;
    bool made;  // else the win is told, and nothing is made
};

void PrintTo(const Dangling& c, std::ostream* os) { *os << c.what; }

class RecordsDanglingLink : public Records, public testing::WithParamInterface<Dangling> {};

TEST_P(RecordsDanglingLink, TheTableIsMadeWhereTheLinkPoints) {
    const Dangling& c = GetParam();
    fs::create_directories(dir / "shared");
    const auto target = [&](const char* t) { return *t == '/' ? dir / (t + 1) : fs::path(t); };
    for (const auto& [name, to] : c.links) fs::create_symlink(target(to), dir / name);
    win(0, 6, "New");
    EXPECT_EQ(told, c.made ? 0 : 1);
    for (const auto& [name, to] : c.links) {
        EXPECT_TRUE(fs::is_symlink(dir / name)) << name;
        EXPECT_EQ(fs::is_symlink(dir / name) ? fs::read_symlink(dir / name) : fs::path(), target(to));
    }
    std::set<std::string> in_shared, here;
    for (const auto& e : fs::directory_iterator(dir / "shared")) in_shared.insert(e.path().filename());
    for (const auto& e : fs::directory_iterator(dir)) here.insert(e.path().filename());
    EXPECT_EQ(in_shared, c.made ? std::set<std::string>{"records.txt"} : std::set<std::string>{});
    std::set<std::string> want = {"shared"};
    for (const auto& [name, to] : c.links) want.insert(name);
    EXPECT_EQ(here, want) << "nothing is left beside the links";
    if (c.made) {
        EXPECT_EQ(name_of(bytes_in(dir / "shared" / "records.txt"), 0), "New");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Records, RecordsDanglingLink,
    testing::Values(Dangling{"relative", {{"records.txt", "shared/records.txt"}}, true},
                    Dangling{"absolute", {{"records.txt", "/shared/records.txt"}}, true},
                    Dangling{"through_a_second_link", {{"records.txt", "hop"}, {"hop", "shared/records.txt"}}, true},
                    Dangling{"into_a_missing_folder", {{"records.txt", "gone/records.txt"}}, false}),
    [](const auto& info) { return std::string(info.param.what); });

// ---- a lock that another user's game left ----------------------------------

// A lock file beside the table that the player's game cannot open, as one
// made by another user's game at mode 0600: where its holder is gone for
// longer than any write takes, the lock is taken over; else the game waits
// for it as for a busy one, as long, and says so when it is not let go.
struct Unopenable {
    const char* what;
    bool stale;           // last changed an hour ago
    std::int64_t let_go;  // removed after that long; -1 never
    bool entered;
    std::uint64_t waited;
};

void PrintTo(const Unopenable& c, std::ostream* os) { *os << c.what; }

class RecordsUnopenableLock : public Records, public testing::WithParamInterface<Unopenable> {};

TEST_P(RecordsUnopenableLock, IsTakenOverWhenStaleAndElseWaitedFor) {
    const Unopenable& c = GetParam();
    put(table_bytes({{"Anna", 600}}));
    const fs::path lock = dir / "records.txt.lock";
    support::write_file(lock, "");
    fs::permissions(lock, fs::perms::none);
    if (c.stale) fs::last_write_time(lock, fs::last_write_time(lock) - std::chrono::hours(1));
    for (const fs::path& p : {dir, file, lock}) ASSERT_EQ(::chown(p.c_str(), support::player(), support::player()), 0);
    const bool checked = support::as_player([&] {
        NameEntered typed;
        std::optional<After> gone;
        if (c.let_go >= 0) gone.emplace(static_cast<std::uint64_t>(c.let_go), [&] { fs::remove(lock); });
        win(0, 6, "New");
        EXPECT_EQ(told, c.entered ? 0 : 1);
        EXPECT_EQ(script::now_ms() - typed.at, c.waited);
    });
    EXPECT_TRUE(checked) << "the checks above, made as the player";
    EXPECT_EQ(name_of(get(), 0), c.entered ? "New" : "Anna");
    EXPECT_EQ(fs::exists(lock), !c.entered) << "a lock that was never let go is not this game's to remove";
}

INSTANTIATE_TEST_SUITE_P(Records, RecordsUnopenableLock,
                         testing::Values(Unopenable{"stale", true, -1, true, 0},
                                         Unopenable{"let_go_meanwhile", false, 500, true, 500},
                                         Unopenable{"never_let_go", false, -1, false, 3000}),
                         [](const auto& info) { return std::string(info.param.what); });

// The lock file's permissions come from the table's, not from the umask of
// the game that makes it: everyone who may write the table may take it.
struct LockMode {
    const char* what;
    int table;  // the table's mode; -1: none yet, the umask makes it
    mode_t umask;
    mode_t lock;
};

void PrintTo(const LockMode& c, std::ostream* os) { *os << c.what; }

class RecordsLockMode : public Records, public testing::WithParamInterface<LockMode> {};

TEST_P(RecordsLockMode, IsOpenToWhoeverMayWriteTheTable) {
    const LockMode& c = GetParam();
    if (c.table >= 0) {
        put(table_bytes({}));
        fs::permissions(file, fs::perms(c.table));
    }
    const mode_t saved = ::umask(c.umask);
    {
        const FileLock lock(file.string());
        EXPECT_TRUE(lock.held());
        struct stat st {};
        ASSERT_EQ(::stat((file.string() + ".lock").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.lock) << std::oct << (st.st_mode & 07777);
    }
    ::umask(saved);
    EXPECT_EQ(strays(), std::vector<std::string>{}) << "the lock goes once let go";
}

INSTANTIATE_TEST_SUITE_P(Records, RecordsLockMode,
                         testing::Values(LockMode{"everyones_table", 0666, 077, 0666},
                                         LockMode{"the_groups_table", 0664, 077, 0660},
                                         LockMode{"the_owners_table", 0644, 0, 0600},
                                         LockMode{"a_table_yet_to_come", -1, 002, 0660}),
                         [](const auto& info) { return std::string(info.param.what); });

// The case as it happens: in a folder everyone may write to, not sticky,
// another user's game, with umask 077, is killed while it holds the lock.
TEST_F(Records, ALockLeftByAnotherUsersKilledGameIsTakenOver) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can be another user";
    const fs::path shared = dir / "shared", table = shared / "records.txt";
    fs::create_directories(shared);
    fs::permissions(dir, fs::perms(0755));
    fs::permissions(shared, fs::perms(0777));
    support::write_file(table, bytes_text(table_bytes({{"Anna", 600}})));
    fs::permissions(table, fs::perms(0666));
    ASSERT_EQ(::chown(table.c_str(), support::OTHER_USER, support::OTHER_USER), 0);
    int held[2];
    ASSERT_EQ(::pipe(held), 0);
    const pid_t other = in_child([&] {
        ::close(held[0]);
        ASSERT_TRUE(::setgroups(0, nullptr) == 0 && ::setgid(support::OTHER_USER) == 0 &&
                    ::setuid(support::OTHER_USER) == 0);
        ::umask(077);
        const FileLock lock(table.string());
        ASSERT_TRUE(lock.held());
        EXPECT_EQ(::write(held[1], "x", 1), 1);
        for (;;) ::pause();
    });
    ::close(held[1]);
    char c = 0;
    ASSERT_EQ(::read(held[0], &c, 1), 1) << "the other user's game never held the lock";
    ::close(held[0]);
    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
    ASSERT_TRUE(fs::exists(table.string() + ".lock")) << "a killed game leaves its lock file";

    use_drive_a(shared);
    const bool checked = support::as_player([&] {
        win(0, 6, "New");
        EXPECT_EQ(told, 0);
    });
    EXPECT_TRUE(checked) << "the checks above, made as the player";
    EXPECT_EQ(names_of(bytes_in(table)), (std::vector<std::string>{"New", "Anna", "", "", "", "", "", "", "", ""}));
    EXPECT_FALSE(fs::exists(table.string() + ".lock"));
}

// A game that may not open a lock file removes it when it is old, under a
// lock on its folder: it finds it old, then removes it. A game that can
// open it (one left by a killed game of the player's own) and comes in
// between must not take it then: the removal would leave it holding a lock
// file that is gone, and the next game would take the new one too, two
// games writing the table at once.
TEST_F(Records, NoGameTakesALockThatAnotherIsRemovingAsStale) {
    put(table_bytes({}));
    const fs::path lock = dir / "records.txt.lock";
    support::write_file(lock, "");
    fs::last_write_time(lock, fs::last_write_time(lock) - std::chrono::hours(1));
    // The other game holds the folder and has found the lock file old; it
    // removes it 500 ms later, and lets the folder go.
    const int folder = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    ASSERT_EQ(::flock(folder, LOCK_EX | LOCK_NB), 0);
    bool removed = false;
    const auto remove = [&] {
        if (removed) return;
        removed = true;
        ::unlink(lock.c_str());
        ::close(folder);
    };
    const After later(500, remove);
    const std::uint64_t start = script::now_ms();
    const FileLock first(file.string());
    remove();  // done by now in any case
    EXPECT_TRUE(first.held());
    EXPECT_EQ(script::now_ms() - start, 500u) << "the game waits for the removal";
    const FileLock next(file.string());
    EXPECT_FALSE(next.held()) << "two games hold the lock at once";
}

// The POSIX side of a table that another program holds: one that may not
// be read. Counted as missing, it was written over by the next win.
TEST_F(Records, ATableThatCannotBeReadIsSaidSoAndNeverWrittenOver) {
    const Bytes old = table_bytes({{"Anna", 600}, {"Boris", 500}});
    put(old);
    fs::permissions(file, fs::perms::owner_write);
    ASSERT_EQ(::chown(dir.c_str(), support::player(), static_cast<gid_t>(-1)), 0);
    ASSERT_EQ(::chown(file.c_str(), support::player(), static_cast<gid_t>(-1)), 0);
    const bool checked = support::as_player([this] {
        setcolor(9);
        printrecords();
        EXPECT_TRUE(text_at(320, 175, "Рекорды не читаются!"_cp, 9));
        EXPECT_EQ(lit_pixels(), glyph_bits("Рекорды не читаются!"_cp));
        win(0, 6, "New");
        EXPECT_EQ(told, 1);
        EXPECT_TRUE(text_at(320, 175, "Рекорды не читаются!"_cp, 14));
    });
    EXPECT_TRUE(checked) << "the checks above, made as the player";
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(get(), old);
    EXPECT_TRUE(strays().empty());
}

// A link planted as records.txt in a folder that every user may write to:
// where the kernel does not guard such links (protected_symlinks off, the
// BSDs, macOS), following it would write the table over whatever file of
// the player's it names.
struct Planted {
    const char* what;
    uid_t link_owner;    // 0 root; PLAYER and OTHER_USER stand for those users
    uid_t folder_owner;  // of the folder the link lies in
    bool shared;         // that folder is sticky and everyone's to write
    bool followed;
};

void PrintTo(const Planted& c, std::ostream* os) { *os << c.what; }

class RecordsPlantedLink : public Records, public testing::WithParamInterface<Planted> {};

uid_t as_user(uid_t u) { return u == support::PLAYER ? support::player() : u; }

TEST_P(RecordsPlantedLink, IsFollowedOnlyWhereNoOtherUserCouldHavePlantedIt) {
    const Planted& c = GetParam();
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a link to another user";
    const fs::path shared = dir / "shared", mine = dir / "mine", victim = mine / "notes.txt";
    fs::create_directories(shared);
    fs::create_directories(mine);
    support::write_file(victim, "the player's own notes\n");
    for (const fs::path& p : {dir, mine, victim})
        ASSERT_EQ(::chown(p.c_str(), support::player(), support::player()), 0);
    ASSERT_EQ(::chown(shared.c_str(), as_user(c.folder_owner), as_user(c.folder_owner)), 0);
    fs::permissions(shared, c.shared ? fs::perms(01777) : fs::perms(0755));
    fs::create_symlink(victim, shared / "records.txt");
    ASSERT_EQ(::lchown((shared / "records.txt").c_str(), as_user(c.link_owner), as_user(c.link_owner)), 0);
    use_drive_a(shared);

    const bool checked = support::as_player([&] {
        win(0, 6, "New");
        EXPECT_EQ(told, c.followed ? 0 : 1);
    });
    EXPECT_TRUE(checked) << "the checks above, made as the player";
    EXPECT_TRUE(fs::is_symlink(shared / "records.txt"));
    if (c.followed) {
        EXPECT_EQ(fs::file_size(victim), 170u);
    } else {
        EXPECT_EQ(support::read_file(victim), "the player's own notes\n");
    }
    for (const auto& e : fs::directory_iterator(shared))
        EXPECT_EQ(e.path().filename(), "records.txt") << "nothing else is left in the shared folder";
}

INSTANTIATE_TEST_SUITE_P(
    Records, RecordsPlantedLink,
    testing::Values(Planted{"another_users_in_a_shared_folder", support::OTHER_USER, 0, true, false},
                    Planted{"the_players_own_in_a_shared_folder", support::PLAYER, 0, true, true},
                    Planted{"roots_in_a_shared_folder", 0, 0, true, true},
                    Planted{"the_folder_owners_in_a_shared_folder", support::OTHER_USER, support::OTHER_USER, true,
                            true},
                    Planted{"another_users_in_the_players_folder", support::OTHER_USER, support::PLAYER, false, true}),
    [](const auto& info) { return std::string(info.param.what); });

// ---- the screens ----------------------------------------------------------

TEST_F(Records, NoFileShowsOnlyTheMessageInTheColourInForce) {
    setfillstyle(1, 4);
    bar(0, 0, 639, 349);  // whatever was on the page goes
    setcolor(9);
    printrecords();
    EXPECT_TRUE(text_at(320, 175, "Рекорды пока отсутствуют"_cp, 9));
    EXPECT_EQ(lit_pixels(), glyph_bits("Рекорды пока отсутствуют"_cp));
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(Records, TableScreen) {
    const Entry entries[] = {
        {"Иван Петрович"_cp, 900}, {"Abcdefghijklmn", 750}, {"", 0}, {"neg", -40}, {"min", -1000}, {"max", 32767}};
    Bytes b = table_bytes({std::begin(entries), std::end(entries)});
    std::memcpy(&b[6 * 17], "ABCDEFGHIJKLMNO", 15);  // no zero byte at all
    b[6 * 17 + 15] = '7';                            // score bytes that look like text
    b[6 * 17 + 16] = '7';
    put(b);
    setcolor(9);
    printrecords();

    EXPECT_TRUE(text_at(250, 10, "Лучшие достижения:"_cp, 12));
    const std::pair<std::string_view, std::string_view> rows[] = {{"Иван Петрович"_cp, "900"},
                                                                  {"Abcdefghijklmn", "750"},
                                                                  {"", "0"},
                                                                  {"neg", "-40"},
                                                                  {"min", "-1000"},
                                                                  {"max", "32767"},
                                                                  {"ABCDEFGHIJKLMNO", "14135"},
                                                                  {"", "0"},
                                                                  {"", "0"},
                                                                  {"", "0"}};
    for (int i = 0; i < 10; ++i) {
        const int y = 30 + 30 * i;
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_TRUE(text_at(150, y, rows[i].first, 12));
        EXPECT_TRUE(blank(150 + 8 * static_cast<int>(rows[i].first.size()), y, 314, y + 7));
        EXPECT_TRUE(text_at(450, y, rows[i].second, 12));
        EXPECT_TRUE(blank(450 + 8 * static_cast<int>(rows[i].second.size()), y, 494, y + 7));
    }
    // The frame: outer and inner rectangles, the title rule, the column rule
    // down to the outer frame.
    // clang-format off
    for (auto [x, y] : {std::pair{132, 0}, {498, 0}, {132, 323}, {498, 323}, {135, 3}, {495, 3}, {135, 320},
                        {495, 320}, {300, 22}, {135, 22}, {495, 22}, {315, 22}, {315, 321}, {315, 323},
                        {132, 200}, {498, 200}, {300, 0}, {300, 323}})
        EXPECT_EQ(px(x, y), 12) << x << "," << y;
    // clang-format on
    EXPECT_EQ(px(315, 20), 0);
    EXPECT_EQ(px(134, 2), 0);
    EXPECT_TRUE(blank(0, 0, 131, 349));
    EXPECT_TRUE(blank(499, 0, 639, 349));
    EXPECT_TRUE(blank(132, 324, 498, 349));
    EXPECT_EQ(getcolor(), 12);
}

TEST_F(Records, ScoreScreenThenNameScreen) {
    std::vector<std::function<void()>> checks = {
        [] {
            // The score screen, waiting for its key.
            for (auto [x, y] : {std::pair{290, 165}, {453, 203}}) EXPECT_EQ(px(x, y), 10);
            EXPECT_TRUE(text_at(330, 175, "Вы набрали: "_cp, 14));
            EXPECT_TRUE(text_at(305, 185, "60", 14));
            EXPECT_TRUE(blank(321, 185, 329, 192));  // a two-digit score leaves a gap
            EXPECT_TRUE(text_at(330, 185, " из 900 очков."_cp, 14));
            script::key(' ');
        },
        [] {
            // The name screen, cleared, waiting for the name.
            EXPECT_TRUE(text_at(300, 175, "Введите ваше имя:"_cp, 14));
            EXPECT_TRUE(blank(305, 185, 420, 192));
            EXPECT_EQ(px(287, 162), 10);
            EXPECT_EQ(lit_pixels(), glyph_bits("Введите ваше имя:"_cp) + 2 * (161 + 36) + 2 * (167 + 42) - 8);
            script::keys("Ya");
        },
        [] {
            EXPECT_TRUE(text_at(310, 185, "Ya", 14));
            script::key(13);
        }};
    std::size_t n = 0;
    script::on_wait([&] {
        if (n < checks.size()) checks[n++]();
    });
    hod = 14;
    dif = 6;
    records();
    EXPECT_EQ(n, checks.size());
    EXPECT_TRUE(text_at(150, 30, "Ya", 12));
    EXPECT_TRUE(text_at(450, 30, "60", 12));
}

TEST_F(Records, ThreeDigitScoreRunsIntoTheText) {
    int waits = 0;
    script::on_wait([&] {
        if (++waits > 1) return;
        EXPECT_TRUE(text_at(305, 185, "900", 14));
        EXPECT_TRUE(text_at(330, 185, " из 900 очков."_cp, 14));
    });
    hod = 0;
    dif = 6;
    EXPECT_THROW(records(), script::OutOfKeys);
    EXPECT_EQ(waits, 1);
}

}  // namespace
