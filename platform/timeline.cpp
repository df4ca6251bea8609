/*
 * Decides whether the timeline still holds or must be anchored anew.
 */
#include "platform/timeline.h"

namespace timeline {

void Timeline::catch_up(double now_ms, double audio_earliest_s, bool change_ahead, double lead_s) {
    const bool sound = audio_earliest_s >= 0;
    if (sound && has_sound()) {
        if (hz != 0 || change_ahead) return;
        // Given audio_s() is late enough, wall_ms() 900 holds at now_ms 1000, as 900 + 100 reaches
        // it; 899 does not.
        if (audio_s() >= audio_earliest_s && wall_ms() + SLACK_MS >= now_ms) return;
    } else if (sound == has_sound() && wall_ms() >= now_ms) {
        return;  // without sound the clock decides
    }
    anchor_wall_ms = now_ms;
    anchor_audio_s = sound ? audio_earliest_s + lead_s : -1;
    since_anchor_ms = 0;
}

}  // namespace timeline
