// The PC speaker as a Web Audio square wave. Each change of tone is
// scheduled on the audio clock at its point of the sound timeline, so a
// tone is as long as the game held it however late the browser's timers
// fire; and a tone's end is scheduled as soon as the delay it sounds for
// begins, since the timer that ends the delay may come much later (a
// hidden tab's fire about once a second). The browser lets sound start
// only after the player's first key or click.
#include <emscripten.h>

#include <algorithm>

#include "platform/backend.h"
#include "platform/timeline.h"
#include "platform/web/internal.h"

namespace {

// clang-format off
EM_JS(void, js_listen_for_gesture, (), {
    function start() {
        var a = Module['razAudio'];
        if (!a) {
            var Context = window['AudioContext'] || window['webkitAudioContext'];
            if (!Context) return;
            var ctx = new Context();
            var gain = ctx.createGain();
            gain.gain.value = 0.18;
            gain.connect(ctx.destination);
            a = Module['razAudio'] = {ctx: ctx, gain: gain, osc: null};
        }
        if (a.ctx.state !== 'running') a.ctx.resume().catch(function() {});
    }
    // Before the game's own handlers see the key or the click.
    ['keydown', 'mousedown', 'touchend', 'pointerup'].forEach(function(type) {
        window.addEventListener(type, start, true);
    });
});

// The audio clock in seconds; -1 while there is no running sound.
EM_JS(double, js_audio_now, (), {
    var a = Module['razAudio'];
    return a && a.ctx.state === 'running' ? a.ctx.currentTime : -1;
});

// Each tone is an oscillator of its own, started at its point and stopped
// at the next change, so it starts a whole wave as the speaker did. Without
// a running sound (`at` below 0: not started yet, or suspended by the
// browser) the tone sounding is cut at once, so it cannot drone on when the
// sound comes back, and the next one is silent.
// The tone sounding ends at `at` unless a change comes first (a later
// stop() replaces an earlier one).
EM_JS(void, js_audio_end, (double at), {
    var a = Module['razAudio'];
    if (a && a.osc) a.osc.stop(at);
});

EM_JS(void, js_audio_set, (double at, int hz), {
    var a = Module['razAudio'];
    if (!a) return;
    if (a.osc) a.osc.stop(at >= 0 ? at : 0);
    a.osc = null;
    if (hz > 0 && at >= 0) {
        var osc = a.ctx.createOscillator();
        osc.type = 'square';
        osc.frequency.value = hz;
        osc.connect(a.gain);
        osc.start(at);
        a.osc = osc;
    }
});
// clang-format on

// A timeline started anew lies twice this far ahead of the audio clock and
// starts again once it comes within this of it: room for a timer that fires
// late, so the change after a delay is still to come when it is stamped.
constexpr double MARGIN_S = 0.025;

timeline::Timeline line;
double last_change_s = -1;  // where the last change was stamped

void catch_up() {
    const double now_s = js_audio_now();
    line.catch_up(emscripten_get_now(), now_s < 0 ? -1 : now_s + MARGIN_S, last_change_s > now_s, MARGIN_S);
}

}  // namespace

namespace web_backend {

void start_sound_on_first_gesture() { js_listen_for_gesture(); }

double sound_timeline_ms() { return line.wall_ms(); }

void sound_advance(int ms) {
    catch_up();
    line.advance(ms);
    // Every effect sounds a tone for one delay and then changes it.
    if (line.hz > 0 && line.has_sound() && ms > 0) {
        last_change_s = line.audio_s();
        js_audio_end(last_change_s);
    }
}

}  // namespace web_backend

namespace backend {

void tone(int hz) {
    hz = std::max(hz, 0);
    if (hz == line.hz) return;
    catch_up();
    if (line.has_sound()) last_change_s = line.audio_s();
    js_audio_set(line.has_sound() ? last_change_s : -1, hz);
    line.hz = hz;
}

}  // namespace backend
