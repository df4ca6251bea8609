// What the player asked for when starting the game (the command line, the
// page's address) that the game's own drawing honours.
#pragma once

// --numbers: each colour ball carries its colour number.
inline bool ball_numbers = false;
