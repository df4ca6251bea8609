// The environment and the folders on Windows, where both are UTF-16.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdlib>

#include "platform/dosfiles.h"
#include "platform/os/os.h"
#include "platform/os/win32.h"

namespace fs = std::filesystem;

namespace os {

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

std::string env(const char* name) {
    const wchar_t* v = _wgetenv(wide(name).c_str());
    return v ? utf8(v) : std::string();
}

std::string user_data_folder() {
    if (std::string a = env("APPDATA"); !a.empty()) return a + "\\razgadka";
    return {};
}

}  // namespace os

// Windows has no file-size limit that ends a process.
void survive_file_size_limit() {}

fs::path fs_path(const std::string& path) { return fs::path(os::wide(path)); }
std::string path_string(const fs::path& path) { return os::utf8(path.native()); }

std::string program_folder() {
    std::wstring exe(MAX_PATH, L'\0');
    DWORD n;
    while ((n = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()))) == exe.size())
        exe.resize(exe.size() * 2);
    exe.resize(n);
    return n ? path_string(fs::path(exe).parent_path()) : std::string();
}
