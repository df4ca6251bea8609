// The game's files on this machine: where the fixed "a:\" paths live, DOS
// text, reading a file that cannot hang the game, and replacing a file whole.
// What differs by system lies in platform/os/, behind os.h.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

// The settings file's name. One beside the program makes the game portable,
// carried on a stick or unpacked from the zip: the program's folder is then
// its drive-A folder, and that file its settings.
inline constexpr const char* SETTINGS_FILE = "razgadka.ini";
// `program` when a settings file lies in it; else empty.
std::string portable_folder(const std::string& program);
// The same for the running program's folder, looked at once, at the first
// call: the game's files stay where they were for the whole run.
std::string portable_folder();
// Where the settings file is: $RAZGADKA_CONFIG; SETTINGS_FILE beside the
// program when the game is portable; else in the user's settings folder.
// Empty when none of those can be told.
std::string settings_path();

// "a:\name" names a file in the drive-A folder: $RAZGADKA_DRIVE_A, or else
// the program's folder when the game is portable, or else
// ${XDG_DATA_HOME:-$HOME/.local/share}/razgadka (%APPDATA%\razgadka on
// Windows, ~/Library/Application Support/razgadka on macOS), or ./razgadka
// when none of those is set. Any other path is kept.
std::string dos_path(const char* path);
std::string drive_a_folder();
// Creates the drive-A folder when it is missing. False when it cannot.
bool prepare_drive_a();

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// What opening a file for reading found: the file; nothing of that name;
// nothing a file can be read from (a pipe, a folder, a device), which the
// game's own files take for missing; or a file that is there but could
// not be read (no permission, another program holds it, a link another
// user planted in a shared folder). Whatever may write the file afterwards
// must not take the last for missing.
enum class Open { ok, missing, not_a_file, unreadable };

// Opens one of the game's files for reading without ever waiting: only a
// plain file opens, never a pipe, a folder or a device. A
// link is followed, except one that another user could have planted. The
// bytes come as they lie on the disk; reading them as DOS text is
// dos_getc's. `size`, when given, is the file's length, known before
// anything is read; `found`, when given, what was found.
File open_plain(const std::string& path, std::uintmax_t* size = nullptr, Open* found = nullptr);

// getc on a DOS text file: Ctrl+Z ends it, and nothing after the mark is
// read, however often it is asked.
int dos_getc(std::FILE* f);

// Makes `data` the whole content of `path`, or changes nothing: it goes to a
// temporary file beside the target, reaches the disk, and only then replaces
// it, so a crash or a full disk leaves the old file whole. The temporary
// file is created under a name no one can guess, and never through a link
// that is already there. A file that may not be written is refused, as
// opening it for writing would be; a link is followed, and the file keeps
// its permissions; a link to nothing yet gets the file where it points. A
// link that lies in a folder every user may write to (sticky, as /tmp) is
// followed only when the player, root or the folder's owner made it, as
// Linux's protected_symlinks does: another user could have planted it there
// to have the player's game write over a file of the player's.
bool replace_file(const std::string& path, std::string_view data);

// The same, for a file that is not there yet: `data` goes to `path` only
// where nothing of that name is, and a link planted there meanwhile is
// neither followed nor replaced. False when something is there.
bool create_file(const std::string& path, std::string_view data);

// The lock that the games sharing a file hold from reading it, to change
// it, until it is replaced: no two games change the file at once, so
// neither writes over what the other entered. Held for as long as it lives,
// by a lock file beside the file that is replaced (the end of its links,
// as replace_file follows them; its name and ".lock"), which everyone who
// may write the file may take, and which goes when it is let go. A lock
// file whose holder is gone is taken over. Waits 3 s, through the backend's
// sleep, for another game that holds it (or for one this game may not
// open); one that does not let go by then keeps it, and this one is not
// held.
class FileLock {
public:
    explicit FileLock(const std::string& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return handle_ >= 0; }

private:
    std::filesystem::path lock_;
    std::intptr_t handle_ = -1;
};

// Removes from `folder` the temporary files of replace_file that a game
// killed while writing left behind; never one that a running game is still
// writing.
void remove_stale_temporaries(const std::string& folder);
