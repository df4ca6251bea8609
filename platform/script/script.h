// The scripted backend's controls, for tests: keys from a list, a virtual
// clock, the pages as pixels, and a log of the tones played.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace script {

// Thrown where the real program would end or wait for ever.
struct Exit {
    int status;
};
struct OutOfKeys {};   // the program waits for a key and the list is empty
struct Stopped {};     // the present limit was reached

struct Tone {
    int hz;             // 0 is silence
    std::uint64_t start_ms;
    std::uint64_t length_ms;  // until the next change
};

// Back to a fresh start: no keys, clock 0, no tones, no limits, a display
// that opens. Also resets the console's half-read key.
void reset();

// Keys as the BIOS reports them: key(c) is a character, ext(scan) a key
// without one (arrows, Del, F-keys).
void key(int character);
void keys(const std::string& characters);
void ext(int scan);
// A key by its whole BIOS code, (scan << 8) | character.
void bios_key(std::uint16_t code);
std::size_t keys_left();  // keys, clicks and moves

// The pointer, at page coordinates: moved there; moved there and clicked;
// moved there and right-clicked; a finger's tap, which moves no pointer
// first. They wait in line with the keys, and a click becomes a key only
// when the program reads it.
void move(int x, int y);
void click(int x, int y);
void right_click(int x, int y);
void tap(int x, int y);

// Called when the program waits for a key and none is left; it may queue
// more. When it queues none, OutOfKeys is thrown.
void on_wait(std::function<void()> hook);

// Called each time a key is handed to the program, once it has left the
// list: a test can look at the game between any two keys.
void on_key(std::function<void()> hook);

// Throws Stopped on the n-th present from now (0: never).
void stop_after_presents(std::uint64_t n);
std::uint64_t presents();
// The page the backend was last given.
const std::vector<std::uint8_t>& shown();

// Makes backend::open fail with this reason ("" opens).
void fail_open(const std::string& reason);

std::uint64_t now_ms();
// How often the program said it wrote or deleted a file.
std::uint64_t files_changed();
// Makes the storage behind the files fail (as a browser's can) until reset.
void fail_storage();
// The speaker's changes so far; the last one runs until now.
std::vector<Tone> tones();

// Writes 640x350 colour indices as an RGB PNG of w x h, the page as a
// window of that size shows it in the 4:3 picture. False on an I/O error.
bool write_picture(const std::uint8_t* indices, int w, int h, const std::string& path);

}  // namespace script
