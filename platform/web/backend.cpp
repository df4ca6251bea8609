// The game's backend in the browser: start-up, waiting and the way out. The
// canvas is in window.cpp, keys in input.cpp, the mouse and touch in
// pointer.cpp, the speaker in sound.cpp and the files that outlive the page
// in files.cpp.
//
// The game blocks (a key, a delay) as it did under DOS; under ASYNCIFY each
// wait hands the browser back its event loop until the wait is over.
#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/options.h"
#include "platform/texts.h"
#include "platform/web/internal.h"

namespace {

using namespace web_backend;

bool opened = false;

// clang-format off
// What the page asks for, in the words of its address, which asks for what
// the desktop's command line does: the choices the page keeps for the
// player, then the address's own, which decide over them (index.html).
// Its length in bytes first, then as much of it as `buf` holds.
EM_JS(int, js_query_size, (), {
    var q = Module['razQuery'];
    return lengthBytesUTF8(typeof q === 'string' ? q : location.search);
});
EM_JS(void, js_query, (char* buf, int size), {
    var q = Module['razQuery'];
    stringToUTF8(typeof q === 'string' ? q : location.search, buf, size);
});
// The browser's languages, best first, a comma between two; too many for
// `buf` say nothing.
EM_JS(void, js_languages, (char* buf, int size), {
    var l = navigator.languages && navigator.languages.length ? navigator.languages
          : navigator.language ? [navigator.language] : [];
    var s = l.join(",");
    stringToUTF8(lengthBytesUTF8(s) < size ? s : "", buf, size);
});
// What is in force, for the page's menu and its texts, which follow the
// game's language; and what the page may ask of the game from its menu.
EM_JS(void, js_in_force, (const char* lang, int numbers, int square, int assist), {
    Module['razGame'] = {
        'numbers': function(on) { _razgadka_numbers(on ? 1 : 0); },
        'square': function(on) { _razgadka_square_pixels(on ? 1 : 0); },
        'key': function(c) { _razgadka_key(c); },
    };
    if (window['razInForce']) window['razInForce'](UTF8ToString(lang), !!numbers, !!square, !!assist);
});
// A line the page says once in its note, beside the picture.
EM_JS(void, js_note, (const char* line), {
    if (Module['noteLine']) Module['noteLine'](UTF8ToString(line));
});
// The end: a wait nothing ever ends. The program stays as it is, so the
// browser's events find it alive, and nothing of the game runs again.
// (Leaving through the runtime's own exit throws from inside the wait a key
// ended, and the page then reports an uncaught error.)
EM_ASYNC_JS(void, js_stay, (), {
    await new Promise(function() {});
});
// The tab's title names a numbered game, as the desktop's window does, and
// so does a line of the page's beside the picture (`named`).
EM_JS(void, js_title, (const char* title, int named), {
    var t = UTF8ToString(title);
    document.title = t;
    if (window['razNamed']) window['razNamed'](named ? t : "");
});
// A numbered game has ended: the page offers its text to share.
EM_JS(void, js_share, (const char* text), {
    if (window['razShare']) window['razShare'](UTF8ToString(text));
});
// clang-format on

Lang browser_language() {
    char buf[512];
    js_languages(buf, sizeof buf);
    std::vector<std::string> tags;
    for (std::string_view rest = buf; !rest.empty();) {
        const std::size_t comma = rest.find(',');
        tags.emplace_back(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    }
    return from_preferences(tags);
}

// The page's query, of any length a host's tracking words may give it. The
// kept choices come first: a query past QUERY_LIMIT loses the words of its
// tail only, cut where a word ends.
std::string page_query() {
    constexpr std::size_t QUERY_LIMIT = 64 * 1024;
    const std::size_t full = static_cast<std::size_t>(std::max(js_query_size(), 0));
    std::string query(std::min(full, QUERY_LIMIT) + 1, '\0');
    js_query(query.data(), static_cast<int>(query.size()));
    query.resize(std::strlen(query.c_str()));
    if (full > QUERY_LIMIT) query.resize(std::min(query.size(), query.rfind('&')));
    return query;
}

}  // namespace

// What the page's menu asks of the game. The balls' numbers: taken at
// once, for the next board drawn (the page asks for it only where no game
// is on the screen). A typed key, for those a touch screen has none of.
extern "C" EMSCRIPTEN_KEEPALIVE void razgadka_numbers(int on) { ball_numbers = on != 0; }

extern "C" EMSCRIPTEN_KEEPALIVE void razgadka_key(int c) {
    if (ended) return;
    keyboard.push(keys::bios(0, c & 0xFF));
    key_arrived();
}

namespace backend {

void configure(int, char**) {
    const options::Settings settings = options::from_query(page_query());
    options::apply(settings, browser_language());
    js_in_force(language == Lang::en ? "en" : "ru", ball_numbers, ega::aspect() == present::Aspect::square,
                assist_mode);
    if (const std::string why = options::address_note(settings); !why.empty()) js_note(why.c_str());
    listen_to_keys();
    listen_to_pointer();
    start_sound_on_first_gesture();
}

bool open(std::string& reason) {
    if (opened) return true;
    if (!canvas_open()) {
        reason = "no canvas (the browser gives no 2D drawing)";
        return false;
    }
    opened = true;
    return true;
}

bool is_open() { return opened; }

void present(const std::uint8_t* indices) {
    if (indices) paint(indices, false);
}

bool key_waiting() { return keyboard.resolve(); }

void drop_keys() { keyboard.drop(); }

std::uint16_t next_key() {
    while (!keyboard.resolve()) wait_for_key(-1);
    return keyboard.pop();
}

void sleep(int ms) {
    sound_advance(std::max(ms, 0));
    // Until the timeline's point, which rounding never moves: a wait that
    // woke early sleeps the rest.
    for (;;) {
        const double left = sound_timeline_ms() - emscripten_get_now();
        if (left <= 0) break;
        emscripten_sleep(static_cast<unsigned>(std::ceil(left)));
    }
}

std::uint64_t ticks() { return static_cast<std::uint64_t>(emscripten_get_now()); }

std::uint64_t seed_clock() {
    const auto wall = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(wall).count()) ^
           (static_cast<std::uint64_t>(emscripten_get_now() * 1e6) << 17);
}

bool files_at_hand() { return false; }

void wait_for_files() { files_ready(); }

bool files_changed(const std::string& path) { return write_back(path); }

void set_title(const std::string& utf8) { js_title(utf8.c_str(), utf8 != tr(Text::window_title)); }

void share(const std::string& utf8) { js_share(utf8.c_str()); }

void quit(int) {
    // A page cannot close itself: it says the game is over instead of
    // freezing on the last screen.
    tone(0);
    ended = true;
    files_done();
    show_line(tr(Text::game_over_page));
    std::fflush(nullptr);
    // The console shows a line once it ends; the last one ("Press any key
    // to halt:") never does.
    EM_ASM({
        var out = FS.getStream(1);
        if (out && out.tty) out.tty.ops.flush(out.tty);
    });
    for (;;) js_stay();
}

}  // namespace backend
