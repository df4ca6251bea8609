/*
 * Turns a command line or a page's query string into a Settings value, then puts that value into
 * force in the program's globals. Both readers walk one table, OPTIONS, whose entries pair a name
 * with a setter that leaves Settings alone when it refuses a value. parse() stops at the first
 * refusal, while from_query() passes over it and remembers only a refused game number. Neither
 * touches the globals: that waits for apply(), which has to run after the reading is done.
 */
#include "platform/options.h"

#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/cp866.h"
#include "platform/dosfiles.h"
#include "platform/graphics.h"
#include "platform/present.h"
#include "platform/texts.h"

namespace options {

namespace {

// The setter is a plain function pointer, which template instances and captureless lambdas convert
// to, so the whole table can be constexpr.
struct Option {
    std::string_view name;  // with its dashes
    // Said when its value is missing; nothing for a flag, which takes none.
    std::optional<Text> missing;
    // Sets the option; false, with the reason in `error`, for a bad value,
    // which then changes nothing.
    bool (*set)(Settings&, std::string_view value, std::string& error);
    constexpr bool takes_value() const { return missing.has_value(); }
};

// The text with `arg` in place of its %s.
std::string said(Text t, std::string_view arg) {
    std::string s = tr(t);
    // Only the first %s is replaced, and `arg` is not searched again, so a typed argument that
    // itself holds "%s" is shown as it is.
    if (const std::size_t at = s.find("%s"); at != std::string::npos) s.replace(at, 2, arg);
    return s;
}

// A setter of a value both the file and the options take, refusing with
// `bad` what it does not take.
template <bool (*TAKE)(Settings&, std::string_view), Text BAD>
bool set(Settings& s, std::string_view v, std::string& error) {
    if (TAKE(s, v)) return true;
    error = said(BAD, v);
    return false;
}

// A flag: the setting it names, on or off.
template <bool Settings::*SETTING, bool ON>
bool flag(Settings& s, std::string_view, std::string&) {
    s.*SETTING = ON;
    return true;
}

// A whole number, digits only: no sign, blank or exponent.
bool set_game(Settings& s, std::string_view v, std::string& error) {
    std::uint32_t n = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    // Emptiness is tested before v[0] is read. A number too large for 32 bits sets ec, and "12x"
    // leaves end short of the text's end, so both are refused; "007" is game 7.
    if (v.empty() || v[0] < '0' || v[0] > '9' || ec != std::errc{} || end != v.data() + v.size() || n < 1 ||
        n > GAME_MAX) {
        error = said(Text::bad_game, v);
        return false;
    }
    s.game = n;
    s.daily = false;  // the last of the two holds
    return true;
}

// Options that oppose each other write the same field, so the later one wins: "--fullscreen
// --windowed" ends windowed.
constexpr std::array OPTIONS{
    Option{"--scale", Text::missing_number, set<take_scale, Text::bad_scale>},
    Option{"--fullscreen", std::nullopt, flag<&Settings::fullscreen, true>},
    Option{"--windowed", std::nullopt, flag<&Settings::fullscreen, false>},
    Option{"--numbers", std::nullopt, flag<&Settings::numbers, true>},
    Option{"--no-numbers", std::nullopt, flag<&Settings::numbers, false>},
    Option{"--picture", Text::missing_picture, set<take_picture, Text::bad_picture>},
    Option{"--square-pixels", std::nullopt, flag<&Settings::square_pixels, true>},
    Option{"--lang", Text::missing_lang, set<take_language, Text::bad_lang>},
    Option{"--game", Text::missing_number, set_game},
    Option{"--daily", std::nullopt,
           [](Settings& s, std::string_view, std::string&) {
               // Mirrors set_game, which clears daily: "--game 5 --daily" leaves game 0 and daily
               // true.
               s.game = 0;
               return s.daily = true;
           }},
    Option{"--assist", std::nullopt, flag<&Settings::assist, true>},
};

Result refused(std::string error) { return {Outcome::refused, std::move(error)}; }

// %XX and '+' as the browser writes them in an address.
std::string unescaped(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        int hex = 0;
        // Both digits must be there and be used up, so a trailing "%4" or a "%4G" stays as
        // written, while "4%3A3" becomes "4:3".
        if (s[i] == '%' && i + 2 < s.size() &&
            std::from_chars(s.data() + i + 1, s.data() + i + 3, hex, 16).ptr == s.data() + i + 3) {
            out += static_cast<char>(hex);
            i += 2;
        } else {
            out += s[i] == '+' ? ' ' : s[i];
        }
    }
    return out;
}

}  // namespace

bool take_language(Settings& s, std::string_view v) {
    if (v == "auto") {
        // Emptying the optional also undoes a language that the settings passed in already held.
        s.lang.reset();
        return true;
    }
    const std::optional<Lang> l = lang_named(v);
    if (l) s.lang = l;
    return l.has_value();
}

bool take_picture(Settings& s, std::string_view v) {
    if (v != "4:3" && v != "square") return false;
    s.square_pixels = v == "square";
    return true;
}

bool take_scale(Settings& s, std::string_view v) {
    int n = 0;
    // For "auto" n stays 0, the value that means automatic; a typed "0" is refused by the n < 1
    // test.
    if (v != "auto") {
        const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
        if (ec != std::errc{} || end != v.data() + v.size() || n < 1 || n > present::MAX_SCALE) return false;
    }
    s.scale = n;
    return true;
}

std::string lowered(std::string_view s) {
    std::string out(s);
    // Plain ASCII ranges leave the bytes of UTF-8 letters whole, whatever the locale.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Settings are written as the arguments are read, so those before a refusal or before --help stay
// set.
Result parse(std::span<const std::string_view> args, Settings& settings) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        if (a == "--help") return {Outcome::help, {}};
        if (a == "--version") return {Outcome::version, {}};
        const Option* option = nullptr;
        std::string_view value;
        bool inline_value = false;
        // The "=" must follow the full name: "--scale=3" gives "3", but "--numbers=1" matches
        // nothing, since a flag takes no inline value. "--scale=" counts as an inline empty value,
        // so the next argument is not taken for it.
        for (const Option& o : OPTIONS) {
            if (a == o.name) {
                option = &o;
            } else if (o.takes_value() && a.size() > o.name.size() && a.starts_with(o.name) &&
                       a[o.name.size()] == '=') {
                option = &o;
                value = a.substr(o.name.size() + 1);
                inline_value = true;
            }
            if (option) break;
        }
        if (!option) return refused(said(Text::unrecognised_argument, a));
        if (option->takes_value() && !inline_value) {
            if (i + 1 >= args.size()) return refused(said(*option->missing, a));
            // The next argument is the value whatever it looks like: in "--lang --help" the
            // language setter gets "--help".
            value = args[++i];
        }
        std::string error;
        if (!option->set(settings, value, error)) return refused(error);
    }
    return {};
}

Settings from_query(std::string_view query) {
    if (query.starts_with('?')) query.remove_prefix(1);
    Settings settings;
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view word = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        const std::size_t eq = word.find('=');
        // Splitting at "&" and "=" comes before unescaping, so an escaped %26 or %3D stays part of
        // its word.
        const std::string name = "--" + unescaped(word.substr(0, eq));
        for (const Option& o : OPTIONS) {
            if (name != o.name) continue;
            std::string error;
            const std::string value = eq == std::string_view::npos ? std::string{} : unescaped(word.substr(eq + 1));
            // An address is typed by hand, and shared, more than a command
            // line is: there ?lang=EN is English.
            if (!o.takes_value())
                o.set(settings, {}, error);
            else if (eq != std::string_view::npos && o.set(settings, lowered(value), error))
                continue;
            else if (o.name == "--game")  // a game asked for and not played is told as it was
                settings.refused_game = value;
            // Any other bad value changes nothing.
        }
    }
    return settings;
}

std::uint32_t game_of_day(std::int64_t utc_seconds) {
    using namespace std::chrono;
    // floor rounds towards the past, so -1 falls on 31 December 1969 and not on 1 January 1970.
    const year_month_day date{floor<days>(sys_seconds{seconds{utc_seconds}})};
    const int y = static_cast<int>(date.year());
    if (y < 1 || y > 9999) return 0;  // no game has that number
    // 29 February 2028 gives 20280000 + 200 + 29 = 20280229. The year limit keeps the result
    // within GAME_MAX.
    return static_cast<std::uint32_t>(y * 10000 + static_cast<int>(static_cast<unsigned>(date.month())) * 100 +
                                      static_cast<int>(static_cast<unsigned>(date.day())));
}

std::string address_note(const Settings& settings) {
    // A refused game goes unmentioned when another word gave one to play, as in "game=x&game=5".
    if (!settings.refused_game || settings.game != 0 || settings.daily) return {};
    return said(Text::game_refused_page, *settings.refused_game);
}

std::string usage() { return tr(Text::usage); }

std::string help() {
    const std::string file = settings_path();
    return usage() + said(Text::help, cp866::to_utf8(tr(Text::hint_press_enter))) +
           said(Text::help_settings, file.empty() ? SETTINGS_FILE : file);
}

void apply(const Settings& settings, Lang system, std::int64_t utc_seconds) {
    language = lang_chosen(settings.lang, system);
    ball_numbers = settings.numbers;
    ega::set_aspect(settings.square_pixels ? present::Aspect::square : present::Aspect::monitor);
    // A date that game_of_day cannot number gives 0, which is play without a numbered game.
    numbered_game = settings.daily ? game_of_day(utc_seconds) : settings.game;
    assist_mode = settings.assist;
}

void reset() {
    language = Lang::ru;
    ball_numbers = false;
    // Differs from applying a default Settings, whose square_pixels is false and gives the monitor
    // aspect. Any global that apply() comes to set needs its line here too.
    ega::set_aspect(present::Aspect::square);
    numbered_game = 0;
    assist_mode = false;
}

void apply(const Settings& settings, Lang system) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    apply(settings, system, std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

Settings from_command_line(int argc, char** argv, Lang system, Settings settings) {
    // With argc 0 both ends are argv, an empty range; otherwise the program's name is skipped.
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    const Result r = parse(args, settings);
    apply(settings, system);
    switch (r.outcome) {
        case Outcome::play: return settings;
        case Outcome::help: std::fputs(help().c_str(), stdout); std::exit(0);
        case Outcome::version: std::puts("razgadka " RAZGADKA_VERSION); std::exit(0);
        case Outcome::refused: std::fprintf(stderr, "razgadka: %s\n%s", r.error.c_str(), usage().c_str()); std::exit(2);
    }
    // Every outcome returns or exits in the switch; this only gives the function a formal end.
    return settings;
}

}  // namespace options
