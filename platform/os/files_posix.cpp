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
#include <ctime>
#include <system_error>

#include "platform/os/os.h"

namespace fs = std::filesystem;

namespace os {

namespace {

// Whether the open file is still the one of that name: one removed or put
// in another's place meanwhile has lost it.
bool still_named(int fd, const char* name) {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::lstat(name, &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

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

// In a folder that every user may write to and only an entry's owner may
// remove from (sticky, as /tmp), a link may have been planted by another
// user to have the player's game write through it. There a link is
// followed only when the player, root or the folder's owner made it, as
// Linux's protected_symlinks allows; elsewhere always.
bool may_follow(const fs::path& link, const struct stat& st) {
    const std::string dir = link.parent_path().native();
    struct stat d {};
    if (::stat(dir.empty() ? "." : dir.c_str(), &d) != 0) return false;
    if (!(d.st_mode & S_ISVTX) || !(d.st_mode & S_IWOTH)) return true;
    return st.st_uid == ::geteuid() || st.st_uid == 0 || st.st_uid == d.st_uid;
}

// Where the links from `path` end, hop by hop: the file they name, there or
// not yet. False at a link that may not be followed, or at a loop.
bool link_end(const fs::path& path, fs::path& end) {
    end = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(end.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        if (!may_follow(end, st)) return false;
        std::error_code ec;
        const fs::path to = fs::read_symlink(end, ec);
        if (ec) return false;
        end = to.is_absolute() ? to : end.parent_path() / to;
    }
    return false;  // a loop
}

bool links_may_be_followed(const fs::path& path) {
    fs::path end;
    return link_end(path, end);
}

// A game holds the lock for one read and one replace of a small file, a
// moment; the others wait 3 s for it. A lock file unchanged for this long
// has no holder left.
constexpr time_t STALE_AFTER_S = 10;

// A lock on the folder a lock file lies in, taken without waiting and let
// go with this: held; refused, as another game holds it the other way; or
// neither, where the folder cannot be opened or has no locks.
class FolderLock {
public:
    FolderLock(const fs::path& lock, int how) {
        const std::string dir = lock.parent_path().native();
        fd_ = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ >= 0 && ::flock(fd_, how | LOCK_NB) != 0) {
            refused_ = errno == EWOULDBLOCK;
            let_go();
        }
    }
    ~FolderLock() { let_go(); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool held() const { return fd_ >= 0; }
    bool refused() const { return refused_; }
    void let_go() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
    bool refused_ = false;
};

// A lock file that this game may not open, and so cannot ask whether it is
// held: one that another user's game made before lock files had their
// permissions set, or one of a table whose permissions changed since. When
// it has not changed for longer than any game holds it, it is removed, one
// game at a time, under a lock on its folder that no other game holds:
// every game holds it, shared, from opening a lock file to renewing its
// time, so none takes the lock file between its age being read and its
// removal, and none removes the lock file that another has just made in
// its place. True when it is gone.
bool remove_if_stale(const fs::path& lock) {
    const FolderLock alone(lock, LOCK_EX);
    struct stat st {};
    return alone.held() && ::lstat(lock.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           st.st_mtime + STALE_AFTER_S < ::time(nullptr) && ::unlink(lock.c_str()) == 0;
}

}  // namespace

int open_plain(const fs::path& p, std::uintmax_t* size, NotOpened& why) {
    // Nothing of that name, or no folder on the way to it: missing. Anything
    // else that stops the reading is no proof that the file is not there.
    const auto failed = [&why] {
        why = errno == ENOENT || errno == ENOTDIR ? NotOpened::missing : NotOpened::unreadable;
        return -1;
    };
    why = NotOpened::not_a_file;
    if (!links_may_be_followed(p)) {
        why = NotOpened::unreadable;
        return -1;
    }
    // Looked at before it is opened, for opening a device can do things of
    // its own; and again once open, for what may have been put there since.
    // Opening does not wait: a pipe would, until someone writes into it.
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return failed();
    if (!S_ISREG(st.st_mode)) return -1;
    const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return failed();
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
    fs::path end;
    if (!link_end(path, end)) return false;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // Made where the links end, and they stay.
        target = end;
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

fs::path replaced_file(const fs::path& path) {
    fs::path end;
    return link_end(path, end) ? end : path;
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
            if (still_named(fd, name.c_str())) return fd;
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
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        still_named(fd, path.c_str()))
        ::unlink(path.c_str());
    ::close(fd);
}

std::intptr_t lock_file(const fs::path& file, const fs::path& lock, bool& busy) {
    busy = false;
    // Everyone who may write the file may take its lock: its classes of
    // writers may read and write the lock file too, whatever the umask of
    // the game that makes it, and the lock file is of the file's group.
    struct stat table {};
    const bool exists = ::stat(file.c_str(), &table) == 0;
    const mode_t writers = ((exists ? table.st_mode : static_cast<mode_t>(new_file_mode())) & 0222) | S_IWUSR;
    const mode_t mode = writers | static_cast<mode_t>(writers << 1);
    for (int attempt = 0; attempt < 8; ++attempt) {
        // Held from here until the lock file's time is renewed: a game
        // removing a stale one holds it alone (remove_if_stale), and is
        // waited for as a holder is.
        FolderLock folder(lock, LOCK_SH);
        if (folder.refused()) {
            busy = true;
            return -1;
        }
        // Opened as it is, else made: in a shared folder the kernel may
        // refuse to create over another user's file, but not to open it.
        int fd = ::open(lock.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno == EACCES) {
            // Another user's, which may be let go or be stale: busy until
            // then. Its removal needs the folder alone.
            folder.let_go();
            if (remove_if_stale(lock)) continue;
            busy = true;
            return -1;
        }
        if (fd < 0 && errno == ENOENT) {
            fd = ::open(lock.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
            if (fd >= 0) {
                if (exists && ::fchown(fd, static_cast<uid_t>(-1), table.st_gid) != 0) {
                    // A player outside the file's group: its other writers
                    // wait for this lock as for another user's.
                }
                ::fchmod(fd, mode);
            }
        }
        if (fd < 0) {
            if (errno == EEXIST || errno == ENOENT) continue;  // made or let go meanwhile
            return -1;
        }
        struct stat held {};
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            ::close(fd);
            return -1;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // Where the folder has no locks, no game can lock the file, and
            // each goes on as games did before there were locks.
            if (errno != EWOULDBLOCK) return fd;
            ::close(fd);
            busy = true;
            return -1;
        }
        // The holder before removed the lock file before it let go: a lock
        // on a file that has lost its name holds nothing.
        if (still_named(fd, lock.c_str())) {
            // Taken now, though a killed game may have left it long ago: a
            // game that may not open it must not find it stale.
            ::futimens(fd, nullptr);
            return fd;
        }
        ::close(fd);
    }
    return -1;
}

void unlock_file(std::intptr_t handle, const fs::path& lock) {
    // Removed while still held, so no one locks it after it is gone.
    ::unlink(lock.c_str());
    ::close(static_cast<int>(handle));
}

std::string_view line_end() { return "\n"; }

}  // namespace os
