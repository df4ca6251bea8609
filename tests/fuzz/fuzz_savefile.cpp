// Any bytes as a saved game. Refused whole, leaving the game as it was; or
// loaded, and then the state is exactly the numbers the file holds and keeps
// every rule of the game. A file that holds a good game is never refused,
// and checking a file says what loading it does.
#include <cstdint>
#include <string>
#include <vector>

#include "game/game.h"
#include "tests/fuzz/harness.h"
#include "tests/fuzz/invariants.h"

namespace {

// The game a refused file must leave alone: a few rows into a game.
State playing() {
    State s{};
    for (auto& row : s.mhelp)
        for (auto& x : row) x = EMPTY_MARKER;
    const std::int16_t secret[PLACES] = {4, 4, 7, 1, 2, 8};
    for (int j = 0; j < PLACES; ++j) s.mcomb[j] = secret[j];
    s.dif = 5;
    const std::int16_t guesses[2][5] = {{1, 2, 3, 4, 5}, {4, 4, 1, 7, 6}};
    for (int r = 0; r < 2; ++r) {
        for (int j = 0; j < 5; ++j) s.mcol[r][j] = guesses[r][j];
        int exact, colour;
        inv::score(s.mcol[r], s.mcomb, s.dif, exact, colour);
        for (int k = 0; k < exact + colour; ++k) s.mhelp[r][k] = k < exact ? EXACT_MARKER : COLOUR_MARKER;
    }
    s.hod = 2;
    s.mtemp[0] = 3;
    s.mtemp[1] = 26;
    s.mtemp[2] = 36;
    s.fl = 1;
    s.soun = 1;
    return s;
}

bool blank(std::uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The file as a player reads it: words between white space up to a DOS
// end-of-file mark, each word a decimal number (a minus sign, then digits)
// in 16 bits. False when some word is not.
bool words(const std::uint8_t* data, std::size_t size, std::vector<int>& out) {
    std::size_t i = 0;
    for (;;) {
        while (i < size && data[i] != 0x1A && blank(data[i])) ++i;
        if (i == size || data[i] == 0x1A) return true;
        const bool minus = data[i] == '-';
        if (minus) ++i;
        long value = 0;
        std::size_t digits = 0;
        for (; i < size && data[i] >= '0' && data[i] <= '9'; ++i, ++digits)
            if (value <= 40000) value = value * 10 + (data[i] - '0');
        if (digits == 0) return false;
        if (i < size && data[i] != 0x1A && !blank(data[i])) return false;
        if (minus) value = -value;
        if (value < -32768 || value > 32767) return false;
        out.push_back(static_cast<int>(value));
    }
}

// Why no saved game holds the state: it breaks the game, or it has balls
// entered in a game that is over (giving up leaves them, but nothing is
// saved after that); "" when a saved game may hold it.
std::string unsaved(const State& s) {
    if (s.hod == 15 && s.fl != 0) return "fl " + std::to_string(s.fl) + " when the game is over";
    return inv::broken(s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = (fuzz::scratch() / "game.txt").string();
    fuzz::put(path, data, size);
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    const State before = playing();
    state = before;
    const int checked = checkgame(path.c_str());
    FUZZ_CHECK(state == before, "checking the file changed the game");
    const int loaded = loadgame(path.c_str());
    FUZZ_CHECK(loaded == checked, "checkgame said %d, loadgame %d", checked, loaded);
    FUZZ_CHECK(fuzz::get(path) == bytes, "reading the file changed it");

    std::vector<int> nums;
    // Longer than any saved game: refused before a byte is read.
    const bool readable = size <= SAVE_MAX_BYTES && words(data, size, nums) && nums.size() == 196;
    const std::string why = readable ? unsaved(inv::from_numbers(nums)) : "not 196 numbers in a saved game's size";

    if (loaded == LOAD_OK) {
        FUZZ_CHECK(readable, "loaded a file that is not 196 numbers");
        FUZZ_CHECK(inv::numbers(state) == nums, "the state is not the numbers of the file");
        const std::string now = unsaved(state);
        FUZZ_CHECK(now.empty(), "loaded a state that breaks the game: %s", now.c_str());
    } else {
        FUZZ_CHECK(loaded == LOAD_DAMAGED, "a plain file that is there came back as %d", loaded);
        FUZZ_CHECK(state == before, "a refused file changed the game");
        FUZZ_CHECK(!why.empty(), "refused a good saved game");
    }
    return 0;
}
