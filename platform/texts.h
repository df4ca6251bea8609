// Every text the game shows, in Russian, as it always was, and in English.
// tr(Text::...) gives the one of the language in force. The screen's texts
// are code page 866, converted from the UTF-8 source at compile time; the
// page's and the terminal's are UTF-8.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

enum class Lang { ru, en };

// The language of the game, chosen at start (lang_chosen); Russian until then.
inline Lang language = Lang::ru;

enum class Text {
    // ---- the screen (code page 866) ----
    // The main menu: each line as it stands unselected and selected (its
    // lead, the words, trailing blanks); the help line unselected carries
    // one more blank while line 2, 3 or 5 is selected.
    menu_new,
    menu_new_selected,
    menu_load,
    menu_load_selected,
    menu_delete,
    menu_delete_selected,
    menu_records,
    menu_records_selected,
    menu_help,
    menu_help_low,
    menu_help_selected,
    menu_exit,
    menu_exit_selected,
    // The difficulty screen.
    choose_difficulty,
    easy,
    medium,
    hard,
    // The file-name prompts and the message frame.
    enter_file_name,
    file_not_found,
    file_damaged,
    write_error,
    read_error,
    // The board: the palette panel, the hint line, the end of a game.
    turn_label,
    palette_label,  // "- %d"
    del_label,
    hint_enter_guess,
    hint_press_enter,
    hint_won,
    hint_lost,
    secret_was,
    hint_left,  // "?" with --assist: "Осталось: %u"
    // The in-game menu's cells.
    cell_game,
    cell_sound,
    cell_back,
    cell_give_up,
    cell_save,
    cell_on,
    cell_off,
    cell_empty,
    // The records.
    best_scores,
    no_records,
    unreadable_records,
    you_scored,
    of_900_points,
    enter_your_name,
    assisted_game,       // with --assist, in place of the name entry: why
    assisted_no_record,  // the win is not in the records, on two lines
    // ---- the page and the terminal (UTF-8) ----
    window_title,
    window_title_game,  // "razgadka — игра №%u"
    // What a numbered game's end prints to share: "razgadka %u · %d %s ·
    // %s/15", the balls' word after 2 to 4 and after 5 or more, and what
    // follows when the computer helped.
    share_head,
    share_balls_few,
    share_balls_many,
    share_assisted,
    game_refused_page,  // "... '%s' ...": the page's address asked for no game there is
    game_over_page,
    other_tab,
    graphics_error,  // "Graphics error: %s"
    press_any_key,
    display_lost,
    scale_reduced,  // "scale %d ... %dx%d ... scale %d"
    usage,
    help,
    help_settings,          // "... %s ...", the settings file
    unrecognised_argument,  // "... '%s'"
    missing_number,         // "... '%s'"
    missing_lang,           // "... '%s'"
    missing_picture,        // "... '%s'"
    bad_scale,              // "... '%s'"
    bad_lang,               // "... '%s'"
    bad_picture,            // "... '%s'"
    bad_game,               // "... '%s'"
    count_
};

inline constexpr int TEXTS = static_cast<int>(Text::count_);
// The first text that is not drawn on the game's screen.
inline constexpr Text FIRST_UTF8 = Text::window_title;

const char* tr(Text id);
const char* tr(Text id, Lang lang);

// ---- how the language is chosen ----------------------------------------------

// "ru" or "en", as --lang and ?lang= take them; nothing for anything else.
std::optional<Lang> lang_named(std::string_view name);

// A list of the user's languages, best first, as the browser and Windows
// give them ("de-DE", "ru"): the first Russian or English one decides, and a
// list of other languages only is English. Belarusian, Kazakh and Kyrgyz
// count as Russian. An empty list (nothing said) is Russian, as the game
// always was.
Lang from_preferences(std::span<const std::string> tags);

// The POSIX locale, read through `env`: LC_ALL, LC_MESSAGES, LANG, the
// first set decides; none, C or POSIX is Russian. Otherwise LANGUAGE, a
// colon-separated list of preferences, is asked first, as gettext does:
// its first Russian or English entry decides. Else the locale's language,
// by its code or by its Windows name ("Russian_Russia.1251"): Russian (and
// Belarusian, Kazakh, Kyrgyz) is Russian, any other English.
Lang from_environment(const std::function<const char*(const char* name)>& env);

// The language asked for, or else the system's.
inline Lang lang_chosen(std::optional<Lang> asked, Lang system) { return asked ? *asked : system; }
