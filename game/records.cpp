// The table of the ten best scores: its file, its screen, and a win's entry.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "dialog/dialog.h"
#include "game/game.h"
#include "platform/console.h"
#include "platform/dosfiles.h"
#include "platform/graphics.h"
#include "platform/options.h"
#include "platform/texts.h"

namespace {

struct zap {
    char name[15];   // CP866, ended by a zero byte unless all 15 are used
    std::int16_t x;  // the score
};

constexpr int RECORDS = 10;
constexpr int ZAP_BYTES = 17;  // 15 name bytes, then the score low byte first
constexpr int FILE_BYTES = RECORDS * ZAP_BYTES;
static_assert(FILE_BYTES == RECORDS_BYTES);

std::string records_path() { return dos_path("a:\\records.txt"); }

// Reads the table into tabl, which the caller starts empty. A short file
// fills it as far as it reaches; bytes past the tenth record are not read.
// Says whether there was a table, and whether it could be read.
Open readtabl(zap (&tabl)[RECORDS]) {
    // Only a plain file: a pipe of that name would hang the game.
    Open found = Open::ok;
    const File f = open_plain(records_path(), nullptr, &found);
    if (!f) return found;
    unsigned char b[FILE_BYTES] = {};
    // What a short file does not reach stays zero.
    if (std::fread(b, 1, FILE_BYTES, f.get()) < FILE_BYTES && std::ferror(f.get()) != 0) return Open::unreadable;
    for (int r = 0; r < RECORDS; ++r) {
        const unsigned char* z = b + r * ZAP_BYTES;
        std::memcpy(tabl[r].name, z, sizeof tabl[r].name);
        tabl[r].x = static_cast<std::int16_t>(z[15] | (z[16] << 8));
    }
    return Open::ok;
}

// The table is replaced whole: a crash or a full disk on the way leaves the
// old one as it was. False when it could not be written.
bool writetabl(const zap (&tabl)[RECORDS]) {
    unsigned char b[FILE_BYTES];
    for (int r = 0; r < RECORDS; ++r) {
        unsigned char* z = b + r * ZAP_BYTES;
        std::memcpy(z, tabl[r].name, 15);
        const auto x = static_cast<std::uint16_t>(tabl[r].x);
        z[15] = static_cast<unsigned char>(x & 0xFF);
        z[16] = static_cast<unsigned char>(x >> 8);
    }
    return replace_file(records_path(), std::string_view(reinterpret_cast<const char*>(b), sizeof b));
}

// Copies a name up to and including its zero byte, never past 15 bytes; the
// bytes after the zero keep what the place held.
void copyname(char* to, const char* from) {
    for (int k = 0; k < 15; ++k) {
        to[k] = from[k];
        if (from[k] == 0) break;
    }
}

// Enters the name and its score into the table as it is on the disk now,
// which another game may have changed since this win was scored: read
// again and replaced under the table's lock. True when it is entered, or
// when better scores have filled the table meanwhile; false when the table
// could not be read or written, and then it is left as it was.
bool enter(const char* name, std::int16_t schet) {
    prepare_drive_a();
    const FileLock lock(records_path());
    if (!lock.held()) return false;
    zap tabl[RECORDS] = {};
    // A table that is there but could not be read is never written over.
    if (readtabl(tabl) == Open::unreadable) return false;
    if (tabl[RECORDS - 1].x >= schet) return true;
    int i = 0;
    while (tabl[i].x >= schet) ++i;  // equal scores stay above
    for (int j = RECORDS - 1; j > i; --j) {
        copyname(tabl[j].name, tabl[j - 1].name);
        tabl[j].x = tabl[j - 1].x;
    }
    copyname(tabl[i].name, name);
    tabl[i].x = schet;
    return writetabl(tabl);
}

}  // namespace

void recpole() {
    setcolor(12);
    line(135, 3, 135, 320);
    line(135, 3, 495, 3);
    line(135, 320, 495, 320);
    line(495, 3, 495, 320);
    line(132, 0, 132, 323);
    line(132, 0, 498, 0);
    line(132, 323, 498, 323);
    line(498, 0, 498, 323);
    line(135, 22, 495, 22);
    line(315, 22, 315, 323);
}

void printrecords() {
    zap tabl[RECORDS] = {};
    if (const Open found = readtabl(tabl); found != Open::ok) {
        cleardevice();
        // In whatever colour was set last. A table that is there but could
        // not be read is not called missing.
        outtextxy(320, 175, tr(found == Open::unreadable ? Text::unreadable_records : Text::no_records));
        return;
    }
    cleardevice();
    recpole();
    setcolor(12);
    outtextxy(250, 10, tr(Text::best_scores));
    for (int i = 0; i < RECORDS; ++i) {
        char name[16] = {};  // a name of all 15 bytes still ends here
        std::memcpy(name, tabl[i].name, 15);
        char str[16];
        std::snprintf(str, sizeof str, "%d", tabl[i].x);
        outtextxy(150, 30 + 30 * i, name);
        outtextxy(450, 30 + 30 * i, str);
    }
}

void records() {
    zap tabl[RECORDS] = {};
    char str[15];
    const auto schet = static_cast<std::int16_t>((15 - hod) * dif * 10);

    // Whether the score enters: a table that is missing, or could not be
    // read now, lets any win try; the entry reads it again.
    readtabl(tabl);

    cleardevice();
    ramka();
    setcolor(14);
    outtextxy(330, 175, tr(Text::you_scored));
    std::snprintf(str, sizeof str, "%d", schet);
    outtextxy(305, 185, str);
    outtextxy(330, 185, tr(Text::of_900_points));
    // Any key, whole, so no scan code reaches the name entry.
    anykey();

    if (assist_mode) {
        // The computer's help is no player's record: the table stays as it is.
        cleardevice();
        ramka();
        setcolor(14);
        // Each line in the middle of the frame.
        const auto centred = [](Text t, int y) { outtextxy(370 - 4 * static_cast<int>(std::strlen(tr(t))), y, tr(t)); };
        centred(Text::assisted_game, 175);
        centred(Text::assisted_no_record, 185);
        anykey();
    } else if (tabl[RECORDS - 1].x < schet) {
        cleardevice();
        ramka();
        setcolor(14);
        outtextxy(300, 175, tr(Text::enter_your_name));
        editline({310, 185, 310, 183, 428, 195, 310, 185, 14, false}, str);
        // The player must know the win is not in the table; the table shown
        // next is the one on the disk.
        if (!enter(str, schet)) message(tr(Text::write_error));
    }
    printrecords();
}
