// The record reader: which records the bytes of each case's input give, and
// where the sequence ends.

#include "case_folders.h"
#include "scratch.h"
#include "seqinfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;
using reader::Ending;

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

// What the reader must deliver from a case's input.txt, in the case's
// records file: a line for each record, in order,
//   record TAB name TAB chip number TAB the five tasks' points
// and, where the case says how the sequence ends, a last line
//   ending TAB kind TAB the text shown TAB whole or cut [TAB line]
// with the line of the word for notANumber and outOfRange. In a name or a
// text, \\ is a backslash and \xHH the byte of a control character.
struct Expected {
    std::vector<Gorpa> records;
    bool endingGiven = false;
    Ending ending;
    bool lineGiven = false;
};

// The fields of a records line, by place.
enum Field : std::size_t { lineKind, name, chipOrText, pointsOrCut, endingLine };
constexpr std::size_t recordFields = 4;
constexpr std::size_t endingFields = 4; // and the line, when it is given
constexpr int hexadecimal = 16;

std::string unescaped(const std::string& text)
{
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
            bytes += '\\';
            ++i;
        } else if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
            bytes += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, hexadecimal));
            i += 3;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

std::vector<std::string> split(const std::string& line, char by)
{
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at = line.find(by); at != std::string::npos; at = line.find(by, from)) {
        parts.push_back(line.substr(from, at - from));
        from = at + 1;
    }
    parts.push_back(line.substr(from));
    return parts;
}

Ending::Kind kindNamed(const std::string& name)
{
    for (int k = 0; k <= static_cast<int>(Ending::Kind::endInName); ++k) {
        const auto kind = static_cast<Ending::Kind>(k);
        if (name == reader::nameOf(kind)) {
            return kind;
        }
    }
    ADD_FAILURE() << "no kind of ending is named " << name;
    return Ending::Kind::notYet;
}

Expected expectedOf(const cases::Case& c)
{
    Expected e;
    for (const std::string& line : split(cases::slurp(c.folder / "records"), '\n')) {
        const std::vector<std::string> f = split(line, '\t');
        if (f[lineKind] == "record" && f.size() == recordFields) {
            Gorpa g;
            g.nev = unescaped(f[name]);
            g.chipszam = static_cast<std::int32_t>(std::stol(f[chipOrText]));
            for (const std::string& points : split(f[pointsOrCut], ' ')) {
                g.pontok.push_back(static_cast<std::int32_t>(std::stol(points)));
            }
            e.records.push_back(g);
        } else if (f[lineKind] == "ending" &&
                   (f.size() == endingFields || f.size() == endingFields + 1)) {
            // The kind stands where a record's name does.
            e.endingGiven = true;
            e.ending.kind = kindNamed(f[name]);
            e.ending.text = unescaped(f[chipOrText]);
            e.ending.textCut = f[pointsOrCut] == "cut";
            e.lineGiven = f.size() > endingFields;
            e.ending.line = e.lineGiven ? std::stoull(f[endingLine]) : 0;
        } else {
            EXPECT_TRUE(line.empty()) << c.name << ": a line of its records is neither: " << line;
        }
    }
    return e;
}

class ReaderTest : public testing::TestWithParam<cases::Case> {};

TEST_P(ReaderTest, DeliversTheRecordsOfItsCaseThenEnds)
{
    const cases::Case& c = GetParam();
    const Expected want = expectedOf(c);
    SeqInFile t((c.folder / "input.txt").string());

    t.first();
    for (const Gorpa& record : want.records) {
        ASSERT_FALSE(t.end());
        EXPECT_EQ(fields(t.current()), fields(record));
        t.next();
    }
    ASSERT_TRUE(t.end());
    // The record delivered last stays current after the end, and the end lasts.
    const Gorpa last = want.records.empty() ? Gorpa{} : want.records.back();
    EXPECT_EQ(fields(t.current()), fields(last));
    t.next();
    EXPECT_TRUE(t.end());
    EXPECT_EQ(fields(t.current()), fields(last));
    EXPECT_FALSE(t.readError());

    if (want.endingGiven) {
        const Ending& why = t.ending();
        EXPECT_EQ(why.kind, want.ending.kind);
        EXPECT_EQ(why.text, want.ending.text);
        EXPECT_EQ(why.textCut, want.ending.textCut);
        if (want.lineGiven) {
            EXPECT_EQ(why.line, want.ending.line);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReaderTest, testing::ValuesIn(cases::all(VIZSGA_CASES, "records")),
                         [](const testing::TestParamInfo<cases::Case>& p) {
                             return cases::testName(p.param);
                         });

// A folder of no such cases would pass the test above by running none.
TEST(ReaderCases, AreThere)
{
    EXPECT_FALSE(cases::all(VIZSGA_CASES, "records").empty())
        << "no case with records in " << VIZSGA_CASES;
}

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
