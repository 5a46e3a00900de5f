// A name as a terminal shows it: read from UTF-8 where its bytes are valid
// UTF-8, else from windows-1250 (from ISO 8859-2 on a terminal of that
// set), and written in the terminal's set, with no control character left
// to act on the terminal.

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

// Ő (U+0150), ű (U+0171) and Š (U+0160) in UTF-8, in windows-1250, which
// keeps Š at 0x8A, and in ISO 8859-2, which has it at 0xA9 (© in
// windows-1250) and a control character at 0x8A.
INSTANTIATE_TEST_SUITE_P(
    Names, ShownTest,
    testing::Values(
        ShownCase{"Ascii", "Kiss Anna", "Kiss Anna", "Kiss Anna", "Kiss Anna"},
        ShownCase{"Utf8",
                  "\xC5\x90ri \xC5\xB1 \xC5\xA0",
                  "\xC5\x90ri \xC5\xB1 \xC5\xA0",
                  "\xD5ri \xFB \xA9",
                  "Ori u S"},
        ShownCase{"Windows1250",
                  "\xD5ri \xFB \x8A",
                  "\xC5\x90ri \xC5\xB1 \xC5\xA0",
                  "\xD5ri \xFB \\x8A",
                  "Ori u S"},
        ShownCase{"Latin2",
                  "\xD5ri \xFB \xA9",
                  "\xC5\x90ri \xC5\xB1 \xC2\xA9",
                  "\xD5ri \xFB \xA9",
                  "Ori u ?"},
        // One byte that is no UTF-8 makes all of the name windows-1250,
        // or ISO 8859-2.
        ShownCase{
            "MixedIsNoUtf8", "\xC3\xA9 \xE9", "\xC4\x82\xC2\xA9 \xC3\xA9", "\xC3\xA9 \xE9", "A? e"},
        // An escape sequence would move the cursor; Ctrl-Z is a
        // file's end to older editors.
        ShownCase{"Controls",
                  "Kiss\x1B[1A\x1B[2K\x1A\x7F",
                  "Kiss\\x1B[1A\\x1B[2K^Z\\x7F",
                  "Kiss\\x1B[1A\\x1B[2K^Z\\x7F",
                  "Kiss\\x1B[1A\\x1B[2K^Z\\x7F"},
        // Forms that look like UTF-8 but are none: an overlong form, a
        // surrogate, a code point beyond U+10FFFF, a character cut short.
        ShownCase{"OverlongIsNoUtf8", "\xC0\xAF", "\xC5\x94\xC5\xBB", "\xC0\xAF", "RZ"},
        ShownCase{"SurrogateIsNoUtf8",
                  "\xED\xA0\x80",
                  "\xC3\xAD\xC2\xA0\xE2\x82\xAC",
                  "\xED\xA0\\x80",
                  "i ?"},
        ShownCase{"BeyondUnicodeIsNoUtf8",
                  "\xF4\x90\x80\x80",
                  "\xC3\xB4\\x90\xE2\x82\xAC\xE2\x82\xAC",
                  "\xF4\\x90\\x80\\x80",
                  "o\\x90??"},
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

// In a notice, what cannot be seen is named; a line of the report keeps it.
TEST(Shown, NamesWhatCannotBeSeenInANotice)
{
    const std::string nbsp = "1\xC2\xA0"
                             "1 2\xE2\x80\x8B"
                             "3";
    EXPECT_EQ(charset::shown(nbsp, Target::utf8, charset::Use::notice),
              "1[nem törő szóköz]1 2[nulla szélességű szóköz]3");
    EXPECT_EQ(charset::shown(nbsp, Target::utf8), nbsp);
    EXPECT_EQ(charset::shown("1\xA0"
                             "1",
                             Target::ascii,
                             charset::Use::notice),
              "1[nem toro szokoz]1"); // windows-1250's no-break space
    EXPECT_TRUE(charset::hasInvisible(nbsp));
    EXPECT_FALSE(charset::hasInvisible("Kiss \xC3\x89va"));
}

} // namespace
