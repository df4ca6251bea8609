#include "platform/dosfiles.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef __APPLE__
#include <mach-o/dyld.h>
#endif

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <random>
#include <system_error>

#include "platform/backend.h"

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
// Windows takes paths as UTF-16, which holds every user name; its narrow
// calls would lose what the code page lacks.
std::wstring wide(std::string_view s) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

std::string utf8(std::wstring_view w) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}
#endif

// An environment variable; empty when it is not set.
std::string env(const char* name) {
#ifdef _WIN32
    const wchar_t* v = _wgetenv(wide(name).c_str());
    return v ? utf8(v) : std::string();
#else
    const char* v = std::getenv(name);
    return v ? v : std::string();
#endif
}

}  // namespace

fs::path fs_path(const std::string& path) {
#ifdef _WIN32
    return fs::path(wide(path));
#else
    return fs::path(path);
#endif
}

std::string path_string(const fs::path& path) {
#ifdef _WIN32
    return utf8(path.native());
#else
    return path.native();
#endif
}

std::string program_folder() {
#ifdef _WIN32
    std::wstring exe(MAX_PATH, L'\0');
    DWORD n;
    while ((n = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()))) == exe.size())
        exe.resize(exe.size() * 2);
    exe.resize(n);
    return n ? path_string(fs::path(exe).parent_path()) : std::string();
#elif defined(__APPLE__)
    std::uint32_t size = 0;
    _NSGetExecutablePath(nullptr, &size);
    std::string exe(size, '\0');
    if (_NSGetExecutablePath(exe.data(), &size) != 0) return {};
    std::error_code ec;
    const fs::path real = fs::canonical(exe.c_str(), ec);
    return ec ? std::string() : real.parent_path().string();
#else
    std::error_code ec;
    const fs::path real = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : real.parent_path().string();
#endif
}

std::string drive_a_folder() {
    if (std::string d = env("RAZGADKA_DRIVE_A"); !d.empty()) return d;
#ifdef _WIN32
    if (std::string a = env("APPDATA"); !a.empty()) return a + "\\razgadka";
#elif defined(__APPLE__)
    if (std::string h = env("HOME"); !h.empty()) return h + "/Library/Application Support/razgadka";
#else
    if (std::string x = env("XDG_DATA_HOME"); !x.empty()) return x + "/razgadka";
    if (std::string h = env("HOME"); !h.empty()) return h + "/.local/share/razgadka";
#endif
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
    const fs::path dir = fs_path(drive_a_folder());
    if (fs::is_directory(dir, ec)) return true;
    fs::create_directories(dir, ec);
    return !ec && fs::is_directory(dir, ec);
}

File open_plain(const std::string& path, std::uintmax_t* size) {
    const fs::path p = fs_path(path);
#ifdef _WIN32
    // Only a file on a disk: CON, NUL, AUX and PRN are devices in any folder,
    // whatever their extension.
    const HANDLE h = CreateFileW(p.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return nullptr;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool plain = GetFileType(h) == FILE_TYPE_DISK && GetFileInformationByHandle(h, &info) &&
                       !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    const int fd = plain ? _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDONLY | _O_BINARY) : -1;
    if (fd < 0) {
        CloseHandle(h);
        return nullptr;
    }
    if (size) *size = (static_cast<std::uintmax_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
#else
    // Looked at before it is opened, for opening a device can do things of
    // its own; and again once open, for what may have been put there since.
    // Opening does not wait: a pipe would, until someone writes into it.
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    if (size) *size = static_cast<std::uintmax_t>(st.st_size);
#endif
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) ::close(fd);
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

#ifndef _WIN32
bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }
#endif

// The permissions of a new file, as a plain fopen would create it; on
// Windows its access rights come from the folder.
unsigned new_file_mode() {
#ifdef _WIN32
    return 0;
#else
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
#endif
}

// What replace_file writes in the end, and with which permissions: the file
// a link points at, keeping its own, or a new file as a plain fopen would
// create it. False for a file that may not be written.
bool replace_target(const fs::path& path, fs::path& target, unsigned& mode) {
    target = path;
    mode = 0;
#ifdef _WIN32
    // A new file takes its access rights from the folder, as the old one did.
    const DWORD a = GetFileAttributesW(path.c_str());
    return a == INVALID_FILE_ATTRIBUTES || !(a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY));
#else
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
#endif
}

// A new temporary file beside `target`, created exclusively and held for as
// long as it is open, which tells a later start that a running game still
// writes it. -1 when none can be made.
int create_temporary(const fs::path& target, fs::path& tmp) {
#ifdef _WIN32
    // Held by opening it without sharing: no one can remove it meanwhile.
    static std::mt19937 pick{std::random_device{}()};
    constexpr std::string_view LETTERS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::wstring name = target.native() + wide(TEMP_MARK);
        for (int i = 0; i < 6; ++i) name += static_cast<wchar_t>(LETTERS[pick() % LETTERS.size()]);
        const int fd = ::_wsopen(name.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _SH_DENYRW,
                                 _S_IREAD | _S_IWRITE);
        if (fd >= 0) {
            tmp = name;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
#else
    // Held by a lock, which the kernel drops when the writer dies, however
    // it dies; a process id in the name could be taken by a new process, or
    // belong to another machine sharing the folder.
    for (int attempt = 0; attempt < 4; ++attempt) {
        std::string name = target.native() + std::string(TEMP_MARK) + "XXXXXX";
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
            struct stat mine {}, named {};
            if (::fstat(fd, &mine) == 0 && ::lstat(name.c_str(), &named) == 0 && same_file(mine, named)) return fd;
        }
        ::close(fd);
    }
    return -1;
#endif
}

bool write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        const auto w = ::write(fd, data.data(), static_cast<unsigned>(std::min<std::size_t>(data.size(), 1u << 30)));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(w));
    }
    return true;
}

// The written bytes reach the disk itself, not only its cache.
bool flush_to_disk(int fd) {
#ifdef _WIN32
    return ::_commit(fd) == 0;  // FlushFileBuffers
#elif defined(__APPLE__)
    // There fsync stops at the drive's cache; a file system that cannot do
    // more refuses F_FULLFSYNC, and fsync is what it has.
    return ::fcntl(fd, F_FULLFSYNC) == 0 || ::fsync(fd) == 0;
#else
    return ::fsync(fd) == 0;
#endif
}

#ifdef _WIN32
// Windows moves only a closed file.
bool flush_and_close(int fd) {
    const bool ok = flush_to_disk(fd);
    return ::close(fd) == 0 && ok;
}
#else
// A new name reaches the disk with its folder.
void sync_folder_of(const fs::path& target) {
    const std::string dir = target.parent_path().native();
    const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}
#endif

// Puts the written temporary file in place of the target, for good, and
// closes it.
bool put_in_place(int fd, const fs::path& tmp, const fs::path& target, unsigned mode) {
#ifdef _WIN32
    // rename() would refuse a target that exists.
    (void)mode;
    return flush_and_close(fd) &&
           MoveFileExW(tmp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
#else
    // Renamed while still open, so the lock lasts until the name is gone.
    const bool ok = ::fchmod(fd, static_cast<mode_t>(mode)) == 0 && flush_to_disk(fd) &&
                    std::rename(tmp.c_str(), target.c_str()) == 0;
    ::close(fd);
    if (ok) sync_folder_of(target);
    return ok;
#endif
}

// Puts the written temporary file at `target` only where nothing of that
// name is, a link included, which is then never followed; and closes it.
bool put_new(int fd, const fs::path& tmp, const fs::path& target, unsigned mode) {
#ifdef _WIN32
    (void)mode;
    return flush_and_close(fd) && MoveFileExW(tmp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
#else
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
#endif
}

// Removes the temporary file at `path` when no running game holds it.
void remove_if_abandoned(const fs::path& path) {
#ifdef _WIN32
    // A game that still writes it has it open without sharing: then this fails.
    const DWORD a = GetFileAttributesW(path.c_str());
    if (a != INVALID_FILE_ATTRIBUTES && !(a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
        DeleteFileW(path.c_str());
#else
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    struct stat held {}, named {};
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(path.c_str(), &named) == 0 && same_file(held, named))
        ::unlink(path.c_str());
    ::close(fd);
#endif
}

// Writes `data` into a new temporary file beside `target`, which `place`
// then puts there; the temporary file goes when anything fails.
bool write_and_place(const fs::path& target, unsigned mode, std::string_view data,
                     bool (*place)(int fd, const fs::path& tmp, const fs::path& target, unsigned mode)) {
    fs::path tmp;
    const int fd = create_temporary(target, tmp);
    if (fd < 0) return false;
    const bool written = write_all(fd, data);
    if (!written) ::close(fd);
    // The browser keeps files in memory until files_changed() writes them back.
    if (written && place(fd, tmp, target, mode)) return backend::files_changed(path_string(target));
    std::error_code ec;
    fs::remove(tmp, ec);
    return false;
}

}  // namespace

bool replace_file(const std::string& path, std::string_view data) {
    fs::path target;
    unsigned mode;
    return replace_target(fs_path(path), target, mode) && write_and_place(target, mode, data, put_in_place);
}

bool create_file(const std::string& path, std::string_view data) {
    return write_and_place(fs_path(path), new_file_mode(), data, put_new);
}

void remove_stale_temporaries(const std::string& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(fs_path(folder), ec), end; !ec && it != end; it.increment(ec))
        if (temporary_name(path_string(it->path().filename()))) remove_if_abandoned(it->path());
}

void survive_file_size_limit() {
#ifdef SIGXFSZ
    // The default action of SIGXFSZ ends the process; ignored, the write
    // returns EFBIG instead.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}
