// The program shell: start-up, the main-menu loop and its actions.
#pragma once

#include <cstdint>
#include <iterator>

#include "platform/texts.h"

namespace shell {
inline std::int16_t p;  // the main menu's frame counter; its parity picks the page
}  // namespace shell

// A game, or the choice before one, is on the screen: the web page asks
// before it changes the files under it.
inline bool in_game = false;

// Start-up and the main-menu loop. Never returns.
[[noreturn]] void mainmenu();
// The main screen's start: graphics opened, the sphere's constants set and
// the blank sphere area saved.
void menu_start();
// One main-menu frame on the page drawn on: the sphere area blanked, the
// panel with item `flag` selected, the sphere at its next angle.
void menu_frame(int flag);
void menu(int flag);
int frame_page();
void newgame();
void loadaction();
void deleteaction();
void spravka();
// The help files shipped with the game, in Russian and in English, which
// the drive-A folder holds beside the records: one for each language, in the
// order of Lang.
inline constexpr const char* HELP_FILES[] = {"help.txt", "help-en.txt"};
static_assert(static_cast<int>(Lang::ru) == 0 && static_cast<int>(Lang::en) == 1 && std::size(HELP_FILES) == 2);
// Puts the shipped help files, Russian and English, into the drive-A folder,
// each unless something of its name is there.
void install_help();
// The game's files at start: the drive-A folder made, what a killed game
// left half-written removed, the help file put in place.
void prepare_files();
