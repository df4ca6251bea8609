/*
 * Holds each text of the program in Russian and English and works out which of the two languages a
 * player gets. tr() looks a text up by using its id as the index, which a check at compile time
 * makes sound. The choice of language runs through spoken(), which cuts a locale or preference tag
 * down to its language and seeks it in a short list. Where the system names no language the answer
 * is Russian; where it names only languages outside the list, English. Nothing here changes
 * `language`, which the short form of tr() reads.
 */
#include "platform/texts.h"

#include <array>

#include "platform/cp866.h"

namespace {

// Where a text is a format, both languages take the same arguments in the same order, since the
// caller does not know which one it gets: share_head takes %u, %d, %s, %s in either.
struct Entry {
    Text id;
    const char* ru;
    const char* en;
};

// Russian is the game's own text, byte for byte. An English text takes the
// Russian one's place, colour and frame: the main menu's lines keep their
// leads and their length; a text that stood centred keeps its middle with
// leading blanks, which draw nothing. The terminal always spoke English.
// What --help says after the usage; %s is the hint a click submits, as the
// screen shows it.
constexpr const char* HELP =
    "The code-breaking game with coloured balls.\n"
    "\n"
    "  --scale N|auto   start with a window of N times 640x480 pixels (640x350\n"
    "                   in square pixels), N from 1 to 8, or the largest N that\n"
    "                   fits the desktop; auto, the default: the largest 4:3\n"
    "                   window that fits 90 % of the desktop (in square pixels\n"
    "                   the largest N); the window resizes and maximises\n"
    "  --fullscreen     start in full screen; Alt+Enter switches either way\n"
    "  --windowed       start in a window, the default\n"
    "  --numbers        the colour number (1-8) inside every ball\n"
    "  --no-numbers     the balls without numbers, the default\n"
    "  --picture 4:3|square\n"
    "                   4:3, the default: the picture of the EGA monitor;\n"
    "                   square: as --square-pixels\n"
    "  --square-pixels  the 640x350 screen in square pixels, at whole scales,\n"
    "                   with circles round in pixels: 27 % flatter than the 4:3\n"
    "                   picture of the EGA monitor, which is the default\n"
    "  --lang ru|en|auto\n"
    "                   Russian or English texts, or auto, the default: the\n"
    "                   system's language; Russian when it is Russian,\n"
    "                   Belarusian, Kazakh or Kyrgyz, C, POSIX or not set, else\n"
    "                   English\n"
    "  --game N         numbered game N, 1 to 99999999: its secret comes from N\n"
    "                   and the difficulty, the same everywhere, to replay or to\n"
    "                   give to a friend; its end prints a text to share\n"
    "  --daily          the game of the day: N is today's date in UTC, YYYYMMDD\n"
    "  --assist         in a game \"?\" tells how many secrets agree with the rows\n"
    "                   so far, \"!\" fills the row with the computer's guess; no\n"
    "                   win enters the records\n"
    "  --help           display this help and exit\n"
    "  --version        output version information and exit\n"
    "\n"
    "The mouse: a click on a menu line, a palette ball, \"del\", the last ball of\n"
    "the row or the hint \"%s\" does what its key does; a right\n"
    "click (a long press) opens the game menu; on the records, help and message\n"
    "screens a click goes on. Names are typed.\n";

// The options stand in the order in which HELP explains them, and a bar parts those that exclude
// each other. A new option needs its place in both texts.
constexpr const char* USAGE =
    "Usage: razgadka [--scale N|auto] [--fullscreen | --windowed]\n"
    "       [--numbers | --no-numbers] [--picture 4:3|square] [--square-pixels]\n"
    "       [--lang ru|en|auto] [--game N | --daily] [--assist] [--help] [--version]\n";

// What --help says of the settings file; %s is its path.
constexpr const char* HELP_SETTINGS =
    "\n"
    "Settings: the file %s\n"
    "(RAZGADKA_CONFIG names another) keeps the language, the picture, the scale,\n"
    "full screen and the numbers. The first start writes it, each setting\n"
    "explained; an option given here wins over it for that run, and --lang auto,\n"
    "--picture 4:3, --scale auto, --windowed and --no-numbers take its settings\n"
    "back to the defaults.\n";

// clang-format off
constexpr Entry TABLE[] = {
    {Text::menu_new, "    Новая игра     "_cp, "    New game       "_cp},
    {Text::menu_new_selected, " *  Новая игра     "_cp, " *  New game       "_cp},
    {Text::menu_load, "    Загрузить игру "_cp, "    Load game      "_cp},
    {Text::menu_load_selected, " *  Загрузить игру "_cp, " *  Load game      "_cp},
    {Text::menu_delete, "    Удалить игру   "_cp, "    Delete game    "_cp},
    {Text::menu_delete_selected, " *  Удалить игру   "_cp, " *  Delete game    "_cp},
    {Text::menu_records, "    Рекорды        "_cp, "    High scores    "_cp},
    {Text::menu_records_selected, " *  Рекорды        "_cp, " *  High scores    "_cp},
    {Text::menu_help, "    Справка         "_cp, "    Help            "_cp},
    {Text::menu_help_low, "    Справка          "_cp, "    Help             "_cp},
    {Text::menu_help_selected, " *  Справка          "_cp, " *  Help             "_cp},
    {Text::menu_exit, "    Выход          "_cp, "    Exit           "_cp},
    {Text::menu_exit_selected, "  *  Выход          "_cp, "  *  Exit           "_cp},

    {Text::choose_difficulty, "Выберите сложность игры:"_cp, "Choose the difficulty:"_cp},
    {Text::easy, "1 - Легко"_cp, "1 - Easy"_cp},
    {Text::medium, "2 - Средне"_cp, "2 - Medium"_cp},
    {Text::hard, "3 - Сложно"_cp, "3 - Hard"_cp},

    {Text::enter_file_name, "Введите имя файла:"_cp, "Enter a file name:"_cp},
    {Text::file_not_found, "Файл не найден!"_cp, "File not found!"_cp},
    {Text::file_damaged, "Файл повреждён!"_cp, " File damaged!"_cp},
    {Text::write_error, "Ошибка записи!"_cp, " Write error!"_cp},
    {Text::read_error, "Ошибка чтения!"_cp, "  Read error!"_cp},

    // The turn counter writes the row's number over the label's last
    // character: the label keeps its seven characters.
    {Text::turn_label, "ход - 1"_cp, "row - 1"_cp},
    {Text::palette_label, "- %d", "- %d"},
    {Text::del_label, "del - удалить"_cp, "del - remove"_cp},
    {Text::hint_enter_guess, "Введите комбинацию"_cp, "Enter your guess"_cp},
    {Text::hint_press_enter, "Нажмите Enter..."_cp, "Press Enter..."_cp},
    {Text::hint_won, "Вы выиграли!!!"_cp, "You won!!!"_cp},
    {Text::hint_lost, "Вы проиграли :) !!!"_cp, "You lost :) !!!"_cp},
    {Text::secret_was, "А загадано было:"_cp, "The secret was:"_cp},
    {Text::hint_left, "Осталось: %u"_cp, "Left: %u"_cp},

    {Text::cell_game, "Игра"_cp, "Game"_cp},
    {Text::cell_sound, "Звук"_cp, "Sound"_cp},
    {Text::cell_back, "Вернуться"_cp, "Back"_cp},
    {Text::cell_give_up, "Сдаюсь"_cp, "Give up"_cp},
    {Text::cell_save, "Сохранить"_cp, "Save"_cp},
    {Text::cell_on, "Включить"_cp, "Sound on"_cp},
    {Text::cell_off, "Выключить"_cp, "Sound off"_cp},
    {Text::cell_empty, "         ", "         "},  // nine blanks: no mark

    {Text::best_scores, "Лучшие достижения:"_cp, "   High scores:"_cp},
    {Text::no_records, "Рекорды пока отсутствуют"_cp, "No high scores yet"_cp},
    {Text::unreadable_records, "Рекорды не читаются!"_cp, "Cannot read high scores!"_cp},
    {Text::you_scored, "Вы набрали: "_cp, "You scored: "_cp},
    {Text::of_900_points, " из 900 очков."_cp, " of 900 points"_cp},
    {Text::enter_your_name, "Введите ваше имя:"_cp, " Enter your name:"_cp},
    {Text::assisted_game, "С подсказками:"_cp, "Assisted game:"_cp},
    {Text::assisted_no_record, "рекорд не пишется"_cp, "no record kept"_cp},

    {Text::window_title, "razgadka", "razgadka"},
    {Text::window_title_game, "razgadka — игра №%u", "razgadka — game %u"},
    {Text::share_head, "razgadka %u · %d %s · %s/15", "razgadka %u · %d %s · %s/15"},
    {Text::share_balls_few, "шара", "balls"},
    {Text::share_balls_many, "шаров", "balls"},
    {Text::share_assisted, " · с подсказками", " · assisted"},
    {Text::game_refused_page, "Номер игры — целое число от 1 до 99999999, а не «%s»: это обычная игра.",
     "A game number is a whole number from 1 to 99999999, not '%s': this is a plain game."},
    {Text::game_over_page, "Игра окончена. Обновите страницу, чтобы начать заново.",
     "Game over. Reload the page to play again."},
    {Text::other_tab, "Игра уже открыта в другой вкладке: она начнётся здесь, когда ту закроют.",
     "The game is open in another tab: it starts here once that one is closed."},
    {Text::graphics_error, "Graphics error: %s", "Graphics error: %s"},
    {Text::press_any_key, "Press any key to halt:", "Press any key to halt:"},
    {Text::display_lost, "the connection to the display was lost", "the connection to the display was lost"},
    {Text::scale_reduced, "scale %d does not fit the screen's usable %dx%d: the window opens at scale %d",
     "scale %d does not fit the screen's usable %dx%d: the window opens at scale %d"},
    {Text::usage, USAGE, USAGE},
    {Text::help, HELP, HELP},
    {Text::help_settings, HELP_SETTINGS, HELP_SETTINGS},
    {Text::unrecognised_argument, "unrecognised argument '%s'", "unrecognised argument '%s'"},
    {Text::missing_number, "missing number after '%s'", "missing number after '%s'"},
    {Text::missing_lang, "missing language after '%s'", "missing language after '%s'"},
    {Text::missing_picture, "missing picture after '%s'", "missing picture after '%s'"},
    {Text::bad_scale, "the scale must be auto or a whole number from 1 to 8, not '%s'",
     "the scale must be auto or a whole number from 1 to 8, not '%s'"},
    {Text::bad_lang, "the language must be ru, en or auto, not '%s'", "the language must be ru, en or auto, not '%s'"},
    {Text::bad_picture, "the picture must be 4:3 or square, not '%s'", "the picture must be 4:3 or square, not '%s'"},
    {Text::bad_game, "the game must be a whole number from 1 to 99999999, not '%s'",
     "the game must be a whole number from 1 to 99999999, not '%s'"},
};
// clang-format on

consteval bool in_order() {
    // The loop below cannot notice an entry forgotten at the end, as all those before it still
    // match their places; only the count shows it.
    if (std::size(TABLE) != static_cast<std::size_t>(TEXTS)) return false;
    for (std::size_t i = 0; i < std::size(TABLE); ++i)
        if (TABLE[i].id != static_cast<Text>(i)) return false;
    return true;
}
// tr() does no search, so two entries swapped would show one text in place of the other. The build
// stops instead.
static_assert(in_order(), "one entry for every Text, in the order of the enum");

// The language of a tag: "ru_RU.UTF-8", "en-GB", "ru@euro" give "ru", "en".
std::string_view language_part(std::string_view tag) {
    // Without a separator this is npos, and substr() then gives the whole tag: "ru" stays "ru".
    // The result is a view into the caller's characters and lives no longer than they do.
    const std::size_t end = tag.find_first_of("_-.@");
    return tag.substr(0, end);
}

// Compares without regard to case, but folds only `a`: `b` has to be in lower case already. "RU"
// against "ru" is equal, "ru" against "RU" is not.
bool same_letters(std::string_view a, std::string_view b) {
    // Keeps b[i] within bounds, and keeps a mere beginning from matching: "rus" is not "ru".
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only A to Z are folded, by arithmetic, so the C library's current locale has no say in
        // it. 'R' is 82, and 82 - 65 + 97 gives 114, 'r'.
        const char c = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (c != b[i]) return false;
    }
    return true;
}

// The languages whose speakers get Russian or English, by their codes and
// by the names Windows gives its locales ("Russian_Russia.1251").
// Belarusian, Kazakh and Kyrgyz: most of their speakers read Russian
// besides their own. Ukrainian gets English, as any other.
struct Reader {
    // Both in lower case, as same_letters() needs its second argument.
    std::string_view code, name;
    Lang lang;
};
// English is listed although it is also the fallback: a list of preferences has to stop at it.
// Without its entry, "en" followed by "ru" would pass over the first and give Russian.
constexpr Reader READERS[] = {
    {"ru", "russian", Lang::ru}, {"be", "belarusian", Lang::ru}, {"kk", "kazakh", Lang::ru},
    {"ky", "kyrgyz", Lang::ru},  {"en", "english", Lang::en},
};

// The language a tag names, when it is one the game speaks.
std::optional<Lang> spoken(std::string_view tag) {
    // "Russian_Russia.1251" is cut to "Russian" and matches by name, "kk-KZ" to "kk" and matches
    // by code.
    const std::string_view l = language_part(tag);
    for (const Reader& r : READERS)
        if (same_letters(l, r.code) || same_letters(l, r.name)) return r.lang;
    // Not yet English: the callers go on to the next tag, and fall back only when the tags run
    // out.
    return std::nullopt;
}

// True when the locale names no language at all. The encoding is cut off first, so "C.UTF-8"
// counts as "C"; an empty view, which is what from_environment() passes when no variable is set,
// counts too. Case matters here, unlike in spoken().
bool c_locale(std::string_view locale) {
    const std::string_view l = language_part(locale);
    return l.empty() || l == "C" || l == "POSIX";
}

}  // namespace

// The id is not checked against the table's bounds, so it must be a real text, not TEXTS itself.
// The pointer leads to static storage: nobody frees it, and it stays good after the language
// changes.
const char* tr(Text id, Lang lang) {
    const Entry& e = TABLE[static_cast<std::size_t>(id)];
    return lang == Lang::en ? e.en : e.ru;
}

// Reads `language` anew at each call, so a change shows from the next call on; a pointer fetched
// earlier still leads to the old text.
const char* tr(Text id) { return tr(id, language); }

// Takes the exact names only, not tags: "RU" and "ru_RU" give nothing. Neither does "auto", so a
// caller that accepts it has to look for it itself.
std::optional<Lang> lang_named(std::string_view name) {
    if (name == "ru") return Lang::ru;
    if (name == "en") return Lang::en;
    return std::nullopt;
}

// The tags come in order of preference, and the first one the game speaks wins: "de", "ru-RU",
// "en" gives Russian.
Lang from_preferences(std::span<const std::string> tags) {
    for (const std::string& t : tags)
        if (const auto l = spoken(t)) return *l;
    // No tags means the language is unknown, hence Russian; tags that all failed name other
    // languages, hence English.
    return tags.empty() ? Lang::ru : Lang::en;
}

// `env` answers as getenv() does: null for a variable that is not set. An empty value counts as
// not set as well. The views below point into what it returns, so the locale's characters must
// outlast the later call for LANGUAGE.
Lang from_environment(const std::function<const char*(const char* name)>& env) {
    std::string_view locale;
    // The order is the POSIX one for messages: LC_ALL overrides LC_MESSAGES, which overrides LANG.
    // The first with a value decides, even if the game does not speak its language.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = env(name);
        if (v && *v) {
            locale = v;
            break;
        }
    }
    // This comes before LANGUAGE is read, so that list has no effect in the C locale, as in
    // gettext: LANG=C with LANGUAGE=en still gives Russian.
    if (c_locale(locale)) return Lang::ru;
    if (const char* list = env("LANGUAGE"); list && *list) {
        std::string_view rest(list);
        while (!rest.empty()) {
            // "de:ru:en" is taken apart from the left: "de" is not spoken and leaves "ru:en", then
            // "ru" ends the search. An empty entry between two colons matches nothing and is
            // skipped.
            const std::size_t colon = rest.find(':');
            if (const auto l = spoken(rest.substr(0, colon))) return *l;
            // The last entry has no colon after it. npos + 1 would wrap round to 0 and give the
            // same rest again, for ever, so the rest is emptied by hand.
            rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        }
    }
    // Reached when LANGUAGE is not set or lists nothing the game speaks. An empty optional never
    // equals Lang::ru, so an unknown language gives English: "be_BY.UTF-8" ends in Russian,
    // "de_DE.UTF-8" in English.
    return spoken(locale) == Lang::ru ? Lang::ru : Lang::en;
}
