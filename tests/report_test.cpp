// The whole program: run the built vizsga in a fresh directory and compare
// its standard output byte for byte, its standard error and its exit status.

#include <gtest/gtest.h>

#ifdef __EMSCRIPTEN__

// Under node no process can be started, so the program cannot be run end
// to end; the page's own test runs it in the browser.
TEST(Report, EndToEnd)
{
    GTEST_SKIP() << "starting a process is not possible in WebAssembly under node";
}

#else

#include "process.h"
#include "scratch.h"
#include "utf16.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
constexpr bool onWindows = true;
#else
constexpr bool onWindows = false;
#endif

#ifdef VIZSGA_SANITIZED
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

const std::string heading = "A sikeres vizsgat tett gorpak:\n";
const std::string winner = "A legtobb pontot elert gorpa neve: ";
const std::string openError = "F\xE1jlnyit\xE1si hiba!\n";
const std::string readError = "F\xE1jlolvas\xE1si hiba!\n";
const std::string writeError = "\xCDr\xE1si hiba!\n";
const std::string memoryError = "Nincs el\xE9g mem\xF3ria!\n";

// The bytes that text written with line feeds becomes on this platform: the
// program's output streams are in text mode, which writes CR LF on Windows.
std::string native(const std::string& text)
{
    if (!onWindows) {
        return text;
    }
    std::string crlf;
    for (const char c : text) {
        if (c == '\n') {
            crlf += '\r';
        }
        crlf += c;
    }
    return crlf;
}

std::string slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Outcome {
    std::string out;
    std::string err;
    int status = -1;
};

// A fresh working directory for one run, removed with the object.
class WorkDir {
public:
    [[nodiscard]] const fs::path& path() const { return dir_.path(); }

    void writeInput(const std::string& bytes) const
    {
        static_cast<void>(dir_.write("input.txt", bytes));
    }

    // Runs vizsga here with standard input empty. The command's words are
    // its arguments; it may name where standard output goes (else into
    // Outcome::out) and set a terminal, an environment or limits. The
    // wrapper's words, such as strace's, come before the program.
    [[nodiscard]] Outcome run(Command how = {}, const std::vector<std::string>& wrapper = {}) const
    {
        std::vector<std::string> words = wrapper;
        const std::vector<std::string> program = withRunner({VIZSGA_BINARY});
        words.insert(words.end(), program.begin(), program.end());
        words.insert(words.end(), how.words.begin(), how.words.end());
        how.words = std::move(words);
        how.dir = path();
        const bool outHere = how.out.empty();
        if (outHere) {
            how.out = path() / "stdout";
        }
        how.err = path() / "stderr";
        Outcome o;
        o.status = runCommand(how);
        if (o.status < 0) {
            ADD_FAILURE() << "vizsga did not exit normally";
        }
        if (outHere) {
            o.out = slurp(how.out);
        }
        o.err = slurp(how.err);
        return o;
    }

private:
    ScratchDir dir_;
};

struct ReportCase {
    const char* name;
    std::string input;
    std::string listing; // the lines between the heading and the winner line
    std::string best;    // the winner's name
};

void PrintTo(const ReportCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReportTest : public testing::TestWithParam<ReportCase> {};

TEST_P(ReportTest, WritesReport)
{
    const ReportCase& c = GetParam();
    const WorkDir dir;
    dir.writeInput(c.input);
    const Outcome o = dir.run();
    EXPECT_EQ(o.out, native(heading + c.listing + winner + c.best));
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ReportTest,
    testing::Values(
        ReportCase{"OnePassedRecord",
                   "Rex Junior 12 2 5 1 3 3 2 1 1 2 4\n",
                   "Rex Junior 12\n",
                   "Rex Junior"},
        ReportCase{"OneFailedRecordIsStillTheWinner", "Rex 12 2 5 1 3 3 2 1 1 2 0\n", "", "Rex"},
        ReportCase{
            "ListsPassedInInputOrder",
            "Anna 3 1 5 1 5 1 5 1 5 1 5\nBela 1 1 1 1 1 1 1 1 1 1 -1\nCili 2 2 2 2 2 2 2 2 2 2 2\n",
            "Anna 3\nCili 2\n",
            "Anna"},
        ReportCase{"EarliestOfTiedTotalsWins",
                   "A 1 1 1 1 1 1 1 1 1 1 1\nB 2 2 3 1 1 1 1 1 1 1 1\nC 3 1 1 1 1 1 1 1 1 1 6\n",
                   "A 1\nB 2\nC 3\n",
                   "B"},
        ReportCase{
            "AllTotalsNegative",
            "A 1 -1 6 1 1 1 1 1 1 1 1\nB 2 -3 1 1 1 1 1 1 1 1 -1\nC 3 1 -3 1 -1 1 1 1 1 1 1\n",
            "",
            "B"},
        ReportCase{"ZeroTaskIsNotListedButCanWin",
                   "Nulla 4 9 9 0 1 9 9 9 9 9 9\nEgyes 5 1 1 1 1 1 1 1 1 1 1\n",
                   "Egyes 5\n",
                   "Nulla"},
        ReportCase{"NamesGetSingleSpacesAndMayBeEmpty",
                   "Big\t\tStar\r\n  Kid 8 1 1 1 1 1 1 1 1 1 1\n9 2 2 2 2 2 2 2 2 2 2\n",
                   "Big Star Kid 8\n 9\n",
                   ""},
        ReportCase{"NameBytesPassThrough",
                   "\xC9va \xC3\x89va 6 1 1 1 1 1 1 1 1 1 1\n",
                   "\xC9va \xC3\x89va 6\n",
                   "\xC9va \xC3\x89va"},
        ReportCase{"ChipNumberInDecimal", "Bond 007 1 1 1 1 1 1 1 1 1 1\n", "Bond 7\n", "Bond"},
        ReportCase{"NobodyPassed", "A 1 0 1 1 1 1 1 1 1 1 1\nB 2 1 1 1 1 1 1 1 1 -1 1\n", "", "A"},
        ReportCase{"UnreadableTaskEndsTheReport",
                   "A 1 1 1 1 1 1 1 1 1 1 1\nB 2 9 x 9 9 9 9 9 9 9 9\nC 3 9 9 9 9 9 9 9 9 9 9\n",
                   "A 1\n",
                   "A"},
        ReportCase{"NoRecord", " \n", "", ""},
        ReportCase{"NameCutByEndIsNoEntrant", "A 1 1 1 1 1 1 1 1 1 1 1\nZoe\n", "A 1\n", "A"},
        ReportCase{"HugeProductStaysPositive", "A 1 65536 65536 1 1 1 1 1 1 1 1\n", "A 1\n", "A"},
        ReportCase{"HugeTotalStaysLargest",
                   "A 1 1 2147483647 1 1 1 1 1 1 1 1\nB 2 1 5 1 1 1 1 1 1 1 1\n",
                   "A 1\nB 2\n",
                   "A"},
        ReportCase{
            "ChipNumberAboveRange", "A 99999999999 1 1 1 1 1 1 1 1 1 1\n", "A 2147483647\n", "A"},
        // In text mode on Windows a Ctrl-Z byte ends the input; elsewhere it
        // is a byte like any other and begins a name.
        ReportCase{"CtrlZ",
                   "A 1 1 1 1 1 1 1 1 1 1 1\n\x1A B 2 1 1 1 1 1 1 1 1 1 1\n",
                   onWindows ? "A 1\n" : "A 1\n\x1A B 2\n",
                   "A"}),
    [](const testing::TestParamInfo<ReportCase>& p) { return std::string(p.param.name); });

TEST(Report, BundledExample)
{
    const WorkDir dir;
    dir.writeInput(slurp(fs::path(VIZSGA_EXAMPLES) / "input.txt"));
    const Outcome o = dir.run();
    EXPECT_EQ(o.out, native(slurp(fs::path(VIZSGA_EXAMPLES) / "expected-output.txt")));
    EXPECT_EQ(o.status, 0);
}

// Excel's "Unicode Text" export: UTF-16LE with its mark, tabs between the
// cells and CR LF line ends. Read as its text, it gives the report of the
// same text saved as UTF-8 with a mark.
TEST(Report, Utf16ExamGivesTheReportOfItsText)
{
    const std::u16string exam = u"\uFEFFKov\u00E1cs Anna\t101\t2\t8\t1\t9\t3\t7\t2\t6\t1\t10\r\n"
                                u"Nagy B\u00E9la\t102\t2\t5\t1\t0\t3\t6\t2\t7\t1\t8\r\n"
                                u"\u0150ri Zs\u00F3fia\t105\t2\t10\t1\t10\t3\t9\t2\t8\t1\t5\r\n";
    const std::string kovacs = "\xEF\xBB\xBF"
                               "Kov\xC3\xA1"
                               "cs Anna";
    const std::string ori = "\xC5\x90ri Zs\xC3\xB3"
                            "fia";
    const WorkDir dir;
    dir.writeInput(utf16(exam, Endian::little));
    const Outcome o = dir.run();
    EXPECT_EQ(o.out, native(heading + kovacs + " 101\n" + ori + " 105\n" + winner + ori));
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.status, 0);
}

TEST(Report, ArgumentsAreIgnored)
{
    const WorkDir dir;
    dir.writeInput("A 1 1 1 1 1 1 1 1 1 1 1\n");
    Command how;
    how.words = {"--help", "other.txt"};
    const Outcome o = dir.run(how);
    EXPECT_EQ(o.out, native(heading + "A 1\n" + winner + "A"));
    EXPECT_EQ(o.status, 0);
}

TEST(Report, UnopenableInputIsAnOpenError)
{
    for (const bool asDirectory : {false, true}) {
        SCOPED_TRACE(asDirectory ? "input.txt is a directory" : "input.txt is missing");
        const WorkDir dir;
        if (asDirectory) {
            fs::create_directory(dir.path() / "input.txt");
        }
        const Outcome o = dir.run();
        EXPECT_EQ(o.out, native(openError));
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(o.status, 1);
    }
}

// The cases below need a facility of POSIX systems or of Linux. Under wine
// the paths of the Linux host would still be found, so Windows is named.

TEST(Report, ReadErrorIsReported)
{
    // Reading this process's own memory from address 0 fails with an I/O error.
    if (onWindows || !fs::exists("/proc/self/mem")) {
        GTEST_SKIP() << "needs Linux's /proc/self/mem, whose first read fails";
    }
    const WorkDir dir;
    fs::create_symlink("/proc/self/mem", dir.path() / "input.txt");
    const Outcome o = dir.run();
    EXPECT_EQ(o.out, heading + winner);
    EXPECT_EQ(o.err, readError);
    EXPECT_EQ(o.status, 2);
}

TEST(Report, WriteErrorIsReported)
{
    if (onWindows || !fs::exists("/dev/full")) {
        GTEST_SKIP() << "needs /dev/full, on which every write fails";
    }
    const WorkDir dir;
    dir.writeInput("A 1 1 1 1 1 1 1 1 1 1 1\n");
    Command how;
    how.out = "/dev/full";
    const Outcome o = dir.run(how);
    EXPECT_EQ(o.err, writeError);
    EXPECT_EQ(o.status, 2);
}

TEST(Report, WriteErrorOnTheLastLineIsReported)
{
    if (onWindows) {
        GTEST_SKIP() << "needs a POSIX file-size limit";
    }
    // The winner line has no line end of its own, so only the final flush
    // can find that it was not written.
    const WorkDir dir;
    dir.writeInput("A 1 1 1 1 1 1 1 1 1 1 1\n");
    const std::string listed = heading + "A 1\n";
    Command how;
    how.limits.fileSize = listed.size();
    const Outcome o = dir.run(how);
    EXPECT_EQ(o.out, listed);
    EXPECT_EQ(o.err, writeError);
    EXPECT_EQ(o.status, 2);
}

TEST(Report, RunningOutOfMemoryIsReported)
{
#ifndef __linux__
    GTEST_SKIP() << "needs Linux's address-space limit";
#endif
    if (sanitized || std::getenv("VIZSGA_TEST_RUNNER") != nullptr) {
        GTEST_SKIP() << "the sanitizers and valgrind need more address space than the limit";
    }
    // The program itself needs about 6 MiB of address space; a name or a
    // token of 16 MiB cannot fit beside it under a limit of 16 MiB.
    constexpr std::size_t size = std::size_t{16} << 20;
    std::string manyWords;
    manyWords.reserve(size);
    while (manyWords.size() < size) {
        manyWords += "ab ";
    }
    for (const std::string& tooLarge : {manyWords, std::string(size, 'a')}) {
        SCOPED_TRACE(tooLarge[2] == ' ' ? "a name of many words" : "one token");
        const WorkDir dir;
        dir.writeInput("A 1 1 1 1 1 1 1 1 1 1 1\n" + tooLarge);
        Command how;
        how.limits.addressSpace = size;
        const Outcome o = dir.run(how);
        EXPECT_EQ(o.out, heading + "A 1\n");
        EXPECT_EQ(o.err, memoryError);
        EXPECT_EQ(o.status, 2);
    }
}

// What a person sees: on a terminal whose character set is UTF-8 the
// program's own messages are in UTF-8; names, and everything else, pass as
// bytes, as on a terminal of any other character set, a pipe or a file.

struct TerminalCase {
    const char* name;
    std::vector<std::string> environment;
    Output output;
    const char* input; // nullptr: no input.txt
    std::string shown;
};

void PrintTo(const TerminalCase& c, std::ostream* os)
{
    *os << c.name;
}

class TerminalTest : public testing::TestWithParam<TerminalCase> {};

TEST_P(TerminalTest, ShowsText)
{
    if (onWindows) {
        GTEST_SKIP() << "needs a POSIX terminal; the Windows console has a test of its own";
    }
    const TerminalCase& c = GetParam();
    const WorkDir dir;
    if (c.input != nullptr) {
        dir.writeInput(c.input);
    }
    Command how;
    how.output = c.output;
    how.environment = c.environment;
    const Outcome o = dir.run(how);
    EXPECT_EQ(o.out, c.shown);
    EXPECT_EQ(o.err, "");
}

const std::string openErrorUtf8 = "F\xC3\xA1jlnyit\xC3\xA1si hiba!\n";
// A name in UTF-8 and one in Latin-2 (ISO 8859-2), where 0xF5 is o with a
// double acute.
const char* const twoEncodings =
    "\xC3\x89va 1 1 1 1 1 1 1 1 1 1 1\nL\xF5rinc 2 1 1 1 1 1 1 1 1 1 2\n";
const std::string twoEncodingsReport =
    heading + "\xC3\x89va 1\nL\xF5rinc 2\n" + winner + "L\xF5rinc";

INSTANTIATE_TEST_SUITE_P(
    Shown, TerminalTest,
    testing::Values(
        TerminalCase{"Utf8Terminal", {"LC_ALL=C.UTF-8"}, Output::terminal, nullptr, openErrorUtf8},
        TerminalCase{"Utf8FromLang",
                     {"LC_ALL=", "LC_CTYPE=", "LANG=C.UTF-8"},
                     Output::terminal,
                     nullptr,
                     openErrorUtf8},
        TerminalCase{"Utf8FromCtype",
                     {"LC_ALL=", "LC_CTYPE=C.UTF-8", "LANG=C"},
                     Output::terminal,
                     nullptr,
                     openErrorUtf8},
        TerminalCase{"CTerminal", {"LC_ALL=C"}, Output::terminal, nullptr, openError},
        TerminalCase{
            "LcAllWins", {"LC_ALL=C", "LANG=C.UTF-8"}, Output::terminal, nullptr, openError},
        TerminalCase{"UnknownLocale", {"LC_ALL=xx_XX.UTF-8"}, Output::terminal, nullptr, openError},
        TerminalCase{"Pipe", {"LC_ALL=C.UTF-8"}, Output::pipe, nullptr, openError},
        TerminalCase{"File", {"LC_ALL=C.UTF-8"}, Output::file, nullptr, openError},
        TerminalCase{"NamesPassAsBytesOnUtf8Terminal",
                     {"LC_ALL=C.UTF-8"},
                     Output::terminal,
                     twoEncodings,
                     twoEncodingsReport},
        TerminalCase{"NamesPassAsBytesOnPipe",
                     {"LC_ALL=C.UTF-8"},
                     Output::pipe,
                     twoEncodings,
                     twoEncodingsReport}),
    [](const testing::TestParamInfo<TerminalCase>& p) { return std::string(p.param.name); });

TEST(Terminal, StandardErrorMessagesInUtf8)
{
    if (onWindows || !fs::exists("/proc/self/mem")) {
        GTEST_SKIP() << "needs a POSIX terminal and Linux's /proc/self/mem, whose first read fails";
    }
    const WorkDir dir;
    fs::create_symlink("/proc/self/mem", dir.path() / "input.txt");
    Command how;
    how.output = Output::terminal;
    how.environment = {"LC_ALL=C.UTF-8"};
    const Outcome o = dir.run(how);
    // The winner line has no line end, so the message begins a line of its own.
    EXPECT_EQ(o.out, heading + winner + "\nF\xC3\xA1jlolvas\xC3\xA1si hiba!\n");
    EXPECT_EQ(o.status, 2);
}

// What was not read: a person reading standard error on a terminal is told,
// in one notice, which part of input.txt was not evaluated and why. A file
// or a pipe gets nothing of it, and standard output and the status are the
// same either way.

struct NoticeCase {
    const char* name;
    std::string input;
    std::vector<std::string> told; // what the notice says; none: no notice
};

void PrintTo(const NoticeCase& c, std::ostream* os)
{
    *os << c.name;
}

class NoticeTest : public testing::TestWithParam<NoticeCase> {};

const std::string warning = "Figyelem: az input.txt ";

TEST_P(NoticeTest, OnlyATerminalIsTold)
{
    if (onWindows) {
        GTEST_SKIP() << "needs a POSIX terminal; the Windows console has a test of its own";
    }
    const NoticeCase& c = GetParam();
    const WorkDir dir;
    dir.writeInput(c.input);
    Command how;
    how.environment = {"LC_ALL=C.UTF-8"};
    const Outcome plain = dir.run(how);
    EXPECT_EQ(plain.err, "");
    for (const Output output : {Output::file, Output::pipe}) {
        how.output = output;
        how.errorOnTerminal = true;
        const Outcome told = dir.run(how);
        EXPECT_EQ(told.out, plain.out);
        EXPECT_EQ(told.status, plain.status);
        EXPECT_EQ(told.status, 0);
        if (c.told.empty()) {
            EXPECT_EQ(told.err, "");
            continue;
        }
        // One line, in UTF-8, after nothing else.
        EXPECT_EQ(told.err.rfind(warning, 0), 0U) << told.err;
        EXPECT_EQ(told.err.find('\n'), told.err.size() - 1) << told.err;
        for (const std::string& part : c.told) {
            EXPECT_NE(told.err.find(part), std::string::npos) << part << " not in " << told.err;
        }
    }
}

const std::string exampleExam = slurp(fs::path(VIZSGA_EXAMPLES) / "input.txt");
const std::string kovacs = "Kov\xC3\xA1"
                           "cs Anna";
// Cells that do not read as they look, each where a spreadsheet saves them.
INSTANTIATE_TEST_SUITE_P(
    Files, NoticeTest,
    testing::Values(
        NoticeCase{"BundledExample", exampleExam, {}},
        NoticeCase{
            "DecimalCommaInLine4",
            exampleExam.substr(
                0, exampleExam.find('\n', exampleExam.find('\n', exampleExam.find('\n') + 1) + 1) +
                       1) +
                "Kiss Pal\t110\t2\t9,5\t1\t1\t1\t1\t1\t1\t1\t1\n" + exampleExam,
            {"4. sor\xC3\xA1"
             "ban",
             "\xE2\x80\x9E"
             "9,5\xE2\x80\x9D",
             "nem eg\xC3\xA9sz sz\xC3\xA1m"}},
        NoticeCase{"SemicolonCsv",
                   kovacs +
                       ";101;2;8;1;9;3;7;2;6;1;10\r\nNagy B\xC3\xA9la;102;2;5;1;0;3;6;2;7;1;8\r\n",
                   {"v\xC3\xA9g\xC3\xA9n \xC3\xA1ll\xC3\xB3 \xE2\x80\x9E" + kovacs +
                        ";101;2;8;1;9;3;7;2;6;1;10 Na\xE2\x80\xA6\xE2\x80\x9D",
                    "pontosvessz\xC5\x91"}},
        NoticeCase{
            "CommaCsv",
            kovacs + ",101,2,8,1,9,3,7,2,6,1,10\nNagy Bela,102,2,5,1,0,3,6,2,7,1,8\n",
            {"\xE2\x80\x9E" + kovacs + ",101,2,8,1,9,3,7,2,6,1,10 Na\xE2\x80\xA6\xE2\x80\x9D",
             "vessz\xC5\x91"}},
        // The empty cell shifts the numbers: the next name is read as one.
        NoticeCase{"EmptyCell",
                   kovacs + "\t101\t2\t8\t\t9\t3\t7\t2\t6\t1\t10\nNagy "
                            "Bela\t102\t2\t5\t1\t0\t3\t6\t2\t7\t1\t8\n",
                   {"2. sor\xC3\xA1"
                    "ban",
                    "\xE2\x80\x9ENagy\xE2\x80\x9D"}},
        NoticeCase{"NumberBeyondRange",
                   "A 1 1 1 1 1 1 1 1 1 1 1\nB 2 1 3000000000 1 1 1 1 1 1 1 1\n",
                   {"2. sor\xC3\xA1"
                    "ban",
                    "\xE2\x80\x9E"
                    "3000000000\xE2\x80\x9D",
                    "2147483647"}},
        NoticeCase{"EndsInsideAName",
                   "A 1 1 1 1 1 1 1 1 1 1 1\nZoe Kiss\n",
                   {"\xE2\x80\x9EZoe Kiss\xE2\x80\x9D", "chipsz\xC3\xA1m"}},
        NoticeCase{"EmptyFile", "", {"\xC3\xBCres."}},
        NoticeCase{"OnlyWhitespace", " \r\n\t\n", {"nem tartalmaz vizsg\xC3\xA1z\xC3\xB3t"}},
        NoticeCase{"Utf16StopsInLine3",
                   utf16(u"\uFEFFKov\u00E1cs Anna\t101\t2\t8\t1\t9\t3\t7\t2\t6\t1\t10\r\n"
                         u"Nagy B\u00E9la\t102\t2\t5\t1\t0\t3\t6\t2\t7\t1\t8\r\n"
                         u"\u0150ri Zs\u00F3fia\t105\t2\t10\t1\tx\t3\t9\t2\t8\t1\t5\r\n",
                         Endian::little),
                   {"3. sor\xC3\xA1"
                    "ban",
                    "\xE2\x80\x9Ex\xE2\x80\x9D"}}),
    [](const testing::TestParamInfo<NoticeCase>& p) { return std::string(p.param.name); });

TEST(Notice, BeginsALineOfItsOwnWhenBothStreamsShareTheTerminal)
{
    if (onWindows) {
        GTEST_SKIP() << "needs a POSIX terminal; the Windows console has a test of its own";
    }
    const WorkDir dir;
    dir.writeInput("");
    Command how;
    how.output = Output::terminal;
    for (const auto& [locale, notice] :
         {std::pair{"LC_ALL=C.UTF-8", "Figyelem: az input.txt \xC3\xBCres.\n"},
          // A terminal of another character set gets the text without accents.
          std::pair{"LC_ALL=C", "Figyelem: az input.txt ures.\n"}}) {
        how.environment = {locale};
        const Outcome o = dir.run(how);
        EXPECT_EQ(o.out, heading + winner + "\n" + notice) << locale;
        EXPECT_EQ(o.status, 0);
    }
}

// Every read of input.txt and every write of the report made to fail in
// turn, by strace: each run ends with status 2 and its message, and what
// was written is a prefix of the report, nothing after the failure.

struct Fault {
    const char* name;
    const char* call;  // read or write
    const char* error; // errno name
};

void PrintTo(const Fault& f, std::ostream* os)
{
    *os << f.name;
}

class FaultTest : public testing::TestWithParam<Fault> {
protected:
    void SetUp() override
    {
        if (onWindows) {
            GTEST_SKIP() << "needs strace, which traces Linux system calls";
        }
        strace = findProgram("strace");
        if (strace.empty()) {
            GTEST_SKIP() << "needs strace (Debian package strace) on the PATH";
        }
    }

    // Runs vizsga in dir with the nth call of the fault's kind on that file
    // (input.txt or the standard output's file there) failing; the log
    // names each call and its result.
    [[nodiscard]] Outcome runFailing(const WorkDir& dir, const fs::path& file, int nth,
                                     const fs::path& log) const
    {
        const Fault& f = GetParam();
        Command how;
        if (sanitized) {
            how.environment = {"ASAN_OPTIONS=detect_leaks=0"}; // LeakSanitizer cannot run traced
        }
        const std::vector<std::string> wrapper = {
            strace.string(),
            "-o",
            log.string(),
            "-P",
            file.string(),
            "-e",
            std::string("trace=") + f.call,
            "-e",
            std::string("inject=") + f.call + ":error=" + f.error + ":when=" + std::to_string(nth)};
        return dir.run(how, wrapper);
    }

private:
    fs::path strace;
};

// The lines of the text, each with its line end; the last may have none.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t end = text.find('\n', from);
        const std::size_t to = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(from, to - from));
        from = to;
    }
    return lines;
}

// The bytes that the successful reads of a strace log returned before the
// injected failure, or -1 if no call failed.
long bytesBeforeFailure(const fs::path& log)
{
    std::istringstream in(slurp(log));
    long total = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.find("(INJECTED)") != std::string::npos) {
            return total;
        }
        const std::size_t eq = line.rfind(") = ");
        if (line.rfind("read(", 0) == 0 && eq != std::string::npos) {
            total += std::stol(line.substr(eq + 4));
        }
    }
    return -1;
}

TEST_P(FaultTest, OutputEndsWhereTheFailureWas)
{
    const bool reading = std::string(GetParam().call) == "read";
    const std::string exam = slurp(fs::path(VIZSGA_EXAMPLES) / "input.txt");
    const std::string report = slurp(fs::path(VIZSGA_EXAMPLES) / "expected-output.txt");
    const std::vector<std::string> lines = linesOf(report);
    // Far more calls than the example needs: a run with none failing ends it.
    constexpr int mostCalls = 64;
    bool allFailed = false;
    for (int nth = 1; nth <= mostCalls && !allFailed; ++nth) {
        SCOPED_TRACE("call " + std::to_string(nth));
        const WorkDir dir;
        dir.writeInput(exam);
        const fs::path here = fs::canonical(dir.path());
        const fs::path log = here / "strace.log";
        const Outcome o = runFailing(dir, here / (reading ? "input.txt" : "stdout"), nth, log);
        const long readBefore = bytesBeforeFailure(log);
        if (readBefore < 0) {
            EXPECT_EQ(o.out, report);
            EXPECT_EQ(o.status, 0);
            EXPECT_GT(nth, 1);
            allFailed = true;
        } else if (reading) {
            // The report of what was read, as if the file ended there.
            const WorkDir cut;
            cut.writeInput(exam.substr(0, static_cast<std::size_t>(readBefore)));
            EXPECT_EQ(o.out, cut.run().out);
            EXPECT_EQ(o.err, readError);
            EXPECT_EQ(o.status, 2);
        } else {
            // Each line is written on its own; the failed one and all after it are missing.
            ASSERT_LE(static_cast<std::size_t>(nth), lines.size());
            std::string written;
            for (std::size_t i = 0; i + 1 < static_cast<std::size_t>(nth); ++i) {
                written += lines[i];
            }
            EXPECT_EQ(o.out, written);
            EXPECT_EQ(o.err, writeError);
            EXPECT_EQ(o.status, 2);
        }
    }
    EXPECT_TRUE(allFailed) << "more calls than expected";
}

INSTANTIATE_TEST_SUITE_P(
    Injected, FaultTest,
    testing::Values(Fault{"ReadEio", "read", "EIO"}, Fault{"ReadEnospc", "read", "ENOSPC"},
                    Fault{"WriteEio", "write", "EIO"}, Fault{"WriteEnospc", "write", "ENOSPC"}),
    [](const testing::TestParamInfo<Fault>& p) { return std::string(p.param.name); });

} // namespace

#endif
