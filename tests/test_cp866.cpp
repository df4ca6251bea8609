#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "platform/cp866.h"

TEST(Cp866, LiteralsBecomeCodePage866Bytes) {
    // Edges of every range: А, п, р, я, Ё, ё, and ASCII passing through.
    EXPECT_EQ(std::string("Ап"_cp), "\x80\xAF");
    EXPECT_EQ(std::string("ря"_cp), "\xE0\xEF");
    EXPECT_EQ(std::string("Ёё"_cp), "\xF0\xF1");
    EXPECT_EQ(std::string("del - 1 :) !!!"_cp), "del - 1 :) !!!");
    EXPECT_EQ(std::strlen("Вы проиграли :) !!!"_cp), 19u);
}

TEST(Cp866, TheWholeUpperHalfIsMappedBothWays) {
    for (unsigned c = 0x80; c <= 0xFF; ++c) {
        const unsigned u = cp866::to_unicode(static_cast<unsigned char>(c));
        EXPECT_GE(u, 0xA0u) << c;
        EXPECT_EQ(cp866::from_unicode(u), static_cast<int>(c)) << c;
    }
    EXPECT_EQ(std::string("Ї№°╬"_cp), "\xF4\xFC\xF8\xCE");
    EXPECT_EQ(cp866::from_unicode(0x20AC), -1);  // the euro sign: not in the code page
}

TEST(Cp866, ALetterThePageLacksBecomesTheNearestItHas) {
    const struct {
        const char* utf8;
        const char* want;  // code page 866
    } names[] = {
        {"Иван Ёжиков №1", "Иван Ёжиков №1"_cp},  // what the page has stays itself
        {"Zoë José", "Zoe Jose"},
        {"Łódź Ærø Straße", "Lodz AEro Strasse"},
        {"Ştefan Țară", "Stefan Tara"},
        {"Nguyễn Thị Ánh", "Nguyen Thi Anh"},
        {"Þórr Ðuro İlkay ı", "Thorr Duro Ilkay i"},
        {"Київ Ўладзімір", "Київ Ўладзiмiр"_cp},  // і as the Latin i, as DOS users typed it
        {"Ґанна Мар’яна Марʼяна", "Ганна Мар'яна Мар'яна"_cp},
        {"Қазақ Өмір Үміт Ғалым", "Казак Омiр Умiт Галым"_cp},
        {"Ѓорѓи Ќосе Јован Ѕвезда", "Горги Косе Jован Sвезда"_cp},
        {"e\u0301", "e"},        // a mark of its own has no letter near it
        {"€ 😀 → ½ 中", "    "},  // nor have these
    };
    for (const auto& [utf8, want] : names) EXPECT_EQ(cp866::nearest_text(utf8), std::string(want)) << utf8;
}
