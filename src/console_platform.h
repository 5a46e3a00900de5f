// What the console's platform parts share with its shared part
// (console.cpp); the program itself sees only console.h.
#ifndef VIZSGA_CONSOLE_PLATFORM_H
#define VIZSGA_CONSOLE_PLATFORM_H

#include "console.h"

#include <cstddef>
#include <initializer_list>
#include <string>

namespace console::platform {

// How a stream shows what is written to it.
enum class Shown {
    bytes,          // a file or a pipe
    plainTerminal,  // a terminal of a character set other than UTF-8, or of none known
    utf8Terminal,   // a terminal whose character set is UTF-8, or the page
    windowsConsole, // a Windows console, written in UTF-16
};

struct Streams {
    Shown out;
    Shown err;
    bool sameTerminal; // both streams show in one place
};

// The longest of the program's own messages, its line end and more.
constexpr std::size_t messageRoom = 64;

// Defined by each platform part: what the two streams are, looked at once.
Streams decide();

// Decided once, on first use: what each stream is does not change during a run.
const Streams& streams();

// True once, for the first message to standard error after the report,
// when the report's last line, which has no line end, shows beside it:
// the message must first end that line.
bool endReportLine() noexcept;

// Writes one of the program's own messages and a line end to a stream of
// bytes: in UTF-8, or as the single bytes that it is made of.
void writeBytes(Stream where, const char* latin1, bool inUtf8) noexcept;

// A notice's text and its line end: the pieces from the file as they are,
// the program's own text as it is or without its accents.
std::string noticeText(std::initializer_list<Piece> pieces, bool accents);

} // namespace console::platform

#endif
