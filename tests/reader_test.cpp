// The record reader: which records a file's bytes give, and where the
// sequence ends.

#include "scratch.h"
#include "seqinfile.h"
#include "utf16.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;
using reader::Ending;

constexpr std::int32_t maxInt = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t minInt = std::numeric_limits<std::int32_t>::min();

auto fields(const Gorpa& g)
{
    return std::make_tuple(g.nev, g.chipszam, g.pontok);
}

// A file with the given bytes, removed with the object.
class TempFile {
public:
    explicit TempFile(const std::string& bytes) : path_(dir_.write("input.txt", bytes).string()) {}
    [[nodiscard]] const std::string& path() const { return path_; }

private:
    ScratchDir dir_;
    std::string path_;
};

struct ReaderCase {
    const char* name;
    std::string input;
    std::vector<Gorpa> records; // every record delivered, in order
};

void PrintTo(const ReaderCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReaderTest : public testing::TestWithParam<ReaderCase> {};

TEST_P(ReaderTest, DeliversRecordsThenEnds)
{
    const ReaderCase& c = GetParam();
    const TempFile file(c.input);
    SeqInFile t(file.path());

    t.first();
    for (const Gorpa& want : c.records) {
        ASSERT_FALSE(t.end());
        EXPECT_EQ(fields(t.current()), fields(want));
        t.next();
    }
    ASSERT_TRUE(t.end());
    // The record delivered last stays current after the end, and the end lasts.
    const Gorpa last = c.records.empty() ? Gorpa{} : c.records.back();
    EXPECT_EQ(fields(t.current()), fields(last));
    t.next();
    EXPECT_TRUE(t.end());
    EXPECT_EQ(fields(t.current()), fields(last));
    EXPECT_FALSE(t.readError());
}

// A small exam as Windows editors save it: CR LF line ends, a tab between
// fields and Hungarian names.
const std::u16string smallExam =
    u"\uFEFFKov\u00E1cs \u00C9va\t101\t2\t8\t1\t9\t3\t7\t2\t6\t1\t10\r\n"
    u"\u0150ri Bal\u00E1zs\t102\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\r\n";
const std::string smallExamUtf8 = "\xEF\xBB\xBF"
                                  "Kov\xC3\xA1"
                                  "cs \xC3\x89va\t101\t2\t8\t1\t9\t3\t7\t2\t6\t1\t10\r\n"
                                  "\xC5\x90ri Bal\xC3\xA1zs\t102\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\r\n";
const std::vector<Gorpa> smallExamRecords = {
    {"\xEF\xBB\xBF"
     "Kov\xC3\xA1"
     "cs \xC3\x89va",
     101,
     {16, 9, 21, 12, 10}},
    {"\xC5\x90ri Bal\xC3\xA1zs", 102, {1, 1, 1, 1, 1}},
};

const std::vector<Gorpa> twoRecords = {
    {"Rex Junior", 12, {10, 3, 6, 1, 8}},
    {"Mia", 3, {1, 1, 1, 1, 1}},
};

INSTANTIATE_TEST_SUITE_P(
    Inputs, ReaderTest,
    testing::Values(
        ReaderCase{"Empty", "", {}},
        ReaderCase{"OneRecord", "Rex Junior 12 2 5 1 3 3 2 1 1 2 4\n", {twoRecords[0]}},
        ReaderCase{"OnlyWhitespace", " \t\n\v\f\r\n", {}},
        ReaderCase{"NoFinalLineEnd",
                   "Rex Junior 12 2 5 1 3 3 2 1 1 2 4\nMia 3 1 1 1 1 1 1 1 1 1 1",
                   twoRecords},
        ReaderCase{"CrLfLineEnds",
                   "Rex Junior 12 2 5 1 3 3 2 1 1 2 4\r\nMia 3 1 1 1 1 1 1 1 1 1 1\r\n",
                   twoRecords},
        ReaderCase{"LineStructureCarriesNoMeaning",
                   "Rex\nJunior 12 2 5 1 3 3 2 1 1 2 4 Mia 3 1 1\n1 1 1 1\n1 1 1 1\n",
                   twoRecords},
        ReaderCase{"NameWhitespaceBecomesOneSpace",
                   "Big \t\n  Star 1 1 1 1 1 1 1 1 1 1 1",
                   {{"Big Star", 1, {1, 1, 1, 1, 1}}}},
        ReaderCase{"WordsWithDigitsOrSignsAreNameWords",
                   "R2 7th -5 +12 4 1 1 1 1 1 1 1 1 1 1",
                   {{"R2 7th -5 +12", 4, {1, 1, 1, 1, 1}}}},
        ReaderCase{"FirstAllDigitTokenIsTheChipNumber",
                   "Apollo 13 5 2 1 1 1 1 1 1 1 1",
                   {{"Apollo", 13, {10, 1, 1, 1, 1}}}},
        ReaderCase{"EmptyName", "13 5 2 1 1 1 1 1 1 1 1", {{"", 13, {10, 1, 1, 1, 1}}}},
        ReaderCase{"ChipNumberLosesLeadingZeros",
                   "Bond 007 1 1 1 1 1 1 1 1 1 1",
                   {{"Bond", 7, {1, 1, 1, 1, 1}}}},
        ReaderCase{"ChipNumberAboveRangeIsHeldAtMaximum",
                   "A 99999999999 1 1 1 1 1 1 1 1 1 1\nB 2 1 1 1 1 1 1 1 1 1 1",
                   {{"A", maxInt, {1, 1, 1, 1, 1}}, {"B", 2, {1, 1, 1, 1, 1}}}},
        ReaderCase{"ChipNumberAtTheLimit",
                   "A 2147483647 1 1 1 1 1 1 1 1 1 1\nB 2147483648 1 1 1 1 1 1 1 1 1 1\n"
                   "C 00000000002147483646 1 1 1 1 1 1 1 1 1 1",
                   {{"A", maxInt, {1, 1, 1, 1, 1}},
                    {"B", maxInt, {1, 1, 1, 1, 1}},
                    {"C", maxInt - 1, {1, 1, 1, 1, 1}}}},
        ReaderCase{"SignsAndLeadingZerosInTasksAreDecimal",
                   "A 1 +3 007 010 2 -2 -3 0 -9 4 -1",
                   {{"A", 1, {21, 20, 6, 0, -4}}}},
        ReaderCase{"HighBytesAndByteOrderMarkPassIntoName",
                   "\xEF\xBB\xBF\xC3\x89va \xE9 5 1 1 1 1 1 1 1 1 1 1",
                   {{"\xEF\xBB\xBF\xC3\x89va \xE9", 5, {1, 1, 1, 1, 1}}}},
        ReaderCase{"SeveralRecordsOnOneLine",
                   "A 1 1 1 1 1 1 1 1 1 1 1 B 2 2 2 2 2 2 2 2 2 2 2",
                   {{"A", 1, {1, 1, 1, 1, 1}}, {"B", 2, {4, 4, 4, 4, 4}}}},
        // 3.5: the multiplier is 3, ".5" fails as the result, and nothing
        // after it is read.
        ReaderCase{"DecimalPointEndsTheSequence",
                   "A 1 3.5 2 1 1 1 1 1 1 1 1\nB 2 1 1 1 1 1 1 1 1 1 1",
                   {{"A", 1, {0, 0, 0, 0, 0}}}},
        ReaderCase{"WordWhereNumberExpectedEndsTheSequence",
                   "A 1 1 1 x 1 1 1 1 1 1 1\nB 2 1 1 1 1 1 1 1 1 1 1",
                   {{"A", 1, {1, 0, 0, 0, 0}}}},
        ReaderCase{"TrailingCharactersBeginTheNextName",
                   "A 1 1 1 1 1 1 1 1 1 1 5abc 2 1 1 1 1 1 1 1 1 1 1",
                   {{"A", 1, {1, 1, 1, 1, 5}}, {"abc", 2, {1, 1, 1, 1, 1}}}},
        // 5-3 is two numbers, so the record takes one token fewer and the
        // next one starts a token early, with no name and no readable task.
        ReaderCase{"SignInsideATokenSplitsIt",
                   "A 1 5-3 1 1 1 1 1 1 1 1 1\nB 2 1 1 1 1 1 1 1 1 1 1",
                   {{"A", 1, {-15, 1, 1, 1, 1}}, {"", 1, {0, 0, 0, 0, 0}}}},
        ReaderCase{"ResultAboveRangeIsHeldAtMaximum",
                   "A 1 1 99999999999 1 1 1 1 1 1 1 1\nB 2 1 1 1 1 1 1 1 1 1 1",
                   {{"A", 1, {maxInt, maxInt, maxInt, maxInt, maxInt}}}},
        ReaderCase{"ResultBelowRangeIsHeldAtMinimum",
                   "A 1 1 -99999999999 1 1 1 1 1 1 1 1",
                   {{"A", 1, {minInt, minInt, minInt, minInt, minInt}}}},
        ReaderCase{"ProductsAreHeldToTheRange",
                   "A 1 -2147483648 1 -2147483648 -1 65536 65536 2147483647 2147483647 -2 "
                   "2147483647\nB 2 1 1 1 1 1 1 1 1 1 1",
                   {{"A", 1, {minInt, maxInt, maxInt, maxInt, minInt}}, {"B", 2, {1, 1, 1, 1, 1}}}},
        ReaderCase{
            "EndInsideTasksRepeatsLastValues", "Rex 12 2 5 1", {{"Rex", 12, {10, 5, 5, 5, 5}}}},
        ReaderCase{"UnreadNumbersCountAsZero",
                   "A 1 1 1 1 1 1 1 1 1 1 1\nRex 12 3",
                   {{"A", 1, {1, 1, 1, 1, 1}}, {"Rex", 12, {0, 0, 0, 0, 0}}}},
        ReaderCase{"NamesOfAnyLengthInTurn",
                   "Szabo Eszter Maria Anna 1 1 1 1 1 1 1 1 1 1 1\nAl 2 1 1 1 1 1 1 1 1 1 1\n"
                   "3 1 1 1 1 1 1 1 1 1 1\nKovacs Anna Julia Reka Zsofia 4 1 1 1 1 1 1 1 1 1 1\n"
                   "Cut Off Before Its Chip Number",
                   {{"Szabo Eszter Maria Anna", 1, {1, 1, 1, 1, 1}},
                    {"Al", 2, {1, 1, 1, 1, 1}},
                    {"", 3, {1, 1, 1, 1, 1}},
                    {"Kovacs Anna Julia Reka Zsofia", 4, {1, 1, 1, 1, 1}}}},
        ReaderCase{"NameCutByEndIsNoRecord",
                   "A 1 1 1 1 1 1 1 1 1 1 1\nB Cut \n",
                   {{"A", 1, {1, 1, 1, 1, 1}}}},
        ReaderCase{"SameExamAsUtf8WithMark", smallExamUtf8, smallExamRecords},
        ReaderCase{"SameExamAsUtf16Le", utf16(smallExam, Endian::little), smallExamRecords},
        ReaderCase{"SameExamAsUtf16Be", utf16(smallExam, Endian::big), smallExamRecords},
        ReaderCase{"Utf16MarkAloneIsAnEmptyExam", "\xFF\xFE", {}},
        ReaderCase{"Utf16MarkInsideTheFileIsBytes",
                   "A\xFF\xFE 1 1 1 1 1 1 1 1 1 1 1",
                   {{"A\xFF\xFE", 1, {1, 1, 1, 1, 1}}}},
        ReaderCase{"RestOfLastNumberCutByEndIsNoRecord",
                   "A 1 1 1 1 1 1 1 1 1 1 5abc",
                   {{"A", 1, {1, 1, 1, 1, 5}}}}),
    [](const testing::TestParamInfo<ReaderCase>& p) { return std::string(p.param.name); });

// Why the sequence ended: what a person is told about the part of the file
// that was not evaluated.

struct EndingCase {
    const char* name;
    std::string input;
    Ending::Kind kind;
    std::string text;       // the word or the name words shown
    bool textCut = false;   // the text goes on after that
    std::uint64_t line = 0; // for a word where a number had to be
};

void PrintTo(const EndingCase& c, std::ostream* os)
{
    *os << c.name;
}

class EndingTest : public testing::TestWithParam<EndingCase> {};

TEST_P(EndingTest, TellsWhyTheSequenceEnded)
{
    const EndingCase& c = GetParam();
    const TempFile file(c.input);
    SeqInFile t(file.path());
    for (t.first(); !t.end(); t.next()) {
    }
    const Ending& why = t.ending();
    EXPECT_EQ(why.kind, c.kind);
    EXPECT_EQ(why.text, c.text);
    EXPECT_EQ(why.textCut, c.textCut);
    if (c.kind == Ending::Kind::notANumber || c.kind == Ending::Kind::outOfRange) {
        EXPECT_EQ(why.line, c.line);
    }
}

using Kind = Ending::Kind;
const std::string record = "A 1 1 1 1 1 1 1 1 1 1 1\n";
const std::string acuteE = "\xC3\xA9";

std::string repeated(const std::string& piece, std::size_t times)
{
    std::string all;
    for (std::size_t i = 0; i < times; ++i) {
        all += piece;
    }
    return all;
}

// A failing word whose first bytes end one refill and whose rest begins the
// next, after many lines.
EndingCase acrossRefill()
{
    constexpr std::size_t refill = std::size_t{1} << 16; // the reader's
    std::string input = record;
    const std::string line(99, ' ');
    while (input.size() < refill) {
        input += line + '\n';
    }
    input += "B 2 1 1 1 1 1 1 1 1 ";
    const std::size_t lines =
        1 + static_cast<std::size_t>(std::count(input.begin(), input.end(), '\n'));
    input += std::string(2 * refill - 2 - input.size(), ' ');
    input += "12,5 1 C 3 1 1 1 1 1 1 1 1 1 1\n";
    return {"WordAcrossRefill", input, Kind::notANumber, "12,5", false, lines};
}

INSTANTIATE_TEST_SUITE_P(
    Endings, EndingTest,
    testing::Values(
        EndingCase{"WholeFile", record + record, Kind::endOfFile, ""},
        EndingCase{"WholeFileWithoutFinalLineEnd",
                   "A 1 1 1 1 1 1 1 1 1 1 -2147483648",
                   Kind::endOfFile,
                   ""},
        EndingCase{"EmptyFile", "", Kind::emptyFile, ""},
        EndingCase{"MarkAloneIsEmpty", "\xEF\xBB\xBF\r\n", Kind::emptyFile, ""},
        EndingCase{"Utf16MarkAloneIsEmpty", "\xFF\xFE", Kind::emptyFile, ""},
        EndingCase{"OnlyWhitespace", " \t\n\v\f\r\n", Kind::onlyWhitespace, ""},
        EndingCase{"DecimalCommaInLine4",
                   "A 1 2 5 1 1 1 1 1 1 1 1\nB 2 1 1\n1 1\n 1 9,5 1 1 1 1 1 1\n" + record,
                   Kind::notANumber,
                   "9,5",
                   false,
                   4},
        EndingCase{"WordWhereNumberExpected",
                   record + "B 2 1 x 1 1 1 1 1 1 1 1",
                   Kind::notANumber,
                   "x",
                   false,
                   2},
        EndingCase{"SignWithoutDigit", "A 1 1 1 - 1 1 1 1 1 1 1", Kind::notANumber, "-", false, 1},
        EndingCase{"LongWordIsCut",
                   "A 1 1 " + std::string(50, 'x') + " 1",
                   Kind::notANumber,
                   std::string(40, 'x'),
                   true,
                   1},
        // A character that would not fit whole is left out.
        EndingCase{"CutBeforeAUtf8Character",
                   "A 1 1 a" + repeated(acuteE, 30),
                   Kind::notANumber,
                   "a" + repeated(acuteE, 19),
                   true,
                   1},
        EndingCase{"AboveRange",
                   "A 1 1 99999999999 1 1 1 1 1 1 1 1\n" + record,
                   Kind::outOfRange,
                   "99999999999",
                   false,
                   1},
        EndingCase{"BelowRangeAtTheEnd",
                   "A 1 1 1 1 1 1 1 1 1 1\n-2147483649",
                   Kind::outOfRange,
                   "-2147483649",
                   false,
                   2},
        EndingCase{"EndInNumbers", record + "Rex 12 2 5 1", Kind::endInNumbers, "Rex"},
        EndingCase{"EndInName",
                   record + "Kov\xC3\xA1"
                            "cs Anna;201;2;5\n",
                   Kind::endInName,
                   "Kov\xC3\xA1"
                   "cs Anna;201;2;5"},
        EndingCase{"EndInLongNameIsCut",
                   record + "Kov\xC3\xA1"
                            "cs Anna;201;2;5;1;1;1;1;1;1;1;1;1;1;1",
                   Kind::endInName,
                   "Kov\xC3\xA1"
                   "cs Anna;201;2;5;1;1;1;1;1;1;1;1;1;1",
                   true},
        // Found by the fuzzer: bytes that only look like the middle of UTF-8
        // characters, or like a mark after a record, are words.
        EndingCase{"ContinuationBytesAreWords",
                   record + std::string(50, '\x88'),
                   Kind::endInName,
                   std::string(40, '\x88'),
                   true},
        EndingCase{
            "MarkAfterARecordIsAWord", record + "\xEF\xBB\xBF", Kind::endInName, "\xEF\xBB\xBF"},
        EndingCase{"EndInNameAfterMark", "\xEF\xBB\xBFZoe Kiss", Kind::endInName, "Zoe Kiss"},
        EndingCase{"Utf16StopsInLine3",
                   utf16(u"\uFEFFA 1 1 1 1 1 1 1 1 1 1 1\r\nB 2 1 1 1 1 1 1 1 1 1 1\r\n"
                         u"C 3 1 1 \u00E9 1 1 1 1 1 1 1\r\n",
                         Endian::little),
                   Kind::notANumber,
                   acuteE,
                   false,
                   3},
        acrossRefill()),
    [](const testing::TestParamInfo<EndingCase>& p) { return std::string(p.param.name); });

TEST(Reader, FirstReadsOnInsteadOfRewinding)
{
    const TempFile file("A 1 1 1 1 1 1 1 1 1 1 1\nB 2 2 2 2 2 2 2 2 2 2 2\n");
    SeqInFile t(file.path());
    t.first();
    EXPECT_EQ(t.current().nev, "A");
    t.first();
    ASSERT_FALSE(t.end());
    EXPECT_EQ(t.current().nev, "B");
}

TEST(Reader, DirectoryIsAnOpenFailure)
{
#if GTEST_HAS_DEATH_TEST
    EXPECT_EXIT(SeqInFile(fs::temp_directory_path().string()), testing::ExitedWithCode(1), "");
#else
    GTEST_SKIP() << "needs death tests, which need a new process";
#endif
}

TEST(IsNonNegativeNumber, AcceptsOnlyDecimalDigits)
{
    for (const char* yes : {"", "0", "007", "2147483648123"}) {
        EXPECT_TRUE(isNonNegativeNumber(yes)) << yes;
    }
    for (const char* no : {"a", "12a", "a12", "-5", "+5", " 1", "1 ", "3.5", "\xB2", "\xD9\xA1"}) {
        EXPECT_FALSE(isNonNegativeNumber(no)) << no;
    }
}

} // namespace
