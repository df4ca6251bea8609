// The message frame, the file-name filter and the one-line editor shared by
// the shell's prompts, the save dialog and the name entry after a win.
#pragma once

// Starts graphics as the main menu and every game do; when it cannot start,
// says why on the console, waits for a key and ends the program.
void opengraph();

void ramka();
// Waits for any key, whole (no scan code is left for the next screen), or a
// click anywhere.
void anykey();

// A message alone in the message frame, in yellow, until a key.
void message(const char* text);

// Clears a rectangle to black the way every screen of the game does: the bar
// makes it one colour, then a black fill from the seed inside blackens it
// whatever fill was in force. Leaves colour 0 and solid black fill.
void clearrect(int left, int top, int right, int bottom, int seed_x, int seed_y);
int test(char ch);

struct EditLine {
    int echo_x, echo_y;                      // where the text is drawn
    int clear_l, clear_t, clear_r, clear_b;  // blanked on Backspace
    int seed_x, seed_y;                      // flood-fill seed inside it
    int limit;                               // characters at most
    bool filtered;                           // only what test() accepts
    bool cancel = false;                     // Esc gives up
};

// Reads keys until Enter into buf (zero-terminated, at most e.limit
// characters, so buf holds e.limit + 1 bytes). Backspace blanks the clear
// rectangle and redraws; a key without a character is dropped whole. The
// prompt, and any suffix, are the caller's. False when Esc gave up (only
// with e.cancel). Typed: a click does nothing here, but a right click (a
// phone's long press) is Esc, or Enter where Esc gives nothing up.
bool editline(const EditLine& e, char* buf);

// The characters of a saved game's name before ".txt", at most, as the save
// dialog and the load and delete prompts take it.
inline constexpr int FILE_NAME_LIMIT = 8;

// The file-name prompt of the load and delete actions: frame, prompt, editor.
// Puts the name with ".txt" appended in buf (at least FILE_NAME_LIMIT + 5
// bytes); false, and no name, when Esc gave up.
bool filename_prompt(char* buf);
