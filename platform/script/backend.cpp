// The scripted backend: keys from a list, a virtual clock, pages as pixels.
// Nothing here sleeps, so a test of a whole game takes milliseconds.
#include <deque>
#include <functional>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/mouse.h"
#include "platform/script/script.h"

namespace {

// Keys, clicks and pointer moves, in the order the player made them.
struct Input {
    enum Kind { KEY, CLICK, RIGHT_CLICK, MOVE } kind;
    std::uint16_t key;
    int x = 0, y = 0;
    int n = -1;  // the item a click was made on, once it is a key
};
std::deque<Input> queue;

// Moves at the front happen; a click there becomes the key its target
// gives on the screen waiting now, or goes. True when a key is in front.
bool settle() {
    while (!queue.empty()) {
        Input& in = queue.front();
        if (in.kind == Input::KEY) return true;
        if (in.kind == Input::MOVE) {
            mouse::moved(in.x, in.y);
        } else {
            int n = -1;
            const int key =
                mouse::key_at(in.x, in.y, in.kind == Input::CLICK ? mouse::Button::left : mouse::Button::right, n);
            if (key >= 0) {
                in = {Input::KEY, static_cast<std::uint16_t>(key), in.x, in.y, n};
                return true;
            }
        }
        queue.pop_front();
    }
    return false;
}

std::function<void()> wait_hook;
std::function<void()> key_hook;
std::uint64_t clock_ms = 0;
std::uint64_t present_count = 0;
std::uint64_t present_limit = 0;
std::vector<std::uint8_t> last_shown(SCREEN_W * SCREEN_H, 0);
std::string open_failure;
bool opened = false;
std::uint64_t files_changed_count = 0;
bool storage_fails = false;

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

bool key_waiting() { return settle(); }

std::uint16_t next_key() {
    if (!settle() && wait_hook) {
        const auto hook = wait_hook;  // the hook may replace itself
        hook();
    }
    if (!settle()) throw script::OutOfKeys{};
    const std::uint16_t k = queue.front().key;
    mouse::taken(queue.front().n);
    queue.pop_front();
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

void sleep(int ms) {
    if (ms > 0) clock_ms += static_cast<std::uint64_t>(ms);
}

std::uint64_t ticks() { return clock_ms; }
std::uint64_t seed_clock() { return clock_ms * 1000u + 12345u; }

bool files_at_hand() { return true; }
void wait_for_files() {}

bool files_changed(const std::string&) {
    ++files_changed_count;
    return !storage_fails;
}

void quit(int status) { throw script::Exit{status}; }

}  // namespace backend

namespace script {

void reset() {
    queue.clear();
    wait_hook = nullptr;
    key_hook = nullptr;
    clock_ms = 0;
    present_count = 0;
    present_limit = 0;
    last_shown.assign(SCREEN_W * SCREEN_H, 0);
    open_failure.clear();
    opened = false;
    changes.clear();
    files_changed_count = 0;
    storage_fails = false;
    console_reset();
    mouse::clear();
    mouse::hovered();
    mouse::taken(-1);
}

void key(int character) { queue.push_back({Input::KEY, static_cast<std::uint16_t>(character & 0xFF)}); }

void keys(const std::string& characters) {
    for (unsigned char c : characters) key(c);
}

void ext(int scan) { queue.push_back({Input::KEY, static_cast<std::uint16_t>((scan & 0xFF) << 8)}); }

void bios_key(std::uint16_t code) { queue.push_back({Input::KEY, code}); }

void move(int x, int y) { queue.push_back({Input::MOVE, 0, x, y}); }

// The pointer goes there first, as it does with a real mouse.
void click(int x, int y) {
    move(x, y);
    queue.push_back({Input::CLICK, 0, x, y});
}

void tap(int x, int y) { queue.push_back({Input::CLICK, 0, x, y}); }

void right_click(int x, int y) {
    move(x, y);
    queue.push_back({Input::RIGHT_CLICK, 0, x, y});
}

std::size_t keys_left() { return queue.size(); }

void on_wait(std::function<void()> hook) { wait_hook = std::move(hook); }
void on_key(std::function<void()> hook) { key_hook = std::move(hook); }

void stop_after_presents(std::uint64_t n) { present_limit = n == 0 ? 0 : present_count + n; }
std::uint64_t presents() { return present_count; }
const std::vector<std::uint8_t>& shown() { return last_shown; }

void fail_open(const std::string& reason) { open_failure = reason; }

std::uint64_t now_ms() { return clock_ms; }
std::uint64_t files_changed() { return files_changed_count; }
void fail_storage() { storage_fails = true; }

std::vector<Tone> tones() {
    std::vector<Tone> out;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const std::uint64_t end = i + 1 < changes.size() ? changes[i + 1].at : clock_ms;
        out.push_back({changes[i].hz, changes[i].at, end - changes[i].at});
    }
    return out;
}

}  // namespace script
