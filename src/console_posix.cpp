// The console on Linux, macOS, the BSDs and the page: a terminal is known by
// isatty, its character set by the environment's locale.
#include "console.h"

#include "utf8.h"

#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#ifdef __APPLE__
#include <xlocale.h>
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace console {

namespace {

// How a stream shows what is written to it.
enum class Shown {
    bytes,         // a file or a pipe
    otherTerminal, // a terminal of another character set, or of none known
    utf8Terminal,  // a terminal whose character set is UTF-8
};

struct Streams {
    Shown out;
    Shown err;
    bool sameTerminal; // both streams show on one terminal
};

constexpr std::size_t messageRoom = 64; // the longest message, its line end and more

#ifdef __EMSCRIPTEN__

// The page's worker sets Module.onTally before it runs the program.
EM_JS(void, handTallyToPage, (double entrants, double passed), {
    if (Module.onTally)
        Module.onTally(entrants, passed);
});

Streams decide()
{
    // The page keeps standard output's bytes for the report and shows
    // standard error to the person, as UTF-8.
    return {Shown::bytes, Shown::utf8Terminal, false};
}

#else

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

Streams decide()
{
    const bool outTerminal = isatty(STDOUT_FILENO) != 0;
    const bool errTerminal = isatty(STDERR_FILENO) != 0;
    // The locale is looked up only when a terminal is there to show it.
    const bool utf8 = (outTerminal || errTerminal) && utf8Environment();
    const auto shown = [utf8](bool terminal) {
        return !terminal ? Shown::bytes : utf8 ? Shown::utf8Terminal : Shown::otherTerminal;
    };
    return {shown(outTerminal),
            shown(errTerminal),
            outTerminal && errTerminal && sameDevice(STDOUT_FILENO, STDERR_FILENO)};
}

#endif

// Decided once, on first use: what each stream is does not change during a run.
const Streams& streams()
{
    static const Streams decided = decide();
    return decided;
}

// Set once the report is written; cleared by the line end that ends it on
// a terminal.
bool& reportLineOpen() noexcept
{
    static bool open = false;
    return open;
}

// Before a message on standard error: the line end that the report's last
// line lacks, where that line shows on the same terminal.
void startLine() noexcept
{
    if (reportLineOpen() && streams().sameTerminal) {
        static_cast<void>(std::fputc('\n', stderr));
    }
    reportLineOpen() = false;
}

// The program's text without its accents, for a terminal that may not show
// them: each letter of Hungarian as its base letter, the quotation marks as
// ", the ellipsis as three dots.
std::string withoutAccents(std::string_view text)
{
    constexpr std::array<std::pair<std::string_view, std::string_view>, 22> plainForms = {{
        {"á", "a"},  {"é", "e"},  {"í", "i"},   {"ó", "o"}, {"ö", "o"}, {"ő", "o"},
        {"ú", "u"},  {"ü", "u"},  {"ű", "u"},   {"Á", "A"}, {"É", "E"}, {"Í", "I"},
        {"Ó", "O"},  {"Ö", "O"},  {"Ő", "O"},   {"Ú", "U"}, {"Ü", "U"}, {"Ű", "U"},
        {"„", "\""}, {"”", "\""}, {"…", "..."}, {"–", "-"},
    }};
    std::string plain;
    while (!text.empty()) {
        std::size_t taken = 1;
        std::string_view shown = text.substr(0, 1);
        for (const auto& [accented, base] : plainForms) {
            if (text.compare(0, accented.size(), accented) == 0) {
                taken = accented.size();
                shown = base;
                break;
            }
        }
        plain += shown;
        text.remove_prefix(taken);
    }
    return plain;
}

} // namespace

void setUp()
{
    static_cast<void>(streams()); // a terminal needs nothing more
}

void say(Stream where, const char* latin1) noexcept
{
    const Shown shown = where == Stream::out ? streams().out : streams().err;
    // ISO 8859-1 is the first 256 characters of Unicode, each at most two
    // bytes in UTF-8.
    std::array<char, 2 * messageRoom> text{};
    char* const to = text.data();
    std::size_t size = 0;
    for (const char* c = latin1; *c != '\0' && size + 3 < text.size(); ++c) {
        if (shown == Shown::utf8Terminal) {
            size = utf8::put(static_cast<unsigned char>(*c), to, size);
        } else {
            to[size++] = *c;
        }
    }
    to[size++] = '\n';
    if (where == Stream::out) {
        std::cout.write(text.data(), static_cast<std::streamsize>(size));
    } else {
        startLine();
        static_cast<void>(std::fwrite(text.data(), 1, size, stderr));
    }
}

void notice(std::initializer_list<Piece> pieces)
{
    const Shown shown = streams().err;
    if (shown == Shown::bytes) {
        return;
    }
    std::string text;
    for (const Piece& piece : pieces) {
        if (piece.fromFile || shown == Shown::utf8Terminal) {
            text += piece.text;
        } else {
            text += withoutAccents(piece.text);
        }
    }
    text += '\n';
    startLine();
    static_cast<void>(std::fwrite(text.data(), 1, text.size(), stderr));
}

void reportEnded() noexcept
{
    reportLineOpen() = true;
}

void tally(const Tally& counts) noexcept
{
#ifdef __EMSCRIPTEN__
    // Counts beyond 2^53 lose their last digits: no file holds so many.
    handTallyToPage(static_cast<double>(counts.entrants), static_cast<double>(counts.passed));
#else
    static_cast<void>(counts);
#endif
}

} // namespace console
