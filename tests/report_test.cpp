// The whole program: run the built vizsga in a fresh directory and compare
// its standard output byte for byte, its standard error and its exit status.

#include "scratch.h"
#include "utf16.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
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

// The command line of one run: the words of VIZSGA_TEST_RUNNER, if set (a
// checker such as valgrind, with its options), then the program and args.
std::vector<std::string> commandLine(const std::vector<std::string>& args)
{
    std::vector<std::string> words;
    if (const char* runner = std::getenv("VIZSGA_TEST_RUNNER")) {
        std::istringstream in(runner);
        for (std::string w; in >> w;) {
            words.push_back(w);
        }
    }
    words.emplace_back(VIZSGA_BINARY);
    words.insert(words.end(), args.begin(), args.end());
    return words;
}

// Limits on one run, in bytes; 0 is no limit. Only POSIX systems have them,
// and a test that sets one skips elsewhere.
struct Limits {
    std::uint64_t fileSize = 0;     // writes past it fail as on a full disk
    std::uint64_t addressSpace = 0; // allocations past it fail
};

// The status reported for a run that could not be started.
constexpr int cannotRun = 127;

#ifdef _WIN32

// Starts the command in dir with standard input empty and the two outputs
// in the files named; returns its exit status once it has ended, or -1.
int runCommand(const std::vector<std::string>& words, const fs::path& dir, const fs::path& out,
               const fs::path& err, const Limits& /*unused*/)
{
    std::string line;
    for (const std::string& w : words) {
        line += (line.empty() ? "\"" : " \"") + w + '"';
    }
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const auto openFile = [&inherited](const wchar_t* name, DWORD access, DWORD disposition) {
        return CreateFileW(name,
                           access,
                           FILE_SHARE_READ | FILE_SHARE_WRITE,
                           &inherited,
                           disposition,
                           FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    };
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = openFile(L"NUL", GENERIC_READ, OPEN_EXISTING);
    startup.hStdOutput = openFile(out.c_str(), GENERIC_WRITE, CREATE_ALWAYS);
    startup.hStdError = openFile(err.c_str(), GENERIC_WRITE, CREATE_ALWAYS);
    PROCESS_INFORMATION process{};
    const bool started = startup.hStdInput != INVALID_HANDLE_VALUE &&
                         startup.hStdOutput != INVALID_HANDLE_VALUE &&
                         startup.hStdError != INVALID_HANDLE_VALUE &&
                         CreateProcessA(nullptr,
                                        line.data(),
                                        nullptr,
                                        nullptr,
                                        TRUE,
                                        0,
                                        nullptr,
                                        dir.string().c_str(),
                                        &startup,
                                        &process) != 0;
    for (const HANDLE h : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) {
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
        }
    }
    if (!started) {
        return cannotRun;
    }
    DWORD status = 0;
    const bool ended = WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
                       GetExitCodeProcess(process.hProcess, &status) != 0;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return ended ? static_cast<int>(status) : -1;
}

#else

// Starts the command in dir with standard input empty and the two outputs
// in the files named; returns its exit status once it has ended, or -1 when
// it did not exit normally.
int runCommand(const std::vector<std::string>& words, const fs::path& dir, const fs::path& out,
               const fs::path& err, const Limits& limits)
{
    std::vector<std::string> argStore = words;
    std::vector<char*> argv;
    argv.reserve(argStore.size() + 1);
    for (std::string& a : argStore) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || outFd < 0 || errFd < 0 || chdir(dir.c_str()) != 0 || dup2(in, 0) < 0 ||
            dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0) {
            _exit(cannotRun);
        }
        if (limits.fileSize != 0) {
            const rlimit limit{limits.fileSize, limits.fileSize};
            if (std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR || setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                _exit(cannotRun);
            }
        }
        if (limits.addressSpace != 0) {
            const rlimit limit{limits.addressSpace, limits.addressSpace};
            if (setrlimit(RLIMIT_AS, &limit) != 0) {
                _exit(cannotRun);
            }
        }
        execv(argv[0], argv.data());
        _exit(cannotRun);
    }
    int wstatus = 0;
    if (pid < 0 || waitpid(pid, &wstatus, 0) != pid || !WIFEXITED(wstatus)) {
        return -1;
    }
    return WEXITSTATUS(wstatus);
}

#endif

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

    // Runs vizsga here with standard input empty. Its standard output goes to
    // stdoutPath when given, else to a file that becomes Outcome::out.
    Outcome run(const std::vector<std::string>& args = {}, const char* stdoutPath = nullptr,
                const Limits& limits = {}) const
    {
        const fs::path outFile = path() / "stdout";
        const fs::path errFile = path() / "stderr";
        Outcome o;
        o.status = runCommand(commandLine(args),
                              path(),
                              stdoutPath != nullptr ? fs::path(stdoutPath) : outFile,
                              errFile,
                              limits);
        if (o.status < 0) {
            ADD_FAILURE() << "vizsga did not exit normally";
        }
        if (stdoutPath == nullptr) {
            o.out = slurp(outFile);
        }
        o.err = slurp(errFile);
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
    const Outcome o = dir.run({"--help", "other.txt"});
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
    const Outcome o = dir.run({}, "/dev/full");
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
    const Outcome o = dir.run({}, nullptr, Limits{listed.size(), 0});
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
        const Outcome o = dir.run({}, nullptr, Limits{0, size});
        EXPECT_EQ(o.out, heading + "A 1\n");
        EXPECT_EQ(o.err, memoryError);
        EXPECT_EQ(o.status, 2);
    }
}

} // namespace
