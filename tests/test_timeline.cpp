// The sound timeline that the desktop's and the browser's speakers share:
// sleeps add up exactly, and it starts again only when it lies in the past
// while nothing sounds.
#include <gtest/gtest.h>

#include <vector>

#include "platform/timeline.h"

namespace {

using timeline::SLACK_MS;
using timeline::Timeline;

constexpr double LEAD = 0.05;

// A timeline with sound, anchored at 1000 ms of the wall clock and 2 s of
// the audio clock.
Timeline with_sound() {
    Timeline t;
    t.catch_up(1000, 2.0 - LEAD, false, LEAD);
    return t;
}

TEST(Timeline, SleepsAddUpExactlyOnBothClocks) {
    Timeline t = with_sound();
    ASSERT_DOUBLE_EQ(t.audio_s(), 2.0);
    // The effect of a win: 200 ms, then eleven steps of 150 and 200 ms.
    const std::vector<int> steps = {200, 150, 150, 150, 150, 200, 150, 150, 150, 150, 150, 200};
    int total = 0;
    for (int ms : steps) {
        t.hz = ms == 200 ? 0 : 333;
        t.catch_up(1000 + total + 7, 2.0 + total / 1000.0 - 0.01, false, LEAD);  // woken 7 ms late
        t.advance(ms);
        total += ms;
    }
    EXPECT_DOUBLE_EQ(t.wall_ms(), 1000.0 + total);
    EXPECT_NEAR(t.audio_s(), 2.0 + total / 1000.0, 1e-12);
}

struct Case {
    const char* what;
    int hz;
    bool change_ahead;
    double now_ms;            // the wall clock when it is asked
    double audio_earliest_s;  // below 0: no sound
    bool starts_again;
};

TEST(Timeline, StartsAgainOnlyWhenBehindAndSilent) {
    // Anchored with sound at 1000 ms / 2 s, then 300 ms slept: 1300 ms / 2.3 s.
    const std::vector<Case> cases = {
        {"on time", 0, false, 1300, 2.25, false},
        {"a frame late, within the slack", 0, false, 1300 + SLACK_MS - 1, 2.25, false},
        {"silent, the wall clock far ahead", 0, false, 1300 + SLACK_MS + 1, 2.25, true},
        {"silent, the sound past the timeline", 0, false, 1300, 2.31, true},
        {"a tone sounds: its length stays exact", 262, false, 5000, 9.0, false},
        {"a change still to be played", 0, true, 5000, 9.0, false},
        {"the sound went away", 0, false, 1300, -1, true},
    };
    for (const Case& c : cases) {
        Timeline t = with_sound();
        t.advance(300);
        t.hz = c.hz;
        t.catch_up(c.now_ms, c.audio_earliest_s, c.change_ahead, LEAD);
        if (c.starts_again) {
            EXPECT_DOUBLE_EQ(t.wall_ms(), c.now_ms) << c.what;
            EXPECT_EQ(t.has_sound(), c.audio_earliest_s >= 0) << c.what;
            if (t.has_sound()) {
                EXPECT_DOUBLE_EQ(t.audio_s(), c.audio_earliest_s + LEAD) << c.what;
            }
        } else {
            EXPECT_DOUBLE_EQ(t.wall_ms(), 1300) << c.what;
            EXPECT_DOUBLE_EQ(t.audio_s(), 2.3) << c.what;
        }
    }
}

TEST(Timeline, WithoutSoundTheClockDecides) {
    Timeline t;
    t.catch_up(500, -1, false, LEAD);
    EXPECT_FALSE(t.has_sound());
    t.advance(100);
    t.catch_up(600, -1, false, LEAD);
    EXPECT_DOUBLE_EQ(t.wall_ms(), 600) << "on time: kept";
    t.catch_up(601, -1, false, LEAD);
    EXPECT_DOUBLE_EQ(t.wall_ms(), 601) << "behind: no slack without sound";
    // Sound that appears (the first key in a browser, a device opened) is
    // taken at once, a tone sounding or not.
    t.hz = 440;
    t.catch_up(650, 7.0, false, LEAD);
    EXPECT_TRUE(t.has_sound());
    EXPECT_DOUBLE_EQ(t.audio_s(), 7.0 + LEAD);
}

TEST(Timeline, ANewDeviceIsNotTimedByTheOldOnesClock) {
    Timeline t = with_sound();
    t.advance(60000);  // a minute of the old device's clock
    t.lose_sound();
    t.catch_up(1000, 0.0, false, LEAD);  // the new device starts at 0
    EXPECT_DOUBLE_EQ(t.audio_s(), LEAD);
}

}  // namespace
