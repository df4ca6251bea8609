// Texts are written in the source as UTF-8 and stored as code page 866,
// converted at compile time: "Новая игра"_cp is a const char* to CP866 bytes.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace cp866 {

template <std::size_t N>
struct Utf8 {
    char c[N];
    consteval Utf8(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) c[i] = s[i];
    }
};

// The upper half of the code page, 0x80 to 0xFF, as code points: Cyrillic,
// the box-drawing set, and the Ukrainian and Belarusian letters with a few
// signs at the end. The font draws all of them (tools/fontgen.cpp the last
// letters, which console-data's font lacks).
// clang-format off
inline constexpr std::array<char16_t, 128> UPPER = {{
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
}};
// clang-format on

// Code point to CP866; -1 for what the code page lacks.
constexpr int from_unicode(unsigned u) {
    if (u < 0x80) return static_cast<int>(u);
    for (std::size_t i = 0; i < UPPER.size(); ++i)
        if (UPPER[i] == u) return static_cast<int>(0x80 + i);
    return -1;
}

// CP866 to code point.
constexpr unsigned to_unicode(unsigned char c) { return c < 0x80 ? c : UPPER[c - 0x80u]; }

// CP866 text as UTF-8, for the terminal.
inline std::string to_utf8(std::string_view s) {
    std::string out;
    for (const char c : s) {
        const unsigned u = to_unicode(static_cast<unsigned char>(c));
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

// Decodes one UTF-8 sequence from [p, end), moving p past it. Returns its
// code point, or -1 for a malformed sequence (p then moves past the bytes
// that could not belong to it).
constexpr long next_utf8(const char*& p, const char* end) {
    const auto b = static_cast<unsigned char>(*p++);
    if (b < 0x80) return b;
    int extra;
    unsigned u;
    if (b >= 0xF0 && b < 0xF8) {
        u = b & 0x07u;
        extra = 3;
    } else if (b >= 0xE0) {
        if (b >= 0xF8) return -1;
        u = b & 0x0Fu;
        extra = 2;
    } else if (b >= 0xC0) {
        u = b & 0x1Fu;
        extra = 1;
    } else {
        return -1;  // a stray continuation byte
    }
    for (int i = 0; i < extra; ++i) {
        if (p == end || (static_cast<unsigned char>(*p) & 0xC0) != 0x80) return -1;
        u = (u << 6) | (static_cast<unsigned char>(*p++) & 0x3Fu);
    }
    return static_cast<long>(u);
}

// ---- the nearest letter the code page has -------------------------------------

// Latin letters with marks as their base letters, one a code point ('.'
// none), from U+00C0 and from U+1E00: Unicode's decompositions, and for a
// letter that has none its name ("L WITH STROKE" l, "DOTLESS I" i).
// clang-format off
inline constexpr std::string_view LATIN_C0 =
    "AAAAAA.CEEEEIIII"  // 00C0 ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏ
    "DNOOOOO.OUUUUY.."  // 00D0 ÐÑÒÓÔÕÖ×ØÙÚÛÜÝÞß
    "aaaaaa.ceeeeiiii"  // 00E0 àáâãäåæçèéêëìíîï
    "dnooooo.ouuuuy.y"  // 00F0 ðñòóôõö÷øùúûüýþÿ
    "AaAaAaCcCcCcCcDd"  // 0100 ĀāĂăĄąĆćĈĉĊċČčĎď
    "DdEeEeEeEeEeGgGg"  // 0110 ĐđĒēĔĕĖėĘęĚěĜĝĞğ
    "GgGgHhHhIiIiIiIi"  // 0120 ĠġĢģĤĥĦħĨĩĪīĬĭĮį
    "Ii..JjKk.LlLlLlL"  // 0130 İıĲĳĴĵĶķĸĹĺĻļĽľĿ
    "lLlNnNnNn.NnOoOo"  // 0140 ŀŁłŃńŅņŇňŉŊŋŌōŎŏ
    "Oo..RrRrRrSsSsSs"  // 0150 ŐőŒœŔŕŖŗŘřŚśŜŝŞş
    "SsTtTtTtUuUuUuUu"  // 0160 ŠšŢţŤťŦŧŨũŪūŬŭŮů
    "UuUuWwYyYZzZzZzs"  // 0170 ŰűŲųŴŵŶŷŸŹźŻżŽžſ
    "bBBb...Cc.DDd..."  // 0180 ƀƁƂƃƄƅƆƇƈƉƊƋƌƍƎƏ
    ".FfG...IKkl..NnO"  // 0190 ƐƑƒƓƔƕƖƗƘƙƚƛƜƝƞƟ
    "Oo..Pp.....tTtTU"  // 01A0 ƠơƢƣƤƥƦƧƨƩƪƫƬƭƮƯ
    "u.VYyZz........."  // 01B0 ưƱƲƳƴƵƶƷƸƹƺƻƼƽƾƿ
    ".............AaI"  // 01C0 ǀǁǂǃǄǅǆǇǈǉǊǋǌǍǎǏ
    "iOoUuUuUuUuUu.Aa"  // 01D0 ǐǑǒǓǔǕǖǗǘǙǚǛǜǝǞǟ
    "Aa..GgGgKkOoOo.."  // 01E0 ǠǡǢǣǤǥǦǧǨǩǪǫǬǭǮǯ
    "j...Gg..NnAa..Oo"  // 01F0 ǰǱǲǳǴǵǶǷǸǹǺǻǼǽǾǿ
    "AaAaEeEeIiIiOoOo"  // 0200 ȀȁȂȃȄȅȆȇȈȉȊȋȌȍȎȏ
    "RrRrUuUuSsTt..Hh"  // 0210 ȐȑȒȓȔȕȖȗȘșȚțȜȝȞȟ
    "Nd..ZzAaEeOoOoOo"  // 0220 ȠȡȢȣȤȥȦȧȨȩȪȫȬȭȮȯ
    "OoYylntj..ACcLTs"  // 0230 ȰȱȲȳȴȵȶȷȸȹȺȻȼȽȾȿ
    "z..B..EeJj.qRrYy";  // 0240 ɀɁɂɃɄɅɆɇɈɉɊɋɌɍɎɏ
inline constexpr std::string_view LATIN_1E00 =
    "AaBbBbBbCcDdDdDd"  // 1E00 ḀḁḂḃḄḅḆḇḈḉḊḋḌḍḎḏ
    "DdDdEeEeEeEeEeFf"  // 1E10 ḐḑḒḓḔḕḖḗḘḙḚḛḜḝḞḟ
    "GgHhHhHhHhHhIiIi"  // 1E20 ḠḡḢḣḤḥḦḧḨḩḪḫḬḭḮḯ
    "KkKkKkLlLlLlLlMm"  // 1E30 ḰḱḲḳḴḵḶḷḸḹḺḻḼḽḾḿ
    "MmMmNnNnNnNnOoOo"  // 1E40 ṀṁṂṃṄṅṆṇṈṉṊṋṌṍṎṏ
    "OoOoPpPpRrRrRrRr"  // 1E50 ṐṑṒṓṔṕṖṗṘṙṚṛṜṝṞṟ
    "SsSsSsSsSsTtTtTt"  // 1E60 ṠṡṢṣṤṥṦṧṨṩṪṫṬṭṮṯ
    "TtUuUuUuUuUuVvVv"  // 1E70 ṰṱṲṳṴṵṶṷṸṹṺṻṼṽṾṿ
    "WwWwWwWwWwXxXxYy"  // 1E80 ẀẁẂẃẄẅẆẇẈẉẊẋẌẍẎẏ
    "ZzZzZzhtwyas...."  // 1E90 ẐẑẒẓẔẕẖẗẘẙẚẛẜẝẞẟ
    "AaAaAaAaAaAaAaAa"  // 1EA0 ẠạẢảẤấẦầẨẩẪẫẬậẮắ
    "AaAaAaAaEeEeEeEe"  // 1EB0 ẰằẲẳẴẵẶặẸẹẺẻẼẽẾế
    "EeEeEeEeIiIiOoOo"  // 1EC0 ỀềỂểỄễỆệỈỉỊịỌọỎỏ
    "OoOoOoOoOoOoOoOo"  // 1ED0 ỐốỒồỔổỖỗỘộỚớỜờỞở
    "OoOoUuUuUuUuUuUu"  // 1EE0 ỠỡỢợỤụỦủỨứỪừỬửỮữ
    "UuYyYyYyYy....Yy";  // 1EF0 ỰựỲỳỴỵỶỷỸỹỺỻỼỽỾỿ
// clang-format on

// Letters written as two (ß as "ss"), and the apostrophe's other forms,
// which Ukrainian names hold.
struct Spelt {
    char16_t letter;
    const char* as;
};
// clang-format off
inline constexpr Spelt SPELT[] = {
    {u'Æ', "AE"}, {u'æ', "ae"}, {u'Ǣ', "AE"}, {u'ǣ', "ae"}, {u'Ǽ', "AE"}, {u'ǽ', "ae"}, {u'Œ', "OE"}, {u'œ', "oe"},
    {u'ß', "ss"}, {u'ẞ', "SS"}, {u'Ĳ', "IJ"}, {u'ĳ', "ij"}, {u'Þ', "Th"}, {u'þ', "th"}, {u'Ǆ', "DZ"}, {u'ǅ', "Dz"},
    {u'ǆ', "dz"}, {u'Ǳ', "DZ"}, {u'ǲ', "Dz"}, {u'ǳ', "dz"}, {u'Ǉ', "LJ"}, {u'ǈ', "Lj"}, {u'ǉ', "lj"}, {u'Ǌ', "NJ"},
    {u'ǋ', "Nj"}, {u'ǌ', "nj"}, {u'\u2019', "'"}, {u'\u02BC', "'"},
};
// clang-format on

// Cyrillic letters beyond the code page, in pairs: each, then the letter
// nearest it. Ukrainian and Belarusian і, and ј and ѕ, are the Latin
// letters they look like, as DOS users typed them; the others their base
// letter without the accent, descender, stroke, hook or tail.
inline constexpr std::string_view CYRILLIC_NEAR =
    "ІIіiЈJјjЅSѕsЀЕѐеЍИѝиЃГѓгЌКќкҐГґгҒГғгҔГҕгӶГӷгҖЖҗжӁЖӂж"
    "ӜЖӝжҘЗҙзӞЗӟзӢИӣиӤИӥиҚКқкҜКҝкҞКҟкӃКӄкӅЛӆлԒЛԓлԠЛԡлԮЛ"
    "ԯлӍМӎмҢНңнӇНӈнӉНӊнԢНԣнӦОӧоӨОөоӪОӫоҦПҧпԤПԥпҎРҏрҪСҫс"
    "ҬТҭтҮУүуҰУұуӮУӯуӰУӱуӲУӳуҲХҳхӼХӽхӾХӿхҶЧҷчҸЧҹчӴЧӵчӸЫ"
    "ӹыӬЭӭэӐАӑаӒАӓаӖЕӗе";

// A code point as code page 866: its own byte where the page has one, else
// the nearest letters it has ("ë" e, "і" i, "ß" ss), else nothing.
inline std::string nearest(unsigned u) {
    if (const int c = from_unicode(u); c >= 0) return std::string(1, static_cast<char>(c));
    for (const auto& [table, first] : {std::pair{LATIN_C0, 0xC0u}, std::pair{LATIN_1E00, 0x1E00u}})
        if (u >= first && u - first < table.size() && table[u - first] != '.') return std::string(1, table[u - first]);
    for (const Spelt& s : SPELT)
        if (s.letter == u) return s.as;
    for (const char *p = CYRILLIC_NEAR.data(), *end = p + CYRILLIC_NEAR.size(); p < end;) {
        const long letter = next_utf8(p, end), base = next_utf8(p, end);
        if (letter == static_cast<long>(u))
            return std::string(1, static_cast<char>(from_unicode(static_cast<unsigned>(base))));
    }
    return {};
}

// UTF-8 text as code page 866, each letter the page lacks as the nearest it
// has, or left out; a malformed sequence is left out too.
inline std::string nearest_text(std::string_view utf8) {
    std::string out;
    for (const char *p = utf8.data(), *end = p + utf8.size(); p < end;)
        if (const long u = next_utf8(p, end); u >= 0) out += nearest(static_cast<unsigned>(u));
    return out;
}

template <std::size_t N>
consteval std::array<char, N> convert(const char (&s)[N]) {
    std::array<char, N> out{};
    std::size_t o = 0;
    const char* p = s;
    const char* const end = s + N - 1;
    while (p < end) {
        const long u = next_utf8(p, end);
        const int c = u < 0 ? -1 : from_unicode(static_cast<unsigned>(u));
        if (c < 0) throw "text outside code page 866";
        out[o++] = static_cast<char>(c);
    }
    return out;
}

template <Utf8 S>
inline constexpr auto text = convert(S.c);

}  // namespace cp866

template <cp866::Utf8 S>
constexpr const char* operator""_cp() {
    return cp866::text<S>.data();
}
