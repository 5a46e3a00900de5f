// What a person sees: the report and the messages on a terminal or a
// console, and the exact bytes everywhere else.
//
// A file or a pipe gets the program's bytes unchanged. A terminal whose
// character set is UTF-8 gets the program's own messages in UTF-8, and the
// names as they are. A Windows console gets everything as the characters
// it stands for: the messages as such, and each line of the report decoded
// from UTF-8 when it is valid UTF-8, else from the ANSI code page.
//
// The shared part (console.cpp) holds what every platform keeps alike; one
// platform part beside it, chosen by the build, knows its streams:
// console_posix.cpp, console_windows.cpp or console_web.cpp (the page).
#ifndef VIZSGA_CONSOLE_H
#define VIZSGA_CONSOLE_H

#include <string_view>
#include <vector>

namespace console {

enum class Stream { out, err };

// Looks at standard output and standard error once, before anything is
// written; on a Windows console, standard output's stream then writes to it.
void setUp();

// Writes one of the program's own messages and a line end. The text is
// single-byte (ISO 8859-1) and at most 60 bytes long. Allocates nothing, so
// it works when memory has run out.
void say(Stream where, const char* latin1) noexcept;

// A piece of a notice: the program's own text, in UTF-8, or bytes of the
// input file. Each is read as the report's names are, on its own: from
// UTF-8 where it is valid UTF-8, else from windows-1250 (the ANSI code page
// on Windows).
using Piece = std::string_view;

// Writes a notice for a person, and a line end, to standard error, but only
// where a person reads it: a terminal, a Windows console or the page. A file
// or a pipe gets nothing, so scripts see the same bytes with or without it.
// A terminal of a character set other than UTF-8 gets the program's text
// without accents. On a terminal or a console the notice is a paragraph
// wrapped at the screen's width (80 columns where it tells none), with a
// blank line between one notice and the next; control characters in it do
// nothing, and characters that cannot be seen are named.
void notice(const std::vector<Piece>& pieces);

// The report has been written and flushed. Its last line has no line end,
// so on a terminal or console that shows both streams, the next message
// begins on a line of its own.
void reportEnded() noexcept;

// Where a person reads how the program is used: the manual page, or on
// Windows the README beside the program.
std::string_view manual() noexcept;

} // namespace console

#endif
