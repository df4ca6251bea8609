#include "platform/dosfiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/backend.h"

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

int dos_getc(std::FILE* f) {
    const int c = std::getc(f);
    if (c != 0x1A) return c;
    std::fseek(f, 0, SEEK_END);
    return EOF;
}

namespace {

bool write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t w = ::write(fd, data.data(), data.size());
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(w));
    }
    return true;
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
    std::string tmp = target + ".tmp-XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, mode) == 0 && write_all(fd, data) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(tmp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const std::string dir = std::filesystem::path(target).parent_path().string();
    const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return backend::files_changed();  // the browser keeps files in memory until then
}
