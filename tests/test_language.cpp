// Which language the game speaks: --lang, else the system's (the locale's
// variables, the browser's or Windows' list of languages); Russian where
// nothing says otherwise.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/options.h"
#include "platform/texts.h"

namespace {

const char* name(Lang l) { return l == Lang::en ? "English" : "Russian"; }

struct Start {
    std::vector<std::string_view> args;
    std::map<std::string, std::string> env;
    Lang want;
};

TEST(Language, FromTheCommandLineElseTheEnvironment) {
    const std::vector<Start> starts = {
        // Nothing said, or only C: the game's own Russian.
        {{}, {}, Lang::ru},
        {{}, {{"LANG", "C"}}, Lang::ru},
        {{}, {{"LANG", "C.UTF-8"}}, Lang::ru},
        {{}, {{"LC_ALL", "POSIX"}}, Lang::ru},
        {{}, {{"LANG", ""}}, Lang::ru},
        {{}, {{"LANG", "ru_RU.UTF-8"}}, Lang::ru},
        {{}, {{"LANG", "ru_UA.KOI8-U"}}, Lang::ru},
        {{}, {{"LANG", "ru"}}, Lang::ru},
        {{}, {{"LANG", "en_US.UTF-8"}}, Lang::en},
        {{}, {{"LANG", "de_DE.UTF-8"}}, Lang::en},  // any other language: English
        {{}, {{"LANG", "sr_RS@latin"}}, Lang::en},
        // Belarusian, Kazakh and Kyrgyz readers read Russian; Ukrainian ones
        // get English.
        {{}, {{"LANG", "be_BY.UTF-8"}}, Lang::ru},
        {{}, {{"LANG", "be_BY@latin"}}, Lang::ru},
        {{}, {{"LANG", "kk_KZ.UTF-8"}}, Lang::ru},
        {{}, {{"LC_MESSAGES", "ky_KG"}}, Lang::ru},
        {{}, {{"LANG", "uk_UA.UTF-8"}}, Lang::en},
        {{}, {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "kk:en"}}, Lang::ru},
        // Windows' names of its locales.
        {{}, {{"LANG", "Russian_Russia.1251"}}, Lang::ru},
        {{}, {{"LANG", "Belarusian_Belarus.1251"}}, Lang::ru},
        {{}, {{"LANG", "English_United States.1252"}}, Lang::en},
        {{}, {{"LANG", "Ukrainian_Ukraine.1251"}}, Lang::en},
        // The first of LC_ALL, LC_MESSAGES and LANG that is set decides.
        {{}, {{"LANG", "en_GB.UTF-8"}, {"LC_MESSAGES", "ru_RU.UTF-8"}}, Lang::ru},
        {{}, {{"LANG", "ru_RU.UTF-8"}, {"LC_MESSAGES", "en_GB.UTF-8"}}, Lang::en},
        {{}, {{"LC_MESSAGES", "ru_RU.UTF-8"}, {"LC_ALL", "en_US.UTF-8"}}, Lang::en},
        {{}, {{"LANG", "en_US.UTF-8"}, {"LC_ALL", "C.UTF-8"}}, Lang::ru},  // how the tests pin Russian
        {{}, {{"LANG", "en_US.UTF-8"}, {"LC_ALL", ""}}, Lang::en},         // set but empty: not set
        // LANGUAGE, a list of preferences, counts only beside a real locale.
        {{}, {{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "ru"}}, Lang::ru},
        {{}, {{"LANG", "C"}, {"LANGUAGE", "en"}}, Lang::ru},
        {{}, {{"LANGUAGE", "en_GB:en"}}, Lang::ru},
        {{}, {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "de:ru:en"}}, Lang::ru},  // the first we speak
        {{}, {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "de:en_GB:ru"}}, Lang::en},
        {{}, {{"LANG", "ru_RU.UTF-8"}, {"LANGUAGE", "de:fr"}}, Lang::ru},  // none of it: the locale's
        {{}, {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "de:fr"}}, Lang::en},
        {{}, {{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "::"}}, Lang::en},
        // --lang outweighs all of it.
        {{"--lang", "ru"}, {{"LANG", "en_US.UTF-8"}}, Lang::ru},
        {{"--lang=en"}, {{"LC_ALL", "ru_RU.UTF-8"}}, Lang::en},
        {{"--lang", "en"}, {}, Lang::en},
        {{"--lang", "en", "--lang", "ru"}, {{"LANG", "en_US.UTF-8"}}, Lang::ru},  // the last one holds
        {{"--numbers", "--lang", "en", "--scale", "2"}, {}, Lang::en},
    };
    for (const Start& s : starts) {
        std::string said;
        for (std::string_view a : s.args) said += std::string(a) + " ";
        for (const auto& [k, v] : s.env) said += k + "=" + v + " ";
        options::Settings settings;
        ASSERT_EQ(options::parse(s.args, settings).outcome, options::Outcome::play) << said;
        const Lang system = from_environment([&](const char* n) -> const char* {
            const auto it = s.env.find(n);
            return it == s.env.end() ? nullptr : it->second.c_str();
        });
        EXPECT_STREQ(name(lang_chosen(settings.lang, system)), name(s.want)) << said;
    }
}

struct Preferences {
    std::vector<std::string> tags;  // best first
    Lang want;
};

// navigator.languages in the browser, the user's interface languages on
// Windows.
TEST(Language, FromAListOfTheUsersLanguages) {
    const std::vector<Preferences> lists = {
        {{}, Lang::ru},
        {{"ru"}, Lang::ru},
        {{"ru-RU"}, Lang::ru},
        {{"RU-ru"}, Lang::ru},
        {{"en-US"}, Lang::en},
        {{"en-US", "ru-RU"}, Lang::en},
        {{"uk-UA", "ru-RU", "en"}, Lang::ru},
        {{"uk-UA"}, Lang::en},
        {{"be-BY", "en-US"}, Lang::ru},
        {{"kk-KZ"}, Lang::ru},
        {{"ky"}, Lang::ru},
        {{"de-DE", "en-GB", "ru"}, Lang::en},
        {{"de-DE", "fr"}, Lang::en},
        {{"rus"}, Lang::en},  // no language of ours
        {{""}, Lang::en},
    };
    for (const Preferences& p : lists) {
        std::string said;
        for (const std::string& t : p.tags) said += "'" + t + "' ";
        EXPECT_STREQ(name(from_preferences(p.tags)), name(p.want)) << said;
    }
}

struct Address {
    std::string_view query;
    std::optional<Lang> want;
};

TEST(Language, FromThePagesAddress) {
    const std::vector<Address> addresses = {
        {"", {}},
        {"?lang=en", Lang::en},
        {"?lang=ru", Lang::ru},
        {"?numbers&lang=en", Lang::en},
        {"?lang=en&lang=ru", Lang::ru},
        {"?lang=de", {}},        // a bad value asks for nothing
        {"?lang=EN", Lang::en},  // in any case
        {"?lang=Ru", Lang::ru},
        {"?lang", {}},
        {"?lang=en&lang=xx", Lang::en},
    };
    for (const Address& a : addresses) {
        const options::Settings s = options::from_query(a.query);
        EXPECT_EQ(s.lang.has_value(), a.want.has_value()) << a.query;
        if (s.lang && a.want) {
            EXPECT_STREQ(name(*s.lang), name(*a.want)) << a.query;
        }
    }
}

}  // namespace
