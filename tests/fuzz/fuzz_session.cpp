// Any bytes as a player's keys, from the start of the program: the main
// menu, new games, the in-game menu, saves and loads in a folder of their
// own, wins into the records table and losses. Each byte is a key; a zero
// byte and the byte after it are a key without a character with that scan
// code, but for 0 255 x y, a click at (x, y), and 0 254 x y, a right click
// (no key has those scan codes). An input of odd length plays with --assist,
// one whose length is a multiple of 3 with --game. Once a game has begun,
// the game state keeps every rule of the game between any two keys. The
// program's own exit ends an input, and so does the end of the keys.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/game.h"
#include "platform/options.h"
#include "shell/shell.h"
#include "tests/fuzz/harness.h"
#include "tests/fuzz/invariants.h"

namespace {

constexpr std::uint8_t CLICK = 255, RIGHT_CLICK = 254;

// Everything a run starts from: no game yet, as at program start.
void fresh_state() {
    state = State{};
    shell::p = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Saved games go to the current folder, the records and the help to the
    // drive-A folder beside it, where no file name typed can reach.
    static const fuzz::fs::path work = [] {
        const auto base = fuzz::scratch();
        fuzz::fs::create_directories(base / "work");
        FUZZ_CHECK(::chdir((base / "work").c_str()) == 0, "cannot enter %s", base.c_str());
        return base / "work";
    }();
    for (const auto& e : fuzz::fs::directory_iterator(work)) fuzz::fs::remove_all(e.path());
    fuzz::empty(fuzz::drive_a());

    fresh_state();
    script::reset();
    // The same keys with and without the computer's help ("?" and "!"), and
    // in a run of a numbered game, by the input's length.
    assist_mode = size % 2 == 1;
    numbered_game = size % 3 == 0 ? 20270103 : 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0 && i + 3 < size && (data[i + 1] == CLICK || data[i + 1] == RIGHT_CLICK)) {
            // Two bytes of position, spread over the page and a little
            // beyond it on every side.
            const int x = data[i + 2] * 720 / 256 - 40, y = data[i + 3] * 430 / 256 - 40;
            data[i + 1] == CLICK ? script::click(x, y) : script::right_click(x, y);
            i += 3;
        } else if (data[i] == 0 && i + 1 < size) {
            script::ext(data[++i]);
        } else {
            script::key(data[i]);
        }
    }

    bool begun = false;
    auto check = [&] {
        begun = begun || dif != 0;  // nothing sets dif back to 0
        if (!begun) return;
        const std::string why = inv::broken(state, true);
        FUZZ_CHECK(why.empty(), "after key %zu of %zu: %s", size - script::keys_left(), size, why.c_str());
    };
    script::on_key([&] {
        check();
        // The main menu only polls: once the keys are gone it would turn
        // the sphere for ever.
        if (script::keys_left() == 0) script::stop_after_presents(4);
    });
    // The same when there is no key at all; and a ceiling well above what
    // any run of these keys needs.
    script::stop_after_presents(16 * size + 64);
    try {
        mainmenu();
    } catch (const script::Exit& e) {
        FUZZ_CHECK(e.status == 1, "exit status %d", e.status);
    } catch (const script::OutOfKeys&) {
    } catch (const script::Stopped&) {
    }
    check();

    // Only the game writes here: every file in the current folder is a
    // whole saved game (no half-written one, no temporary left behind), and
    // the records file is a whole table, best first.
    for (const auto& e : fuzz::fs::directory_iterator(work)) {
        const std::string name = e.path().filename().string();
        FUZZ_CHECK(checkgame(name.c_str()) == LOAD_OK, "%s is no saved game", name.c_str());
    }
    const std::string table = fuzz::get(fuzz::drive_a() / "records.txt");
    FUZZ_CHECK(table.empty() || table.size() == 170, "a records file of %zu bytes", table.size());
    for (std::size_t r = 17; r < table.size(); r += 17) {
        auto score = [&](std::size_t at) {
            return static_cast<std::int16_t>(static_cast<unsigned char>(table[at + 15]) |
                                             static_cast<unsigned char>(table[at + 16]) << 8);
        };
        FUZZ_CHECK(score(r - 17) >= score(r), "record %zu scores above record %zu", r / 17, r / 17 - 1);
    }
    return 0;
}
