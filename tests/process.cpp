/*
 * Starts a program with redirected standard streams, waits for it and returns its exit status,
 * once with Win32 calls and once with fork and exec. On POSIX, runCommand opens any terminal or
 * pipe first and forks; the child sets up its streams, directory, environment and limits and then
 * execs, while the parent copies the output into files and reaps the child. A Channel carries the
 * descriptors between these steps. The parent must close its copy of the writing side before it
 * copies, or the end of the output would never come. The Windows half writes to files only and
 * answers cannotRun for a pipe, a terminal or an environment.
 */
#include "process.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#endif

#include <sstream>

namespace fs = std::filesystem;

// The variable is split at whitespace with no regard to quotes: "valgrind -q" gives two words, and
// an option cannot contain a space. Unset or blank, it leaves the given words alone.
std::vector<std::string> withRunner(const std::vector<std::string>& words)
{
    std::vector<std::string> all;
    if (const char* runner = std::getenv("VIZSGA_TEST_RUNNER")) {
        std::istringstream in(runner);
        for (std::string w; in >> w;) {
            all.push_back(w);
        }
    }
    all.insert(all.end(), words.begin(), words.end());
    return all;
}

std::filesystem::path findProgram(const std::string& name)
{
#ifdef _WIN32
    constexpr char separator = ';';
#else
    constexpr char separator = ':';
#endif
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path != nullptr ? path : "");
    for (std::string dir; std::getline(dirs, dir, separator);) {
        // With an error code, a directory that cannot be examined counts as no match instead of
        // throwing.
        std::error_code ignored;
        fs::path candidate = fs::path(dir) / name;
        // An empty entry, as in "/a::/b", would turn the candidate into a bare name looked up in
        // the current directory.
        if (!dir.empty() && fs::is_regular_file(candidate, ignored)) {
            return candidate;
        }
    }
    return {};
}

#ifdef _WIN32

int runCommand(const Command& command)
{
    std::string line;
    // Each word gets its own quotes so that a space in a path does not split it: the words "a b"
    // and "c" become "a b" "c" on one line.
    for (const std::string& w : command.words) {
        line += (line.empty() ? "\"" : " \"") + w + '"';
    }
    // TRUE makes the handles inheritable; the child receives them only because CreateProcessA is
    // told to inherit as well.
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
    startup.hStdOutput = openFile(command.out.c_str(), GENERIC_WRITE, CREATE_ALWAYS);
    startup.hStdError = openFile(command.err.c_str(), GENERIC_WRITE, CREATE_ALWAYS);
    PROCESS_INFORMATION process{};
    // CreateProcessA stands last in the chain, so nothing starts when a request is unsupported or
    // a stream failed to open.
    const bool started = command.output == Output::file && !command.errorOnTerminal &&
                         command.environment.empty() && startup.hStdInput != INVALID_HANDLE_VALUE &&
                         startup.hStdOutput != INVALID_HANDLE_VALUE &&
                         startup.hStdError != INVALID_HANDLE_VALUE &&
                         CreateProcessA(nullptr,
                                        line.data(),
                                        nullptr,
                                        nullptr,
                                        TRUE,
                                        0,
                                        nullptr,
                                        command.dir.string().c_str(),
                                        &startup,
                                        &process) != 0;
    // The child has its own copies by now, so these are closed whether or not it started.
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
    // A crash code with the top bit set turns negative here: 0xC0000005 becomes -1073741819, which
    // a caller testing for a status below 0 takes as no normal exit.
    return ended ? static_cast<int>(status) : -1;
}

bool localeAvailable(const std::string& /*name*/)
{
    return false; // Windows has no POSIX locales
}

#else

namespace {

// A new pseudo-terminal: its main side, returned, and its other side, in
// side, set to pass what is written to it unchanged (no CR before LF). The
// other side is opened here, before the child starts, so that the main side
// reports the end only once every holder of the other side has closed it.
int openTerminal(int& side, unsigned short columns)
{
    // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the tests.
    const int main = posix_openpt(O_RDWR | O_NOCTTY);
    if (main < 0) {
        return -1;
    }
    // The other side can be opened only after grantpt and unlockpt, so the name is asked for once
    // both succeed.
    const char* name = grantpt(main) == 0 && unlockpt(main) == 0 ? ptsname(main) : nullptr;
    side = name != nullptr ? open(name, O_RDWR | O_NOCTTY) : -1;
    termios mode{};
    if (side < 0 || tcgetattr(side, &mode) != 0) {
        close(main);
        return -1;
    }
    mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    constexpr unsigned short rows = 24; // any height: only the width is read
    winsize size{};
    size.ws_row = rows;
    size.ws_col = columns;
    if (tcsetattr(side, TCSANOW, &mode) != 0 ||
        (columns > 0 && ioctl(side, TIOCSWINSZ, &size) != 0)) {
        close(main);
        close(side);
        return -1;
    }
    return main;
}

// A terminal or a pipe between the tests and the program: the tests read
// `main`, the program writes `side`; -1 where there is none.
struct Channel {
    int main = -1;
    int side = -1;
};

// In the child: the standard streams as the command asks, then its limits.
bool prepareChild(const Command& command, const Channel& out, const Channel& err)
{
    const int in = open("/dev/null", O_RDONLY);
    if (in < 0 || dup2(in, 0) < 0) {
        return false;
    }
    if (command.output == Output::terminal) {
        if (dup2(out.side, 1) < 0 || dup2(out.side, 2) < 0 || close(out.side) != 0) {
            return false;
        }
    } else {
        // Both files are opened before the chdir below, so relative paths to them are resolved in
        // the tests' own directory. A relative program path is resolved after it, in command.dir.
        const int outFile = command.output == Output::pipe
                                ? out.side
                                : open(command.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFile = err.side >= 0
                                ? err.side
                                : open(command.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (outFile < 0 || errFile < 0 || dup2(outFile, 1) < 0 || dup2(errFile, 2) < 0) {
            return false;
        }
    }
    if (chdir(command.dir.c_str()) != 0) {
        return false;
    }
    for (const std::string& variable : command.environment) {
        // The split is at the first equals sign, so "A=b=c" sets A to "b=c".
        const std::size_t eq = variable.find('=');
        if (setenv(variable.substr(0, eq).c_str(), variable.substr(eq + 1).c_str(), 1) != 0) {
            return false;
        }
    }
    if (command.limits.fileSize != 0) {
        const auto size = static_cast<rlim_t>(command.limits.fileSize);
        const rlimit limit{size, size};
        // By default SIGXFSZ would kill the program at the limit. Ignored, which lasts across
        // execv, it lets the write fail with an error the program can handle.
        if (std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR || setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return false;
        }
    }
    // Set last, since it would also cap the allocations of the steps above.
    if (command.limits.addressSpace != 0) {
        const auto size = static_cast<rlim_t>(command.limits.addressSpace);
        const rlimit limit{size, size};
        if (setrlimit(RLIMIT_AS, &limit) != 0) {
            return false;
        }
    }
    return true;
}

// A pipe: its reading end, returned, and its writing end, in side.
int openPipe(int& side)
{
    std::array<int, 2> ends{};
    if (pipe(ends.data()) != 0) {
        return -1;
    }
    side = ends[1];
    return ends[0];
}

// Copies what comes from each terminal or pipe into its file until every
// process has let go of its other side.
void copyAll(const Channel& out, const fs::path& outTo, const Channel& err, const fs::path& errTo)
{
    std::array<pollfd, 2> ends{pollfd{out.main, POLLIN, 0}, pollfd{err.main, POLLIN, 0}};
    std::array<std::ofstream, 2> files;
    // A file is opened only for a channel that exists. Otherwise the child writes that file
    // itself, and opening it here would truncate it.
    if (out.main >= 0) {
        files.at(0).open(outTo, std::ios::binary);
    }
    if (err.main >= 0) {
        files.at(1).open(errTo, std::ios::binary);
    }
    constexpr std::size_t chunkSize = 4096;
    std::array<char, chunkSize> chunk{};
    // poll passes over an end of -1; each end is set to -1 once it is done.
    while (ends[0].fd >= 0 || ends[1].fd >= 0) {
        if (poll(ends.data(), ends.size(), -1) < 0) {
            return;
        }
        for (std::size_t i = 0; i < ends.size(); ++i) {
            pollfd& end = ends.at(i);
            // Any event counts, not just POLLIN: a hang-up may arrive alone, and only the read
            // below then finds the end and retires the descriptor.
            if (end.fd < 0 || end.revents == 0) {
                continue;
            }
            const ssize_t got = read(end.fd, chunk.data(), chunk.size());
            if (got <= 0) {
                end.fd = -1; // Linux reports EIO once the other side is closed
                continue;
            }
            files.at(i).write(chunk.data(), got);
        }
    }
}

// The terminals and the pipe that the command asks for; false if one
// cannot be had.
bool openChannels(const Command& command, Channel& out, Channel& err)
{
    if (command.output == Output::terminal) {
        out.main = openTerminal(out.side, command.columns);
    } else if (command.output == Output::pipe) {
        out.main = openPipe(out.side);
    }
    if (command.errorOnTerminal && command.output != Output::terminal) {
        err.main = openTerminal(err.side, command.columns);
        // An output channel already opened stays open here; runCommand closes it on failure.
        if (err.main < 0) {
            return false;
        }
    }
    return command.output == Output::file || out.main >= 0;
}

void closeAll(std::initializer_list<int> ends)
{
    for (const int end : ends) {
        if (end >= 0) {
            close(end);
        }
    }
}

} // namespace

int runCommand(const Command& command)
{
    // execv takes pointers to writable characters, so the words are copied. argv points into this
    // copy, which must not change until the exec.
    std::vector<std::string> argStore = command.words;
    std::vector<char*> argv;
    argv.reserve(argStore.size() + 1);
    for (std::string& a : argStore) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    Channel out;
    Channel err;
    if (!openChannels(command, out, err)) {
        closeAll({out.main, out.side, err.main, err.side});
        return cannotRun;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        if ((out.main >= 0 && close(out.main) != 0) || (err.main >= 0 && close(err.main) != 0)) {
            // _exit skips the exit handlers and buffered output that the child inherited from the
            // test program.
            _exit(cannotRun);
        }
        if (!prepareChild(command, out, err)) {
            _exit(cannotRun);
        }
        // execv does not search the PATH, so the first word must be a path, such as findProgram
        // returns. It comes back only on failure.
        execv(argv[0], argv.data());
        _exit(cannotRun);
    }
    closeAll({out.side, err.side});
    if (pid > 0) {
        // Copying comes before waitpid: a program that fills the pipe blocks until someone reads,
        // so waiting first could hang both.
        copyAll(out, command.out, err, command.err);
    }
    closeAll({out.main, err.main});
    if (command.output == Output::terminal) {
        std::ofstream(command.err, std::ios::binary).flush(); // nothing of its own
    }
    int wstatus = 0;
    // A child killed by a signal gives -1. One that failed before or at execv exits with
    // cannotRun, which looks the same as a program that itself returns 127.
    if (pid < 0 || waitpid(pid, &wstatus, 0) != pid || !WIFEXITED(wstatus)) {
        return -1;
    }
    return WEXITSTATUS(wstatus);
}

bool localeAvailable(const std::string& name)
{
    // newlocale only builds a locale object, so the probe leaves the tests' current locale as it
    // was.
    const locale_t found = newlocale(LC_CTYPE_MASK, name.c_str(), locale_t{});
    if (found == locale_t{}) {
        return false;
    }
    freelocale(found);
    return true;
}
#endif
