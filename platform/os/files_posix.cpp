// Reading and replacing the game's files on POSIX systems. A temporary file
// is held by a lock, which the kernel drops when its writer dies, however
// it dies; a process id in its name could be taken by a new process, or
// belong to another machine sharing the folder.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/os/os.h"

namespace fs = std::filesystem;

namespace os {

namespace {

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The written bytes reach the disk itself, not only its cache.
bool flush_to_disk(int fd) {
#ifdef __APPLE__
    // There fsync stops at the drive's cache; a file system that cannot do
    // more refuses F_FULLFSYNC, and fsync is what it has.
    return ::fcntl(fd, F_FULLFSYNC) == 0 || ::fsync(fd) == 0;
#else
    return ::fsync(fd) == 0;
#endif
}

// A new name reaches the disk with its folder.
void sync_folder_of(const fs::path& target) {
    const std::string dir = target.parent_path().native();
    const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

}  // namespace

int open_plain(const fs::path& p, std::uintmax_t* size) {
    // Looked at before it is opened, for opening a device can do things of
    // its own; and again once open, for what may have been put there since.
    // Opening does not wait: a pipe would, until someone writes into it.
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    if (size) *size = static_cast<std::uintmax_t>(st.st_size);
    return fd;
}

unsigned new_file_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool replace_target(const fs::path& path, fs::path& target, unsigned& mode) {
    target = path;
    mode = 0;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        mode = new_file_mode();
        return true;
    }
    if (!S_ISREG(st.st_mode) || ::access(path.c_str(), W_OK) != 0) return false;
    char real[PATH_MAX];
    if (!::realpath(path.c_str(), real)) return false;
    target = real;
    mode = st.st_mode & 07777;
    return true;
}

int create_temporary(const fs::path& target, std::string_view mark, fs::path& tmp) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        std::string name = target.native();
        name.append(mark).append("XXXXXX");
        const int fd = ::mkstemp(name.data());
        if (fd < 0) return -1;
        tmp = name;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // Where the folder has no locks, a start cannot lock it either,
            // and so leaves it alone.
            if (errno != EWOULDBLOCK) return fd;
        } else {
            // A start may have found it in the moment before the lock and
            // removed it: then it is not the file of that name any more.
            struct stat mine {};
            struct stat named {};
            if (::fstat(fd, &mine) == 0 && ::lstat(name.c_str(), &named) == 0 && same_file(mine, named)) return fd;
        }
        ::close(fd);
    }
    return -1;
}

bool write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        const auto w = ::write(fd, data.data(), std::min<std::size_t>(data.size(), 1u << 30));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(w));
    }
    return true;
}

void close_file(int fd) { ::close(fd); }

bool put_in_place(int fd, const fs::path& tmp, const fs::path& target, unsigned mode) {
    // Renamed while still open, so the lock lasts until the name is gone.
    const bool ok = ::fchmod(fd, static_cast<mode_t>(mode)) == 0 && flush_to_disk(fd) &&
                    std::rename(tmp.c_str(), target.c_str()) == 0;
    ::close(fd);
    if (ok) sync_folder_of(target);
    return ok;
}

bool put_new(int fd, const fs::path& tmp, const fs::path& target, unsigned mode) {
    bool ok = ::fchmod(fd, static_cast<mode_t>(mode)) == 0 && flush_to_disk(fd);
    if (ok) {
        // A second name fails on anything already there; where the file
        // system has no second names, the name is looked at just before.
        if (::link(tmp.c_str(), target.c_str()) == 0) {
            ::unlink(tmp.c_str());
        } else {
            struct stat st {};
            ok = errno != EEXIST && ::lstat(target.c_str(), &st) != 0 && errno == ENOENT &&
                 std::rename(tmp.c_str(), target.c_str()) == 0;
        }
    }
    ::close(fd);
    if (ok) sync_folder_of(target);
    return ok;
}

void remove_if_abandoned(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    struct stat held {};
    struct stat named {};
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(path.c_str(), &named) == 0 && same_file(held, named))
        ::unlink(path.c_str());
    ::close(fd);
}

}  // namespace os
