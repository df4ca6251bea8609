// What differs between the systems the game runs on, behind one header: a
// file of each kind per system, and CMake compiles one of each.
//   system_*.cpp    the environment, the user's language, the paths, the
//                   program's folder, the data and settings folders, the
//                   file-size limit
//   files_*.cpp     reading only a plain file, replacing a file whole, the
//                   temporary files and their locks, the lock files, the
//                   line end of a text file
//   terminal_*.cpp  where printing goes, and the console before graphics is
//                   up
// The POSIX files serve Linux, the BSDs, macOS and the browser; the win32
// ones Windows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/texts.h"

namespace os {

// ---- the environment and the folders ----------------------------------------

// An environment variable; empty when it is not set.
std::string env(const char* name);

// The game's paths are strings of bytes as the system has them, and UTF-8 on
// Windows, whose own narrow strings cannot hold every user name. These turn
// them into std::filesystem paths and back.
std::filesystem::path fs_path(const std::string& path);
std::string path_string(const std::filesystem::path& path);

// The folder the running program lies in; empty when it cannot be told.
std::string program_folder();

// Called at start, before anything is written: a write past the process's
// file-size limit then fails like any other failed write instead of ending
// the game.
void survive_file_size_limit();

// The language the user's system speaks (texts.h says how it is read): the
// locale's variables on POSIX, the user's interface languages on Windows.
Lang system_language();

// Where this system keeps a user's data for the game, from the environment:
// the drive-A folder when none is given. Empty when the environment does
// not tell.
std::string user_data_folder();
// Where this system keeps a user's settings for the game, from the
// environment; empty when it does not tell.
std::string user_config_folder();

// What a UTF-8 text for the user's editor starts with: a byte-order mark on
// Windows, where Notepad before 2019 read a file without one in the ANSI
// code page; nothing elsewhere.
std::string_view text_mark();

// ---- files ----------------------------------------------------------------------

// Why open_plain gives no file: nothing of that name; something that is
// not a plain file on a disk (a folder, a pipe, a device); or a file that
// is there but could not be read.
enum class NotOpened { missing, not_a_file, unreadable };

// Opens `path` for reading, but only a plain file on a disk, without ever
// waiting (a pipe would, until someone writes into it). A file descriptor,
// or -1 with `why` set; `size`, when given, is the file's length.
int open_plain(const std::filesystem::path& path, std::uintmax_t* size, NotOpened& why);

// The line end of a text file written here: CR LF on Windows, as on DOS;
// LF elsewhere.
std::string_view line_end();

// The permissions of a new file, as a plain fopen would create it.
unsigned new_file_mode();

// What replacing `path` writes in the end, and with which permissions: the
// file a link points at, keeping its own, or a new file. False for a file
// that may not be written.
bool replace_target(const std::filesystem::path& path, std::filesystem::path& target, unsigned& mode);

// The file that replacing `path` writes in the end, there or not yet: where
// its links end, as replace_target follows them; else `path` itself.
std::filesystem::path replaced_file(const std::filesystem::path& path);

// A new temporary file beside `target`, its name `target`, `mark` and six
// random letters, created exclusively and held for as long as it is open,
// which tells a later start that a running game still writes it. A file
// descriptor open for writing, or -1.
int create_temporary(const std::filesystem::path& target, std::string_view mark, std::filesystem::path& tmp);

bool write_all(int fd, std::string_view data);
void close_file(int fd);

// Puts the written temporary file in place of the target, for good, and
// closes it.
bool put_in_place(int fd, const std::filesystem::path& tmp, const std::filesystem::path& target, unsigned mode);

// Puts the written temporary file at `target` only where nothing of that
// name is, a link included, which is then never followed; and closes it.
bool put_new(int fd, const std::filesystem::path& tmp, const std::filesystem::path& target, unsigned mode);

// Removes the temporary file at `path` when no running game holds it.
void remove_if_abandoned(const std::filesystem::path& path);

// Takes the lock file `lock` of `file`, made where it is missing, for
// everyone who may write `file`, and gone once let go; without waiting: a
// handle, or -1, with `busy` set when another game holds it (or it may not
// be opened, and is not stale). A holder that dies lets go of it, however
// it dies.
std::intptr_t lock_file(const std::filesystem::path& file, const std::filesystem::path& lock, bool& busy);
void unlock_file(std::intptr_t handle, const std::filesystem::path& lock);

// ---- the terminal ---------------------------------------------------------------

// Where the console's text goes. A Windows program with a window and no
// console of its own prints nowhere: started from a console it prints
// there, and started from Explorer its start-up failure comes as a message
// box. Elsewhere nothing to do. Call before anything is printed.
void use_parent_console();

// One key from the terminal: not a line, and not echoed; redirected input
// gives its next byte, and its end counts as a key (0).
int terminal_key();

// True where nothing printed can be seen: a Windows program started from
// Explorer, which has no console, no file and no pipe to print to.
bool printing_unseen();

// The start-up failure where its lines cannot be seen: a message box, whose
// button is the key the failure waits for.
void failure_box(const std::string& text);

// Prints on standard output, whole, at once. Output nobody reads any more
// (a pipe whose reader has gone) fails quietly: it never ends the game.
void print(const std::string& text);

}  // namespace os
