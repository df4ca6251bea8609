// The command line and the web page's address, read by one parser.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/graphics.h"
#include "platform/options.h"
#include "platform/script/script.h"
#include "platform/texts.h"

namespace {

using options::Outcome;

// A row of the table: the arguments, the outcome expected, then what the settings must hold after
// parsing. The members after the error have defaults, so a row spells them out only when it needs
// them.
struct Line {
    std::vector<std::string_view> args;
    Outcome outcome;
    int scale;
    bool fullscreen, numbers;
    // Compared for every outcome, so a row that plays, helps or gives the version expects it
    // empty.
    std::string error;  // for a refusal
    bool square_pixels = false;
    // 0 stands for no game asked for; the numbers accepted start at 1.
    std::uint32_t game = 0;
    // The daily game and a numbered one replace each other, the later word winning: "--game 5
    // --daily" leaves game 0 and daily set, "--daily --game 5" leaves game 5 and daily clear.
    bool daily = false, assist = false;
};

// Arguments are taken from left to right, and --help or --version ends the reading. So "--numbers
// --help --bogus" is help with numbers already on, and "--version --scale x" is no refusal, while
// a bad argument met first refuses the whole line.
TEST(Options, TheCommandLine) {
    // The start of a refusal, to which each row adds the offending text in quotes. Among the
    // values refused, 4294967297 is 2^32 + 1: cut down to 32 bits it would pass as game 1, so the
    // range must be checked before the number is narrowed.
    const std::string BAD_GAME = "the game must be a whole number from 1 to 99999999, not ";
    const std::string BAD_SCALE = "the scale must be auto or a whole number from 1 to 8, not ";
    // The views in args point at string literals, which outlive the table. The errors are put
    // together from temporaries, so each row owns its own as a std::string.
    const std::vector<Line> lines = {
        {{}, Outcome::play, 0, false, false, ""},
        {{"--scale", "3"}, Outcome::play, 3, false, false, ""},
        {{"--scale=8", "--fullscreen", "--numbers"}, Outcome::play, 8, true, true, ""},
        {{"--scale", "1", "--scale", "2"}, Outcome::play, 2, false, false, ""},  // the last one holds
        {{"--numbers", "--help", "--bogus"}, Outcome::help, 0, false, true, ""},
        {{"--version", "--scale", "x"}, Outcome::version, 0, false, false, ""},
        {{"--scale"}, Outcome::refused, 0, false, false, "missing number after '--scale'"},
        {{"--scale", "9"}, Outcome::refused, 0, false, false, BAD_SCALE + "'9'"},
        {{"--scale=0"}, Outcome::refused, 0, false, false, BAD_SCALE + "'0'"},
        {{"--scale", "2x"}, Outcome::refused, 0, false, false, BAD_SCALE + "'2x'"},
        {{"--scale="}, Outcome::refused, 0, false, false, BAD_SCALE + "''"},
        {{"--scales=2"}, Outcome::refused, 0, false, false, "unrecognised argument '--scales=2'"},
        {{"--fullscreen=1"}, Outcome::refused, 0, false, false, "unrecognised argument '--fullscreen=1'"},
        {{"-h"}, Outcome::refused, 0, false, false, "unrecognised argument '-h'"},
        {{"game.txt"}, Outcome::refused, 0, false, false, "unrecognised argument 'game.txt'"},
        {{"--square-pixels"}, Outcome::play, 0, false, false, "", true},
        {{"--square-pixels", "--scale", "2"}, Outcome::play, 2, false, false, "", true},
        {{"--square-pixels=1"}, Outcome::refused, 0, false, false, "unrecognised argument '--square-pixels=1'"},
        {{"--square"}, Outcome::refused, 0, false, false, "unrecognised argument '--square'"},
        {{"--lang"}, Outcome::refused, 0, false, false, "missing language after '--lang'"},
        {{"--lang", "de"}, Outcome::refused, 0, false, false, "the language must be ru, en or auto, not 'de'"},
        {{"--lang=RU"}, Outcome::refused, 0, false, false, "the language must be ru, en or auto, not 'RU'"},
        {{"--lang="}, Outcome::refused, 0, false, false, "the language must be ru, en or auto, not ''"},
        {{"--lang", "en", "--scale", "3"}, Outcome::play, 3, false, false, ""},
        {{"--game", "1"}, Outcome::play, 0, false, false, "", false, 1, false, false},
        {{"--game=99999999", "--assist"}, Outcome::play, 0, false, false, "", false, 99999999, false, true},
        {{"--game", "007"}, Outcome::play, 0, false, false, "", false, 7, false, false},
        {{"--daily"}, Outcome::play, 0, false, false, "", false, 0, true, false},
        {{"--game", "5", "--daily"}, Outcome::play, 0, false, false, "", false, 0, true, false},
        {{"--daily", "--game", "5"}, Outcome::play, 0, false, false, "", false, 5, false, false},
        {{"--assist"}, Outcome::play, 0, false, false, "", false, 0, false, true},
        {{"--game"}, Outcome::refused, 0, false, false, "missing number after '--game'"},
        {{"--game", "0"}, Outcome::refused, 0, false, false, BAD_GAME + "'0'"},
        {{"--game", "-1"}, Outcome::refused, 0, false, false, BAD_GAME + "'-1'"},
        {{"--game", "1e9"}, Outcome::refused, 0, false, false, BAD_GAME + "'1e9'"},
        {{"--game", "x"}, Outcome::refused, 0, false, false, BAD_GAME + "'x'"},
        {{"--game", "100000000"}, Outcome::refused, 0, false, false, BAD_GAME + "'100000000'"},
        {{"--game", "+5"}, Outcome::refused, 0, false, false, BAD_GAME + "'+5'"},
        {{"--game", " 5"}, Outcome::refused, 0, false, false, BAD_GAME + "' 5'"},
        {{"--game="}, Outcome::refused, 0, false, false, "the game must be a whole number from 1 to 99999999, not ''"},
        {{"--game", "4294967297"}, Outcome::refused, 0, false, false, BAD_GAME + "'4294967297'"},
        {{"--daily=1"}, Outcome::refused, 0, false, false, "unrecognised argument '--daily=1'"},
        // What takes a setting back, as the settings file's words do.
        {{"--fullscreen", "--windowed"}, Outcome::play, 0, false, false, ""},
        {{"--numbers", "--no-numbers", "--scale", "auto"}, Outcome::play, 0, false, false, ""},
        {{"--scale=2", "--scale=auto"}, Outcome::play, 0, false, false, ""},
        {{"--picture", "square"}, Outcome::play, 0, false, false, "", true},
        {{"--square-pixels", "--picture=4:3"}, Outcome::play, 0, false, false, "", false},
        {{"--lang", "auto"}, Outcome::play, 0, false, false, ""},
        {{"--windowed=1"}, Outcome::refused, 0, false, false, "unrecognised argument '--windowed=1'"},
        {{"--no-numbers=yes"}, Outcome::refused, 0, false, false, "unrecognised argument '--no-numbers=yes'"},
        {{"--picture"}, Outcome::refused, 0, false, false, "missing picture after '--picture'"},
        {{"--picture", "wide"}, Outcome::refused, 0, false, false, "the picture must be 4:3 or square, not 'wide'"},
        {{"--picture=SQUARE"}, Outcome::refused, 0, false, false, "the picture must be 4:3 or square, not 'SQUARE'"},
        {{"--scale", "AUTO"}, Outcome::refused, 0, false, false, BAD_SCALE + "'AUTO'"},
        {{"--assist=yes"}, Outcome::refused, 0, false, false, "unrecognised argument '--assist=yes'"},
    };
    for (const Line& l : lines) {
        // The arguments joined by spaces, to tell in a failure which row it came from.
        std::string said;
        for (std::string_view a : l.args) said += std::string(a) + " ";
        // Fresh for each row: an option the row doesn't name is then compared with its default,
        // not with what the row before left.
        options::Settings s;
        const options::Result r = options::parse(l.args, s);
        EXPECT_EQ(r.outcome, l.outcome) << said;
        EXPECT_EQ(r.error, l.error) << said;
        // After a refusal the settings are not looked at, so the values in such rows are mere
        // fillers. Help and version go on to the comparisons: what stood before them on the line
        // has to be in the settings.
        if (l.outcome == Outcome::refused) continue;
        EXPECT_EQ(s.scale, l.scale) << said;
        EXPECT_EQ(s.fullscreen, l.fullscreen) << said;
        EXPECT_EQ(s.numbers, l.numbers) << said;
        EXPECT_EQ(s.square_pixels, l.square_pixels) << said;
        EXPECT_EQ(s.game, l.game) << said;
        EXPECT_EQ(s.daily, l.daily) << said;
        EXPECT_EQ(s.assist, l.assist) << said;
    }
}

// What a query must give. There is no outcome here, since from_query returns settings whatever it
// is given.
struct Address {
    std::string_view query;
    int scale;
    bool numbers;
    bool square_pixels = false;
};

// Where the command line refuses, the address skips: an unknown word or a bad value leaves the
// settings as they were. It is also looser in reading: %6E is decoded to "n", and AUTO and Square
// are taken in capitals, which the command line turns down.
TEST(Options, ThePagesAddressAsksInTheSameWords) {
    const std::vector<Address> addresses = {
        {"", 0, false},
        {"?", 0, false},
        {"?numbers", 0, true},
        {"numbers", 0, true},
        {"?numbers=1", 0, true},             // a flag takes no value, and minds none
        {"?utm_source=x&numbers", 0, true},  // another's words are no refusal
        {"?scale=2", 2, false},
        {"?scale=9&numbers", 0, true},  // a bad value changes nothing
        {"?scale", 0, false},
        {"?%6Eumbers", 0, true},
        {"?help&version", 0, false},  // a page prints nothing and ends nothing
        {"?numbersx", 0, false},
        {"?square-pixels", 0, false, true},
        {"?numbers&square-pixels", 0, true, true},
        {"?square-pixels=0", 0, false, true},  // a flag, whatever its value
        // A link takes back what the page keeps: the last word holds.
        {"?numbers&no-numbers", 0, false},
        {"?square-pixels&picture=4:3", 0, false, false},
        {"?picture=Square", 0, false, true},
        {"?scale=2&scale=AUTO", 0, false},
    };
    for (const Address& a : addresses) {
        const options::Settings s = options::from_query(a.query);
        EXPECT_EQ(s.scale, a.scale) << a.query;
        EXPECT_EQ(s.numbers, a.numbers) << a.query;
        EXPECT_EQ(s.square_pixels, a.square_pixels) << a.query;
        // No row asks for fullscreen, so this holds that no other word switches it on.
        EXPECT_FALSE(s.fullscreen) << a.query;
    }
}

// A bad game number ends the program as any bad argument does: status 2,
// why and the usage on stderr.
TEST(Options, ABadGameNumberEndsTheProgramWithTwo) {
    // Four of the values the parser's table refuses, now taken through the whole way to the
    // program's exit.
    for (const char* bad : {"0", "-1", "1e9", "x"}) {
        // Arrays and not pointers to literals, because argv holds pointers to writable characters.
        char program[] = "razgadka", option[] = "--game";
        std::string value = bad;
        // Laid out as main gets it: three arguments counted, then a null pointer. The value's
        // buffer belongs to the string above, which must live until the call is over.
        char* argv[] = {program, option, value.data(), nullptr};
        // The call runs in a child process, so its exit doesn't end the test run. The expected
        // text is a regular expression looked for anywhere in stderr; none of the four values has
        // a character special in one, so it matches literally. What follows "Usage: razgadka " is
        // left open.
        EXPECT_EXIT(options::from_command_line(3, argv, Lang::en), testing::ExitedWithCode(2),
                    std::string("razgadka: the game must be a whole number from 1 to 99999999, not '") + bad +
                        "'\nUsage: razgadka ")
            << bad;
    }
}

// The page asks in the same words; a game it cannot play is told beside the
// picture, in the page's language, and the plain game is played.
TEST(Options, ThePagesAddressAsksForGamesToo) {
    // A note is due only when a bad number leaves nothing else to play: "?game=x" has one, but
    // "?game=12&game=x" still plays 12 and "?game=x&daily" the day's game, so both stay silent. A
    // missing value is told as an empty one, and the note quotes the value in the case it was
    // typed in.
    const struct {
        std::string_view query;
        std::uint32_t game;
        bool daily, assist;
        std::string note;  // in English
    } addresses[] = {
        {"?game=123", 123, false, false, ""},
        {"?daily&assist", 0, true, true, ""},
        {"?assist=0", 0, false, true, ""},  // a flag, whatever its value
        {"?game=x", 0, false, false,
         "A game number is a whole number from 1 to 99999999, not 'x': this is a plain game."},
        {"?game=0", 0, false, false,
         "A game number is a whole number from 1 to 99999999, not '0': this is a plain game."},
        {"?game=", 0, false, false,
         "A game number is a whole number from 1 to 99999999, not '': this is a plain game."},
        {"?game", 0, false, false, "A game number is a whole number from 1 to 99999999, not '': this is a plain game."},
        {"?game=%31%32", 12, false, false, ""},
        {"?game=12&game=x", 12, false, false, ""},  // a bad value changes nothing
        {"?game=x&daily", 0, true, false, ""},      // today's game is played
        {"?numbers&game=1e9", 0, false, false,
         "A game number is a whole number from 1 to 99999999, not '1e9': this is a plain game."},
        {"?game=X", 0, false, false,
         "A game number is a whole number from 1 to 99999999, not 'X': this is a plain game."},
    };
    // The note is worded in the language in force when it is asked for, so this must come before
    // the loop.
    language = Lang::en;
    for (const auto& a : addresses) {
        const options::Settings s = options::from_query(a.query);
        EXPECT_EQ(s.game, a.game) << a.query;
        EXPECT_EQ(s.daily, a.daily) << a.query;
        EXPECT_EQ(s.assist, a.assist) << a.query;
        EXPECT_EQ(options::address_note(s), a.note) << a.query;
    }
    // Serves the Russian check below and also leaves the language that script::reset puts in
    // force.
    language = Lang::ru;
    EXPECT_EQ(options::address_note(options::from_query("?game=x")),
              "Номер игры — целое число от 1 до 99999999, а не «x»: это обычная игра.");
}

// The game of the day is the date in UTC, whatever the clock's time zone:
// a second before midnight and at midnight, a leap day, and either side of
// 1970.
TEST(Options, TheDailyGameIsTodaysDateInUtc) {
    // Seconds since the start of 1970 against the date written as one number, year, month and day:
    // 1798934399 is the last second of 2 January 2027, giving 20270102, and one second more gives
    // 20270103. For -1 the day must be rounded down, to 19691231; division that cuts towards zero
    // would give 19700101.
    const struct {
        std::int64_t utc;
        std::uint32_t game;
    } days[] = {
        {1798934399, 20270102}, {1798934400, 20270103}, {1835438400, 20280229}, {0, 19700101}, {-1, 19691231},
    };
    for (const auto& d : days) {
        EXPECT_EQ(options::game_of_day(d.utc), d.game) << d.utc;
        // The same day by way of the address: apply turns the daily wish into a game number from
        // the time passed to it, so the test doesn't depend on the real clock.
        options::apply(options::from_query("?daily"), Lang::ru, d.utc);
        EXPECT_EQ(numbered_game, d.game) << d.utc;
    }
    // A number asked for outright wins over the clock: 42 stays 42, though the time given is that
    // of 20270103.
    options::apply(options::from_query("?game=42&assist"), Lang::ru, 1798934400);
    EXPECT_EQ(numbered_game, 42u);
    EXPECT_TRUE(assist_mode);
    // An empty query must clear the game and the assistance set just above: apply overwrites what
    // was in force and doesn't merely add to it.
    options::apply(options::from_query(""), Lang::ru, 1798934400);
    EXPECT_EQ(numbered_game, 0u);
    EXPECT_FALSE(assist_mode);
}

// What both front ends do with what was asked for: the whole game follows it.
TEST(Options, AppliedToTheWholeGame) {
    // The system's language is what apply falls back on when the query names none or says auto;
    // lang is the one expected in the end.
    struct Case {
        std::string_view query;
        Lang system;
        Lang lang;
        bool numbers;
        present::Aspect aspect;
    };
    using present::Aspect;
    // The rows without square-pixels expect the monitor aspect, so that is what apply sets by
    // default, unlike the square one that script::reset leaves.
    const std::vector<Case> cases = {
        {"", Lang::ru, Lang::ru, false, Aspect::monitor},
        {"", Lang::en, Lang::en, false, Aspect::monitor},          // the system's language
        {"?lang=ru", Lang::en, Lang::ru, false, Aspect::monitor},  // the one asked for
        {"?lang=en&numbers&square-pixels", Lang::ru, Lang::en, true, Aspect::square},
        {"?lang=en&lang=AUTO", Lang::ru, Lang::ru, false, Aspect::monitor},  // the system's again
    };
    for (const Case& c : cases) {
        // Each global is first set to the opposite of what the row expects, so a value that apply
        // forgot to write can't pass by luck. The row expecting English, numbers and square pixels
        // starts from Russian, no numbers and the monitor aspect.
        language = c.lang == Lang::ru ? Lang::en : Lang::ru;
        ball_numbers = !c.numbers;
        ega::set_aspect(c.aspect == Aspect::square ? Aspect::monitor : Aspect::square);
        options::apply(options::from_query(c.query), c.system);
        EXPECT_EQ(language, c.lang) << c.query;
        EXPECT_EQ(ball_numbers, c.numbers) << c.query;
        EXPECT_EQ(ega::aspect(), c.aspect) << c.query;
    }
    // These globals outlive the test, so they go back to the values script::reset gives them.
    language = Lang::ru;
    ball_numbers = false;
    ega::set_aspect(Aspect::square);
}

// A test starts from what a run without options has in force, whatever the
// test before it asked for.
TEST(Options, TheScriptedResetPutsBackAllThatWasApplied) {
    // Every value asked for differs from what the reset gives, or the checks below would prove
    // nothing. The aspect needs no word of its own, since apply makes it monitor by default.
    options::apply(options::from_query("?lang=en&numbers&game=42&assist"), Lang::en);
    // Makes sure there is an aspect to put back; without that the check for square would pass even
    // if the reset left it alone.
    ASSERT_EQ(ega::aspect(), present::Aspect::monitor);
    script::reset();
    EXPECT_EQ(language, Lang::ru);
    EXPECT_FALSE(ball_numbers);
    EXPECT_EQ(ega::aspect(), present::Aspect::square);
    EXPECT_EQ(numbered_game, 0u);
    EXPECT_FALSE(assist_mode);
}

TEST(Options, TheHelpListsEveryOption) {
    const std::string help = options::help();
    // rfind from position 0 can match only at the very start, so this asks that the help begin
    // with the usage text.
    EXPECT_EQ(help.rfind(options::usage(), 0), 0u);
    for (const char* o :
         {"--scale N|auto", "--fullscreen", "--windowed", "--numbers", "--no-numbers", "--picture 4:3|square",
          "--square-pixels", "--lang ru|en|auto", "--game N", "--daily", "--assist", "--help", "--version"}) {
        EXPECT_NE(options::usage().find(o), std::string::npos) << o;
        // The two leading spaces look for the option's own entry in the list, as the name alone
        // would already be found in the usage that opens the help.
        EXPECT_NE(help.find(std::string("  ") + o), std::string::npos) << o;
    }
}

// The help's default language names each kind of locale that gives Russian.
TEST(Options, TheHelpNamesTheLocalesThatGiveRussian) {
    // Each locale with the word the help must use for it. "C," has its comma because a bare C
    // would match any capital C in the text.
    const std::pair<const char*, const char*> locales[] = {
        {"ru_RU.UTF-8", "Russian"},
        {"be_BY.UTF-8", "Belarusian"},
        {"kk_KZ.UTF-8", "Kazakh"},
        {"ky_KG.UTF-8", "Kyrgyz"},
        {"C", "C,"},
        {"POSIX", "POSIX"},
    };
    const std::string help = options::help();
    // The stretch from the entry of --lang up to that of --help, so that a word elsewhere in the
    // help doesn't count. It relies on --lang being listed before --help; entries standing between
    // the two are included.
    const std::string lang = help.substr(help.find("  --lang"), help.find("  --help") - help.find("  --lang"));
    for (const auto& l : locales) {
        // The lambda stands in for the environment: LANG has the locale and every other variable
        // is unset, so LANG alone decides.
        EXPECT_EQ(from_environment([&](const char* n) { return std::string_view(n) == "LANG" ? l.first : nullptr; }),
                  Lang::ru)
            << l.first;
        EXPECT_NE(lang.find(l.second), std::string::npos) << l.second << " in: " << lang;
    }
}

// The help names the hint that a click submits as the screen shows it, in
// the language it speaks.
TEST(Options, TheHelpQuotesTheHintOfItsLanguage) {
    const struct {
        Lang lang;
        const char* hint;  // UTF-8, as the terminal shows it
    } cases[] = {{Lang::ru, "Нажмите Enter..."}, {Lang::en, "Press Enter..."}};
    for (const auto& c : cases) {
        // Set before help is called, as the text is made for the language in force at that moment.
        language = c.lang;
        // The quotation marks are part of what is sought, so the hint must appear whole and
        // quoted.
        EXPECT_NE(options::help().find(std::string("\"") + c.hint + "\""), std::string::npos) << c.hint;
    }
    // The language is global, so it goes back to Russian for the tests that run after this one.
    language = Lang::ru;
}

}  // namespace
