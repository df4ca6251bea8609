// The keyboard in the browser: KeyboardEvent.code names the key, .key the
// text it types; both go to the BIOS keyboard of keys.cpp. The page takes
// no default action for a key the game gets (no scrolling, no going back),
// except those the browser keeps for itself.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>
#include <string_view>

#include "platform/web/internal.h"

namespace {

using namespace web_backend;

// clang-format off
// A waiting game sleeps on this promise; a key resolves it.
EM_ASYNC_JS(void, js_wait, (int ms), {
    await new Promise(function(resolve) {
        var timer = ms >= 0 ? setTimeout(resolve, ms) : 0;
        Module['razWake'] = function() { clearTimeout(timer); resolve(); };
    });
    Module['razWake'] = null;
});

EM_JS(void, js_wake, (), {
    if (Module['razWake']) Module['razWake']();
});
// clang-format on

// The browser says whether Alt is held, not which one; the right Alt types
// characters on many layouts, so the left one is followed by its own events.
bool left_alt_down = false;

// Ctrl or Meta with a key: a shortcut of the browser's (Ctrl with Alt is
// AltGr, which types). The game still gets the key, as a combination
// without text, as on the desktops.
bool shortcut(const EmscriptenKeyboardEvent& e) { return (e.ctrlKey && !e.altKey) || e.metaKey; }

// The text of a key that types one character: .key holds it ("a", "в", "1");
// a named key ("Enter", "Shift", "Dead") holds a word instead.
std::string_view typed(const EmscriptenKeyboardEvent& e) {
    const std::string_view key(e.key, strnlen(e.key, sizeof e.key));
    if (key.empty()) return {};
    const auto lead = static_cast<unsigned char>(key[0]);
    const std::size_t one = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return key.size() == one ? key : std::string_view{};
}

EM_BOOL key_down(int, const EmscriptenKeyboardEvent* e, void*) {
    if (ended) return EM_FALSE;
    const std::string_view code(e->code, strnlen(e->code, sizeof e->code));
    if (code == "AltLeft") left_alt_down = true;
    // The browser's full-screen key, which like Alt+Enter is no key of the game's.
    if (code == "F11") return EM_FALSE;
    const keys::Mods mods{e->altKey && left_alt_down, e->altKey != 0, e->ctrlKey != 0};
    if (keyboard.down(keys::usage_from_code(code), mods, e->repeat != 0)) {
        toggle_fullscreen();
        return EM_TRUE;
    }
    if (const std::string_view text = typed(*e); !text.empty() && !shortcut(*e)) keyboard.text(text);
    key_arrived();
    // Reload, the developer tools and the shortcuts keep working.
    return code == "F5" || code == "F12" || shortcut(*e) ? EM_FALSE : EM_TRUE;
}

EM_BOOL key_up(int, const EmscriptenKeyboardEvent* e, void*) {
    if (std::strcmp(e->code, "AltLeft") == 0) left_alt_down = false;
    return EM_FALSE;
}

// Alt let go in another window never comes back as a key-up here.
EM_BOOL blurred(int, const EmscriptenFocusEvent*, void*) {
    left_alt_down = false;
    return EM_FALSE;
}

}  // namespace

namespace web_backend {

void listen_to_keys() {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, key_down);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, key_up);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, blurred);
}

void wait_for_key(int ms) { js_wait(ms); }

void key_arrived() { js_wake(); }

}  // namespace web_backend
