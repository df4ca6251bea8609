// What the browser backend's files share: the keyboard, the canvas, the
// speaker and the files that outlive the page. Only the files of this folder
// include it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/keys.h"

namespace web_backend {

inline keys::Keyboard keyboard;
// Set once the game has ended: the page then shows the ending line and
// leaves every key to the browser.
inline bool ended = false;

// ---- the canvas (window.cpp) ----

bool canvas_open();
// Draws the page on the canvas: the whole of it, or the rectangle that changed.
void paint(const std::uint8_t* indices, bool whole);
void toggle_fullscreen();
// The 4:3 picture or square pixels from now on, the page shown again in it.
void set_square_pixels(bool on);
// A black screen with one line of text (UTF-8, within code page 866) in the
// game's font, centred; without a canvas, the page's hint line says it.
void show_line(std::string_view utf8);

// ---- keys (input.cpp) ----

void listen_to_keys();
// Sleeps until a key comes or `ms` pass (-1: until a key comes).
void wait_for_key(int ms);
// Wakes a game sleeping in wait_for_key(): a key was put in `keyboard`.
void key_arrived();

// ---- the mouse and the touch screen (pointer.cpp) ----

void listen_to_pointer();

// ---- the speaker (sound.cpp) ----

// Sound may start only after the player's first key or click.
void start_sound_on_first_gesture();
// The timeline's place, in wall-clock milliseconds; sleep() waits until it.
double sound_timeline_ms();
void sound_advance(int ms);

// ---- files that outlive the page (files.cpp) ----

// Makes the drive-A folder and the saved-games folder, which becomes the
// current one, and reads them in from the browser's storage: returns once
// they are read in (or could not be). Called once the first frame is up,
// which the storage's start (its lock, its databases) would hold back.
void files_ready();
// Puts the file at `path` into storage as the game has it now, or removes it
// there when the game has none. False when storage did not take it.
bool write_back(const std::string& path);
// The game has ended: another page of it may start.
void files_done();

}  // namespace web_backend
