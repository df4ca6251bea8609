// Reading and replacing the game's files on Windows. A temporary file is
// held by opening it without sharing: no one can remove it meanwhile, and
// the hold ends with its writer, however it ends.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <random>

#include "platform/os/os.h"
#include "platform/os/win32.h"

namespace fs = std::filesystem;

namespace os {

namespace {

// Windows moves only a closed file; its bytes reach the disk first.
bool flush_and_close(int fd) {
    const bool ok = ::_commit(fd) == 0;  // FlushFileBuffers
    return ::_close(fd) == 0 && ok;
}

}  // namespace

int open_plain(const fs::path& p, std::uintmax_t* size, NotOpened& why) {
    // Only a file on a disk: CON, NUL, AUX and PRN are devices in any folder,
    // whatever their extension.
    const HANDLE h = CreateFileW(p.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // Nothing of that name: missing; a folder, which opens only as one,
        // is not a file. A file that another program holds open without
        // sharing, or that may not be read, is there all the same.
        const DWORD e = GetLastError();
        const DWORD a = GetFileAttributesW(p.c_str());
        why = a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) ? NotOpened::not_a_file
              : e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND || e == ERROR_INVALID_NAME
                  ? NotOpened::missing
                  : NotOpened::unreadable;
        return -1;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool plain = GetFileType(h) == FILE_TYPE_DISK && GetFileInformationByHandle(h, &info) &&
                       !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    const int fd = plain ? _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDONLY | _O_BINARY) : -1;
    if (fd < 0) {
        why = NotOpened::not_a_file;
        CloseHandle(h);
        return -1;
    }
    if (size) *size = (static_cast<std::uintmax_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    return fd;
}

// A new file's access rights come from its folder.
unsigned new_file_mode() { return 0; }

bool replace_target(const fs::path& path, fs::path& target, unsigned& mode) {
    // A new file takes its access rights from the folder, as the old one did.
    target = path;
    mode = 0;
    const DWORD a = GetFileAttributesW(path.c_str());
    return a == INVALID_FILE_ATTRIBUTES || !(a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY));
}

// The file is replaced where it is named.
fs::path replaced_file(const fs::path& path) { return path; }

int create_temporary(const fs::path& target, std::string_view mark, fs::path& tmp) {
    static std::mt19937 pick{std::random_device{}()};
    constexpr std::string_view LETTERS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::wstring name = target.native() + wide(mark);
        for (int i = 0; i < 6; ++i) name += static_cast<wchar_t>(LETTERS[pick() % LETTERS.size()]);
        const int fd =
            ::_wsopen(name.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _SH_DENYRW, _S_IREAD | _S_IWRITE);
        if (fd >= 0) {
            tmp = name;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

bool write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        const int w = ::_write(fd, data.data(), static_cast<unsigned>(std::min<std::size_t>(data.size(), 1u << 30)));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(w));
    }
    return true;
}

void close_file(int fd) { ::_close(fd); }

bool put_in_place(int fd, const fs::path& tmp, const fs::path& target, unsigned) {
    // rename() would refuse a target that exists.
    return flush_and_close(fd) &&
           MoveFileExW(tmp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

bool put_new(int fd, const fs::path& tmp, const fs::path& target, unsigned) {
    return flush_and_close(fd) && MoveFileExW(tmp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
}

void remove_if_abandoned(const fs::path& path) {
    // A game that still writes it has it open without sharing: then this fails.
    const DWORD a = GetFileAttributesW(path.c_str());
    if (a != INVALID_FILE_ATTRIBUTES && !(a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
        DeleteFileW(path.c_str());
}

std::intptr_t lock_file(const fs::path&, const fs::path& lock, bool& busy) {
    // Held by opening it without sharing; it goes when its holder closes it
    // or dies. A link of that name is taken for the file, never followed.
    const HANDLE h =
        CreateFileW(lock.c_str(), GENERIC_READ | DELETE, 0, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        busy = false;
        return reinterpret_cast<std::intptr_t>(h);
    }
    // Another game holds it, or the last one's is still going away.
    const DWORD e = GetLastError();
    busy = e == ERROR_SHARING_VIOLATION || e == ERROR_ACCESS_DENIED || e == ERROR_LOCK_VIOLATION;
    return -1;
}

void unlock_file(std::intptr_t handle, const fs::path&) { CloseHandle(reinterpret_cast<HANDLE>(handle)); }

// Text mode's line end, as on DOS.
std::string_view line_end() { return "\r\n"; }

}  // namespace os
