// What the README and the manual page say of the game holds for the game:
// its score, the shape of its picture and its options.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>

#include "platform/options.h"
#include "platform/present.h"
#include "sphere/sphere.h"
#include "tests/support.h"

namespace {

namespace fs = std::filesystem;

std::string tree_file(const char* path) {
    return support::read_file(fs::path(__FILE__).parent_path().parent_path() / path);
}

// A win on the row of index hod (0 to 14) scores (15 - hod) x places x 10:
// the documents number the rows from 1, so theirs reads (16 - row).
TEST(Docs, TheScoreIsTheGames) {
    const struct {
        const char* file;
        std::regex formula;  // the number the row is taken from, then the rows' first and last
    } docs[] = {
        {"README.md", std::regex(R"(places × \((\d+) − the number of the winning row\) × 10 points,\s+the rows )"
                                 R"(numbered\s+(\d+) to (\d+))")},
        {"assets/razgadka.6.in",
         std::regex(R"(places \\\(mu \((\d+) \\- row\) \\\(mu 10 points, the rows numbered\s+(\d+) to (\d+))")},
    };
    for (const auto& d : docs) {
        SCOPED_TRACE(d.file);
        std::smatch m;
        const std::string text = tree_file(d.file);
        ASSERT_TRUE(std::regex_search(text, m, d.formula)) << "no score formula with the rows' numbers";
        const int from = std::stoi(m[1]), first = std::stoi(m[2]), last = std::stoi(m[3]);
        EXPECT_EQ(last - first, 14) << "fifteen rows";
        for (int hod = 0; hod < 15; ++hod) EXPECT_EQ(from - (first + hod), 15 - hod) << "the row of index " << hod;
    }
}

// The part of `text` from `from` up to `to` (or its end).
std::string part(const std::string& text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos) return {};
    return text.substr(at, text.find(to, at + from.size()) - at);
}

// Every option of the usage line, with its values, is in the README's and
// the Windows README's command line, and by its name in the manual page's
// synopsis and options.
TEST(Docs, EveryOptionIsDocumented) {
    const std::string usage = options::usage();
    std::vector<std::string> options;  // "--lang ru|en|auto", "--windowed"
    // A name, and its values where a blank and no "[" or "|" follow it.
    const std::regex option(R"(--[a-z-]+( [^[|\s][^\] ]*)?)");
    for (auto it = std::sregex_iterator(usage.begin(), usage.end(), option); it != std::sregex_iterator(); ++it)
        options.push_back(it->str());
    ASSERT_GT(options.size(), 10u);
    // The manual page's words as they read: "\-" is a dash, "\%" nothing.
    std::string man = tree_file("assets/razgadka.6.in");
    man = std::regex_replace(std::regex_replace(man, std::regex(R"(\\-)"), "-"), std::regex(R"(\\%)"), "");
    const struct {
        const char* where;
        std::string text;
        bool values;  // the values as the usage gives them, or the name alone
    } docs[] = {
        {"README.md", part(tree_file("README.md"), "## Command line", "\n## "), true},
        {"README-windows.txt.in", part(tree_file("assets/README-windows.txt.in"), "Command line:", "\n\n"), true},
        {"razgadka.6.in SYNOPSIS", part(man, ".SH SYNOPSIS", ".SH "), false},
        {"razgadka.6.in OPTIONS", part(man, ".SH OPTIONS", ".SH "), false},
    };
    for (const auto& d : docs) {
        ASSERT_FALSE(d.text.empty()) << d.where;
        // The text's words joined across its line ends, as a reader reads them.
        const std::string text = std::regex_replace(d.text, std::regex(R"(\s+)"), " ");
        for (const std::string& o : options) {
            const std::string name = o.substr(0, o.find(' '));
            const std::string wanted = d.values ? o : name;
            const std::string pattern = std::regex_replace(wanted, std::regex(R"([|.])"), R"(\$&)");
            EXPECT_TRUE(std::regex_search(text, std::regex("(^|[^a-z-])" + pattern + "($|[^a-z-])")))
                << d.where << " lacks " << wanted;
        }
    }
}

// The sphere is drawn round in the page's pixels, which the monitor's 4:3
// picture makes taller than they are wide.
TEST(Docs, TheSphereStandsAsTheReadmeSays) {
    std::smatch m;
    const std::string readme = tree_file("README.md");
    const std::regex said(R"(the sphere ([0-9.]+) times as tall as it is wide)");
    ASSERT_TRUE(std::regex_search(readme, m, said)) << "the README gives no figure for the sphere";
    const double figure = std::stod(m[1]);

    support::open_graphics();
    sphere::r = 60;  // as the main menu sets it
    for (const double a : {0.0, 0.7, 2.0}) {
        cleardevice();
        sphere::karkas(0.2, 0.2, a);
        int left = SCREEN_W, right = -1, top = SCREEN_H, bottom = -1;
        for (int y = 0; y < SCREEN_H; ++y)
            for (int x = 0; x < SCREEN_W; ++x)
                if (support::px(x, y) != 0) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        const double tall = (bottom - top + 1) * double(present::MONITOR_H) / present::PAGE_H;
        EXPECT_NEAR(tall / (right - left + 1), figure, 0.05) << "at the angle " << a;
    }
}

}  // namespace
