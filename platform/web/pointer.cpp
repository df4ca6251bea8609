// The mouse and the touch screen on the canvas: the browser's pointer
// events, a mouse's and a finger's alike, as page positions for the pointer
// of mouse.h, and the browser's pointer shown or hidden as it says.
#include <emscripten.h>

#include "platform/backend.h"
#include "platform/mouse.h"
#include "platform/web/internal.h"

namespace {

using namespace web_backend;

// What the page's script reports; `tick` is a timer it was asked for.
enum Event { moved, left_down, right_down, finger_down, finger_moved, finger_up, finger_lost, tick };

mouse::Pointer mouse_pointer(keyboard);

// clang-format off
// Positions are the canvas's own pixels, whatever the scale the page shows
// it at: outside the canvas they lie outside 0..639 x 0..349. The whole page
// is the game's window, its black margins included, as on the desktop: a
// right click or a long press anywhere opens the game's menu, so the page
// shows no context menu, and a touch neither scrolls nor zooms it (see
// index.html). One finger is followed at a time.
// The events' numbers come from the program's own Event.
EM_JS(void, js_listen_to_pointer, (int MOVED, int LEFT_DOWN, int RIGHT_DOWN, int FINGER_DOWN, int FINGER_MOVED,
                                   int FINGER_UP, int FINGER_LOST, int TICK), {
    var canvas = Module['canvas'];
    if (!canvas) return;
    var timer = 0, finger = -1;
    // (Only an event asks where the canvas is: that makes the browser lay
    // the page out, which the first frame should not wait for.)
    function send(what, e) {
        var r = e ? canvas.getBoundingClientRect() : null, x = -1, y = -1;
        if (r && r.width > 0 && r.height > 0) {
            x = Math.floor((e.clientX - r.left) * 640 / r.width);
            y = Math.floor((e.clientY - r.top) * 350 / r.height);
        }
        var due = _razgadka_pointer(what, x, y, document['fullscreenElement'] ? 1 : 0);
        clearTimeout(timer);
        timer = due >= 0 ? setTimeout(function() { send(TICK, null); }, due) : 0;
    }
    // (The pointer events' fields in quotes: the minifier keeps them.)
    window.addEventListener('pointerdown', function(e) {
        // The page's own link (the other language) is no click of the game's.
        if (e.target && e.target.closest && e.target.closest('a')) return;
        canvas.focus();
        if (e['pointerType'] === 'touch') {
            if (!e['isPrimary']) return;
            finger = e['pointerId'];
            send(FINGER_DOWN, e);
        } else if (e.button === 0 || e.button === 2) {
            send(e.button === 0 ? LEFT_DOWN : RIGHT_DOWN, e);
        }
    });
    window.addEventListener('pointermove', function(e) {
        if (e['pointerType'] !== 'touch') send(MOVED, e);
        else if (e['pointerId'] === finger) send(FINGER_MOVED, e);
    });
    window.addEventListener('pointerup', function(e) {
        if (e['pointerId'] !== finger) return;
        finger = -1;
        send(FINGER_UP, e);
    });
    window.addEventListener('pointercancel', function(e) {
        if (e['pointerId'] !== finger) return;
        finger = -1;
        send(FINGER_LOST, e);
    });
    window.addEventListener('contextmenu', function(e) { e.preventDefault(); });
    document.addEventListener('fullscreenchange', function() { send(TICK, null); });
    send(TICK, null);
});

EM_JS(void, js_show_pointer, (int show), {
    document.documentElement.style.cursor = show ? "" : "none";
});
// clang-format on

}  // namespace

// One pointer event, or a timer: what it means for the game, then how long
// until the next timer (-1: none). Once the game has ended, a click is
// nobody's.
extern "C" EMSCRIPTEN_KEEPALIVE int razgadka_pointer(int what, int x, int y, int fullscreen) {
    const std::uint64_t now = backend::ticks();
    const std::size_t waiting = keyboard.size();
    if (what == moved) {
        mouse_pointer.moved(x, y, now);
        mouse_pointer.settle();
    } else if (!ended) {
        switch (what) {
            case left_down: mouse_pointer.pressed(x, y, mouse::Button::left, now); break;
            case right_down: mouse_pointer.pressed(x, y, mouse::Button::right, now); break;
            case finger_down: mouse_pointer.finger_down(x, y, now); break;
            case finger_moved: mouse_pointer.finger_moved(x, y); break;
            case finger_up: mouse_pointer.finger_up(now); break;
            case finger_lost: mouse_pointer.finger_lost(); break;
            default: break;
        }
        mouse_pointer.tick(now);
    }
    if (keyboard.size() != waiting) key_arrived();
    if (const std::optional<bool> show = mouse_pointer.shown_change(now, fullscreen != 0)) js_show_pointer(*show);
    return mouse_pointer.due(now, fullscreen != 0);
}

namespace web_backend {

void listen_to_pointer() {
    mouse_pointer.opened(backend::ticks());
    // A browser tells of a pointer only once it moves, not of one resting
    // over the page as it loads: the first position it reports is a
    // movement onto the page.
    mouse_pointer.outside();
    js_listen_to_pointer(moved, left_down, right_down, finger_down, finger_moved, finger_up, finger_lost, tick);
}

}  // namespace web_backend
