// The console on Linux, macOS and the BSDs: a terminal is known by isatty,
// its character set by the environment's locale.
#include "console_platform.h"

#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#ifdef __APPLE__
#include <xlocale.h>
#endif

namespace console {

namespace platform {

namespace {

// The character set of the environment's locale (LC_ALL, else LC_CTYPE,
// else LANG), looked up without changing the program's own locale.
bool utf8Environment()
{
    const locale_t environment = newlocale(LC_CTYPE_MASK, "", locale_t{});
    if (environment == locale_t{}) {
        return false; // no such locale here: nothing is known of the terminal
    }
    const char* codeset = nl_langinfo_l(CODESET, environment);
    const bool utf8 = codeset != nullptr &&
                      (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
    freelocale(environment);
    return utf8;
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
    const bool utf8 = (outTerminal || errTerminal) && utf8Environment();
    const auto shown = [utf8](bool terminal) {
        return !terminal ? Shown::bytes : utf8 ? Shown::utf8Terminal : Shown::plainTerminal;
    };
    return {shown(outTerminal),
            shown(errTerminal),
            outTerminal && errTerminal && sameDevice(STDOUT_FILENO, STDERR_FILENO)};
}

} // namespace platform

using platform::Shown;
using platform::streams;

void setUp()
{
    static_cast<void>(streams()); // a terminal needs nothing more
}

void say(Stream where, const char* latin1) noexcept
{
    const Shown shown = where == Stream::out ? streams().out : streams().err;
    platform::writeBytes(where, latin1, shown == Shown::utf8Terminal);
}

void notice(std::initializer_list<Piece> pieces)
{
    const Shown shown = streams().err;
    if (shown == Shown::bytes) {
        return;
    }
    const std::string text = platform::noticeText(pieces, shown == Shown::utf8Terminal);
    if (platform::endReportLine()) {
        static_cast<void>(std::fputc('\n', stderr));
    }
    static_cast<void>(std::fwrite(text.data(), 1, text.size(), stderr));
}

void facts(const Facts& found) noexcept
{
    static_cast<void>(found); // a terminal is shown the report itself
}

} // namespace console
