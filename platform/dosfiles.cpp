#include "platform/dosfiles.h"

#include <system_error>

#include "platform/backend.h"
#include "platform/os/os.h"

namespace fs = std::filesystem;

std::string portable_folder(const std::string& program) {
    std::error_code ec;
    return !program.empty() && fs::is_regular_file(os::fs_path(program) / SETTINGS_FILE, ec) ? program : std::string();
}

std::string portable_folder() {
    static const std::string folder = portable_folder(os::program_folder());
    return folder;
}

std::string settings_path() {
    if (std::string p = os::env("RAZGADKA_CONFIG"); !p.empty()) return p;
    std::string folder = portable_folder();
    if (folder.empty()) folder = os::user_config_folder();
    return folder.empty() ? std::string() : os::path_string(os::fs_path(folder) / SETTINGS_FILE);
}

std::string drive_a_folder() {
    if (std::string d = os::env("RAZGADKA_DRIVE_A"); !d.empty()) return d;
    if (std::string d = portable_folder(); !d.empty()) return d;
    if (std::string d = os::user_data_folder(); !d.empty()) return d;
    return "razgadka";
}

std::string dos_path(const char* path) {
    std::string_view s(path);
    if (s.size() >= 3 && (s[0] == 'a' || s[0] == 'A') && s[1] == ':' && (s[2] == '\\' || s[2] == '/'))
        return drive_a_folder() + "/" + std::string(s.substr(3));
    return std::string(s);
}

bool prepare_drive_a() {
    std::error_code ec;
    const fs::path dir = os::fs_path(drive_a_folder());
    if (fs::is_directory(dir, ec)) return true;
    fs::create_directories(dir, ec);
    return !ec && fs::is_directory(dir, ec);
}

File open_plain(const std::string& path, std::uintmax_t* size, Open* found) {
    os::NotOpened why = os::NotOpened::missing;
    const int fd = os::open_plain(os::fs_path(path), size, why);
    std::FILE* f = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
    if (fd >= 0 && !f) os::close_file(fd);
    if (!found) return File(f);
    if (f)
        *found = Open::ok;
    else if (fd >= 0 || why == os::NotOpened::unreadable)
        *found = Open::unreadable;
    else
        *found = why == os::NotOpened::not_a_file ? Open::not_a_file : Open::missing;
    return File(f);
}

int dos_getc(std::FILE* f) {
    const int c = std::getc(f);
    if (c != 0x1A) return c;
    std::fseek(f, 0, SEEK_END);
    return EOF;
}

namespace {

// What marks a temporary file of replace_file, before its six random
// characters; the game's own, so no other program's file is ever taken for
// one.
constexpr std::string_view TEMP_MARK = ".razgadka-tmp-";

bool temporary_name(std::string_view name) {
    if (name.size() < TEMP_MARK.size() + 6) return false;
    const std::string_view tail = name.substr(name.size() - 6);
    if (name.substr(name.size() - 6 - TEMP_MARK.size(), TEMP_MARK.size()) != TEMP_MARK) return false;
    for (char c : tail)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// Writes `data` into a new temporary file beside `target`, which `place`
// then puts there; the temporary file goes when anything fails.
bool write_and_place(const fs::path& target, unsigned mode, std::string_view data,
                     bool (*place)(int fd, const fs::path& tmp, const fs::path& target, unsigned mode)) {
    fs::path tmp;
    const int fd = os::create_temporary(target, TEMP_MARK, tmp);
    if (fd < 0) return false;
    const bool written = os::write_all(fd, data);
    if (!written) os::close_file(fd);
    // The browser keeps files in memory until files_changed() writes them back.
    if (written && place(fd, tmp, target, mode)) return backend::files_changed(os::path_string(target));
    std::error_code ec;
    fs::remove(tmp, ec);
    return false;
}

}  // namespace

bool replace_file(const std::string& path, std::string_view data) {
    fs::path target;
    unsigned mode;
    return os::replace_target(os::fs_path(path), target, mode) && write_and_place(target, mode, data, os::put_in_place);
}

bool create_file(const std::string& path, std::string_view data) {
    return write_and_place(os::fs_path(path), os::new_file_mode(), data, os::put_new);
}

// Long enough for a game that holds the lock to read and replace a file on
// a slow disk; short enough that a game hung with it is soon told.
constexpr std::uint64_t LOCK_WAIT_MS = 3000;
constexpr int LOCK_RETRY_MS = 10;

FileLock::FileLock(const std::string& path) {
    // Beside the file that is replaced, where the games sharing it through
    // links all look for it.
    const fs::path file = os::replaced_file(os::fs_path(path));
    lock_ = file;
    lock_ += ".lock";
    const std::uint64_t give_up = backend::ticks() + LOCK_WAIT_MS;
    for (;;) {
        bool busy = false;
        handle_ = os::lock_file(file, lock_, busy);
        if (handle_ >= 0 || !busy || backend::ticks() >= give_up) return;
        // The backend's sleep: the window is served meanwhile.
        backend::sleep(LOCK_RETRY_MS);
    }
}

FileLock::~FileLock() {
    if (handle_ >= 0) os::unlock_file(handle_, lock_);
}

void remove_stale_temporaries(const std::string& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(os::fs_path(folder), ec), end; !ec && it != end; it.increment(ec))
        if (temporary_name(os::path_string(it->path().filename()))) os::remove_if_abandoned(it->path());
}
