// Runs the program under test: the only code of the tests that differs
// between platforms (starting a process, its outputs, a terminal, limits).
#ifndef VIZSGA_TESTS_PROCESS_H
#define VIZSGA_TESTS_PROCESS_H

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Limits on one run, in bytes; 0 is no limit. Only POSIX systems have them,
// and a test that sets one skips elsewhere.
struct Limits {
    std::uint64_t fileSize = 0;     // writes past it fail as on a full disk
    std::uint64_t addressSpace = 0; // allocations past it fail
};

// Where the standard output goes.
enum class Output {
    file,     // the file `out`
    pipe,     // a pipe, whose bytes are copied to `out`
    terminal, // a pseudo-terminal, with standard error too; what it shows
              // goes to `out`. It passes bytes unchanged (no CR before LF).
};

struct Command {
    std::vector<std::string> words; // the program, then its arguments
    std::filesystem::path dir;      // the working directory
    std::filesystem::path out;      // standard output goes to this file
    std::filesystem::path err;      // and standard error to this one
    Output output = Output::file;   // a pipe or a terminal on POSIX only
    // Standard error on a pseudo-terminal of its own (POSIX only), whose
    // text goes to `err`; for an output that is not a terminal.
    bool errorOnTerminal = false;
    // The width that a pseudo-terminal tells, in columns; 0: it tells none.
    // Wide enough by default that a notice wraps only where a test asks.
    static constexpr unsigned short wideTerminal = 4000;
    unsigned short columns = wideTerminal;
    std::vector<std::string> environment; // NAME=value, set for this run
    Limits limits;
};

// The status reported for a run that could not be started.
constexpr int cannotRun = 127;

// Runs the command with standard input empty; returns its exit status once
// it has ended, or -1 when it did not exit normally.
int runCommand(const Command& command);

// The full path of the program of that name on the PATH; empty if none.
std::filesystem::path findProgram(const std::string& name);

// True when the C library here has the locale of that name (POSIX only).
bool localeAvailable(const std::string& name);

// The words of VIZSGA_TEST_RUNNER, if set (an emulator or a checker such as
// valgrind, with its options), then the given words.
std::vector<std::string> withRunner(const std::vector<std::string>& words);

#endif
