// The text layer: the text that a stream reads from a file's bytes.

#include "scratch.h"
#include "textfile.h"
#include "utf16.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using textfile::CFileStream;
using namespace std::string_literals;

struct DecodeCase {
    const char* name;
    std::string file;
    std::string text; // what the stream reads from it
};

void PrintTo(const DecodeCase& c, std::ostream* os)
{
    *os << c.name;
}

class DecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, StreamReadsTheText)
{
    const DecodeCase& c = GetParam();
    const ScratchDir dir;
    CFileStream x;
    x.open(dir.write("input.txt", c.file).string());
    const std::string text{std::istreambuf_iterator<char>(x), std::istreambuf_iterator<char>()};
    EXPECT_EQ(text, c.text);
    EXPECT_FALSE(x.readFailed());
}

std::u16string withUnits(std::u16string text, std::initializer_list<char16_t> units)
{
    text.append(units);
    return text;
}

// UTF-16 text past the size of one refill, with a surrogate pair as its
// units number before, so that some pair is cut between two refills.
DecodeCase longText(std::size_t before)
{
    const std::u16string text =
        u"\uFEFF" + std::u16string(before, u'a') + u"\U0001F600" + std::u16string(before, u'b');
    return {"LongText",
            utf16(text, Endian::little),
            "\xEF\xBB\xBF" + std::string(before, 'a') + "\xF0\x9F\x98\x80" +
                std::string(before, 'b')};
}

const std::string mark8 = "\xEF\xBB\xBF";
const std::string replacementChar = "\xEF\xBF\xBD";

INSTANTIATE_TEST_SUITE_P(
    Utf16, DecodeTest,
    testing::Values(
        DecodeCase{"Le",
                   utf16(u"\uFEFFA\u00E9\u20AC 1", Endian::little),
                   mark8 + "A\xC3\xA9\xE2\x82\xAC 1"},
        DecodeCase{
            "Be", utf16(u"\uFEFFA\u00E9\u20AC 1", Endian::big), mark8 + "A\xC3\xA9\xE2\x82\xAC 1"},
        DecodeCase{"SurrogatePairIsOneCharacter",
                   utf16(u"\uFEFF\U0001F600!", Endian::little),
                   mark8 + "\xF0\x9F\x98\x80!"},
        DecodeCase{
            "UnpairedSurrogatesAreReplaced",
            utf16(withUnits(u"\uFEFF",
                            {u'a', 0xD800, u'b', 0xDC00, u'c', 0xDBFF, 0xDBFF, 0xDFFF, 0xD800}),
                  Endian::little),
            mark8 + "a" + replacementChar + "b" + replacementChar + "c" + replacementChar +
                "\xF4\x8F\xBF\xBF" + replacementChar},
        DecodeCase{"OddLastByteIsReplaced",
                   utf16(u"\uFEFFab", Endian::big) + "c",
                   mark8 + "ab" + replacementChar},
        // On Windows these units must not read as a line end or the end of
        // the file, as they would in text mode.
        DecodeCase{"UnitsHoldingCrLfOrCtrlZ",
                   utf16(u"\uFEFF\u0A0D\u1A00x", Endian::little),
                   mark8 + "\xE0\xA8\x8D\xE1\xA8\x80x"},
        DecodeCase{"MarkAlone", "\xFE\xFF", mark8}, DecodeCase{"OneByteIsNoMark", "\xFF", "\xFF"},
        DecodeCase{"Utf8MarkAndLatin2AreBytes",
                   "\xEF\xBB\xBF\xC1rp\xE1"
                   "d \xF5",
                   "\xEF\xBB\xBF\xC1rp\xE1"
                   "d \xF5"},
        DecodeCase{"MarkOnlyAtTheStart",
                   "a\xFF\xFE"
                   "b",
                   "a\xFF\xFE"
                   "b"},
        longText(16381), longText(16382), longText(16383), longText(40000)),
    [](const testing::TestParamInfo<DecodeCase>& p) {
        return std::string(p.param.name) + std::to_string(p.index);
    });

// The word reader takes the words that `>> std::string` takes from the
// same text, with the same state after each, and tells where a line ended
// before a word.
TEST(WordTest, TakesTheWordsThatTheExtractionTakes)
{
    // A word across the first refill, whitespace over it.
    const std::string across(65535, 'w');
    for (const std::string& text : {std::string(""),
                                    std::string("   \n\t "),
                                    std::string("a"),
                                    std::string("a b\r\nc\n"),
                                    "\n\nKiss\x00\x01 \xC3\xA9va  12\v3\f"s,
                                    std::string(" end"),
                                    across + " next",
                                    std::string(70000, ' ') + "far"}) {
        const ScratchDir dir;
        CFileStream x;
        x.open(dir.write("input.txt", text).string());
        std::istringstream model(text);
        std::string got = "kept";
        std::string want = "kept";
        constexpr int wordsAsked = 6; // more than any text holds
        for (int i = 0; i < wordsAsked; ++i) {
            bool lineEnded = false;
            const bool read = x.word(got, lineEnded);
            const bool modelRead = static_cast<bool>(model >> want);
            EXPECT_EQ(read, modelRead) << i;
            EXPECT_EQ(got, want) << i;
            EXPECT_EQ(x.eof(), model.eof()) << i;
            EXPECT_EQ(x.fail(), model.fail()) << i;
        }
    }
}

TEST(WordTest, TellsALineEndBeforeAWord)
{
    const ScratchDir dir;
    CFileStream x;
    x.open(dir.write("input.txt", "a b\r\nc \rd").string());
    std::string word;
    std::vector<bool> ended;
    for (bool lineEnded = false; x.word(word, lineEnded);) {
        ended.push_back(lineEnded);
    }
    EXPECT_EQ(ended, (std::vector<bool>{false, false, true, true}));
}

// The line of a marked place, asked for many times over one refill and
// across refills, is counted right however the asking goes back and forth.
TEST(LineTest, MarkedLinesAcrossRefills)
{
    constexpr int lines = 20000; // over several refills
    std::string text;
    for (int i = 0; i < lines; ++i) {
        text += i % 3 == 0 ? "w\r\n" : i % 3 == 1 ? "w\n" : "w\r";
    }
    const ScratchDir dir;
    CFileStream x;
    x.open(dir.write("input.txt", text).string());
    std::string word;
    bool lineEnded = false;
    // A place marked, then the line of a later place asked first.
    for (std::uint64_t line = 1; x.word(word, lineEnded); line += 2) {
        x.buffer().mark();
        ASSERT_TRUE(x.word(word, lineEnded));
        ASSERT_EQ(x.buffer().line(), line + 1);
        ASSERT_EQ(x.buffer().markedLine(), line);
    }
}

} // namespace
