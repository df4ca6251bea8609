// The scripted backend's controls, for tests: a player's keys and clicks, a
// virtual clock, the pages as pixels, and a log of the tones played.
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
struct OutOfKeys {};  // the program waits for a key and none will come
struct Stopped {};    // the present limit was reached

struct Tone {
    int hz;  // 0 is silence
    std::uint64_t start_ms;
    std::uint64_t length_ms;  // until the next change
};

// Back to a fresh start: no keys, the pointer outside the window, clock 0,
// no tones, no limits, a display that opens. Also resets the console's
// half-read key, and what the command line puts into force
// (options::reset(): the language, the numbers, the aspect, the numbered
// game, the computer's help).
void reset();

// ---- the player ---------------------------------------------------------
//
// The inputs below happen in the order given, each when the program has
// taken what came before it and looks for more (reads a key or asks whether
// one waits), as a player answers what the screen shows. The virtual clock
// does not move for them, and nothing waits in the keyboard meanwhile: a
// flush of the keys typed ahead leaves them be.
//
// Inside at() they happen at a time on the virtual clock instead, typed
// ahead whatever the program does then. Either way they reach the game by
// the path every backend's inputs take: the 15-key keyboard buffer, which
// drops what does not fit, and the pointer, with its rule for double clicks
// (keys::Keyboard, mouse::Pointer).

// Keys as the BIOS reports them: key(c) is a character, ext(scan) a key
// without one (arrows, Del, F-keys).
void key(int character);
void keys(const std::string& characters);
void ext(int scan);
// A key by its whole BIOS code, (scan << 8) | character.
void bios_key(std::uint16_t code);

// The pointer, at page coordinates: moved there; moved there and clicked;
// moved there and right-clicked; a finger's tap, which moves no pointer.
// The pointer starts outside the window. A click becomes a key only when the
// program reads it, by the targets of the screen waiting then.
void move(int x, int y);
void click(int x, int y);
void right_click(int x, int y);
void tap(int x, int y);
// The pointer is over the window at (x, y) without having moved there, as
// when the window opens under it or it crosses into the window.
void enter(int x, int y);

// The inputs that `inputs` gives happen together at `ms` on the virtual
// clock (at once when that time has passed). They reach the game when the
// program next reads, asks or sleeps past that time; a program waiting for
// a key, with nothing else left to come, waits until then.
void at(std::uint64_t ms, const std::function<void()>& inputs);

// Inputs still to come and keys waiting in the buffer.
std::size_t keys_left();

// Called when the program waits for a key and nothing is left to come; it
// may queue more. When it queues none, OutOfKeys is thrown.
void on_wait(std::function<void()> hook);

// Called each time a key is handed to the program, once it has left the
// list: a test can look at the game between any two keys.
void on_key(std::function<void()> hook);

// Called each time the program sleeps, with the sleep's length, once the
// clock has moved on by it: what other programs do meanwhile, at a time on
// the virtual clock.
void on_sleep(std::function<void(int ms)> hook);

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
// The window's title the program set last ("" when it set none), and the
// texts it gave to share, in order.
const std::string& title();
const std::vector<std::string>& shared();
// The speaker's changes so far; the last one runs until now.
std::vector<Tone> tones();

// Writes 640x350 colour indices as an RGB PNG of w x h, the page as a
// window of that size shows it in the 4:3 picture. False on an I/O error.
bool write_picture(const std::uint8_t* indices, int w, int h, const std::string& path);

}  // namespace script
