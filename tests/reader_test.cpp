// The record reader: which records a file's bytes give, and where the
// sequence ends.

#include "scratch.h"
#include "seqinfile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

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
        ReaderCase{"RestOfLastNumberCutByEndIsNoRecord",
                   "A 1 1 1 1 1 1 1 1 1 1 5abc",
                   {{"A", 1, {1, 1, 1, 1, 5}}}}),
    [](const testing::TestParamInfo<ReaderCase>& p) { return std::string(p.param.name); });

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
    EXPECT_EXIT(SeqInFile(fs::temp_directory_path().string()), testing::ExitedWithCode(1), "");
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
