#include "platform/config.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/dosfiles.h"
#include "platform/os/os.h"

namespace config {

namespace {

using options::Settings;

using options::lowered;

bool yes_or_no(std::string_view v, bool& flag) {
    if (v != "yes" && v != "no") return false;
    flag = v == "yes";
    return true;
}

struct Key {
    std::string_view name;
    std::string_view fallback;  // the default, as the file writes it
    std::string_view values;    // what a bad value is told it must be
    // What the key does and its values, as the file's comment says it: a
    // line or two ("\n" between them).
    const char* about_ru;
    const char* about_en;
    // Takes the value in lower case; false for one it does not know.
    bool (*set)(Settings&, std::string_view value);
};

// In the order the file lists them.
constexpr std::array KEYS{
    Key{"language", "auto", "auto, ru or en", "Язык текстов: auto (язык системы), ru или en.",
        "The language of the texts: auto (the system's), ru or en.", options::take_language},
    Key{"picture", "4:3", "4:3 or square", "Картинка: 4:3 (как на мониторе EGA) или square (квадратные пиксели).",
        "The picture: 4:3 (as the EGA monitor showed it) or square (square pixels).", options::take_picture},
    Key{"scale", "auto", "auto or a whole number from 1 to 8",
        "Окно: auto (наибольшее, что помещается на экране) или от 1 до 8\n"
        "(во столько раз больше 640×480, а при квадратных пикселях 640×350).",
        "The window: auto (the largest that fits the desktop) or 1 to 8 (that\n"
        "many times 640x480, or 640x350 in square pixels).",
        options::take_scale},
    Key{"fullscreen", "no", "no or yes", "Полный экран при запуске: no или yes (Alt+Enter переключает всегда).",
        "Start in full screen: no or yes (Alt+Enter switches at any time).",
        [](Settings& s, std::string_view v) { return yes_or_no(v, s.fullscreen); }},
    Key{"numbers", "no", "no or yes", "Номер цвета в каждом шаре, если цвета трудно различить: no или yes.",
        "The colour's number in every ball, for telling the colours apart: no or yes.",
        [](Settings& s, std::string_view v) { return yes_or_no(v, s.numbers); }},
};

constexpr const char* HEADER_RU =
    "Настройки razgadka, читаются при каждом запуске. Чтобы задать настройку,\n"
    "уберите «#» в начале её строки и поставьте своё значение. Параметр\n"
    "командной строки на этот запуск важнее файла. Игра больше не пишет сюда:\n"
    "удалите файл, и при следующем запуске появится новый.";
constexpr const char* HEADER_EN =
    "razgadka's settings, read at every start. To set one, remove the \"#\" at\n"
    "the start of its line and put your value. An option on the command line\n"
    "wins over this file for that run. The game never writes here again:\n"
    "delete the file to have a fresh one at the next start.";

constexpr bool blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// A value ends where a comment starts after a blank.
std::string_view without_comment(std::string_view v) {
    for (std::size_t i = 1; i < v.size(); ++i)
        if ((v[i] == '#' || v[i] == ';') && blank(v[i - 1])) return v.substr(0, i);
    return v;
}

// Bytes the terminal would act on rather than show: the C0 and C1 controls.
constexpr bool control(unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; }

// A piece of the file as stderr may show it: the first 40 bytes, each byte
// that is not a control and not part of a whole UTF-8 character a "?".
std::string shown(std::string_view s) {
    constexpr std::size_t MOST = 40;
    std::string out;
    std::size_t i = 0;
    while (i < s.size() && i < MOST) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 1;
        bool whole = (n > 1 || c < 0x80) && i + n <= s.size() && !control(c);
        for (std::size_t k = 1; whole && k < n; ++k) whole = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        // U+0080 to U+009F are the C1 controls.
        if (whole && c == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0) whole = false;
        if (whole) {
            out.append(s.substr(i, n));
            i += n;
        } else {
            out += '?';
            ++i;
        }
    }
    if (i < s.size()) out += "...";
    return out;
}

// The text without its byte-order mark; UTF-16 as the ASCII in it, each
// other character a "?" (Notepad's "Unicode").
std::string decoded(std::string_view s) {
    if (s.starts_with("\xEF\xBB\xBF")) return std::string(s.substr(3));
    const bool le = s.starts_with("\xFF\xFE"), be = s.starts_with("\xFE\xFF");
    if (!le && !be) return std::string(s);
    std::string out;
    for (std::size_t i = 2; i + 1 < s.size(); i += 2) {
        const auto a = static_cast<unsigned char>(s[i]), b = static_cast<unsigned char>(s[i + 1]);
        const unsigned unit = le ? a | b << 8 : a << 8 | b;
        out += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    return out;
}

void take(std::string_view line, int n, Read& read) {
    const auto problem = [&](std::string what) { read.problems.push_back({n, std::move(what)}); };
    line = trimmed(line);
    if (line.empty() || line.front() == '#' || line.front() == ';') return;
    // The browser's libc++ has no std::ranges algorithms yet.
    if (std::any_of(line.begin(), line.end(), [](char c) { return control(static_cast<unsigned char>(c)); }))
        return problem("not a line of text");
    if (line.front() == '[' && line.back() == ']') return;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return problem("no '=' in '" + shown(line) + "'");
    const std::string_view name = trimmed(line.substr(0, eq));
    const std::string_view value = trimmed(without_comment(line.substr(eq + 1)));
    const std::string key = lowered(name);
    const auto k = std::find_if(KEYS.begin(), KEYS.end(), [&](const Key& known) { return known.name == key; });
    if (k == KEYS.end()) return problem("unknown key '" + shown(name) + "'");
    if (!k->set(read.settings, lowered(value)))
        problem(key + " must be " + std::string(k->values) + ", not '" + shown(value) + "'");
}

}  // namespace

Read parse(std::string_view text) {
    Read read;
    const bool cut = text.size() > READ_LIMIT;
    std::string head = decoded(text.substr(0, READ_LIMIT));
    // No text holds a zero byte; a program or a picture named so holds many.
    if (head.find('\0') != std::string::npos) {
        read.problems.push_back({0, "not a text file"});
        return read;
    }
    // The line the limit cuts in two is not read.
    if (cut) head.resize(std::min(head.size(), head.find_last_of("\r\n") + 1));
    std::string_view rest = head;
    int line = 0;
    while (!rest.empty()) {
        const std::size_t end = rest.find_first_of("\r\n");
        take(rest.substr(0, end), ++line, read);
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + (rest.substr(end).starts_with("\r\n") ? 2 : 1));
    }
    if (cut)
        read.problems.push_back(
            {line + 1, "longer than " + std::to_string(READ_LIMIT) + " bytes: the rest is not read"});
    return read;
}

std::string first_text(Lang lang, std::string_view eol) {
    std::string s;
    const auto comment = [&](std::string_view text) {
        while (!text.empty()) {
            const std::size_t end = text.find('\n');
            ((s += "# ") += text.substr(0, end)) += eol;
            text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        }
    };
    comment(lang == Lang::en ? HEADER_EN : HEADER_RU);
    for (const Key& k : KEYS) {
        s += eol;
        comment(lang == Lang::en ? k.about_en : k.about_ru);
        ((((s += '#') += k.name) += " = ") += k.fallback) += eol;
    }
    return s;
}

std::string told(const std::string& path, std::span<const Problem> problems) {
    std::string out;
    const auto line = [&](int n, std::string_view what) {
        (out += "razgadka: ") += path;
        if (n > 0) (out += ':') += std::to_string(n);
        ((out += ": ") += what) += '\n';
    };
    for (const Problem& p : problems.first(std::min(problems.size(), PROBLEMS_TOLD))) line(p.line, p.what);
    if (const std::size_t more = problems.size() - std::min(problems.size(), PROBLEMS_TOLD))
        line(0, std::to_string(more) + (more == 1 ? " more problem" : " more problems"));
    return out;
}

options::Settings start(int argc, char** argv, Lang system) {
    const std::string path = settings_path();
    Read read;
    Open found = Open::missing;
    if (!path.empty()) {
        if (const File f = open_plain(path, nullptr, &found)) {
            std::string text(READ_LIMIT + 1, '\0');
            text.resize(std::fread(text.data(), 1, text.size(), f.get()));
            if (std::ferror(f.get()))
                found = Open::unreadable;
            else
                read = parse(text);
        }
        if (found == Open::unreadable) read.problems = {{0, "cannot be read"}};
        if (found == Open::not_a_file) read.problems = {{0, "not a file"}};
    }
    const options::Settings settings = options::from_command_line(argc, argv, system, read.settings);
    if (!path.empty() && found == Open::missing) {
        // Its folder too; where either cannot be made, the game goes on without.
        std::error_code ec;
        std::filesystem::create_directories(os::fs_path(path).parent_path(), ec);
        create_file(path, std::string(os::text_mark()) + first_text(language, os::line_end()));
    }
    if (!read.problems.empty()) std::fputs(told(path, read.problems).c_str(), stderr);
    return settings;
}

}  // namespace config
