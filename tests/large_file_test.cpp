// A file larger than 2 GiB: entrants before the 2 GiB mark, across it and
// after it, with whitespace between them. A 32-bit program that opens or
// reads files with 32-bit offsets fails here, and only when it runs
// natively: an emulator opens files through the host's 64-bit calls.

#include "harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t twoGiB = std::uint64_t{1} << 31;

// Spaces and tabs, 64 bytes a line.
std::vector<char> whitespaceBlock(std::size_t size)
{
    std::vector<char> block(size, ' ');
    constexpr std::size_t lineLength = 64;
    constexpr std::size_t tabEvery = 7;
    for (std::size_t i = 0; i < size; ++i) {
        if (i % lineLength == lineLength - 1) {
            block[i] = '\n';
        } else if (i % tabEvery == 0) {
            block[i] = '\t';
        }
    }
    return block;
}

struct FileCloser {
    void operator()(std::FILE* f) const
    {
        static_cast<void>(std::fclose(f)); // NOLINT(cppcoreguidelines-owning-memory)
    }
};

// Writes the text, then whitespace up to the offset `until`.
bool writeUntil(std::FILE* f, const std::string& text, std::uint64_t& at, std::uint64_t until,
                const std::vector<char>& block)
{
    if (std::fwrite(text.data(), 1, text.size(), f) != text.size()) {
        return false;
    }
    at += text.size();
    while (at < until) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), until - at));
        if (std::fwrite(block.data(), 1, n, f) != n) {
            return false;
        }
        at += n;
    }
    return true;
}

TEST(LargeFile, EntrantsBeforeAcrossAndAfterTwoGiB)
{
    if (std::getenv("VIZSGA_TEST_RUNNER") != nullptr) {
        GTEST_SKIP() << "under an emulator the host opens the file with 64-bit calls, so a "
                        "32-bit program's faults would not show, and reading 2 GiB would take "
                        "minutes";
    }
    const harness::WorkDir dir;
    constexpr std::uint64_t mebibyte = std::uint64_t{1} << 20;
    constexpr std::uint64_t beyond = 64 * mebibyte; // of the file after the mark
    constexpr std::uint64_t size = twoGiB + beyond;
    std::error_code error;
    const fs::space_info room = fs::space(dir.path(), error);
    if (error || room.available < size + 4 * beyond) {
        GTEST_SKIP() << "needs 2.4 GB of free disk space in " << dir.path();
    }

    // The second entrant's name begins 3 bytes before the mark and its chip
    // number ends after it; the third entrant, the best, comes 64 MiB later.
    const std::string before = "Elso 1 1 1 1 1 1 1 1 1 1 1\n";
    const std::string across = "Kozepso 2 2 2 2 2 2 2 2 2 2 2\n";
    const std::string after = "Utolso 3 3 3 3 3 3 3 3 3 3 3\n";
    const fs::path input = dir.path() / "input.txt";
    {
        const std::unique_ptr<std::FILE, FileCloser> f(
            std::fopen(input.string().c_str(), "wb")); // NOLINT(cppcoreguidelines-owning-memory)
        ASSERT_NE(f, nullptr) << "cannot create " << input;
        const std::vector<char> block = whitespaceBlock(mebibyte);
        std::uint64_t at = 0;
        ASSERT_TRUE(writeUntil(f.get(), before, at, twoGiB - 3, block));
        ASSERT_TRUE(writeUntil(f.get(), across, at, size - after.size(), block));
        ASSERT_TRUE(writeUntil(f.get(), after, at, size, block));
    }
    ASSERT_EQ(fs::file_size(input), size);

    const harness::Outcome o = dir.run();
    EXPECT_EQ(o.status, 0);
    using harness::heading, harness::winner;
    EXPECT_EQ(o.out,
              harness::native(heading + "Elso 1\nKozepso 2\nUtolso 3\n" + winner + "Utolso"));
    EXPECT_EQ(o.err, "");
}

} // namespace
