// The game's files on this machine: where the fixed "a:\" paths live, DOS
// text, and replacing a file whole.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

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
