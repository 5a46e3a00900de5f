// A name as a terminal shows it: read from UTF-8 where its bytes are valid
// UTF-8, else from windows-1250, and written in the terminal's set.

#include "charset.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using charset::Target;

struct ShownCase {
    const char* name;
    std::string bytes;
    std::string utf8;   // on a UTF-8 terminal
    std::string latin2; // on an ISO 8859-2 terminal
    std::string ascii;  // on any other
};

void PrintTo(const ShownCase& c, std::ostream* os)
{
    *os << c.name;
}

class ShownTest : public testing::TestWithParam<ShownCase> {};

TEST_P(ShownTest, InEachCharacterSet)
{
    const ShownCase& c = GetParam();
    EXPECT_EQ(charset::shown(c.bytes, Target::utf8), c.utf8);
    EXPECT_EQ(charset::shown(c.bytes, Target::latin2), c.latin2);
    EXPECT_EQ(charset::shown(c.bytes, Target::ascii), c.ascii);
}

// Ő (U+0150), ű (U+0171) and Š (U+0160) in UTF-8 and in windows-1250,
// which keeps Š at 0x8A, where ISO 8859-2 has it at 0xA9.
INSTANTIATE_TEST_SUITE_P(
    Names, ShownTest,
    testing::Values(ShownCase{"Ascii", "Kiss Anna", "Kiss Anna", "Kiss Anna", "Kiss Anna"},
                    ShownCase{"Utf8",
                              "\xC5\x90ri \xC5\xB1 \xC5\xA0",
                              "\xC5\x90ri \xC5\xB1 \xC5\xA0",
                              "\xD5ri \xFB \xA9",
                              "Ori u S"},
                    ShownCase{"Windows1250",
                              "\xD5ri \xFB \x8A",
                              "\xC5\x90ri \xC5\xB1 \xC5\xA0",
                              "\xD5ri \xFB \xA9",
                              "Ori u S"},
                    // One byte that is no UTF-8 makes all of the name windows-1250.
                    ShownCase{"MixedIsWindows1250",
                              "\xC3\xA9 \xE9",
                              "\xC4\x82\xC2\xA9 \xC3\xA9",
                              "\xC3? \xE9",
                              "A? e"},
                    // Forms that look like UTF-8 but are none: an overlong form, a
                    // surrogate, a code point beyond U+10FFFF, a character cut short.
                    ShownCase{"OverlongIsNoUtf8", "\xC0\xAF", "\xC5\x94\xC5\xBB", "\xC0\xAF", "RZ"},
                    ShownCase{"SurrogateIsNoUtf8",
                              "\xED\xA0\x80",
                              "\xC3\xAD\xC2\xA0\xE2\x82\xAC",
                              "\xED\xA0?",
                              "i ?"},
                    ShownCase{"BeyondUnicodeIsNoUtf8",
                              "\xF4\x90\x80\x80",
                              "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC",
                              "\xF4???",
                              "o???"},
                    ShownCase{"CutShortIsNoUtf8", "a\xC5", "a\xC4\xB9", "a\xC5", "aL"},
                    // What ISO 8859-2 lacks: a letter is ?, a mark its plain form; the
                    // byte-order mark that begins a file shows as nothing.
                    ShownCase{"WhatLatin2Lacks",
                              "\xC3\xB8 \xE2\x80\x9E"
                              "a\xE2\x80\x9D\xE2\x80\xA6",
                              "\xC3\xB8 \xE2\x80\x9E"
                              "a\xE2\x80\x9D\xE2\x80\xA6",
                              "? \"a\"...",
                              "o \"a\"..."},
                    ShownCase{"ByteOrderMark", "\xEF\xBB\xBFK", "\xEF\xBB\xBFK", "K", "K"}),
    [](const testing::TestParamInfo<ShownCase>& p) { return std::string(p.param.name); });

} // namespace
