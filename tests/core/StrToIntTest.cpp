#include <gtest/gtest.h>

#include <stdexcept>

#include "core/StrToInt.h"

namespace vp::test {
namespace {

TEST(StrToInt, TakesAnOptionalMinusAndDecimalDigitsAcrossTheWhole32BitRange) {
    struct Case {
        const char* text;
        std::int32_t value;
    };
    for (auto c : {Case{"0", 0}, Case{"255", 255}, Case{"050", 50}, Case{"-1", -1}, Case{"-0", 0},
                   Case{"00000000000000000000042", 42}, Case{"2147483647", 2147483647},
                   Case{"-2147483648", -2147483647 - 1}})
        EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
}

TEST(StrToInt, RejectsEverythingElse) {
    for (const char* text : {"", "-", "+5", " 5", "5 ", "--1", "1-", "0x10", "1.5", "12a", "abc",
                             "2147483648", "-2147483649", "99999999999999999999"})
        EXPECT_THROW(StrToInt(text), std::runtime_error) << '"' << text << '"';
}

TEST(StrToInt, TheMessageNamesTheText) {
    try {
        StrToInt("abc");
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "\"abc\" is an invalid integer");
    }
}

}  // namespace
}  // namespace vp::test
