// The system's language on Windows: the user's interface languages, best
// first; the locale's variables are no Windows custom.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>
#include <vector>

#include "platform/texts.h"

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
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_RUSSIAN ? Lang::ru : Lang::en;
}
