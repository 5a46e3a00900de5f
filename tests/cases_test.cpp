// Runs every case of tests/cases: one folder each, holding the input.txt
// that the program reads (or a note that there is none, or that it is a
// folder), the standard output that it writes (stdout, with line feeds;
// stdout.windows where Windows differs), its exit status, and the notice
// that a person reading standard error on a UTF-8 terminal is shown, if
// any, where @CWD@ stands for the folder that the program ran in. A file or
// a pipe is shown no notice.

#include "harness.h"
#include "process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using harness::native, harness::onWindows, harness::Outcome, harness::slurp, harness::WorkDir;

using cases::Case;

// What a run of the case must give.
struct Expected {
    std::string out;
    int status = 0;
    std::string notice; // empty when there is none
};

Expected expectedOf(const Case& c)
{
    const fs::path windows = c.folder / "stdout.windows";
    return {native(slurp(onWindows && fs::exists(windows) ? windows : c.folder / "stdout")),
            std::stoi(slurp(c.folder / "status")),
            slurp(c.folder / "notice")};
}

// The case's input.txt in the directory, or its folder, or none.
void prepare(const Case& c, const WorkDir& dir)
{
    if (fs::exists(c.folder / "input.txt")) {
        dir.writeInput(slurp(c.folder / "input.txt"));
    } else if (fs::exists(c.folder / "input-is-a-folder")) {
        fs::create_directory(dir.path() / "input.txt");
    } else {
        ASSERT_TRUE(fs::exists(c.folder / "no-input"))
            << c.folder << " holds no input.txt, nor a note of why";
    }
}

class CaseTest : public testing::TestWithParam<Case> {};

TEST_P(CaseTest, WritesItsReport)
{
    const WorkDir dir;
    prepare(GetParam(), dir);
    const Expected want = expectedOf(GetParam());
    const Outcome o = dir.run();
    EXPECT_EQ(o.out, want.out);
    EXPECT_EQ(o.status, want.status);
    EXPECT_EQ(o.err, "");
}

TEST_P(CaseTest, TellsATerminalWhatWasNotRead)
{
    if (onWindows) {
        GTEST_SKIP() << "needs a POSIX terminal; the Windows console has a test of its own";
    }
    const WorkDir dir;
    prepare(GetParam(), dir);
    const Expected want = expectedOf(GetParam());
    Command how;
    how.output = Output::pipe;
    how.errorOnTerminal = true;
    how.environment = {"LC_ALL=C.UTF-8"};
    const Outcome o = dir.run(how);
    EXPECT_EQ(o.out, want.out);
    EXPECT_EQ(o.status, want.status);
    std::string notice = want.notice;
    const std::string folder = "@CWD@";
    if (const std::size_t at = notice.find(folder); at != std::string::npos) {
        notice.replace(at, folder.size(), fs::canonical(dir.path()).u8string());
    }
    EXPECT_EQ(o.err, notice);
}

INSTANTIATE_TEST_SUITE_P(Cases, CaseTest, testing::ValuesIn(cases::all(VIZSGA_CASES)),
                         [](const testing::TestParamInfo<Case>& p) {
                             return cases::testName(p.param);
                         });

// A folder of no cases would pass every test above by running none.
TEST(Cases, AreThere)
{
    EXPECT_FALSE(cases::all(VIZSGA_CASES).empty()) << "no case in " << VIZSGA_CASES;
}

} // namespace
