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
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/options.h"
#include "platform/texts.h"
#include "platform/web/internal.h"

namespace {

using namespace web_backend;

bool opened = false;

// clang-format off
// The page's address, which asks for what the desktop's command line does.
// An address too long for `buf` asks for nothing.
EM_JS(void, js_query, (char* buf, int size), {
    var q = location.search;
    stringToUTF8(lengthBytesUTF8(q) < size ? q : "", buf, size);
});
// The browser's languages, best first, a comma between two; too many for
// `buf` say nothing.
EM_JS(void, js_languages, (char* buf, int size), {
    var l = navigator.languages && navigator.languages.length ? navigator.languages
          : navigator.language ? [navigator.language] : [];
    var s = l.join(",");
    stringToUTF8(lengthBytesUTF8(s) < size ? s : "", buf, size);
});
// The page's own texts follow the game's language.
EM_JS(void, js_language, (const char* lang), {
    if (window['razLanguage']) window['razLanguage'](UTF8ToString(lang));
});
// The end: a wait nothing ever ends. The program stays as it is, so the
// browser's events find it alive, and nothing of the game runs again.
// (Leaving through the runtime's own exit throws from inside the wait a key
// ended, and the page then reports an uncaught error.)
EM_ASYNC_JS(void, js_stay, (), {
    await new Promise(function() {});
});
// The tab's title names a numbered game, as the desktop's window does.
EM_JS(void, js_title, (const char* title), {
    document.title = UTF8ToString(title);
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

}  // namespace

namespace backend {

void configure(int, char**) {
    char query[512];
    js_query(query, sizeof query);
    options::apply(options::from_query(query), browser_language());
    js_language(language == Lang::en ? "en" : "ru");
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

void set_title(const std::string& utf8) { js_title(utf8.c_str()); }

// To the browser's console, as the desktop's goes to standard output.
void share(const std::string& utf8) {
    std::fputs(utf8.c_str(), stdout);
    std::fflush(stdout);
}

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
