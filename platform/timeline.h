// The sound timeline's arithmetic, which every backend's speaker shares: the
// program's place in time, which only sleep() moves, by exactly the
// milliseconds asked. Tone changes are stamped at that place on the audio
// clock, so a tone is as long as the program held it however its thread is
// scheduled. No window or sound system here, so it is tested on its own.
#pragma once

namespace timeline {

// Counted from an anchor, so that rounding never adds up.
struct Timeline {
    double anchor_wall_ms = 0;
    double anchor_audio_s = -1;  // below 0: no sound at the anchor
    double since_anchor_ms = 0;
    int hz = 0;  // the last tone stamped

    // Where the program is, on the wall clock (for sleeping) and on the
    // audio clock (for stamping changes).
    double wall_ms() const { return anchor_wall_ms + since_anchor_ms; }
    double audio_s() const { return anchor_audio_s + since_anchor_ms / 1000.0; }
    bool has_sound() const { return anchor_audio_s >= 0; }

    // After a silence in which the program did not sleep (it drew, it
    // waited for a key) the timeline lies in the past: it starts again at
    // `now_ms`, `lead_s` past the earliest point a change can still be
    // placed at (`audio_earliest_s`, below 0 without sound). Never while a
    // tone sounds or a stamped change is still to be played, so the spacing
    // of what was stamped stays exact.
    void catch_up(double now_ms, double audio_earliest_s, bool change_ahead, double lead_s);
    // The sound went away: its clock says nothing about the next one's.
    void lose_sound() { anchor_audio_s = -1; }
    void advance(int ms) {
        if (ms > 0) since_anchor_ms += ms;
    }
};

// How far the wall clock may run ahead of a silent timeline before it
// starts again: a frame drawn late does not shorten the next delay.
inline constexpr double SLACK_MS = 100;

}  // namespace timeline
