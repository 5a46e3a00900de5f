// The whole program in the runs that need more than a case folder gives:
// arguments, failing reads and writes, too little memory, a terminal of
// each kind. The cases of tests/cases are run by cases_test.cpp.

#include "harness.h"
#include "process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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
