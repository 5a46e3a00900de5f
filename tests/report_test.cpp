// The whole program: run the built vizsga in a fresh directory and compare
// its standard output byte for byte, its standard error and its exit status.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string heading = "A sikeres vizsgat tett gorpak:\n";
const std::string winner = "A legtobb pontot elert gorpa neve: ";
const std::string openError = "F\xE1jlnyit\xE1si hiba!\n";
const std::string readError = "F\xE1jlolvas\xE1si hiba!\n";
const std::string writeError = "\xCDr\xE1si hiba!\n";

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

// The status of a child that failed before it could start the program.
constexpr int cannotRun = 127;

struct Outcome {
    std::string out;
    std::string err;
    int status = -1;
};

// A fresh working directory for one run, removed with the object.
class WorkDir {
public:
    WorkDir()
    {
        std::string templ = (fs::temp_directory_path() / "vizsga_run_XXXXXX").string();
        if (mkdtemp(templ.data()) == nullptr) {
            ADD_FAILURE() << "mkdtemp failed";
        }
        path_ = templ;
    }
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;
    ~WorkDir()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    [[nodiscard]] const fs::path& path() const { return path_; }

    void writeInput(const std::string& bytes) const
    {
        std::ofstream(path_ / "input.txt", std::ios::binary) << bytes;
    }

    // Runs vizsga here with standard input empty. Its standard output goes to
    // stdoutPath when given, else to a file that becomes Outcome::out. With
    // a nonzero fileLimit, writes past that many bytes fail as on a full disk.
    Outcome run(const std::vector<std::string>& args = {}, const char* stdoutPath = nullptr,
                rlim_t fileLimit = 0) const
    {
        const fs::path outFile = path_ / "stdout";
        const fs::path errFile = path_ / "stderr";
        const std::string outTarget = stdoutPath != nullptr ? stdoutPath : outFile.string();

        std::vector<std::string> argStore = commandLine(args);
        std::vector<char*> argv;
        argv.reserve(argStore.size() + 1);
        for (std::string& a : argStore) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);

        const pid_t pid = fork();
        if (pid == 0) {
            const int in = open("/dev/null", O_RDONLY);
            const int out = open(outTarget.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (in < 0 || out < 0 || err < 0 || chdir(path_.c_str()) != 0 || dup2(in, 0) < 0 ||
                dup2(out, 1) < 0 || dup2(err, 2) < 0) {
                _exit(cannotRun);
            }
            if (fileLimit != 0) {
                const rlimit limit{fileLimit, fileLimit};
                if (std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR ||
                    setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                    _exit(cannotRun);
                }
            }
            execv(argv[0], argv.data());
            _exit(cannotRun);
        }
        Outcome o;
        int wstatus = 0;
        if (pid < 0 || waitpid(pid, &wstatus, 0) != pid || !WIFEXITED(wstatus)) {
            ADD_FAILURE() << "vizsga did not run or did not exit normally";
            return o;
        }
        o.status = WEXITSTATUS(wstatus);
        if (stdoutPath == nullptr) {
            o.out = slurp(outFile);
        }
        o.err = slurp(errFile);
        return o;
    }

private:
    fs::path path_;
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
    EXPECT_EQ(o.out, heading + c.listing + winner + c.best);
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
            "ChipNumberAboveRange", "A 99999999999 1 1 1 1 1 1 1 1 1 1\n", "A 2147483647\n", "A"}),
    [](const testing::TestParamInfo<ReportCase>& p) { return std::string(p.param.name); });

TEST(Report, BundledExample)
{
    const WorkDir dir;
    dir.writeInput(slurp(fs::path(VIZSGA_EXAMPLES) / "input.txt"));
    const Outcome o = dir.run();
    EXPECT_EQ(o.out, slurp(fs::path(VIZSGA_EXAMPLES) / "expected-output.txt"));
    EXPECT_EQ(o.status, 0);
}

TEST(Report, ArgumentsAreIgnored)
{
    const WorkDir dir;
    dir.writeInput("A 1 1 1 1 1 1 1 1 1 1 1\n");
    const Outcome o = dir.run({"--help", "other.txt"});
    EXPECT_EQ(o.out, heading + "A 1\n" + winner + "A");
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
        EXPECT_EQ(o.out, openError);
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(o.status, 1);
    }
}

TEST(Report, ReadErrorIsReported)
{
    // Reading this process's own memory from address 0 fails with an I/O error.
    if (!fs::exists("/proc/self/mem")) {
        GTEST_SKIP() << "no /proc/self/mem";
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
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    const WorkDir dir;
    dir.writeInput("A 1 1 1 1 1 1 1 1 1 1 1\n");
    const Outcome o = dir.run({}, "/dev/full");
    EXPECT_EQ(o.err, writeError);
    EXPECT_EQ(o.status, 2);
}

TEST(Report, WriteErrorOnTheLastLineIsReported)
{
    // The winner line has no line end of its own, so only the final flush
    // can find that it was not written.
    const WorkDir dir;
    dir.writeInput("A 1 1 1 1 1 1 1 1 1 1 1\n");
    const std::string listed = heading + "A 1\n";
    const Outcome o = dir.run({}, nullptr, listed.size());
    EXPECT_EQ(o.out, listed);
    EXPECT_EQ(o.err, writeError);
    EXPECT_EQ(o.status, 2);
}

} // namespace
