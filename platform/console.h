// The DOS console services the game uses: keyboard, delay, speaker, random
// numbers and the way out.
#pragma once

#include <cstdint>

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

// Forgets the keys and clicks typed ahead: what waits unread.
void clear_keys();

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

// Forgets a half-read extended key (between test runs).
void console_reset();
