// What the tests that run the built program share: the report's fixed
// lines and messages, the bytes of a file, the platform's line ends, and a
// fresh working directory to run the program in.
#ifndef VIZSGA_TESTS_HARNESS_H
#define VIZSGA_TESTS_HARNESS_H

#include "case_folders.h"
#include "process.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace harness {

namespace fs = std::filesystem;

#ifdef _WIN32
constexpr bool onWindows = true;
#else
constexpr bool onWindows = false;
#endif

// The report's two fixed lines (the second is followed by the winner's
// name and no line end), and the program's messages, in their single bytes.
inline const std::string heading = "A sikeres vizsgat tett gorpak:\n";
inline const std::string winner = "A legtobb pontot elert gorpa neve: ";
inline const std::string openError = "F\xE1jlnyit\xE1si hiba!\n";
inline const std::string readError = "F\xE1jlolvas\xE1si hiba!\n";
inline const std::string writeError = "\xCDr\xE1si hiba!\n";
inline const std::string memoryError = "Nincs el\xE9g mem\xF3ria!\n";

// The bytes that text written with line feeds becomes on this platform: the
// program's output streams are in text mode, which writes CR LF on Windows.
inline std::string native(const std::string& text)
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

using cases::slurp;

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

} // namespace harness

#endif
