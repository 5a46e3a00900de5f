// The cases of tests/cases, one folder each, and the bytes of their files:
// what every test that reads the cases shares, on every platform (the
// reader's tests run where no process can be started, too).
#ifndef VIZSGA_TESTS_CASE_FOLDERS_H
#define VIZSGA_TESTS_CASE_FOLDERS_H

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

namespace cases {

namespace fs = std::filesystem;

inline std::string slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Case {
    std::string name;
    fs::path folder;
};

inline void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// Every case in the folder of the cases, by name; with a file's name, only
// the cases that hold it.
inline std::vector<Case> all(const fs::path& folder, const char* holding = nullptr)
{
    std::vector<Case> found;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (entry.is_directory() && (holding == nullptr || fs::exists(entry.path() / holding))) {
            found.push_back({entry.path().filename().string(), entry.path()});
        }
    }
    std::sort(
        found.begin(), found.end(), [](const Case& a, const Case& b) { return a.name < b.name; });
    return found;
}

// A case's name as GoogleTest takes it for a test's: letters, digits and _.
inline std::string testName(const Case& c)
{
    std::string name = c.name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

} // namespace cases

#endif
