// The whole program in the runs that need more than a case folder gives:
// arguments, failing reads and writes, too little memory, a terminal of
// each kind. The cases of tests/cases are run by cases_test.cpp.

#include "harness.h"
#include "process.h"
#include "utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using harness::heading, harness::winner, harness::openError, harness::readError,
    harness::writeError, harness::memoryError;
using harness::native, harness::onWindows, harness::Outcome, harness::slurp, harness::WorkDir;

#ifdef VIZSGA_SANITIZED
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

// A run whose standard error is a UTF-8 terminal, where notices are shown.
Command toldOnTerminal()
{
    Command how;
    how.errorOnTerminal = true;
    how.environment = {"LC_ALL=C.UTF-8"};
    return how;
}

// The report and the status are those of input.txt whatever the arguments;
// a person reading standard error is told that they were ignored.
TEST(Report, ArgumentsAreIgnoredAndSaidToBe)
{
    const WorkDir dir;
    dir.writeInput("A 1 1 1 1 1 1 1 1 1 1 1\n");
    Command how;
    how.words = {"--help", "other.txt"};
    const Outcome o = dir.run(how);
    EXPECT_EQ(o.out, native(heading + "A 1\n" + winner + "A"));
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.status, 0);
    if (onWindows) {
        return; // the Windows console has a test of its own
    }
    how.output = Output::pipe;
    how.errorOnTerminal = true;
    how.environment = {"LC_ALL=C.UTF-8"};
    const Outcome told = dir.run(how);
    EXPECT_EQ(told.out, o.out);
    EXPECT_EQ(told.status, 0);
    EXPECT_EQ(
        told.err,
        "Figyelem: a program nem olvas parancssori param\xC3\xA9tert, a megadottakat figyelmen "
        "k\xC3\xADv\xC3\xBCl hagyja: mindig a jelenlegi mappa input.txt f\xC3\xA1jlj\xC3\xA1t "
        "\xC3\xA9rt\xC3\xA9keli ki. A haszn\xC3\xA1lat\xC3\xA1t a \xE2\x80\x9Eman "
        "vizsga\xE2\x80\x9D parancs \xC3\xADrja le.\n");
}

TEST(Report, InputThatMayNotBeReadIsToldWhy)
{
    if (onWindows) {
        GTEST_SKIP() << "needs POSIX file permissions and a terminal";
    }
    const WorkDir dir;
    dir.writeInput("A 1 1 1 1 1 1 1 1 1 1 1\n");
    fs::permissions(dir.path() / "input.txt", fs::perms::none);
    if (std::ifstream(dir.path() / "input.txt")) {
        GTEST_SKIP() << "this user may read any file (root), so none is unreadable";
    }
    const Outcome o = dir.run(toldOnTerminal());
    EXPECT_EQ(o.out, openError);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err,
              "Figyelem: a jelenlegi mapp\xC3\xA1"
              "ban (" +
                  fs::canonical(dir.path()).string() +
                  ") \xC3\xA1ll\xC3\xB3 input.txt f\xC3\xA1jlra nincs olvas\xC3\xA1si "
                  "jogosults\xC3\xA1g.\n");
}

// A current folder removed before the run: the notice says so, rather
// than naming no folder.
TEST(Report, RemovedFolderIsToldAsSuch)
{
    if (onWindows) {
        GTEST_SKIP() << "needs a POSIX shell and terminal; Windows does not remove a folder in use";
    }
    const WorkDir dir;
    const Outcome o =
        dir.run(toldOnTerminal(),
                {"/bin/sh", "-c", R"(mkdir gone && cd gone && rmdir ../gone && exec "$0" "$@")"});
    EXPECT_EQ(o.out, openError);
    EXPECT_EQ(o.status, 1);
    // A wrapper such as a shell or valgrind may say something of its own
    // about the folder before.
    EXPECT_NE(o.err.find("Figyelem: a jelenlegi mappa m\xC3\xA1r nem l\xC3\xA9tezik (k\xC3\xB6zben "
                         "t\xC3\xB6r\xC3\xB6lt\xC3\xA9k vagy \xC3\xA1thelyezt\xC3\xA9k)"),
              std::string::npos)
        << o.err;
}

// A reader that closes the pipe before the report's end: the program ends
// by SIGPIPE at its next write, as other filters do, which a shell reports
// as 141.
TEST(Report, ClosedPipeEndsTheRunBySignal)
{
    if (onWindows) {
        GTEST_SKIP() << "needs a POSIX shell and its signals";
    }
    const WorkDir dir;
    std::string exam;
    constexpr int records = 100000; // far more than a pipe holds
    for (int i = 0; i < records; ++i) {
        exam += "A 1 1 1 1 1 1 1 1 1 1 1\n";
    }
    dir.writeInput(exam);
    const Outcome o = dir.run(
        {}, {"/bin/sh", "-c", R"({ "$0" "$@"; echo "status $?" >&2; } | head -c 1 >/dev/null)"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "status 141\n");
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
    // On a terminal, a word too long for memory (a file of zero bytes, as
    // often as not) is told as such; a name of many words is not one.
    const std::string wordTold = "Figyelem: az input.txt 2. sorában egy több mint ";
    const std::string wordToldAfterSize =
        " MB hosszú szó áll (szóköz és sortörés nélkül) ott, ahol egy vizsgázó neve állna";
    for (const std::string& tooLarge :
         {manyWords, std::string(size, 'a'), std::string(size, '\0')}) {
        const bool oneWord = tooLarge[2] != ' ';
        SCOPED_TRACE(oneWord ? (tooLarge[0] == 'a' ? "one token" : "zero bytes")
                             : "a name of many words");
        const WorkDir dir;
        dir.writeInput("A 1 1 1 1 1 1 1 1 1 1 1\n" + tooLarge);
        Command how;
        how.limits.addressSpace = size;
        const Outcome o = dir.run(how);
        EXPECT_EQ(o.out, heading + "A 1\n");
        EXPECT_EQ(o.err, memoryError);
        EXPECT_EQ(o.status, 2);

        how.output = Output::terminal;
        how.environment = {"LC_ALL=C.UTF-8"};
        const Outcome shown = dir.run(how);
        EXPECT_EQ(shown.status, 2);
        const std::string before = heading + "A 1\nNincs elég memória!\n";
        EXPECT_EQ(shown.out.substr(0, before.size()), before);
        const std::string after = shown.out.substr(std::min(before.size(), shown.out.size()));
        if (oneWord) {
            EXPECT_EQ(after.rfind(wordTold, 0), 0U) << after;
            EXPECT_NE(after.find(wordToldAfterSize), std::string::npos) << after;
        } else {
            EXPECT_EQ(after, "");
        }
    }
}

// What a person sees on a terminal: the program's messages and notices,
// and every name, in the terminal's character set (UTF-8, ISO 8859-2, or
// else without accents), each name read from UTF-8 where its bytes are
// valid UTF-8, else from windows-1250. A pipe or a file gets the bytes.

struct TerminalCase {
    const char* name;
    std::vector<std::string> environment;
    Output output;
    const char* input; // nullptr: no input.txt
    std::string shown; // @CWD@: the folder that the program ran in
};

void PrintTo(const TerminalCase& c, std::ostream* os)
{
    *os << c.name;
}

class TerminalTest : public testing::TestWithParam<TerminalCase> {};

const char* const latin2Locale = "LC_ALL=hu_HU.ISO-8859-2";

TEST_P(TerminalTest, ShowsText)
{
    if (onWindows) {
        GTEST_SKIP() << "needs a POSIX terminal; the Windows console has a test of its own";
    }
    const TerminalCase& c = GetParam();
    const bool latin2 = c.environment.front() == latin2Locale;
    if (latin2 && !localeAvailable("hu_HU.ISO-8859-2")) {
        GTEST_SKIP() << "needs the locale hu_HU.ISO-8859-2 (locale-gen, or localedef -f "
                        "ISO-8859-2 -i hu_HU hu_HU.ISO-8859-2)";
    }
    const WorkDir dir;
    if (c.input != nullptr) {
        dir.writeInput(c.input);
    }
    Command how;
    how.output = c.output;
    how.environment = c.environment;
    const Outcome o = dir.run(how);
    std::string shown = c.shown;
    const std::string folder = "@CWD@";
    if (const std::size_t at = shown.find(folder); at != std::string::npos) {
        shown.replace(at, folder.size(), fs::canonical(dir.path()).string());
    }
    EXPECT_EQ(o.out, shown);
    EXPECT_EQ(o.err, "");
}

// No input.txt: the message, and the notice of why.
const std::string notOpenedUtf8 =
    "F\xC3\xA1jlnyit\xC3\xA1si hiba!\nFigyelem: a jelenlegi mapp\xC3\xA1"
    "ban (@CWD@) nincs "
    "input.txt nev\xC5\xB1 f\xC3\xA1jl. A program mindig a jelenlegi mappa input.txt "
    "f\xC3\xA1jlj\xC3\xA1t \xC3\xA9rt\xC3\xA9keli ki: l\xC3\xA9pjen abba a mapp\xC3\xA1"
    "ba, ahol "
    "a f\xC3\xA1jl van, vagy m\xC3\xA1solja ide.\n";
const std::string notOpenedLatin2 =
    "F\xE1jlnyit\xE1si hiba!\nFigyelem: a jelenlegi mapp\xE1"
    "ban (@CWD@) nincs input.txt "
    "nev\xFB f\xE1jl. A program mindig a jelenlegi mappa input.txt f\xE1jlj\xE1t "
    "\xE9rt\xE9keli ki: l\xE9pjen abba a mapp\xE1"
    "ba, ahol a f\xE1jl van, vagy m\xE1solja ide.\n";
const std::string notOpenedPlain =
    "Fajlnyitasi hiba!\nFigyelem: a jelenlegi mappaban (@CWD@) nincs input.txt nevu fajl. A "
    "program mindig a jelenlegi mappa input.txt fajljat ertekeli ki: lepjen abba a mappaba, "
    "ahol a fajl van, vagy masolja ide.\n";
// A name in UTF-8 and one in windows-1250, where 0xF5 is o with a double
// acute, as in ISO 8859-2.
const char* const twoEncodings =
    "\xC3\x89va 1 1 1 1 1 1 1 1 1 1 1\nL\xF5rinc 2 1 1 1 1 1 1 1 1 1 2\n";
const std::string twoEncodingsReport =
    heading + "\xC3\x89va 1\nL\xF5rinc 2\n" + winner + "L\xF5rinc";

INSTANTIATE_TEST_SUITE_P(
    Shown, TerminalTest,
    testing::Values(
        TerminalCase{"Utf8Terminal", {"LC_ALL=C.UTF-8"}, Output::terminal, nullptr, notOpenedUtf8},
        TerminalCase{"Utf8FromLang",
                     {"LC_ALL=", "LC_CTYPE=", "LANG=C.UTF-8"},
                     Output::terminal,
                     nullptr,
                     notOpenedUtf8},
        TerminalCase{"Utf8FromCtype",
                     {"LC_ALL=", "LC_CTYPE=C.UTF-8", "LANG=C"},
                     Output::terminal,
                     nullptr,
                     notOpenedUtf8},
        TerminalCase{"Latin2Terminal", {latin2Locale}, Output::terminal, nullptr, notOpenedLatin2},
        TerminalCase{"CTerminal", {"LC_ALL=C"}, Output::terminal, nullptr, notOpenedPlain},
        TerminalCase{
            "LcAllWins", {"LC_ALL=C", "LANG=C.UTF-8"}, Output::terminal, nullptr, notOpenedPlain},
        TerminalCase{
            "UnknownLocale", {"LC_ALL=xx_XX.UTF-8"}, Output::terminal, nullptr, notOpenedPlain},
        TerminalCase{"Pipe", {"LC_ALL=C.UTF-8"}, Output::pipe, nullptr, openError},
        TerminalCase{"File", {"LC_ALL=C.UTF-8"}, Output::file, nullptr, openError},
        TerminalCase{"NamesInUtf8OnUtf8Terminal",
                     {"LC_ALL=C.UTF-8"},
                     Output::terminal,
                     twoEncodings,
                     heading + "\xC3\x89va 1\nL\xC5\x91rinc 2\n" + winner + "L\xC5\x91rinc"},
        TerminalCase{"NamesInLatin2OnLatin2Terminal",
                     {latin2Locale},
                     Output::terminal,
                     twoEncodings,
                     heading + "\xC9va 1\nL\xF5rinc 2\n" + winner + "L\xF5rinc"},
        TerminalCase{"NamesWithoutAccentsOnCTerminal",
                     {"LC_ALL=C"},
                     Output::terminal,
                     twoEncodings,
                     heading + "Eva 1\nLorinc 2\n" + winner + "Lorinc"},
        // A character that ISO 8859-2 lacks is shown as ?.
        TerminalCase{"LetterMissingFromLatin2",
                     {latin2Locale},
                     Output::terminal,
                     "\xC3\xB8ystein 1 1 1 1 1 1 1 1 1 1 1\n",
                     heading + "?ystein 1\n" + winner + "?ystein"},
        // An ISO 8859-2 name on its own terminal: Š is 0xA9 there.
        TerminalCase{"Latin2NameOnLatin2Terminal",
                     {latin2Locale},
                     Output::terminal,
                     "\xA9ipos 1 1 1 1 1 1 1 1 1 1 1\n",
                     heading + "\xA9ipos 1\n" + winner + "\xA9ipos"},
        // A name that holds an escape sequence moves no cursor and erases
        // no line: the terminal is shown its bytes by name.
        TerminalCase{"EscapeSequenceInANameDoesNothing",
                     {"LC_ALL=C.UTF-8"},
                     Output::terminal,
                     "Kiss 1 1 1 1 1 1 1 1 1 1 1\n\x1B[1A\x1B[2KNagy 2 1 1 1 1 1 1 1 1 1 2\n",
                     heading + "Kiss 1\n\\x1B[1A\\x1B[2KNagy 2\n" + winner +
                         "\\x1B[1A\\x1B[2KNagy"},
        TerminalCase{"EscapeSequencePassesAsBytesOnPipe",
                     {"LC_ALL=C.UTF-8"},
                     Output::pipe,
                     "\x1B[2KNagy 2 1 1 1 1 1 1 1 1 1 2\n",
                     heading + "\x1B[2KNagy 2\n" + winner + "\x1B[2KNagy"},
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

// The columns of each line of a notice on a UTF-8 terminal.
std::vector<std::size_t> lineWidths(const std::string& text)
{
    std::vector<std::size_t> widths{0};
    for (const char c : text) {
        if (c == '\n') {
            widths.push_back(0);
        } else if (!utf8::isContinuation(c)) {
            ++widths.back();
        }
    }
    return widths;
}

// On a terminal the notices are paragraphs wrapped at its width, at spaces,
// with a blank line between them; joined again, they are the same text.
TEST(Notice, WrapsAtTheTerminalsWidth)
{
    if (onWindows) {
        GTEST_SKIP() << "needs a POSIX terminal; the Windows console has a test of its own";
    }
    const WorkDir dir;
    // A chip number beyond the range, and a tie for the top.
    dir.writeInput("Kov\xC3\xA1"
                   "cs Anna 72345678901 1 1 1 1 1 1 1 1 1 1\n"
                   "Nagy B\xC3\xA9la 102 1 1 1 1 1 1 1 1 1 1\n");
    Command how = toldOnTerminal();
    how.output = Output::pipe;
    const std::string unwrapped = dir.run(how).err;
    ASSERT_EQ(std::count(unwrapped.begin(), unwrapped.end(), '\n'), 3) << unwrapped;
    // 0: the terminal tells no width, and 80 columns are taken.
    for (const unsigned short columns : std::initializer_list<unsigned short>{0, 60, 120}) {
        how.columns = columns;
        const std::string err = dir.run(how).err;
        const std::size_t width = columns == 0 ? 80 : columns;
        const std::vector<std::size_t> widths = lineWidths(err);
        for (const std::size_t w : widths) {
            EXPECT_LE(w, width) << err;
        }
        EXPECT_GT(widths.size(), 5U) << err;
        // Each line break inside a paragraph stands where a space stood.
        std::string joined = err;
        for (std::size_t at = 0; at + 1 < joined.size(); ++at) {
            if (joined[at] == '\n' && joined[at + 1] != '\n' &&
                (at == 0 || joined[at - 1] != '\n')) {
                joined[at] = ' ';
            }
        }
        EXPECT_EQ(joined, unwrapped) << columns;
        EXPECT_NE(err.find("\n\nFigyelem: "), std::string::npos) << err;
    }
}

// A missing input.txt beside a file of a near name: the notice names it.
TEST(Notice, NamesAFileOfANearName)
{
    if (onWindows) {
        GTEST_SKIP() << "needs a POSIX terminal, and file names whose case counts";
    }
    for (const char* const near : {"input.txt.txt", "Input.txt", "input.csv", "INPUT.TSV"}) {
        const WorkDir dir;
        std::ofstream(dir.path() / near) << "A 1 1 1 1 1 1 1 1 1 1 1\n";
        const Outcome o = dir.run(toldOnTerminal());
        EXPECT_EQ(o.out, openError);
        EXPECT_EQ(o.status, 1);
        EXPECT_NE(o.err.find(std::string("Van viszont \xE2\x80\x9E") + near +
                             "\xE2\x80\x9D nev\xC5\xB1 f\xC3\xA1jl"),
                  std::string::npos)
            << o.err;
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
