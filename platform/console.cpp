#include "platform/console.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <termios.h>
#include <unistd.h>

#include "platform/backend.h"
#include "platform/graphics.h"

namespace {

// The scan code that follows a 0, waiting for the next getch().
int pending_scan = -1;

std::uint32_t seed = 1;

// The frame schedule: frame k of the current run is due at base + k/fps s.
std::uint64_t frame_base = 0;
std::uint64_t frame_index = 0;
bool frame_running = false;

// Before graphics is up (the start-up failure) a key comes from the terminal.
int getch_stdin() {
    termios saved{};
    const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (tty) {
        termios raw = saved;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    std::fflush(stdout);
    const int c = std::getchar();
    if (tty) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return c == EOF ? 0 : c;  // end of input counts as a key
}

}  // namespace

int getch() {
    if (pending_scan >= 0) {
        const int scan = pending_scan;
        pending_scan = -1;
        return scan;
    }
    if (!backend::is_open()) return getch_stdin();
    ega::present();
    const std::uint16_t key = backend::next_key();
    const int character = key & 0xFF;
    if (character == 0) pending_scan = key >> 8;
    return character;
}

int getkey() {
    const int c = getch();
    if (c == 0) getch();
    return c;
}

int bioskey(int cmd) {
    if (cmd == 1) return backend::key_waiting() ? 1 : 0;
    ega::present();
    return backend::next_key();
}

void delay(unsigned ms) {
    ega::present();
    backend::sleep(static_cast<int>(ms));
}

void sound(unsigned hz) { backend::tone(static_cast<int>(hz)); }
void nosound() { backend::tone(0); }

// The generator of the DOS C library's rand(): 32-bit state, 15-bit values.
void srand15(std::uint32_t s) { seed = s; }

int rand15() {
    seed = seed * 22695477u + 1u;
    return static_cast<int>((seed >> 16) & 0x7FFF);
}

void randomize() {
    // Sub-second resolution, so two games started within one second differ.
    const std::uint64_t t = backend::seed_clock();
    srand15(static_cast<std::uint32_t>(t ^ (t >> 32)));
}

int random(int n) {
    // The product wraps in 32 bits as the DOS library's long did, without
    // signed overflow here.
    const auto product =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(rand15()) * static_cast<std::uint32_t>(n));
    return static_cast<int>(product / 32768);
}

void quit(int status) { backend::quit(status); }

void frame_pace(int fps) {
    if (fps <= 0) return;
    const auto rate = static_cast<std::uint64_t>(fps);
    const std::uint64_t now = backend::ticks();
    std::uint64_t due = frame_base + (frame_index + 1) * 1000u / rate;
    // A frame that came late (an action ran, the machine stalled) starts a
    // new schedule instead of racing to catch up.
    if (!frame_running || now > due + 1000u / rate) {
        frame_running = true;
        frame_base = now;
        frame_index = 0;
        due = now + 1000u / rate;
    }
    if (due > now) backend::sleep(static_cast<int>(due - now));
    ++frame_index;
}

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
    return true;
}

void console_reset() {
    pending_scan = -1;
    frame_running = false;
    seed = 1;
}
