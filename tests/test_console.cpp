/*
 * Checks the DOS-style calls the game is built on: keys, random numbers, sound, timing and the
 * screen, then the mapping of drive A, the replacing of files and the reading of DOS text. The
 * console tests run against a script: a test queues keys and draws, makes the call, and reads back
 * the tones, the time and the picture shown. Time there is counted exactly, so the checks can ask
 * for exact milliseconds. The file tests work on real files in temporary folders, and the drive
 * tests set environment variables, which the whole process shares and which must be cleared again.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/console.h"
#include "platform/dosfiles.h"
#include "platform/graphics.h"
#include "platform/script/script.h"
#include "tests/support.h"

namespace {

class Console : public support::GraphicsTest {};

TEST_F(Console, KeyWithoutCharacterArrivesAsZeroThenScanCode) {
    script::key('a');
    script::ext(83);  // Del
    script::key(13);
    EXPECT_EQ(getch(), 'a');
    EXPECT_EQ(getch(), 0);
    EXPECT_EQ(getch(), 83);
    EXPECT_EQ(getch(), 13);
    // With the queue empty, getch throws where it would otherwise wait for a key that never comes,
    // so a script that is too short ends the test.
    EXPECT_THROW(getch(), script::OutOfKeys);
}

TEST_F(Console, BioskeyPeeksWithoutTakingAndReportsScanInHighByte) {
    EXPECT_EQ(bioskey(1), 0);
    script::ext(72);
    script::key('2');
    EXPECT_NE(bioskey(1), 0);
    EXPECT_NE(bioskey(1), 0);  // still waiting
    // A key without a character has 0 in the low byte and its scan code above it: 72 << 8 is
    // 18432. For '2' only the low byte is checked, as the character is what matters there.
    EXPECT_EQ(bioskey(0), 72 << 8);
    EXPECT_EQ(bioskey(0) & 0xFF, '2');
    EXPECT_EQ(bioskey(1), 0);
}

TEST_F(Console, RandomIsFifteenBitGeneratorScaledIn32Bits) {
    // random(n) must be exactly (v * n) / 32768 for the generator's next v.
    for (int n : {1, 2, 8, 100, 32767, 65536}) {
        // The same seed is set twice: once to note the generator's values, once to see what random
        // makes of them. Each call of random must therefore take exactly one value, or the two
        // runs drift apart.
        srand15(1234);
        std::vector<int> v;
        for (int i = 0; i < 200; ++i) v.push_back(rand15());
        srand15(1234);
        for (int i = 0; i < 200; ++i) {
            const int got = random(n);
            // The largest product is 32767 * 65536 = 2147418112, which just fits in 32 signed
            // bits. For that n the result is twice v, at most 65534, and so still below n.
            ASSERT_EQ(got, static_cast<int>((static_cast<std::int32_t>(v[i]) * n) / 32768)) << "n=" << n;
            ASSERT_GE(got, 0);
            ASSERT_LT(got, n);
        }
    }
    // Values span the whole 15-bit range and never beyond it.
    srand15(7);
    int lo = 32767, hi = 0;
    std::set<int> colours;
    for (int i = 0; i < 20000; ++i) {
        const int x = rand15();
        lo = std::min(lo, x);
        hi = std::max(hi, x);
        // Draws a value of its own, so lo and hi see every other value of the sequence.
        colours.insert(random(8) + 1);
    }
    EXPECT_LT(lo, 50);
    EXPECT_GT(hi, 32700);
    EXPECT_LE(hi, 32767);
    EXPECT_EQ(colours, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(Console, RandomizeFollowsTheClockBelowOneSecond) {
    randomize();
    const int first = rand15();
    // A seed counted in whole seconds would be the same after one millisecond, and so would the
    // first number drawn from it.
    delay(1);  // a millisecond later
    randomize();
    EXPECT_NE(rand15(), first);
}

TEST_F(Console, DelayRunsTheSoundTimeline) {
    sound(262);
    delay(300);
    sound(294);
    delay(100);
    nosound();
    delay(50);
    const auto t = script::tones();
    // Silence is an entry too, with 0 Hz, which makes the third. A tone lasts for the delays that
    // follow it, so the second starts at 300 ms, where the first ends.
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].hz, 262);
    EXPECT_EQ(t[0].length_ms, 300u);
    EXPECT_EQ(t[1].hz, 294);
    EXPECT_EQ(t[1].start_ms, 300u);
    EXPECT_EQ(t[1].length_ms, 100u);
    EXPECT_EQ(t[2].hz, 0);
}

TEST_F(Console, FramePaceHoldsThirtyFramesASecond) {
    for (int i = 0; i < 30; ++i) frame_pace(30);
    // A frame is 33 1/3 ms. Thirty waits of a rounded 33 would come to 990, so the fractions have
    // to be carried from frame to frame to reach 1000.
    EXPECT_EQ(script::now_ms(), 1000u);
    // A long stall starts a new schedule instead of a burst of late frames.
    delay(5000);
    const auto after = script::now_ms();
    frame_pace(30);
    // The stall is worth 150 frames. Were the old schedule kept, the next calls would return at
    // once until it was caught up; instead this one waits a full frame from now.
    EXPECT_EQ(script::now_ms(), after + 33);
}

TEST_F(Console, WaitingPresentsTheVisiblePageOnlyWhenItChanged) {
    script::keys("ab");
    const auto before = script::presents();
    putpixel(1, 1, 4);
    getch();
    // getch shows the picture before it takes the key, even though a key is already waiting, so a
    // pixel drawn just before is seen.
    EXPECT_EQ(script::presents(), before + 1);
    getch();  // nothing drawn since
    EXPECT_EQ(script::presents(), before + 1);
    EXPECT_EQ(script::shown()[1 * SCREEN_W + 1], 4);
}

// A null pointer means the variable is unset, and an empty string that it is set to nothing; the
// mapping must treat both as absent.
struct EnvCase {
    const char* drive_a;
    const char* xdg;
    const char* home;
    const char* path;
    const char* expected;
};

class DrivePath : public testing::TestWithParam<EnvCase> {};

void set_or_unset(const char* name, const char* value) {
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

TEST_P(DrivePath, MapsDriveAIntoItsFolder) {
    const EnvCase& c = GetParam();
    const std::string saved_home = std::getenv("HOME") ? std::getenv("HOME") : "";
    set_or_unset("RAZGADKA_DRIVE_A", c.drive_a);
    set_or_unset("XDG_DATA_HOME", c.xdg);
    set_or_unset("HOME", c.home);
    EXPECT_EQ(dos_path(c.path), c.expected);
    unsetenv("RAZGADKA_DRIVE_A");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", saved_home.c_str(), 1);
}

// The rows go down the order of choice: RAZGADKA_DRIVE_A is the folder itself, XDG_DATA_HOME gets
// a razgadka folder below it, and HOME comes last with .local/share between. The drive letter may
// be in either case, and a name without one is left as it is.
INSTANTIATE_TEST_SUITE_P(Cases, DrivePath,
                         testing::Values(EnvCase{"/d", "/x", "/h", "a:\\records.txt", "/d/records.txt"},
                                         EnvCase{nullptr, "/x", "/h", "a:\\help.txt", "/x/razgadka/help.txt"},
                                         EnvCase{"", "", "/h", "A:\\help.txt", "/h/.local/share/razgadka/help.txt"},
                                         EnvCase{"/d", nullptr, nullptr, "game.txt", "game.txt"},
                                         EnvCase{"/d", nullptr, nullptr, ".txt", ".txt"}));

TEST(DriveA, IsCreatedWhenMissingAndRefusedWhenAFileIsInTheWay) {
    namespace fs = std::filesystem;
    const fs::path base = fs::temp_directory_path() / ("razgadka-drive-" + std::to_string(getpid()));
    fs::remove_all(base);
    // Neither a nor b exists yet, so the parent has to be made as well.
    setenv("RAZGADKA_DRIVE_A", (base / "a" / "b").c_str(), 1);
    EXPECT_TRUE(prepare_drive_a());
    EXPECT_TRUE(fs::is_directory(base / "a" / "b"));
    EXPECT_TRUE(prepare_drive_a());  // already there

    // The unnamed stream is closed at the end of the statement, so the file is on disk before the
    // drive is pointed at it.
    std::ofstream(base / "file") << "x";
    setenv("RAZGADKA_DRIVE_A", (base / "file").c_str(), 1);
    EXPECT_FALSE(prepare_drive_a());
    unsetenv("RAZGADKA_DRIVE_A");
    fs::remove_all(base);
}

}  // namespace

namespace {

namespace fs = std::filesystem;

class ReplaceFile : public support::ScratchFolderTest {
protected:
    ReplaceFile() : ScratchFolderTest("replace") {}
    static unsigned mode_of(const fs::path& p) { return static_cast<unsigned>(fs::status(p).permissions()) & 0777u; }
};

TEST_F(ReplaceFile, WritesWholeKeepsPermissionsAndFollowsLinks) {
    // A new file: the content, and the usual permissions.
    const mode_t mask = ::umask(022);
    // A new file asks for 0666, and a mask of 022 leaves 0644; the mask is fixed here so that the
    // result does not hang on the user's own. The string is given its length because of the NUL
    // inside it.
    EXPECT_TRUE(replace_file((dir / "new.txt").string(), std::string("a\0b", 3)));
    EXPECT_EQ(support::read_file(dir / "new.txt"), std::string("a\0b", 3));
    EXPECT_EQ(mode_of(dir / "new.txt"), 0644u);
    ::umask(mask);

    // An old file keeps its permissions.
    support::write_file(dir / "old.txt", "old");
    // 0640 differs from the 0644 a new file would get under the usual mask, so a replacement that
    // forgot the old rights would show.
    fs::permissions(dir / "old.txt", fs::perms(0640));
    EXPECT_TRUE(replace_file((dir / "old.txt").string(), "new"));
    EXPECT_EQ(support::read_file(dir / "old.txt"), "new");
    EXPECT_EQ(mode_of(dir / "old.txt"), 0640u);

    // Through a link the file it names is replaced, and the link stays.
    fs::create_symlink(dir / "old.txt", dir / "link.txt");
    EXPECT_TRUE(replace_file((dir / "link.txt").string(), "linked"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(support::read_file(dir / "old.txt"), "linked");

    // Nothing but the files named is left in the folder.
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir)) files += e.is_regular_file() || e.is_symlink();
    EXPECT_EQ(files, 3);
}

TEST_F(ReplaceFile, RefusesWhatCannotBeWrittenAndChangesNothing) {
    fs::create_directory(dir / "folder.txt");
    EXPECT_FALSE(replace_file((dir / "folder.txt").string(), "x"));
    EXPECT_TRUE(fs::is_directory(dir / "folder.txt"));
    EXPECT_FALSE(replace_file((dir / "missing" / "x.txt").string(), "x"));
    if (::geteuid() != 0) {  // root may write a read-only file, as fopen would let it
        support::write_file(dir / "ro.txt", "keep");
        fs::permissions(dir / "ro.txt", fs::perms(0444));
        EXPECT_FALSE(replace_file((dir / "ro.txt").string(), "x"));
        EXPECT_EQ(support::read_file(dir / "ro.txt"), "keep");
    }
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++entries;
    // As an ordinary user the folder and the read-only file make two; as root the second was never
    // made. The missing folder must not have been created either.
    EXPECT_EQ(entries, ::geteuid() != 0 ? 2 : 1) << "no temporary file is left";
}

TEST(DosText, CtrlZEndsTheFileForGood) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    // Written in two calls because c and d are hex digits: in one literal they would be read as
    // part of the \x1A escape.
    std::fputs("ab\x1A", f);
    std::fputs("cd", f);
    std::rewind(f);
    EXPECT_EQ(dos_getc(f), 'a');
    EXPECT_EQ(dos_getc(f), 'b');
    EXPECT_EQ(dos_getc(f), EOF);
    // "cd" still lies in the file after the Ctrl-Z, so a second read that simply went on would
    // return 'c'.
    EXPECT_EQ(dos_getc(f), EOF);
    std::fclose(f);
}

}  // namespace
