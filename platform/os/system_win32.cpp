// The environment and the folders on Windows, where both are UTF-16.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/os/os.h"
#include "platform/os/win32.h"

namespace fs = std::filesystem;

namespace os {

// The first call, with no buffer, only counts the UTF-16 units; the second fills a string of that
// size. The length is passed explicitly, so no closing zero is counted or written, and empty text
// gives an empty string.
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

// An unset variable and an empty one both come back as "".
std::string env(const char* name) {
    const wchar_t* v = _wgetenv(wide(name).c_str());
    return v ? utf8(v) : std::string();
}

// The locale's variables are no Windows custom: the interface languages,
// best first, say it.
Lang system_language() {
    ULONG count = 0, size = 0;
    if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) && size > 0) {
        std::wstring buf(size, L'\0');
        if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, buf.data(), &size)) {
            std::vector<std::string> tags;
            // Names like "ru-RU", one after another, each ended by a zero.
            for (std::size_t i = 0; i < buf.size() && buf[i] != L'\0';) {
                std::string tag;
                for (; i < buf.size() && buf[i] != L'\0'; ++i) tag += buf[i] < 0x80 ? static_cast<char>(buf[i]) : '?';
                tags.push_back(tag);
                ++i;
            }
            if (!tags.empty()) return from_preferences(tags);
        }
    }
    switch (PRIMARYLANGID(GetUserDefaultUILanguage())) {
        case LANG_RUSSIAN:
        case LANG_BELARUSIAN:
        case LANG_KAZAK:
        case LANG_KYRGYZ: return Lang::ru;  // as from_preferences reads them
        default: return Lang::en;
    }
}

std::string user_data_folder() {
    if (std::string a = env("APPDATA"); !a.empty()) return a + "\\razgadka";
    return {};
}

// The settings lie beside the records, as Windows programs keep theirs.
std::string user_config_folder() { return user_data_folder(); }

std::string_view text_mark() { return "\xEF\xBB\xBF"; }

// Windows has no file-size limit that ends a process.
void survive_file_size_limit() {}

fs::path fs_path(const std::string& path) { return fs::path(wide(path)); }
std::string path_string(const fs::path& path) { return utf8(path.native()); }

std::string program_folder() {
    std::wstring exe(MAX_PATH, L'\0');
    DWORD n;
    // A result equal to the buffer's size means the path was cut short, so the buffer doubles, 260
    // to 520 and on. Failure returns 0, which ends the loop and gives an empty folder.
    while ((n = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()))) == exe.size())
        exe.resize(exe.size() * 2);
    exe.resize(n);
    return n ? path_string(fs::path(exe).parent_path()) : std::string();
}

}  // namespace os
