// Saved games: the save dialog in the menu area, the 196-number file, and
// the reader that takes a file whole or not at all.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "dialog/dialog.h"
#include "game/game.h"
#include "platform/console.h"
#include "platform/dosfiles.h"
#include "platform/graphics.h"
#include "platform/os/os.h"
#include "platform/texts.h"

namespace {

// The file as DOS text, and never more of it than a saved game can hold,
// should it grow while it is read.
struct DosText {
    std::FILE* f;
    unsigned left = SAVE_MAX_BYTES;
    bool too_long = false;

    int get() {
        if (left == 0) {
            too_long = too_long || dos_getc(f) != EOF;
            return EOF;
        }
        --left;
        return dos_getc(f);
    }
};

int skip_space(DosText& f) {
    int c;
    do c = f.get();
    while (c != EOF && std::isspace(c));
    return c;
}

// One decimal number in 16-bit range, after any white space (CR and LF
// included). False for anything else, so "40000" is not read as something
// it is not.
bool read_number(DosText& f, std::int16_t& v) {
    int c = skip_space(f);
    char word[16];
    std::size_t n = 0;
    while (c != EOF && !std::isspace(c)) {
        // A leading zero before a digit says nothing: "0000000000000000007"
        // is 7, and keeps no more of the word than "7" does.
        const std::size_t lead = n > 0 && word[0] == '-' ? 1 : 0;
        if (n == lead + 1 && word[lead] == '0' && std::isdigit(c)) --n;
        if (n == sizeof word) return false;  // no 16-bit number is that long
        word[n++] = static_cast<char>(c);
        c = f.get();
    }
    if (n == 0) return false;  // the file ended early
    int value = 0;
    const auto [end, ec] = std::from_chars(word, word + n, value);
    if (ec != std::errc{} || end != word + n || value < -32768 || value > 32767) return false;
    v = static_cast<std::int16_t>(value);
    return true;
}

bool colour(int v) { return v >= 1 && v <= 8; }

// What every part of the game relies on; a state outside it is not a game.
bool playable(const State& s) {
    if (s.dif < 4 || s.dif > 6) return false;
    if (s.fl < 0 || s.fl > s.dif) return false;
    if (s.hod < 0 || s.hod > 15) return false;
    // Over is over: no ball is entered once the rows have run out.
    if (s.hod == 15 && s.fl != 0) return false;
    if (s.soun != 0 && s.soun != 1) return false;
    for (int j = 0; j < PLACES; ++j) {
        if (!colour(s.mcomb[j])) return false;
        const int t = s.mtemp[j];
        // Past fl lie the leftovers of earlier rows: scored marks or nothing.
        if (j < s.fl ? !colour(t) : !(t == 0 || colour(t) || t == GUESS_EXACT || t == GUESS_COLOUR)) return false;
    }
    for (int i = 0; i < ROWS; ++i)
        for (int j = 0; j < PLACES; ++j) {
            const int m = s.mhelp[i][j];
            if (m != EMPTY_MARKER && m != EXACT_MARKER && m != COLOUR_MARKER) return false;
            if (s.mcol[i][j] < 0 || s.mcol[i][j] > 8) return false;
        }
    // The rows as play leaves them. Scoring writes a row's markers from
    // place 0 on, so a marker already standing in the row being played would
    // count as earned (four of them: a win for any guess).
    int played = s.hod;
    if (s.hod == 15)  // over: every row played, or given up after some
        for (played = 0; played < ROWS && s.mcol[played][0] != 0;) ++played;
    for (int i = 0; i < ROWS; ++i) {
        if (i >= played) {
            for (int j = 0; j < PLACES; ++j)
                if (s.mcol[i][j] != 0 || s.mhelp[i][j] != EMPTY_MARKER) return false;
            continue;
        }
        // A played row: its colours, and the markers they earn against the
        // secret, exact ones first; never all exact, for play went on.
        int in_guess[9] = {}, in_secret[9] = {}, exact = 0, both = 0;
        for (int j = 0; j < s.dif; ++j) {
            if (!colour(s.mcol[i][j])) return false;
            exact += s.mcol[i][j] == s.mcomb[j];
            ++in_guess[s.mcol[i][j]];
            ++in_secret[s.mcomb[j]];
        }
        for (int c = 1; c <= 8; ++c) both += std::min(in_guess[c], in_secret[c]);
        if (exact == s.dif) return false;
        for (int k = 0; k < PLACES; ++k)
            if (s.mhelp[i][k] != (k < exact ? EXACT_MARKER : k < both ? COLOUR_MARKER : EMPTY_MARKER)) return false;
    }
    return true;
}

// Reads and judges a saved game into s, so a file is judged before anything
// of the running game is touched.
int readgame(const char* filename, State& s) {
    // Only a plain file can be a saved game; a pipe of that name cannot
    // hang the game.
    std::uintmax_t size = 0;
    Open found = Open::ok;
    const File f = open_plain(filename, &size, &found);
    if (!f) return found == Open::unreadable ? LOAD_UNREADABLE : LOAD_NOT_FOUND;
    if (size > SAVE_MAX_BYTES) return LOAD_DAMAGED;  // not even read
    DosText text{f.get()};
    Numbers numbers{};
    bool ok = true;
    for (std::int16_t& v : numbers) ok = ok && read_number(text, v);
    // Anything after the 196th number means this is not the file we wrote.
    if (ok && skip_space(text) != EOF) ok = false;
    if (std::ferror(f.get())) return LOAD_UNREADABLE;
    if (text.too_long) ok = false;
    s = state_of(numbers);
    return ok && playable(s) ? LOAD_OK : LOAD_DAMAGED;
}

// The state goes to a temporary file beside the target, which replaces the
// target only once it is whole on the disk: a full disk or a crash on the
// way never leaves half a game under the player's name, nor loses the save
// that was there.
bool write_game(const char* name) {
    std::string text;
    // Text, so each line ends as the system's text files do.
    for (const std::int16_t v : numbers_of(state)) text.append(std::to_string(v)).append(os::line_end());
    return replace_file(name, text);
}

}  // namespace

void fsave() {
    char str[15];
    clear_menu_area();
    setcolor(14);
    outtextxy(430, 305, tr(Text::enter_file_name));
    // Esc gives up: no file is touched and the menu comes back.
    if (!editline({440, 315, 440, 313, 530, 325, 440, 315, FILE_NAME_LIMIT, true, true}, str)) return;
    std::strcat(str, ".txt");

    if (!write_game(str)) {
        // The game goes on; the player only has to know the save is not there.
        clear_menu_area();
        setcolor(14);
        outtextxy(434, 316, tr(Text::write_error));
        anykey();
    }
}

int checkgame(const char* filename) {
    State s;
    return readgame(filename, s);
}

int loadgame(const char* filename) {
    State s;
    const int r = readgame(filename, s);
    if (r == LOAD_OK) state = s;
    return r;
}
