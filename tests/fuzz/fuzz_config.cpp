// Any bytes as the settings file: the read never fails, its settings are
// ones the game can take, it looks no further than the limit, and what it
// tells stderr is a few lines of text the terminal only shows.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/config.h"
#include "platform/present.h"
#include "tests/fuzz/harness.h"

namespace {

std::string described(const config::Read& r) {
    std::string s = std::to_string(r.settings.scale) + (r.settings.fullscreen ? "f" : "") +
                    (r.settings.numbers ? "n" : "") + (r.settings.square_pixels ? "s" : "") +
                    (r.settings.lang ? (*r.settings.lang == Lang::en ? "en" : "ru") : "");
    for (const config::Problem& p : r.problems) s += "|" + std::to_string(p.line) + ":" + p.what;
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const config::Read r = config::parse(text);
    FUZZ_CHECK(r.settings.scale >= 0 && r.settings.scale <= present::MAX_SCALE, "scale %d", r.settings.scale);
    // What follows the limit is never read: only that something does.
    if (size > config::READ_LIMIT + 1)
        FUZZ_CHECK(described(config::parse(text.substr(0, config::READ_LIMIT + 1))) == described(r),
                   "the bytes past the limit changed the read");
    int last = 0;
    for (const config::Problem& p : r.problems) {
        FUZZ_CHECK(p.line >= 0 && p.line <= static_cast<int>(config::READ_LIMIT) + 1, "line %d", p.line);
        FUZZ_CHECK(p.line == 0 || p.line >= last, "line %d after line %d", p.line, last);
        last = p.line;
    }
    const std::string told = config::told("razgadka.ini", r.problems);
    std::size_t lines = 0;
    for (std::size_t i = 0; i < told.size(); ++i) {
        const auto c = static_cast<unsigned char>(told[i]);
        lines += c == '\n';
        FUZZ_CHECK(c == '\n' || c == '\t' || (c >= 0x20 && c != 0x7F), "byte %02x told at %zu", c, i);
        // U+0080 to U+009F, which a terminal may take for a control.
        FUZZ_CHECK(!(c == 0xC2 && i + 1 < told.size() && static_cast<unsigned char>(told[i + 1]) < 0xA0),
                   "a C1 control told at %zu", i);
    }
    FUZZ_CHECK(lines <= config::PROBLEMS_TOLD + 1, "%zu lines told", lines);
    FUZZ_CHECK(told.empty() || told.back() == '\n', "the last line is not ended");
    return 0;
}
