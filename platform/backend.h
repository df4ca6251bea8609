// The seam between the program and the machine it runs on. One backend is
// linked in: SDL2 for the desktops, the browser's for the web page, a
// scripted one for the tests.
#pragma once

#include <cstdint>
#include <string>

namespace backend {

// Reads the command line (the desktop's over its settings file). May print
// and end the process (--help, a bad argument). The scripted backend
// ignores it.
void configure(int argc, char** argv);

// Opens the display, and sound where it can. Idempotent. On failure returns
// false and puts the reason in `reason`.
bool open(std::string& reason);
bool is_open();

// Shows a page of 640x350 colour indices.
void present(const std::uint8_t* indices);

// Keys are (scan code << 8) | character, as the PC BIOS reports them;
// a key without a character has character 0.
bool key_waiting();
std::uint16_t next_key();  // blocks until a key comes
// Forgets the keys and clicks typed so far and not yet read.
void drop_keys();

// Speaker: `hz` 0 switches it off. The change is placed at the current point
// of the sound timeline; sleep() moves that point on by exactly its length.
void tone(int hz);
void sleep(int ms);
std::uint64_t ticks();  // milliseconds, monotonic

// A clock for seeding the random numbers: fine-grained, different each run.
std::uint64_t seed_clock();

// Whether the program may read and write its files at once. The browser
// reads them in from its storage first, which the first frame need not wait
// for; wait_for_files() returns once they are there.
bool files_at_hand();
void wait_for_files();

// Called after the game wrote or deleted the file at `path`: the change
// reaches storage that outlives the program. On the desktops the disk
// already is; the browser keeps files in memory until each is written back.
// False when it could not be (the change is still seen while the program
// runs).
bool files_changed(const std::string& path);

// The window's title, UTF-8: a numbered game is named there. Before the
// window opens it is the title it opens with.
void set_title(const std::string& utf8);

// A numbered game has ended: its text to share, UTF-8, each line ended by
// '\n'. The desktop prints it on standard output.
void share(const std::string& utf8);

[[noreturn]] void quit(int status);

}  // namespace backend
