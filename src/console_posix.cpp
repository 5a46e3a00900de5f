// The console on Linux, macOS and the BSDs: a terminal is known by isatty,
// its character set by the environment's locale.
#include "console_platform.h"

#include <langinfo.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstddef>
#include <cstdio>
#include <iostream>
#include <streambuf>
#include <string>
#include <string_view>
#ifdef __APPLE__
#include <xlocale.h>
#endif

namespace console {

namespace platform {

namespace {

// How a terminal of the environment's locale (LC_ALL, else LC_CTYPE, else
// LANG) shows text, looked up without changing the program's own locale.
Shown terminalOfEnvironment()
{
    const locale_t environment = newlocale(LC_CTYPE_MASK, "", locale_t{});
    if (environment == locale_t{}) {
        return Shown::plainTerminal; // no such locale here: nothing is known of the terminal
    }
    const char* codeset = nl_langinfo_l(CODESET, environment);
    const auto is = [codeset](const char* name) {
        return codeset != nullptr && strcasecmp(codeset, name) == 0;
    };
    const Shown shown = is("UTF-8") || is("utf8") ? Shown::utf8Terminal
                        : is("ISO-8859-2") || is("ISO8859-2") || is("iso88592")
                            ? Shown::latin2Terminal
                            : Shown::plainTerminal;
    freelocale(environment);
    return shown;
}

// Standard output's buffer on a terminal. The program flushes after each
// line of the report, and each line is shown in the terminal's character
// set: its name read from UTF-8 when its bytes are valid UTF-8, else from
// windows-1250.
class TerminalBuf final : public PendingBuf {
public:
    // Becomes standard output's buffer until it is destroyed, at exit: then
    // what is pending is shown, and the stream gets its own buffer back for
    // the flush that comes after.
    explicit TerminalBuf(charset::Target shownIn) : target(shownIn), original(std::cout.rdbuf(this))
    {
    }
    TerminalBuf(const TerminalBuf&) = delete;
    TerminalBuf& operator=(const TerminalBuf&) = delete;
    TerminalBuf(TerminalBuf&&) = delete;
    TerminalBuf& operator=(TerminalBuf&&) = delete;
    ~TerminalBuf() override
    {
        static_cast<void>(showPending());
        std::cout.rdbuf(original);
    }

    // Writes text that is in the terminal's character set already, after
    // what is pending.
    bool writeShown(const char* text, std::size_t size)
    {
        return showPending() && put(text, size) && std::fflush(stdout) == 0;
    }

protected:
    int sync() override { return showPending() ? 0 : -1; }

private:
    // Shows each pending line in the terminal's character set.
    bool showPending()
    {
        bool shown = true;
        for (std::size_t from = 0; shown && from < pending().size();) {
            const std::size_t end = pending().find('\n', from);
            const std::size_t to = end == std::string::npos ? pending().size() : end + 1;
            const std::string line =
                charset::shown(std::string_view(pending()).substr(from, to - from), target);
            shown = put(line.data(), line.size());
            from = to;
        }
        pending().clear();
        return shown && std::fflush(stdout) == 0;
    }

    static bool put(const char* text, std::size_t size)
    {
        return std::fwrite(text, 1, size, stdout) == size;
    }

    charset::Target target;
    std::streambuf* original;
};

// Standard output's buffer when it is a terminal, set up by setUp().
TerminalBuf& terminalOut()
{
    static TerminalBuf buffer(targetOf(streams().out));
    return buffer;
}

bool sameDevice(int a, int b)
{
    struct stat first {};
    struct stat second {};
    return fstat(a, &first) == 0 && fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino && first.st_rdev == second.st_rdev;
}

} // namespace

Streams decide()
{
    const bool outTerminal = isatty(STDOUT_FILENO) != 0;
    const bool errTerminal = isatty(STDERR_FILENO) != 0;
    // The locale is looked up only when a terminal is there to show it.
    const Shown terminal =
        outTerminal || errTerminal ? terminalOfEnvironment() : Shown::plainTerminal;
    return {outTerminal ? terminal : Shown::bytes,
            errTerminal ? terminal : Shown::bytes,
            outTerminal && errTerminal && sameDevice(STDOUT_FILENO, STDERR_FILENO)};
}

} // namespace platform

using platform::Shown;
using platform::streams;

void setUp()
{
    if (streams().out != Shown::bytes) {
        static_cast<void>(platform::terminalOut());
    }
}

void say(Stream where, const char* latin1) noexcept
{
    const Shown shown = where == Stream::out ? streams().out : streams().err;
    platform::Message text{};
    const std::size_t size = platform::encodeMessage(latin1, shown, text);
    if (where == Stream::out && shown != Shown::bytes) {
        std::cout.flush();
        static_cast<void>(platform::terminalOut().writeShown(text.data(), size));
    } else {
        platform::writeMessage(where, text.data(), size);
    }
}

void notice(const std::vector<Piece>& pieces)
{
    const Shown shown = streams().err;
    if (shown == Shown::bytes) {
        return;
    }
    winsize size{};
    const std::size_t columns = ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0
                                    ? size.ws_col
                                    : platform::defaultColumns;
    const std::string text = platform::noticeText(pieces, shown, columns);
    if (platform::endReportLine()) {
        static_cast<void>(std::fputc('\n', stderr));
    }
    static_cast<void>(std::fwrite(text.data(), 1, text.size(), stderr));
}

std::string_view manual() noexcept
{
    return "a „man vizsga” parancs";
}

} // namespace console
