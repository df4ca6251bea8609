#include <gtest/gtest.h>

#include <cstring>
#include <string>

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
