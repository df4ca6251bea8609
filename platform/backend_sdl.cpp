// The game's backend: an SDL2 window drawn through its plain window surface
// (no renderer, no GL: a 16-colour 640x350 page needs neither), the keyboard
// as the PC BIOS reported it, and the speaker as a square wave whose tone
// changes land on exact samples.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/backend.h"
#include "platform/cp866.h"
#include "platform/palette.h"
#include "platform/present.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int MAX_SCALE = 8;
constexpr int RATE = 44100;
constexpr int BUFFER = 1024;
constexpr Sint16 AMPLITUDE = 6000;

struct Options {
    int scale = 2;
    bool fullscreen = false;
};
Options options;

// ---- SDL handles, released in the reverse of the order they were taken ----

struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};

struct Subsystem {
    Uint32 flags = 0;
    Subsystem() = default;
    Subsystem(const Subsystem&) = delete;
    Subsystem& operator=(const Subsystem&) = delete;
    bool init(Uint32 f) {
        if (SDL_InitSubSystem(f) != 0) return false;
        flags = f;
        return true;
    }
    void reset() {
        if (flags) SDL_QuitSubSystem(flags);
        flags = 0;
    }
    ~Subsystem() { reset(); }
};

struct AudioDevice {
    SDL_AudioDeviceID id = 0;
    AudioDevice() = default;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;
    void reset() {
        if (id) SDL_CloseAudioDevice(id);
        id = 0;
    }
    ~AudioDevice() { reset(); }
};

struct Sdl {
    Subsystem video;
    std::unique_ptr<SDL_Window, WindowDeleter> window;
    Subsystem audio;
    AudioDevice device;
    bool started = false;

    void close() {
        device.reset();
        audio.reset();
        window.reset();
        video.reset();
        if (started) SDL_Quit();
        started = false;
    }
    ~Sdl() { close(); }
};
Sdl sdl;

// ---- the picture ----

std::array<std::uint8_t, present::PAGE_W * present::PAGE_H> shown{};
bool have_shown = false;
bool surface_stale = true;  // the window's pixels no longer hold `shown`
bool fullscreen = false;
bool trace_first_frame = false;

void print_first_frame() {
    if (!trace_first_frame) return;
    trace_first_frame = false;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    std::fprintf(stderr, "razgadka: first frame at %lld ns\n", static_cast<long long>(ns));
}

present::Colours colours_for(const SDL_PixelFormat* format) {
    present::Colours c{};
    for (std::size_t i = 0; i < c.size(); ++i) {
        const std::uint32_t rgb = EGA_PALETTE[i];
        c[i] = SDL_MapRGB(format, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                          static_cast<Uint8>(rgb));
    }
    return c;
}

// Draws `area` of the shadow page into the window; the whole surface, black
// borders included, when its pixels were lost.
void paint(present::Rect area) {
    if (!sdl.window || !have_shown) return;
    SDL_Surface* s = SDL_GetWindowSurface(sdl.window.get());
    if (!s) return;  // e.g. minimised to nothing; an expose will follow
    const bool whole = surface_stale;
    if (whole) area = present::WHOLE_PAGE;
    if (area.empty()) return;
    static present::Colours colours{};
    if (whole) {
        colours = colours_for(s->format);  // a new surface may have a new format
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));  // the borders
    }
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) {
        surface_stale = true;  // the change would be lost: paint it all next time
        return;
    }
    const present::Surface target{static_cast<std::uint8_t*>(s->pixels), s->pitch, s->w, s->h,
                                  s->format->BytesPerPixel};
    const present::Rect out =
        present::draw(shown.data(), area, colours, present::fit(s->w, s->h), target);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    int ok;
    if (whole) {
        ok = SDL_UpdateWindowSurface(sdl.window.get());
    } else {
        if (out.empty()) return;
        const SDL_Rect r{out.x, out.y, out.w, out.h};
        ok = SDL_UpdateWindowSurfaceRects(sdl.window.get(), &r, 1);
    }
    if (ok == 0) {
        surface_stale = false;
        print_first_frame();
    } else {
        surface_stale = true;
    }
}

void toggle_fullscreen() {
    fullscreen = !fullscreen;
    SDL_SetWindowFullscreen(sdl.window.get(), fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    surface_stale = true;  // the size events that follow paint it
}

// ---- the keyboard ----

std::deque<std::uint16_t> keys;

constexpr std::uint16_t key(int scan, int character) {
    return static_cast<std::uint16_t>((scan << 8) | character);
}

// Keys that give no text, by SDL scan code: what the BIOS reported for them.
struct KeyCode {
    SDL_Scancode sdl;
    std::uint16_t bios;
};
constexpr std::array<KeyCode, 27> CONTROL_KEYS = {{
    {SDL_SCANCODE_RETURN, key(0x1C, 13)},    {SDL_SCANCODE_KP_ENTER, key(0x1C, 13)},
    {SDL_SCANCODE_ESCAPE, key(0x01, 27)},    {SDL_SCANCODE_BACKSPACE, key(0x0E, 8)},
    {SDL_SCANCODE_TAB, key(0x0F, 9)},        {SDL_SCANCODE_UP, key(72, 0)},
    {SDL_SCANCODE_DOWN, key(80, 0)},         {SDL_SCANCODE_LEFT, key(75, 0)},
    {SDL_SCANCODE_RIGHT, key(77, 0)},        {SDL_SCANCODE_HOME, key(71, 0)},
    {SDL_SCANCODE_END, key(79, 0)},          {SDL_SCANCODE_PAGEUP, key(73, 0)},
    {SDL_SCANCODE_PAGEDOWN, key(81, 0)},     {SDL_SCANCODE_INSERT, key(82, 0)},
    {SDL_SCANCODE_DELETE, key(83, 0)},       {SDL_SCANCODE_F1, key(59, 0)},
    {SDL_SCANCODE_F2, key(60, 0)},           {SDL_SCANCODE_F3, key(61, 0)},
    {SDL_SCANCODE_F4, key(62, 0)},           {SDL_SCANCODE_F5, key(63, 0)},
    {SDL_SCANCODE_F6, key(64, 0)},           {SDL_SCANCODE_F7, key(65, 0)},
    {SDL_SCANCODE_F8, key(66, 0)},           {SDL_SCANCODE_F9, key(67, 0)},
    {SDL_SCANCODE_F10, key(68, 0)},          {SDL_SCANCODE_F11, key(133, 0)},
    {SDL_SCANCODE_F12, key(134, 0)},
}};

// The PC scan codes of the letter keys a to z: what Alt and Ctrl with a
// letter report.
constexpr std::array<int, 26> LETTER_SCAN = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                             49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// With the left Alt held the BIOS gives no character: a letter, digit or
// F-key comes as 0 and a code of its own, so Alt+Q is no "q" and Alt+1 no "1".
int alt_code(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return key(LETTER_SCAN[s - SDL_SCANCODE_A], 0);
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_0) return key(120 + (s - SDL_SCANCODE_1), 0);
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F10) return key(104 + (s - SDL_SCANCODE_F1), 0);
    if (s == SDL_SCANCODE_F11) return key(139, 0);
    if (s == SDL_SCANCODE_F12) return key(140, 0);
    return -1;
}

// With Ctrl held a letter gives its control character, 1 to 26.
int ctrl_code(SDL_Scancode s) {
    if (s < SDL_SCANCODE_A || s > SDL_SCANCODE_Z) return -1;
    const int i = s - SDL_SCANCODE_A;
    return key(LETTER_SCAN[static_cast<std::size_t>(i)], i + 1);
}

// The text SDL still sends for a combination queued above is not a key.
bool drop_text = false;

// The keypad gives a cursor key's code, or with Num Lock on its digit.
struct KeypadKey {
    SDL_Scancode sdl;
    std::uint16_t bios;
    char digit;
};
constexpr std::array<KeypadKey, 11> KEYPAD = {{
    {SDL_SCANCODE_KP_7, key(71, 0), '7'},
    {SDL_SCANCODE_KP_8, key(72, 0), '8'},
    {SDL_SCANCODE_KP_9, key(73, 0), '9'},
    {SDL_SCANCODE_KP_4, key(75, 0), '4'},
    {SDL_SCANCODE_KP_5, key(76, 0), '5'},
    {SDL_SCANCODE_KP_6, key(77, 0), '6'},
    {SDL_SCANCODE_KP_1, key(79, 0), '1'},
    {SDL_SCANCODE_KP_2, key(80, 0), '2'},
    {SDL_SCANCODE_KP_3, key(81, 0), '3'},
    {SDL_SCANCODE_KP_0, key(82, 0), '0'},
    {SDL_SCANCODE_KP_PERIOD, key(83, 0), '.'},
}};

// A keypad key is queued as its cursor code at once; when its digit follows
// as text (Num Lock on), the digit takes the code's place. SDL's own idea of
// the Num Lock state can be stale; the text that comes, or not, cannot.
const KeypadKey* last_keypad = nullptr;

template <std::size_t N>
int lookup(const std::array<KeyCode, N>& table, SDL_Scancode s) {
    for (const KeyCode& k : table)
        if (k.sdl == s) return k.bios;
    return -1;
}

void key_down(const SDL_KeyboardEvent& e) {
    last_keypad = nullptr;
    drop_text = false;
    const SDL_Scancode s = e.keysym.scancode;
    const bool enter = s == SDL_SCANCODE_RETURN || s == SDL_SCANCODE_KP_ENTER;
    if (enter && (e.keysym.mod & KMOD_ALT)) {
        if (!e.repeat) toggle_fullscreen();
        return;
    }
    // The right Alt stays out of this: on many layouts it types characters.
    const int combined = (e.keysym.mod & KMOD_LALT) ? alt_code(s) : (e.keysym.mod & KMOD_CTRL) ? ctrl_code(s) : -1;
    if (combined >= 0) {
        keys.push_back(static_cast<std::uint16_t>(combined));
        drop_text = true;
        return;
    }
    if (const int code = lookup(CONTROL_KEYS, s); code >= 0) {
        keys.push_back(static_cast<std::uint16_t>(code));
        return;
    }
    for (const KeypadKey& k : KEYPAD)
        if (k.sdl == s) {
            keys.push_back(k.bios);
            last_keypad = &k;
            return;
        }
    // Printable keys, modifiers and the rest give nothing here: their
    // characters come with the text event, so none is delivered twice.
}

// The keypad's digit, when the text is the one its key gives.
bool replaces_keypad_code(const KeypadKey* k, int c) {
    if (!k || keys.empty() || keys.back() != k->bios) return false;
    if (c != k->digit && !(k->digit == '.' && c == ',')) return false;
    keys.back() = key(0, c);
    return true;
}

// Text comes as UTF-8; the game reads code page 866. What the code page
// lacks, and control characters, are dropped.
void text_input(const char* text) {
    if (std::exchange(drop_text, false)) return;
    const KeypadKey* keypad = std::exchange(last_keypad, nullptr);
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        unsigned u = *p;
        int extra = 0;
        if (u >= 0xF8) {  // no such lead byte
            ++p;
            continue;
        } else if (u >= 0xF0) {
            u &= 0x07;
            extra = 3;
        } else if (u >= 0xE0) {
            u &= 0x0F;
            extra = 2;
        } else if (u >= 0xC0) {
            u &= 0x1F;
            extra = 1;
        } else if (u >= 0x80) {  // a stray continuation byte
            ++p;
            continue;
        }
        ++p;
        bool broken = false;
        for (int i = 0; i < extra; ++i, ++p) {
            if ((*p & 0xC0) != 0x80) {
                broken = true;
                break;
            }
            u = (u << 6) | (*p & 0x3Fu);
        }
        if (broken) continue;
        const int c = cp866::from_unicode(u);
        if (c < 0x20 || c == 0x7F) continue;
        if (!replaces_keypad_code(std::exchange(keypad, nullptr), c)) keys.push_back(key(0, c));
    }
}

void handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: backend::quit(1);
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: backend::quit(1);
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    surface_stale = true;  // painted once the batch is read
                    break;
                default: break;
            }
            break;
        case SDL_KEYDOWN: key_down(e.key); break;
        case SDL_TEXTINPUT: text_input(e.text.text); break;
        default: break;
    }
}

void close_idle_audio();

void pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    // One resize brings several events; the window is painted once for them.
    if (surface_stale) paint({});
    close_idle_audio();
}

// ---- the speaker ----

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

std::uint32_t phase_step(int hz) {
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(hz) << 32) / RATE);
}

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

// The main thread's place on the sound timeline. It moves only in sleep(),
// by exactly the milliseconds asked, and is counted from an anchor so that
// rounding never adds up.
struct Timeline {
    Clock::time_point anchor_time = Clock::now();
    std::uint64_t anchor_sample = 0;
    std::uint64_t since_anchor_ms = 0;
    int hz = 0;  // the last tone stamped

    std::uint64_t sample() const { return anchor_sample + (since_anchor_ms * RATE + 500) / 1000; }
    Clock::time_point time() const { return anchor_time + std::chrono::milliseconds(since_anchor_ms); }
};
Timeline timeline;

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

// After a silence in which the program did not sleep (it drew, it waited
// for a key) the timeline lies in the past; start it again a little ahead
// of the device. Never while a tone sounds or a change is still queued, so
// the spacing of what was stamped stays exact. Call under the device lock.
void catch_up() {
    const Clock::time_point now = Clock::now();
    if (sdl.device.id && (timeline.hz != 0 || !speaker.changes.empty())) return;
    const bool device_passed = sdl.device.id && timeline.sample() < speaker.played;
    // Without a device, or with one that has stalled, the clock decides.
    const auto slack = sdl.device.id ? std::chrono::milliseconds(100) : std::chrono::milliseconds(0);
    if (!device_passed && timeline.time() + slack >= now) return;
    timeline.anchor_time = now;
    timeline.anchor_sample = speaker.played + 2 * BUFFER;
    timeline.since_anchor_ms = 0;
}

bool audio_failed = false;
Clock::time_point silent_since = Clock::now();

// The device is opened for the first tone and closed after a second of
// silence, so a game waiting for a key keeps no audio thread awake.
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
    timeline.anchor_time = Clock::now();
    timeline.anchor_sample = 2 * BUFFER;
    timeline.since_anchor_ms = 0;
    SDL_PauseAudioDevice(sdl.device.id, 0);
    return true;
}

void close_idle_audio() {
    if (!sdl.device.id || timeline.hz != 0) return;
    if (Clock::now() < silent_since + std::chrono::seconds(1)) return;
    {
        DeviceLock lock;
        if (!speaker.changes.empty()) return;
    }
    sdl.device.reset();
}

// ---- start-up ----

void usage_line(std::FILE* f) {
    std::fputs("Usage: razgadka [--scale N] [--fullscreen] [--help] [--version]\n", f);
}

[[noreturn]] void refuse(const char* what, std::string_view arg) {
    std::fprintf(stderr, "razgadka: %s '%.*s'\n", what, static_cast<int>(arg.size()), arg.data());
    usage_line(stderr);
    std::exit(2);
}

int parse_scale(std::string_view s) {
    int n = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (ec != std::errc{} || end != s.data() + s.size() || n < 1 || n > MAX_SCALE)
        refuse("the scale must be a whole number from 1 to 8, not", s);
    return n;
}

bool requested_driver(const char* driver) {
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (!asked || !driver) return false;
    const std::string_view list(asked);
    const std::size_t n = std::strlen(driver);
    for (std::size_t i = 0; i + n <= list.size(); ++i)
        if (SDL_strncasecmp(list.data() + i, driver, n) == 0) return true;
    return false;
}

std::string sdl_failure(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

}  // namespace

namespace backend {

void configure(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a(argv[i]);
        if (a == "--help") {
            usage_line(stdout);
            std::fputs(
                "The code-breaking game with coloured balls.\n"
                "\n"
                "  --scale N      window of N times 640x350 pixels, N from 1 to 8 (default 2)\n"
                "  --fullscreen   start in full screen; Alt+Enter switches either way\n"
                "  --help         display this help and exit\n"
                "  --version      output version information and exit\n",
                stdout);
            std::exit(0);
        } else if (a == "--version") {
            std::puts("razgadka " RAZGADKA_VERSION);
            std::exit(0);
        } else if (a == "--fullscreen") {
            options.fullscreen = true;
        } else if (a == "--scale") {
            if (i + 1 >= argc) refuse("missing number after", a);
            options.scale = parse_scale(argv[++i]);
        } else if (a.starts_with("--scale=")) {
            options.scale = parse_scale(a.substr(8));
        } else {
            refuse("unrecognised argument", a);
        }
    }
}

bool open(std::string& reason) {
    if (sdl.window) return true;
    if (const char* t = std::getenv("RAZGADKA_TRACE_FIRST_FRAME"); t && *t) trace_first_frame = true;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    sdl.started = true;
    if (!sdl.video.init(SDL_INIT_VIDEO)) {
        reason = sdl_failure("no display");
        sdl.close();
        return false;
    }
    // Without a display SDL quietly picks a driver that shows nothing.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !requested_driver(driver)) {
        reason = std::string("no display (SDL chose its invisible ") + driver + " driver)";
        sdl.close();
        return false;
    }
    const Uint32 flags = options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    sdl.window.reset(SDL_CreateWindow("razgadka", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      present::PAGE_W * options.scale,
                                      present::PAGE_H * options.scale, flags));
    if (!sdl.window) {
        reason = sdl_failure("no window");
        sdl.close();
        return false;
    }
    fullscreen = options.fullscreen;
    surface_stale = true;
    for (Uint32 t : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL,
                     SDL_KEYUP, SDL_TEXTEDITING})
        SDL_EventState(t, SDL_DISABLE);
    SDL_StartTextInput();
    return true;
}

bool is_open() { return sdl.window != nullptr; }

void present(const std::uint8_t* indices) {
    if (!indices) return;
    const present::Rect area = have_shown ? present::changed(shown.data(), indices) : present::WHOLE_PAGE;
    if (area.empty() && !surface_stale) return;
    for (int y = area.y; y < area.y + area.h; ++y) {  // outside it the pages agree
        const std::size_t at = static_cast<std::size_t>(y) * present::PAGE_W + area.x;
        std::memcpy(shown.data() + at, indices + at, static_cast<std::size_t>(area.w));
    }
    have_shown = true;
    paint(area);
}

bool key_waiting() {
    if (sdl.window) pump();
    return !keys.empty();
}

std::uint16_t next_key() {
    if (!sdl.window) {  // no window, no keyboard but the terminal's
        const int c = std::getchar();
        return static_cast<std::uint16_t>(c == EOF ? 0 : c & 0xFF);
    }
    pump();
    while (keys.empty()) {
        SDL_Event e;
        // While the device is open, wake now and then to close it.
        if (sdl.device.id ? SDL_WaitEventTimeout(&e, 250) : SDL_WaitEvent(&e)) handle(e);
        pump();  // the text event that belongs to this key
    }
    const std::uint16_t k = keys.front();
    keys.pop_front();
    return k;
}

void tone(int hz) {
    hz = std::max(hz, 0);
    if (hz == timeline.hz) return;
    if (hz != 0) open_audio();
    DeviceLock lock;
    catch_up();
    if (sdl.device.id) speaker.changes.push_back({timeline.sample(), hz});
    timeline.hz = hz;
    if (hz == 0) silent_since = timeline.time();
}

void sleep(int ms) {
    {
        DeviceLock lock;
        catch_up();
        timeline.since_anchor_ms += static_cast<std::uint64_t>(std::max(ms, 0));
    }
    const Clock::time_point due = timeline.time();
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (now >= due) break;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - now).count();
        const int wait = static_cast<int>(std::min<long long>(left, 1000));
        if (sdl.window) {
            SDL_Event e;
            // Waiting reads the window system's events itself; whatever
            // comes wakes us, and the rest of the batch is handled too.
            if (SDL_WaitEventTimeout(&e, wait)) {
                handle(e);
                pump();
            }
        } else {
            SDL_Delay(static_cast<Uint32>(wait));
        }
    }
    close_idle_audio();
}

std::uint64_t ticks() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count());
}

std::uint64_t seed_clock() {
    const auto wall = std::chrono::system_clock::now().time_since_epoch();
    const auto mono = Clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(wall).count()) ^
           (static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(mono).count())
            << 17);
}

void quit(int status) {
    // Only the sound is closed (that ends its thread and writes out what it
    // holds). Taking the window down can meet an X error: SDL's wake-up
    // message for a wait, sent on a second connection, may reach the server
    // after the window is gone, and Xlib's default handler then exits from
    // inside the teardown, which the exit handlers enter again (a crash).
    // The X server closes the window with the connection.
    sdl.device.reset();
    sdl.audio.reset();
    std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace backend
