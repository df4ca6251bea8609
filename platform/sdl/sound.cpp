// The PC speaker as a square wave on the sound card. Tone changes are
// stamped on a timeline that only sleep() moves, and the audio callback
// renders each at its exact sample, so a tone is as long as the game held
// it however the main thread is scheduled.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>

#include "platform/backend.h"
#include "platform/sdl/internal.h"
#include "platform/timeline.h"

namespace sdl_backend {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int RATE = 44100;
constexpr int BUFFER = 1024;
constexpr Sint16 AMPLITUDE = 6000;

struct Change {
    std::uint64_t at;  // sample
    int hz;
};

// Shared with the audio callback; touched only under the device lock.
struct Speaker {
    std::deque<Change> changes;
    std::uint64_t played = 0;  // samples handed to the device so far
    std::uint32_t phase = 0;
    std::uint32_t step = 0;  // 0: silent
};
Speaker speaker;

std::uint32_t phase_step(int hz) { return static_cast<std::uint32_t>((static_cast<std::uint64_t>(hz) << 32) / RATE); }

void render(void*, Uint8* stream, int len) {
    auto* out = reinterpret_cast<Sint16*>(stream);
    const auto n = static_cast<std::uint64_t>(len) / sizeof(Sint16);
    Speaker& s = speaker;
    std::uint64_t i = 0;
    while (i < n) {
        while (!s.changes.empty() && s.changes.front().at <= s.played + i) {
            const std::uint32_t step = phase_step(s.changes.front().hz);
            if (s.step == 0) s.phase = 0;  // a tone out of silence starts a whole wave
            s.step = step;
            s.changes.pop_front();
        }
        std::uint64_t end = n;
        if (!s.changes.empty()) end = std::min(n, s.changes.front().at - s.played);
        if (s.step == 0) {
            std::fill(out + i, out + end, Sint16{0});
        } else {
            for (; i < end; ++i) {
                out[i] = (s.phase & 0x80000000u) ? static_cast<Sint16>(-AMPLITUDE) : AMPLITUDE;
                s.phase += s.step;
            }
        }
        i = end;
    }
    s.played += n;
}

// The main thread's place on the sound timeline, in samples of the device.
timeline::Timeline line;

double now_ms() { return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count(); }
std::uint64_t sample() { return static_cast<std::uint64_t>(std::llround(line.audio_s() * RATE)); }

class DeviceLock {
public:
    DeviceLock() {
        if (sdl.device.id) SDL_LockAudioDevice(sdl.device.id);
    }
    ~DeviceLock() {
        if (sdl.device.id) SDL_UnlockAudioDevice(sdl.device.id);
    }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;
};

// The timeline starts again ahead of the device when it lies in the past;
// what the device has been handed cannot change. Call under the device lock.
void catch_up() {
    const double earliest = sdl.device.id ? static_cast<double>(speaker.played) / RATE : -1;
    line.catch_up(now_ms(), earliest, !speaker.changes.empty(), 2.0 * BUFFER / RATE);
}

bool audio_failed = false;
double silent_since_ms = 0;

// The device is opened for the first tone.
bool open_audio() {
    if (sdl.device.id) return true;
    if (audio_failed || !sdl.window) return false;
    if (!sdl.audio.flags && !sdl.audio.init(SDL_INIT_AUDIO)) {
        audio_failed = true;  // silent from now on, as without a speaker
        return false;
    }
    speaker = Speaker{};
    SDL_AudioSpec want{};
    want.freq = RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = BUFFER;
    want.callback = render;
    SDL_AudioSpec have{};
    sdl.device.id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!sdl.device.id) {
        audio_failed = true;
        return false;
    }
    SDL_PauseAudioDevice(sdl.device.id, 0);
    return true;
}

}  // namespace

bool audio_open() { return sdl.device.id != 0; }

void close_idle_audio() {
    if (!sdl.device.id || line.hz != 0) return;
    if (now_ms() < silent_since_ms + 1000) return;
    {
        DeviceLock lock;
        if (!speaker.changes.empty()) return;
    }
    sdl.device.reset();
    line.lose_sound();
}

}  // namespace sdl_backend

namespace backend {

using namespace sdl_backend;

void tone(int hz) {
    hz = std::max(hz, 0);
    if (hz == line.hz) return;
    if (hz != 0) open_audio();
    DeviceLock lock;
    catch_up();
    if (sdl.device.id) speaker.changes.push_back({sample(), hz});
    line.hz = hz;
    if (hz == 0) silent_since_ms = line.wall_ms();
}

void sleep(int ms) {
    {
        DeviceLock lock;
        catch_up();
        line.advance(ms);
    }
    for (;;) {
        const double left = line.wall_ms() - now_ms();
        if (left <= 0) break;
        const int wait = static_cast<int>(std::min(std::ceil(left), 1000.0));
        if (sdl.window)
            wait_events(wait);
        else
            SDL_Delay(static_cast<Uint32>(wait));
    }
    close_idle_audio();
}

}  // namespace backend
