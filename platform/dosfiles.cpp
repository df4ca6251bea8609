#include "platform/dosfiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <system_error>

std::string drive_a_folder() {
    if (const char* d = std::getenv("RAZGADKA_DRIVE_A"); d && *d) return d;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/razgadka";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/razgadka";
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
    const std::filesystem::path dir(drive_a_folder());
    if (std::filesystem::is_directory(dir, ec)) return true;
    std::filesystem::create_directories(dir, ec);
    return !ec && std::filesystem::is_directory(dir, ec);
}

File open_plain(const std::string& path, std::uintmax_t* size) {
    // Looked at before it is opened, for opening a device can do things of
    // its own; and again once open, for what may have been put there since.
    // Opening does not wait: a pipe would, until someone writes into it.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    std::FILE* f = nullptr;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) f = ::fdopen(fd, "rb");
    if (!f) {
        ::close(fd);
        return nullptr;
    }
    if (size) *size = static_cast<std::uintmax_t>(st.st_size);
    return File(f);
}

int dos_getc(std::FILE* f) {
    const int c = std::getc(f);
    if (c != 0x1A) return c;
    std::fseek(f, 0, SEEK_END);
    return EOF;
}

namespace {

// What marks a temporary file of replace_file, before mkstemp's six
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

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A new temporary file beside `target`, created exclusively, and locked for
// as long as it is open: the lock is what tells a later start that a running
// game still writes it. The kernel drops it when the writer dies, however it
// dies; a process id in the name could be taken by a new process, or belong
// to another machine sharing the folder. -1 when none can be made.
int create_temporary(const std::string& target, std::string& tmp) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        tmp = target + std::string(TEMP_MARK) + "XXXXXX";
        const int fd = ::mkstemp(tmp.data());
        if (fd < 0) return -1;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // Where the folder has no locks, a start cannot lock it either,
            // and so leaves it alone.
            if (errno != EWOULDBLOCK) return fd;
        } else {
            // A start may have found it in the moment before the lock and
            // removed it: then it is not the file of that name any more.
            struct stat mine {}, named {};
            if (::fstat(fd, &mine) == 0 && ::lstat(tmp.c_str(), &named) == 0 && same_file(mine, named)) return fd;
        }
        ::close(fd);
    }
    return -1;
}

bool write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t w = ::write(fd, data.data(), data.size());
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(w));
    }
    return true;
}

// The rename itself reaches the disk with the folder.
void sync_folder_of(const std::string& path) {
    const std::string dir = std::filesystem::path(path).parent_path().string();
    const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// Removes the temporary file at `path` when no running game holds it.
void remove_if_abandoned(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    struct stat held {}, named {};
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(path.c_str(), &named) == 0 && same_file(held, named))
        ::unlink(path.c_str());
    ::close(fd);
}

}  // namespace

bool replace_file(const std::string& path, std::string_view data) {
    std::string target = path;
    mode_t mode;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode) || ::access(path.c_str(), W_OK) != 0) return false;
        char real[PATH_MAX];
        if (!::realpath(path.c_str(), real)) return false;
        target = real;
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;  // as a plain fopen would create it
    }
    std::string tmp;
    const int fd = create_temporary(target, tmp);
    if (fd < 0) return false;
    // Renamed while still open, so the lock lasts until the name is gone.
    bool ok = ::fchmod(fd, mode) == 0 && write_all(fd, data) && ::fsync(fd) == 0 &&
              std::rename(tmp.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(tmp.c_str());
    ::close(fd);
    if (ok) sync_folder_of(target);
    return ok;
}

void remove_stale_temporaries(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (temporary_name(it->path().filename().string())) remove_if_abandoned(it->path().string());
}

void survive_file_size_limit() {
    // The default action of SIGXFSZ ends the process; ignored, the write
    // returns EFBIG instead.
    std::signal(SIGXFSZ, SIG_IGN);
}
