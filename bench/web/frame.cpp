// The main-menu frame of BM_MainMenuFrame, built to wasm and run under node:
// the same drawing code, the same frames. Prints microseconds per frame for
// item 0 and the Exit item, the median of several runs.
//   node --no-experimental-fetch web_frame_bench.js
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/backend.h"
#include "platform/graphics.h"
#include "shell/shell.h"

// A backend that shows nothing: the frame is measured in the core, as the
// native benchmark measures it.
namespace backend {
void configure(int, char**) {}
bool open(std::string&) { return true; }
bool is_open() { return true; }
void present(const std::uint8_t*) {}
bool key_waiting() { return false; }
std::uint16_t next_key() { return 0; }
void drop_keys() {}
void tone(int) {}
void sleep(int) {}
std::uint64_t ticks() { return 0; }
std::uint64_t seed_clock() { return 1; }
bool files_at_hand() { return true; }
void wait_for_files() {}
bool files_changed(const std::string&) { return true; }
void set_title(const std::string&) {}
void share(const std::string&) {}
void quit(int status) { std::exit(status); }
}  // namespace backend

int main() {
    using Clock = std::chrono::steady_clock;
    constexpr int FRAMES = 2000, RUNS = 7;
    menu_start();
    int page = 0;
    const auto frame = [&](int flag) {
        setactivepage(page);
        menu_frame(flag);
        page ^= 1;
    };
    for (const int flag : {0, 5}) {
        for (int i = 0; i < 200; ++i) frame(flag);  // warm up the JIT tiers
        std::vector<double> us;
        for (int run = 0; run < RUNS; ++run) {
            const auto t0 = Clock::now();
            for (int i = 0; i < FRAMES; ++i) frame(flag);
            us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / FRAMES);
        }
        std::sort(us.begin(), us.end());
        std::printf("wasm BM_MainMenuFrame/%d %.2f us\n", flag, us[RUNS / 2]);
    }
    return 0;
}
