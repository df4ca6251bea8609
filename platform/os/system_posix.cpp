// The environment and the folders on POSIX systems (Linux, the BSDs, macOS,
// and the browser's file system).
#include <csignal>
#include <cstdlib>
#include <system_error>

#include "platform/os/os.h"

#ifdef __APPLE__
#include <mach-o/dyld.h>
#endif

namespace fs = std::filesystem;

namespace os {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : std::string();
}

Lang system_language() {
    return from_environment([](const char* name) -> const char* { return std::getenv(name); });
}

std::string user_data_folder() {
#ifdef __APPLE__
    if (std::string h = env("HOME"); !h.empty()) return h + "/Library/Application Support/razgadka";
#else
    if (std::string x = env("XDG_DATA_HOME"); !x.empty()) return x + "/razgadka";
    if (std::string h = env("HOME"); !h.empty()) return h + "/.local/share/razgadka";
#endif
    return {};
}

std::string user_config_folder() {
#ifdef __APPLE__
    return user_data_folder();
#else
    if (std::string x = env("XDG_CONFIG_HOME"); !x.empty()) return x + "/razgadka";
    if (std::string h = env("HOME"); !h.empty()) return h + "/.config/razgadka";
    return {};
#endif
}

std::string_view text_mark() { return {}; }

void survive_file_size_limit() {
    // The default action of SIGXFSZ ends the process; ignored, the write
    // returns EFBIG instead.
    std::signal(SIGXFSZ, SIG_IGN);
}

// The system's paths are strings of bytes, as the game's are.
fs::path fs_path(const std::string& path) { return fs::path(path); }
std::string path_string(const fs::path& path) { return path.native(); }

std::string program_folder() {
    std::error_code ec;
#ifdef __APPLE__
    std::uint32_t size = 0;
    _NSGetExecutablePath(nullptr, &size);
    std::string exe(size, '\0');
    if (_NSGetExecutablePath(exe.data(), &size) != 0) return {};
    const fs::path real = fs::canonical(exe.c_str(), ec);
#else
    const fs::path real = fs::read_symlink("/proc/self/exe", ec);
#endif
    return ec ? std::string() : real.parent_path().string();
}

}  // namespace os
