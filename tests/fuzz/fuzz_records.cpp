// Any bytes as the records file "a:\records.txt": the records screen shows
// what the first 170 bytes hold and draws nothing outside its frame; a win
// then enters its score where it belongs, damages no other record, and
// leaves the file whole (170 bytes) or, when the score is too low, as it was.
// Bytes past the tenth record, which the game never reads, are the keys of
// the name; the input's length picks the winning row and the difficulty.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/game.h"
#include "platform/console.h"
#include "platform/cp866.h"
#include "platform/graphics.h"
#include "tests/fuzz/harness.h"

namespace {

constexpr std::size_t FILE_BYTES = 170;

struct Record {
    unsigned char name[15];
    std::int16_t score;
};

// The table the first 170 bytes hold; what a short file does not reach is
// a free place: no name, score 0.
void table(const std::string& bytes, Record (&t)[10]) {
    unsigned char b[FILE_BYTES] = {};
    std::memcpy(b, bytes.data(), std::min(bytes.size(), FILE_BYTES));
    for (int r = 0; r < 10; ++r) {
        std::memcpy(t[r].name, b + 17 * r, 15);
        t[r].score = static_cast<std::int16_t>(b[17 * r + 15] | b[17 * r + 16] << 8);
    }
}

std::string file_of(const Record (&t)[10]) {
    std::string b(FILE_BYTES, '\0');
    for (int r = 0; r < 10; ++r) {
        std::memcpy(&b[17 * r], t[r].name, 15);
        const auto x = static_cast<std::uint16_t>(t[r].score);
        b[17 * r + 15] = static_cast<char>(x & 0xFF);
        b[17 * r + 16] = static_cast<char>(x >> 8);
    }
    return b;
}

std::string name_of(const Record& r) {
    return std::string(reinterpret_cast<const char*>(r.name), strnlen(reinterpret_cast<const char*>(r.name), 15));
}

// A name copied the DOS way: up to its zero byte; what lies after that in
// the place stays as it was.
void copy_name(unsigned char* to, const unsigned char* from) {
    for (int k = 0; k < 15; ++k)
        if ((to[k] = from[k]) == 0) break;
}

// The records screen for this file, read the way a player reads it.
void screen_shows(const std::string& bytes) {
    Record t[10];
    table(bytes, t);
    FUZZ_CHECK(screen::px(135, 3) == 12 && screen::px(498, 323) == 12, "no frame");
    FUZZ_CHECK(screen::text_at(250, 10, "Лучшие достижения:"_cp, 12), "no title");
    for (int r = 0; r < 10; ++r) {
        const int y = 30 + 30 * r;
        FUZZ_CHECK(screen::text_at(150, y, name_of(t[r]), 12), "record %d: not its name", r);
        // The score column's last digit may touch the frame: only the bits.
        FUZZ_CHECK(screen::text_at(450, y, std::to_string(t[r].score), 12, screen::active(), false),
                   "record %d: not its score", r);
    }
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x) {
            const int c = screen::px(x, y);
            if (c == 0) continue;
            FUZZ_CHECK(c == 12, "pixel (%d, %d) in colour %d", x, y, c);
            FUZZ_CHECK(x >= 132 && x <= 498 && y <= 323, "pixel (%d, %d) outside the frame", x, y);
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::fs::path& drive = fuzz::drive_a();
    fuzz::empty(drive);
    const fuzz::fs::path file = drive / "records.txt";
    fuzz::put(file, data, size);
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    screen::open_graphics();
    setcolor(9);  // as the sphere leaves it
    printrecords();
    screen_shows(bytes);

    // The win: any row, any difficulty.
    hod = static_cast<std::int16_t>(size % 15);
    dif = static_cast<std::int16_t>(4 + size / 15 % 3);
    const int schet = (15 - hod) * dif * 10;
    script::key(' ');  // the score screen
    std::string typed;
    bool ended = false;
    for (std::size_t i = FILE_BYTES; i < size && i < FILE_BYTES + 24; ++i) {
        const std::uint8_t c = data[i];
        if (c == 0 && i + 1 < size) {
            script::ext(data[++i]);  // a key without a character types nothing
            continue;
        }
        script::key(c);
        if (ended || c == 0) continue;
        if (c == 13)
            ended = true;
        else if (c == 8) {
            if (!typed.empty()) typed.pop_back();
        } else if (typed.size() < 14) {
            typed += static_cast<char>(c);
        }
    }
    script::key(13);
    records();

    Record t[10];
    table(bytes, t);
    std::string want = bytes;
    if (t[9].score < schet) {
        int i = 0;
        while (t[i].score >= schet) ++i;  // equal scores stay above
        for (int j = 9; j > i; --j) {
            copy_name(t[j].name, t[j - 1].name);
            t[j].score = t[j - 1].score;
        }
        unsigned char name[15] = {};
        std::memcpy(name, typed.data(), typed.size());
        copy_name(t[i].name, name);
        t[i].score = static_cast<std::int16_t>(schet);
        want = file_of(t);
    }
    const std::string now = fuzz::get(file);
    FUZZ_CHECK(now == want, "the file after a win of %d: %zu bytes, not the %zu bytes it should be", schet, now.size(),
               want.size());
    std::size_t in_drive = 0;
    for ([[maybe_unused]] const auto& e : fuzz::fs::directory_iterator(drive)) ++in_drive;
    FUZZ_CHECK(in_drive == 1, "%zu files in the drive-A folder", in_drive);
    // After the win the screen is the table on the disk.
    screen_shows(now);
    return 0;
}
