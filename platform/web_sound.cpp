// The PC speaker as a Web Audio square wave. Each change of tone is
// scheduled on the audio clock at the point of a timeline that only sleep()
// moves, so a tone is as long as the game held it however late the
// browser's timers fire. The browser lets sound start only after the
// player's first key or click.
#include <emscripten.h>

#include <algorithm>

#include "platform/backend.h"
#include "platform/web_backend.h"

namespace {

// clang-format off
EM_JS(void, js_listen_for_gesture, (), {
    function start() {
        var a = Module['razAudio'];
        if (!a) {
            var Context = window.AudioContext || window.webkitAudioContext;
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
// at the next change, so it starts a whole wave as the speaker did.
EM_JS(void, js_audio_set, (double at, int hz), {
    var a = Module['razAudio'];
    if (a.osc) a.osc.stop(at);
    a.osc = null;
    if (hz > 0) {
        var osc = a.ctx.createOscillator();
        osc.type = 'square';
        osc.frequency.value = hz;
        osc.connect(a.gain);
        osc.start(at);
        a.osc = osc;
    }
});
// clang-format on

// How far ahead of the audio clock a timeline started anew lies: room for
// a timer that fires late, so the change after a delay is still ahead.
constexpr double LEAD_S = 0.05;

// The game's place on the sound timeline, counted from an anchor so that
// rounding never adds up: in wall-clock milliseconds for sleeping, and on
// the audio clock for scheduling.
struct Timeline {
    double anchor_wall_ms = 0;
    double anchor_audio_s = -1;  // no sound at the anchor
    double since_anchor_ms = 0;
    double last_change_s = -1;  // where the last change was scheduled
    int hz = 0;                 // the last tone stamped

    double wall_ms() const { return anchor_wall_ms + since_anchor_ms; }
    double audio_s() const { return anchor_audio_s + since_anchor_ms / 1000.0; }
};
Timeline timeline;

// After a silence in which the game did not sleep (it drew, it waited for
// a key) the timeline lies in the past; start it again just ahead. Never
// while a tone sounds or a change is still ahead on the audio clock, so the
// spacing of what was scheduled stays exact.
void catch_up() {
    const double now_ms = emscripten_get_now();
    const double now_s = js_audio_now();
    const bool sound = now_s >= 0;
    if (sound && timeline.anchor_audio_s >= 0) {
        if (timeline.hz != 0 || timeline.last_change_s > now_s) return;
        if (timeline.audio_s() >= now_s + LEAD_S / 2 && timeline.wall_ms() + 100 >= now_ms) return;
    } else if (sound == (timeline.anchor_audio_s >= 0) && timeline.wall_ms() >= now_ms) {
        return;  // without sound the clock decides
    }
    timeline.anchor_wall_ms = now_ms;
    timeline.anchor_audio_s = sound ? now_s + LEAD_S : -1;
    timeline.since_anchor_ms = 0;
}

}  // namespace

namespace web_backend {

void start_sound_on_first_gesture() { js_listen_for_gesture(); }

double sound_timeline_ms() { return timeline.wall_ms(); }

void sound_advance(int ms) {
    catch_up();
    timeline.since_anchor_ms += ms;
}

}  // namespace web_backend

namespace backend {

void tone(int hz) {
    hz = std::max(hz, 0);
    if (hz == timeline.hz) return;
    catch_up();
    if (timeline.anchor_audio_s >= 0 && js_audio_now() >= 0) {
        timeline.last_change_s = timeline.audio_s();
        js_audio_set(timeline.last_change_s, hz);
    }
    timeline.hz = hz;
}

}  // namespace backend
