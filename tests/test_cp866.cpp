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
