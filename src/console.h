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

#include <cstdint>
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

// How many entrants a run read, and how many of them passed.
struct Tally {
    std::uint64_t entrants = 0;
    std::uint64_t passed = 0;
};

// What a run found, as data: the page builds its summary from it, while a
// terminal or a console is shown the report itself.
struct Facts {
    Tally counts;
    std::string_view winner; // the winner's name, the bytes of the file
    const char* ending = ""; // why reading stopped, by name (reader::nameOf)
    std::uint64_t line = 0;  // the line of the word where it stopped; 0: none
    std::string_view word;   // that word, or the name words, as the notice quotes them
    bool wordCut = false;    // the word went on
    // The line where the first name made of the words of more than one line
    // began (a header row, most often); 0: none was.
    std::uint64_t joinedLine = 0;
    // The winner's place among the entrants, from 1; 0: there was none.
    std::uint64_t winnerAt = 0;
};

// Where a person reads how the program is used: the manual page, or on
// Windows the README beside the program.
std::string_view manual() noexcept;

// Hands the facts of the run to the page; elsewhere this does nothing. The
// entrants handed over before are all with the page by then.
void facts(const Facts& found) noexcept;

// Whether the page takes every entrant as the program evaluated it (for
// its results table and statistics); false everywhere else, where the
// entry point then hands over nothing.
bool takesEntrants() noexcept;

// One entrant, in file order: its name (the file's bytes), its chip number,
// the points of its tasks as the program computed them, its total and
// whether it passed. Allocates nothing.
void entrant(std::string_view name, std::int32_t chip, const std::vector<std::int32_t>& points,
             std::int32_t total, bool passed) noexcept;

} // namespace console

#endif
