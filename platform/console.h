// The DOS console services the game uses: keyboard, delay, speaker, random
// numbers, the way out, and where the fixed "a:\" paths live on this machine.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// Waits for a key. A key without a character is reported twice: 0, then its
// scan code on the next call.
int getch();
// Reads one whole key: a key without a character gives 0, and its scan code
// is taken with it, so it can never act as a character of its own (Alt+F10
// would be "q", the left arrow a "K").
int getkey();
// bioskey(1): non-zero while a key waits (it stays waiting).
// bioskey(0): takes the key, (scan << 8) | character.
int bioskey(int cmd);

void delay(unsigned ms);
void sound(unsigned hz);
void nosound();

// Seeds the generator from a sub-second clock.
void randomize();
void srand15(std::uint32_t seed);
int rand15();  // 0..32767
// (rand15() * n) / 32768, in 32 bits: 0..n-1.
int random(int n);

// Every way out of the program ends here.
[[noreturn]] void quit(int status);

// Holds the main-menu animation to a steady rate: sleeps until the next
// frame is due. Call once per frame.
void frame_pace(int fps);

// "a:\name" names a file in the drive-A folder: $RAZGADKA_DRIVE_A, or
// ${XDG_DATA_HOME:-$HOME/.local/share}/razgadka. Any other path is kept.
std::string dos_path(const char* path);
std::string drive_a_folder();
// Creates the drive-A folder when it is missing. False when it cannot.
bool prepare_drive_a();

// getc on a DOS text file: Ctrl+Z ends it, and nothing after the mark is
// read, however often it is asked.
int dos_getc(std::FILE* f);

// Makes `data` the whole content of `path`, or changes nothing: it goes to a
// temporary file beside the target, reaches the disk, and only then replaces
// it, so a crash or a full disk leaves the old file whole. A file that may
// not be written is refused, as opening it for writing would be; a link is
// followed, and the file keeps its permissions.
bool replace_file(const std::string& path, std::string_view data);

// Forgets a half-read extended key (between test runs).
void console_reset();
