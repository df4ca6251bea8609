// The settings file: what a player's text is read as, the file the first
// start writes, where it lies, and the start of the desktop game with it on
// a real disk.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/config.h"
#include "platform/dosfiles.h"
#include "platform/graphics.h"
#include "platform/options.h"
#include "platform/texts.h"
#include "tests/support.h"

namespace {

namespace fs = std::filesystem;

// The settings in one line, to compare in a table.
std::string described(const options::Settings& s) {
    // An unset language means "auto", so the optional is tested before it is read. A scale of 0 is
    // how "auto" is held, and it is printed as the bare number, so the tables say scale=0.
    const std::string lang = !s.lang ? "auto" : *s.lang == Lang::en ? "en" : "ru";
    return "language=" + lang + " picture=" + (s.square_pixels ? "square" : "4:3") +
           " scale=" + std::to_string(s.scale) + " fullscreen=" + (s.fullscreen ? "yes" : "no") +
           " numbers=" + (s.numbers ? "yes" : "no");
}
// Built from a value-initialised Settings, so the tests follow the struct's own defaults. The
// helper and this constant are in one file, which keeps the order of initialisation plain:
// described() needs nothing set up before it.
const std::string DEFAULTS = described({});

// The problems one a line, "LINE: WHAT".
std::string listed(const std::vector<config::Problem>& problems) {
    std::string s;
    for (const config::Problem& p : problems) s += std::to_string(p.line) + ": " + p.what + "\n";
    return s;
}

// `text` in UTF-16 with its byte-order mark, each character one unit.
std::string utf16(std::string_view text, bool big_endian) {
    std::string s = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    // The braces matter: they make a string of two characters, one of them a NUL, where
    // parentheses would ask for a count and a fill character. 'n' becomes 00 6E in big-endian
    // order and 6E 00 in little-endian. A Cyrillic letter has two bytes in UTF-8 and so becomes
    // two units, which does no harm in the table because it stands only in a comment line.
    for (char c : text) s += big_endian ? std::string{'\0', c} : std::string{c, '\0'};
    return s;
}

// One row of the table below. The two expected strings are compared whole, so a row also fails on
// a setting that should not have changed or on a problem too many.
struct Case {
    const char* what;
    std::string text;
    std::string settings;  // described()
    std::string problems;  // listed()
};

// Some literals in the table are split in two because a hex escape takes every hex digit after it:
// "\x7F" "ELF" would otherwise swallow the E. The s suffix on the binary row keeps its NUL bytes,
// where a plain literal would end at the first. The backslash in "?\?" keeps two question marks
// from starting a trigraph.
TEST(Config, WhatAPlayersTextIsReadAs) {
    const std::string lots(5000, 'x');
    using namespace std::string_literals;
    // clang-format off
    const std::vector<Case> texts = {
        {"nothing", "", DEFAULTS, ""},
        {"every key",
         "language = en\npicture = square\nscale = 3\nfullscreen = yes\nnumbers = yes\n",
         "language=en picture=square scale=3 fullscreen=yes numbers=yes", ""},
        {"the other values", "language = ru\npicture = square\npicture = 4:3\nscale = 8\nscale = auto\n",
         "language=ru picture=4:3 scale=0 fullscreen=no numbers=no", ""},
        {"any case, blanks and tabs", "  NUMBERS\t=  Yes \nLanguage=EN\nPicture = SQUARE\nscale=AUTO",
         "language=en picture=square scale=0 fullscreen=no numbers=yes", ""},
        {"the last line of a key holds", "numbers = yes\nnumbers = no\nlanguage = en\nlanguage = auto\n", DEFAULTS,
         ""},
        {"comments", "# numbers = yes\n;fullscreen = yes\n   # scale = 2\n\n\t\n", DEFAULTS, ""},
        {"a comment after a value", "numbers = yes # for my eyes\nscale = 2;two\nscale = 4 ;four\n",
         "language=auto picture=4:3 scale=4 fullscreen=no numbers=yes", "2: scale must be auto or a whole number "
                                                                          "from 1 to 8, not '2;two'\n"},
        {"a section", "[razgadka]\nnumbers = yes\n",
         "language=auto picture=4:3 scale=0 fullscreen=no numbers=yes", ""},
        {"CR LF", "numbers = yes\r\nscale = 2\r\n", "language=auto picture=4:3 scale=2 fullscreen=no numbers=yes",
         ""},
        {"CR alone", "numbers = yes\rscale = 2\rbogus\r",
         "language=auto picture=4:3 scale=2 fullscreen=no numbers=yes", "3: no '=' in 'bogus'\n"},
        {"a byte-order mark", "\xEF\xBB\xBFnumbers = yes\n",
         "language=auto picture=4:3 scale=0 fullscreen=no numbers=yes", ""},
        {"UTF-16, little-endian", utf16("# Настройки\r\nnumbers = yes\r\nscale = 9\r\n", false),
         "language=auto picture=4:3 scale=0 fullscreen=no numbers=yes",
         "3: scale must be auto or a whole number from 1 to 8, not '9'\n"},
        {"UTF-16, big-endian", utf16("fullscreen = yes\n", true),
         "language=auto picture=4:3 scale=0 fullscreen=yes numbers=no", ""},
        // What it cannot take leaves the rest, and the default or an earlier
        // line of that key, as they were.
        {"bad values",
         "numbers = yes\nnumbers = maybe\nscale = 0\nscale = 2x\nscale =\nlanguage = de\npicture = wide\n"
         "fullscreen = 1\n",
         "language=auto picture=4:3 scale=0 fullscreen=no numbers=yes",
         "2: numbers must be no or yes, not 'maybe'\n"
         "3: scale must be auto or a whole number from 1 to 8, not '0'\n"
         "4: scale must be auto or a whole number from 1 to 8, not '2x'\n"
         "5: scale must be auto or a whole number from 1 to 8, not ''\n"
         "6: language must be auto, ru or en, not 'de'\n"
         "7: picture must be 4:3 or square, not 'wide'\n"
         "8: fullscreen must be no or yes, not '1'\n"},
        {"unknown keys and lines without '='", "colour = red\n= yes\nnumbers yes\nscale = 2\n",
         "language=auto picture=4:3 scale=2 fullscreen=no numbers=no",
         "1: unknown key 'colour'\n2: unknown key ''\n3: no '=' in 'numbers yes'\n"},
        // The terminal shows what was read, never a byte it would act on.
        {"what stderr is shown", "язык = ru\nkey\xFF\xC3 = 1\nnumbers = \xC2\x9B" "31m\n" + std::string(60, 'k') + "\n",
         DEFAULTS,
         "1: unknown key 'язык'\n2: unknown key 'key?\?'\n3: numbers must be no or yes, not '?\?31m'\n"
         "4: no '=' in '" + std::string(40, 'k') + "...'\n"},
        {"a control character", "numbers = yes\nlanguage = en\x1B[2J\nscale = 2\n",
         "language=auto picture=4:3 scale=2 fullscreen=no numbers=yes", "2: not a line of text\n"},
        {"binary junk", "numbers = yes\n\x7F" "ELF\x02\x01\x01\0\0\0\0\n"s, DEFAULTS, "0: not a text file\n"},
        // Past the limit nothing is read, the line it cuts in two neither.
        {"longer than the limit", "numbers = yes\n" + lots + "\nscale = 2\n" + lots + "\nfullscreen = yes\n",
         "language=auto picture=4:3 scale=2 fullscreen=no numbers=yes",
         "2: no '=' in '" + std::string(40, 'x') + "...'\n4: longer than 8192 bytes: the rest is not read\n"},
    };
    // clang-format on
    for (const Case& t : texts) {
        // Parsing does not stop at a bad line: the good settings and the list of problems come
        // back together, and both are checked for each row.
        const config::Read r = config::parse(t.text);
        EXPECT_EQ(described(r.settings), t.settings) << t.what;
        EXPECT_EQ(listed(r.problems), t.problems) << t.what;
    }
}

// A file of a gigabyte costs what its first few kilobytes cost: the same
// settings and the same one problem, however much follows.
TEST(Config, AHugeTextIsReadNoFurtherThanTheLimit) {
    std::string line = "numbers = yes\n";
    std::string huge;
    while (huge.size() < 4 * 1024 * 1024) huge += line;
    const config::Read r = config::parse(huge);
    EXPECT_EQ(described(r.settings), "language=auto picture=4:3 scale=0 fullscreen=no numbers=yes");
    EXPECT_EQ(listed(r.problems), std::to_string(config::READ_LIMIT / line.size() + 1) +
                                      ": longer than 8192 bytes: the rest is not read\n");
    // One byte past the limit, yet the only problem is that this is no text: the complaint about
    // length is not added to a file that is refused whole.
    EXPECT_EQ(listed(config::parse(std::string(config::READ_LIMIT + 1, '\0')).problems), "0: not a text file\n");
}

// Each key and its default.
const std::vector<std::pair<std::string, std::string>> KEYS = {
    {"language", "auto"}, {"picture", "4:3"}, {"scale", "auto"}, {"fullscreen", "no"}, {"numbers", "no"}};

std::size_t characters(std::string_view utf8) {
    std::size_t n = 0;
    // Counts the bytes that are not UTF-8 continuation bytes, those of the form 10xxxxxx, so each
    // character counts once. "Я" is D0 AF: the first byte counts, the second does not. The cast
    // keeps the test on the byte's bits apart from whether char is signed.
    for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// The file the first start writes says what each key does, in the game's
// language, within 80 columns; as it stands, and with any key's line
// uncommented, it reads as the defaults.
TEST(Config, TheFirstFileNamesEveryKeyAtItsDefault) {
    // Both languages with both line ends, four texts in all, since a translation or a line end can
    // break the layout on its own.
    for (const Lang lang : {Lang::ru, Lang::en})
        for (const std::string_view eol : {"\n", "\r\n"}) {
            const std::string text = config::first_text(lang, eol);
            const std::string say = std::string(lang == Lang::en ? "en" : "ru") + (eol == "\n" ? " LF" : " CR LF");
            const config::Read r = config::parse(text);
            EXPECT_EQ(described(r.settings), DEFAULTS) << say;
            EXPECT_TRUE(r.problems.empty()) << say << "\n" << listed(r.problems);
            // Half the limit leaves a player room to add lines of their own before the reader
            // would cut the file short.
            EXPECT_LT(text.size(), config::READ_LIMIT / 2) << say;
            // The Russian heading must be there for Russian and absent for English, so a text in
            // the wrong language fails either way.
            EXPECT_EQ(text.find("Настройки") != std::string::npos, lang == Lang::ru) << say;
            std::size_t lines = 0;
            // Walks the text line by line, moving past the line end each time. The ASSERT on a
            // missing line end also keeps the loop from running on with npos as a position.
            for (std::size_t at = 0; at < text.size(); ++lines) {
                const std::size_t end = text.find(eol, at);
                ASSERT_NE(end, std::string::npos) << say << ": the last line ends too";
                EXPECT_LE(characters(text.substr(at, end - at)), 79u) << say << ": " << text.substr(at, end - at);
                // With CR LF this finds a bare LF left inside a line, and with LF a stray CR, so
                // the two kinds of line end are never mixed.
                EXPECT_EQ(text.substr(at, end - at).find_first_of("\r\n"), std::string::npos) << say;
                at = end + eol.size();
            }
            EXPECT_GT(lines, 15u) << say;
            for (const auto& [key, value] : KEYS) {
                // The line end in front ties the match to the start of a line, and the one behind
                // to the whole value: for scale it is "#scale = auto" and nothing more. Taking
                // data() of the view relies on the views here being made from literals, which end
                // in a NUL.
                const std::string commented = eol.data() + ("#" + key + " = " + value) + std::string(eol);
                const std::size_t at = text.find(commented);
                ASSERT_NE(at, std::string::npos) << say << ": " << key;
                EXPECT_EQ(text.find(commented, at + 1), std::string::npos) << say << ": " << key << " once";
                std::string uncommented = text;
                // Takes out just the '#', which stands right after the line end that the match
                // began with: one byte further on for LF, two for CR LF.
                uncommented.erase(at + eol.size(), 1);
                const config::Read u = config::parse(uncommented);
                EXPECT_EQ(described(u.settings), DEFAULTS) << say << ": " << key;
                EXPECT_TRUE(u.problems.empty()) << say << ": " << key;
            }
        }
}

TEST(Config, StderrIsToldAFewLinesAtMost) {
    const std::vector<config::Problem> problems = {
        {0, "cannot be read"}, {2, "unknown key 'a'"}, {5, "unknown key 'b'"}, {6, "x"}, {7, "y"}};
    // A span, so that each check below can take the first few problems without copying the list.
    const std::span<const config::Problem> all(problems);
    // No problems must give no text at all, so an ordinary start prints nothing.
    EXPECT_EQ(config::told("f.ini", all.first(0)), "");
    EXPECT_EQ(config::told("f.ini", all.first(2)),
              "razgadka: f.ini: cannot be read\nrazgadka: f.ini:2: unknown key 'a'\n");
    EXPECT_EQ(config::told("f.ini", all.first(4)),
              "razgadka: f.ini: cannot be read\nrazgadka: f.ini:2: unknown key 'a'\nrazgadka: f.ini:5: unknown key "
              "'b'\nrazgadka: f.ini: 1 more problem\n");
    // Cuts off what the first three problems give, which leaves only the closing line: five less
    // three is two, in the plural.
    EXPECT_EQ(config::told("f.ini", all).substr(config::told("f.ini", all.first(3)).size()),
              "razgadka: f.ini: 2 more problems\n");
}

// The environment's variables a test sets, put back as they were.
class Environment {
public:
    void set(const char* name, const char* value) {
        // Only the first set of a name saves its value. A test that sets HOME twice would
        // otherwise save its own first value and put that back at the end.
        if (!saved_.contains(name)) {
            const char* v = std::getenv(name);
            // An unset variable is kept as nullopt, apart from one set to an empty text, so that
            // it is unset again afterwards. The value is copied into a string because a later
            // setenv may make getenv's pointer invalid.
            saved_[name] = v ? std::optional<std::string>(v) : std::nullopt;
        }
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~Environment() {
        for (const auto& [name, v] : saved_) v ? setenv(name.c_str(), v->c_str(), 1) : unsetenv(name.c_str());
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

// Goes through the places from the weakest setting to the strongest. RAZGADKA_CONFIG must be unset
// first, since it names the file itself and would hide the others.
TEST(Config, WhereTheFileLies) {
    Environment env;
    env.set("RAZGADKA_CONFIG", nullptr);
    env.set("XDG_CONFIG_HOME", "/x/config");
    env.set("HOME", "/home/vasya");
    EXPECT_EQ(settings_path(), "/x/config/razgadka/razgadka.ini");
    // An empty XDG_CONFIG_HOME counts as unset. Otherwise the path would begin at the root, as
    // /razgadka/razgadka.ini.
    env.set("XDG_CONFIG_HOME", "");
    EXPECT_EQ(settings_path(), "/home/vasya/.config/razgadka/razgadka.ini");
    env.set("HOME", nullptr);
    EXPECT_EQ(settings_path(), "");  // nowhere to keep it: none is read or written
    env.set("RAZGADKA_CONFIG", "/mine/my.ini");
    EXPECT_EQ(settings_path(), "/mine/my.ini");
    // The help names the file.
    EXPECT_NE(options::help().find("Settings: the file /mine/my.ini\n"), std::string::npos);
}

// Each test has a folder of its own and runs the real start on it. A start changes state the whole
// process shares (the language, the ball numbers, the aspect), so the fixture puts that back for
// the tests that come after.
class ConfigStart : public support::ScratchFolderTest {
protected:
    ConfigStart() : ScratchFolderTest("config") {}
    void SetUp() override {
        ScratchFolderTest::SetUp();
        // The razgadka folder is not made here, so the first start has to make it. A test that
        // writes the file itself must create the folder beforehand.
        file = dir / "razgadka" / "razgadka.ini";
        env.set("RAZGADKA_CONFIG", file.c_str());
        // Saved before any start can change it; TearDown sets it again.
        aspect = ega::aspect();
    }
    void TearDown() override {
        language = Lang::ru;
        ball_numbers = false;
        ega::set_aspect(aspect);
        // Gives the owner full rights on the folder again before the base class has its turn. The
        // form with an error code does not throw if that fails, so the base TearDown still runs.
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        ScratchFolderTest::TearDown();
    }

    // The game started with `args`; `said` is what stderr was told.
    options::Settings start(std::vector<std::string> args, Lang system = Lang::ru) {
        // Stands where a program's name stands in argv, so the options a test passes begin at
        // argv[1].
        args.insert(args.begin(), "razgadka");
        std::vector<char*> argv;
        // The pointers lead into the strings of args, so args must not grow or change after this
        // loop. The name is inserted before it for that reason.
        for (std::string& a : args) argv.push_back(a.data());
        testing::internal::CaptureStderr();
        // Everything between the capture and its release is taken as told, so `said` holds the
        // words of the latest start only and must be checked before the next.
        const options::Settings s = config::start(static_cast<int>(argv.size()), argv.data(), system);
        said = testing::internal::GetCapturedStderr();
        return s;
    }

    // As a member it outlives TearDown: the variables go back only when the fixture is destroyed,
    // after the folder has been dealt with.
    Environment env;
    fs::path file;
    std::string said;
    present::Aspect aspect{};
};

TEST_F(ConfigStart, TheFirstStartWritesTheFileInTheGamesLanguageAndNoneRewritesIt) {
    EXPECT_EQ(described(start({})), DEFAULTS);
    EXPECT_EQ(support::read_file(file), config::first_text(Lang::ru, "\n")) << "its folder made too";
    EXPECT_EQ(said, "");
    // With the file gone the next start is a first start again. Without this the Russian file
    // would stay and the English one would never be written.
    fs::remove(file);
    start({"--lang", "en"});
    EXPECT_EQ(support::read_file(file), config::first_text(Lang::en, "\n"));
    fs::remove(file);
    start({}, Lang::en);
    EXPECT_EQ(support::read_file(file), config::first_text(Lang::en, "\n")) << "the system's language";

    // The player's own file, and one that the game cannot take, stay as they are.
    for (const std::string text : {"numbers = yes\n", "colour = red\n", ""}) {
        // The empty text is the sharpest case: a file that is there but holds nothing still
        // belongs to the player and must not be filled in as if it were missing.
        support::write_file(file, text);
        start({});
        EXPECT_EQ(support::read_file(file), text);
    }
    for (const fs::directory_entry& e : fs::directory_iterator(file.parent_path()))
        EXPECT_EQ(e.path().filename(), "razgadka.ini") << "nothing else is left beside it";
}

TEST_F(ConfigStart, TheCommandLineWinsOverTheFileForThatRun) {
    fs::create_directories(file.parent_path());
    support::write_file(file, "language = en\nscale = 2\nnumbers = yes\npicture = square\n");
    EXPECT_EQ(described(start({})), "language=en picture=square scale=2 fullscreen=no numbers=yes");
    EXPECT_EQ(language, Lang::en);
    EXPECT_TRUE(ball_numbers);
    EXPECT_EQ(ega::aspect(), present::Aspect::square);
    EXPECT_EQ(described(start({"--lang", "ru", "--scale", "3", "--fullscreen"})),
              "language=ru picture=square scale=3 fullscreen=yes numbers=yes");
    EXPECT_EQ(language, Lang::ru);
    // An emptied file must bring the defaults back into force. The start before it turned numbers
    // on and the aspect square, so a start that only set what the file names would leave both as
    // they were.
    support::write_file(file, "");
    start({});
    EXPECT_FALSE(ball_numbers);
    EXPECT_EQ(ega::aspect(), present::Aspect::monitor);
}

// Whatever the file turns on, an option takes back for that run, each in
// the words the file uses; the last of two options holds.
TEST_F(ConfigStart, TheCommandLineTakesBackWhatTheFileSet) {
    fs::create_directories(file.parent_path());
    support::write_file(file, "language = en\npicture = square\nscale = 3\nfullscreen = yes\nnumbers = yes\n");
    // The file sets all five keys away from their defaults, and each row shows what its options
    // change and that the other keys keep the file's values. The first row, with no options, is
    // the ground for the rest.
    const struct {
        std::vector<std::string> args;
        std::string settings;  // described()
    } lines[] = {
        {{}, "language=en picture=square scale=3 fullscreen=yes numbers=yes"},
        {{"--lang", "auto"}, "language=auto picture=square scale=3 fullscreen=yes numbers=yes"},
        {{"--lang=auto", "--lang", "ru"}, "language=ru picture=square scale=3 fullscreen=yes numbers=yes"},
        {{"--picture", "4:3"}, "language=en picture=4:3 scale=3 fullscreen=yes numbers=yes"},
        {{"--picture=4:3", "--square-pixels"}, "language=en picture=square scale=3 fullscreen=yes numbers=yes"},
        {{"--scale", "auto"}, "language=en picture=square scale=0 fullscreen=yes numbers=yes"},
        {{"--windowed"}, "language=en picture=square scale=3 fullscreen=no numbers=yes"},
        {{"--windowed", "--fullscreen"}, "language=en picture=square scale=3 fullscreen=yes numbers=yes"},
        {{"--no-numbers"}, "language=en picture=square scale=3 fullscreen=yes numbers=no"},
        {{"--lang", "auto", "--picture", "4:3", "--scale=auto", "--windowed", "--no-numbers"}, DEFAULTS},
    };
    for (const auto& l : lines) {
        std::string args;
        for (const std::string& a : l.args) args += a + " ";
        EXPECT_EQ(described(start(l.args, Lang::ru)), l.settings) << args;
        EXPECT_EQ(said, "") << args;
    }
    // In force for the whole game, the system's language for "auto".
    start({"--lang", "auto", "--picture", "4:3", "--no-numbers"}, Lang::ru);
    EXPECT_EQ(language, Lang::ru);
    EXPECT_FALSE(ball_numbers);
    EXPECT_EQ(ega::aspect(), present::Aspect::monitor);
}

TEST_F(ConfigStart, WhatTheFileCannotGiveIsToldAndTheGameStartsWithTheDefaults) {
    fs::create_directories(file.parent_path());
    // 12 is past the highest scale, 8, so that line is told by its number and the scale stays
    // auto, while numbers on the line before it still holds.
    support::write_file(file, "numbers = yes\nscale = 12\n");
    EXPECT_EQ(described(start({})), "language=auto picture=4:3 scale=0 fullscreen=no numbers=yes");
    EXPECT_EQ(said, "razgadka: " + file.string() + ":2: scale must be auto or a whole number from 1 to 8, not '12'\n");

    // A gigabyte, its first lines text: only the first few kilobytes are read.
    std::string text;
    while (text.size() < 2 * config::READ_LIMIT) text += "fullscreen = yes\n";
    support::write_file(file, text);
    // Lengthens the file with zero bytes and writes none of the data itself. The text before them
    // is twice the limit, so no zero lies in the part that is read; one there would make the file
    // "not a text file" and lose the settings.
    ASSERT_EQ(::truncate(file.c_str(), 1L << 30), 0);
    EXPECT_EQ(described(start({})), "language=auto picture=4:3 scale=0 fullscreen=yes numbers=no");
    EXPECT_NE(said.find(".ini:" + std::to_string(config::READ_LIMIT / 17 + 1) + ": longer than 8192 bytes"),
              std::string::npos)
        << said;
    EXPECT_EQ(fs::file_size(file), 1u << 30);
}

// A folder, a pipe (which would hold the game for ever) or a device of that
// name is no settings file: it is told, read no further, and left as it is,
// nothing made in its place or in it.
TEST_F(ConfigStart, WhatIsNotAFileIsToldAndLeftAlone) {
    fs::create_directories(file.parent_path());
    // Each row makes its thing at the path and later asks whether it is still there. The lambdas
    // capture nothing, which lets them serve as plain function pointers.
    const struct {
        const char* what;
        void (*make)(const fs::path&);
        bool (*still)(const fs::path&);
    } things[] = {
        {"a folder", [](const fs::path& p) { fs::create_directory(p); },
         [](const fs::path& p) { return fs::is_directory(p) && fs::is_empty(p); }},
        {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         [](const fs::path& p) { return fs::is_fifo(p); }},
        {"a link to a folder", [](const fs::path& p) { fs::create_directory_symlink(p.parent_path(), p); },
         [](const fs::path& p) { return fs::is_symlink(p); }},
    };
    for (const auto& t : things) {
        // Clears the thing the row before left: an empty folder, a pipe, or a link, of which only
        // the link goes and not the folder it names. In the first round there is nothing to
        // remove, and that is no error.
        fs::remove(file);
        t.make(file);
        // The option shows that the start went on to the command line after the file was refused.
        EXPECT_EQ(described(start({"--numbers"})), "language=auto picture=4:3 scale=0 fullscreen=no numbers=yes")
            << t.what;
        EXPECT_EQ(said, "razgadka: " + file.string() + ": not a file\n") << t.what;
        EXPECT_TRUE(t.still(file)) << t.what;
    }
    fs::remove(file);
    env.set("RAZGADKA_CONFIG", "/dev/null");
    EXPECT_EQ(described(start({})), DEFAULTS);
    EXPECT_EQ(said, "razgadka: /dev/null: not a file\n");
}

// A folder the player may not write to, and a file the player may not
// read: the game starts all the same, and says why only of the second.
TEST_F(ConfigStart, AFileThatCannotBeWrittenOrReadIsNoObstacle) {
    fs::create_directories(file.parent_path());
    // The folders go to the player, so the owner's bits are the ones that decide below. A group of
    // -1 leaves the group alone.
    for (const fs::path& p : {dir, file.parent_path()})
        ASSERT_EQ(::chown(p.c_str(), support::player(), static_cast<gid_t>(-1)), 0);
    // Read and enter, but no write. The check then runs as the player because root is not held
    // back by such bits.
    fs::permissions(file.parent_path(), fs::perms(0555));
    EXPECT_TRUE(support::as_player([this] {
        EXPECT_EQ(described(start({"--numbers"})), "language=auto picture=4:3 scale=0 fullscreen=no numbers=yes");
        EXPECT_EQ(said, "") << "skipped in silence";
    }));
    EXPECT_FALSE(fs::exists(file));
    fs::permissions(file.parent_path(), fs::perms(0755));
    support::write_file(file, "numbers = yes\n");
    // Write without read for the owner. The file is filled before its rights are taken and handed
    // over, and it gets its read bit back at the end so that its text can be compared.
    fs::permissions(file, fs::perms::owner_write);
    ASSERT_EQ(::chown(file.c_str(), support::player(), static_cast<gid_t>(-1)), 0);
    EXPECT_TRUE(support::as_player([this] {
        EXPECT_EQ(described(start({})), DEFAULTS);
        EXPECT_EQ(said, "razgadka: " + file.string() + ": cannot be read\n");
    }));
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(support::read_file(file), "numbers = yes\n");
}

// A razgadka.ini beside the program makes the game portable: its settings
// are that file, and its drive-A folder the program's own.
TEST_F(ConfigStart, ASettingsFileBesideTheProgramMakesItPortable) {
    EXPECT_EQ(portable_folder(dir.string()), "");
    fs::create_directories(dir / "razgadka.ini");
    EXPECT_EQ(portable_folder(dir.string()), "") << "a folder of that name is no settings file";
    fs::remove(dir / "razgadka.ini");
    // Its being there is enough: an empty file makes the folder portable.
    support::write_file(dir / "razgadka.ini", "");
    EXPECT_EQ(portable_folder(dir.string()), dir.string());
    EXPECT_EQ(portable_folder(""), "");
    // This test's own program is not portable, so the files are where they always were.
    env.set("RAZGADKA_CONFIG", nullptr);
    // Both direct names are unset so that the XDG folders decide. They lie under the test's
    // folder, which keeps the paths off the player's own files.
    env.set("RAZGADKA_DRIVE_A", nullptr);
    env.set("XDG_CONFIG_HOME", (dir / "config").c_str());
    env.set("XDG_DATA_HOME", (dir / "data").c_str());
    EXPECT_EQ(portable_folder(), "");
    EXPECT_EQ(settings_path(), (dir / "config" / "razgadka" / "razgadka.ini").string());
    EXPECT_EQ(drive_a_folder(), (dir / "data" / "razgadka").string());
}

}  // namespace
