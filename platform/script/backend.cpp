// The scripted backend: a player's inputs from a list, a virtual clock,
// pages as pixels. Nothing here sleeps, so a test of a whole game takes
// milliseconds. The inputs reach the game through the keyboard buffer and
// the pointer that the desktop and the browser use.
#include <deque>
#include <functional>
#include <optional>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/keys.h"
#include "platform/mouse.h"
#include "platform/options.h"
#include "platform/script/script.h"

namespace {

// What the player will do, in the order given.
struct Input {
    enum Kind { KEY, MOVE, CLICK, RIGHT_CLICK, TAP, ENTER } kind;
    std::uint16_t key = 0;
    int x = 0, y = 0;
    bool timed = false;  // at `at` on the clock; else in turn
    std::uint64_t at = 0;
};
std::deque<Input> future;
std::optional<std::uint64_t> typing_at;  // inside script::at()

keys::Keyboard keyboard;
std::optional<mouse::Pointer> pointer;

std::uint64_t clock_ms = 0;

void happen(const Input& in) {
    const std::uint64_t now = in.timed ? in.at : clock_ms;
    switch (in.kind) {
        case Input::KEY: keyboard.push(in.key); break;
        case Input::MOVE:
            pointer->moved(in.x, in.y, now);
            pointer->settle();
            break;
        case Input::CLICK: pointer->pressed(in.x, in.y, mouse::Button::left, now); break;
        case Input::RIGHT_CLICK: pointer->pressed(in.x, in.y, mouse::Button::right, now); break;
        case Input::TAP:
            pointer->finger_down(in.x, in.y, now);
            pointer->finger_up(now);
            break;
        case Input::ENTER:
            pointer->lost();
            pointer->moved(in.x, in.y, now);
            pointer->settle();
            break;
    }
}

// The inputs that are due go to the keyboard and the pointer: those typed
// ahead once their time has come, those in turn only when the program
// `asks` for a key and none waits.
void arrive(bool asks) {
    while (!future.empty()) {
        const Input& next = future.front();
        if (next.timed ? next.at > clock_ms : !asks || keyboard.resolve()) return;
        const Input in = next;
        future.pop_front();
        happen(in);
    }
}

void put(Input in) {
    if (typing_at) {
        in.timed = true;
        in.at = *typing_at;
    }
    future.push_back(in);
}

std::function<void()> wait_hook;
std::function<void()> key_hook;
std::function<void(int)> sleep_hook;
std::uint64_t present_count = 0;
std::uint64_t present_limit = 0;
std::vector<std::uint8_t> last_shown(std::size_t{SCREEN_W} * SCREEN_H, 0);
std::string open_failure;
bool opened = false;
std::uint64_t files_changed_count = 0;
bool storage_fails = false;
std::string window_title;
std::vector<std::string> shared_texts;

struct Change {
    int hz;
    std::uint64_t at;
};
std::vector<Change> changes;

}  // namespace

namespace backend {

void configure(int, char**) {}

bool open(std::string& reason) {
    if (!open_failure.empty()) {
        reason = open_failure;
        return false;
    }
    opened = true;
    return true;
}

bool is_open() { return opened; }

void present(const std::uint8_t* indices) {
    last_shown.assign(indices, indices + SCREEN_W * SCREEN_H);
    ++present_count;
    if (present_limit != 0 && present_count >= present_limit) {
        present_limit = 0;
        throw script::Stopped{};
    }
}

bool key_waiting() {
    arrive(true);
    return keyboard.resolve();
}

std::uint16_t next_key() {
    bool hooked = false;
    for (;;) {
        arrive(true);
        if (keyboard.resolve()) break;
        if (!future.empty()) {
            // Nothing until the next input typed ahead: the program waits for it.
            if (future.front().timed && future.front().at > clock_ms) clock_ms = future.front().at;
            continue;
        }
        if (hooked || !wait_hook) throw script::OutOfKeys{};
        hooked = true;
        const auto hook = wait_hook;  // the hook may replace itself
        hook();
    }
    const std::uint16_t k = keyboard.pop();
    if (key_hook) {
        const auto hook = key_hook;  // the hook may replace itself
        hook();
    }
    return k;
}

void tone(int hz) {
    if (!changes.empty() && changes.back().hz == hz) return;
    changes.push_back({hz, clock_ms});
}

void drop_keys() {
    arrive(false);
    keyboard.drop();
}

void sleep(int ms) {
    if (ms > 0) clock_ms += static_cast<std::uint64_t>(ms);
    if (sleep_hook) {
        const auto hook = sleep_hook;  // the hook may replace itself
        hook(ms);
    }
    arrive(false);
}

std::uint64_t ticks() { return clock_ms; }
std::uint64_t seed_clock() { return clock_ms * 1000u + 12345u; }

bool files_at_hand() { return true; }
void wait_for_files() {}

bool files_changed(const std::string&) {
    ++files_changed_count;
    return !storage_fails;
}

void set_title(const std::string& utf8) { window_title = utf8; }
void share(const std::string& utf8) { shared_texts.push_back(utf8); }

void quit(int status) { throw script::Exit{status}; }

}  // namespace backend

namespace script {

void reset() {
    future.clear();
    typing_at.reset();
    keyboard.clear();
    pointer.emplace(keyboard);
    pointer->outside();
    wait_hook = nullptr;
    key_hook = nullptr;
    sleep_hook = nullptr;
    clock_ms = 0;
    present_count = 0;
    present_limit = 0;
    last_shown.assign(SCREEN_W * SCREEN_H, 0);
    open_failure.clear();
    opened = false;
    changes.clear();
    files_changed_count = 0;
    storage_fails = false;
    window_title.clear();
    shared_texts.clear();
    console_reset();
    options::reset();
    mouse::clear();
    mouse::take_hovered();
    mouse::taken(-1);
}

void key(int character) { put({Input::KEY, static_cast<std::uint16_t>(character & 0xFF)}); }

void keys(const std::string& characters) {
    for (unsigned char c : characters) key(c);
}

void ext(int scan) { put({Input::KEY, static_cast<std::uint16_t>((scan & 0xFF) << 8)}); }

void bios_key(std::uint16_t code) { put({Input::KEY, code}); }

void move(int x, int y) { put({Input::MOVE, 0, x, y}); }

// The pointer goes there first, as it does with a real mouse.
void click(int x, int y) {
    move(x, y);
    put({Input::CLICK, 0, x, y});
}

void right_click(int x, int y) {
    move(x, y);
    put({Input::RIGHT_CLICK, 0, x, y});
}

void tap(int x, int y) { put({Input::TAP, 0, x, y}); }

void enter(int x, int y) { put({Input::ENTER, 0, x, y}); }

void at(std::uint64_t ms, const std::function<void()>& inputs) {
    const auto outer = typing_at;
    typing_at = ms;
    inputs();
    typing_at = outer;
}

std::size_t keys_left() { return future.size() + keyboard.size(); }

void on_wait(std::function<void()> hook) { wait_hook = std::move(hook); }
void on_key(std::function<void()> hook) { key_hook = std::move(hook); }
void on_sleep(std::function<void(int)> hook) { sleep_hook = std::move(hook); }

void stop_after_presents(std::uint64_t n) { present_limit = n == 0 ? 0 : present_count + n; }
std::uint64_t presents() { return present_count; }
const std::vector<std::uint8_t>& shown() { return last_shown; }

void fail_open(const std::string& reason) { open_failure = reason; }

std::uint64_t now_ms() { return clock_ms; }
std::uint64_t files_changed() { return files_changed_count; }
void fail_storage() { storage_fails = true; }
const std::string& title() { return window_title; }
const std::vector<std::string>& shared() { return shared_texts; }

std::vector<Tone> tones() {
    std::vector<Tone> out;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const std::uint64_t end = i + 1 < changes.size() ? changes[i + 1].at : clock_ms;
        out.push_back({changes[i].hz, changes[i].at, end - changes[i].at});
    }
    return out;
}

}  // namespace script
