// What a person sees: the report and the messages on a terminal or a
// console, and the exact bytes everywhere else.
//
// A file or a pipe gets the program's bytes unchanged. A terminal whose
// character set is UTF-8 gets the program's own messages in UTF-8, and the
// names as they are. A Windows console gets everything as the characters
// it stands for: the messages as such, and each line of the report decoded
// from UTF-8 when it is valid UTF-8, else from the ANSI code page.
#ifndef VIZSGA_CONSOLE_H
#define VIZSGA_CONSOLE_H

#include <cstddef>
#include <cstdint>

namespace console {

enum class Stream { out, err };

// Looks at standard output and standard error once, before anything is
// written; on a Windows console, standard output's stream then writes to it.
void setUp();

// Writes one of the program's own messages and a line end. The text is
// single-byte (ISO 8859-1) and at most 60 bytes long. Allocates nothing, so
// it works when memory has run out.
void say(Stream where, const char* latin1) noexcept;

// Writes the code point as UTF-8 at to[size]; returns the new size. At most
// four bytes are written.
std::size_t putUtf8(std::uint32_t cp, char* to, std::size_t size);

} // namespace console

#endif
