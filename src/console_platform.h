// What the console's platform parts share with its shared part
// (console.cpp); the program itself sees only console.h.
#ifndef VIZSGA_CONSOLE_PLATFORM_H
#define VIZSGA_CONSOLE_PLATFORM_H

#include "charset.h"
#include "console.h"

#include <array>
#include <cstddef>
#include <streambuf>
#include <string>
#include <vector>

namespace console::platform {

// How a stream shows what is written to it.
enum class Shown {
    bytes,          // a file or a pipe
    utf8Terminal,   // a terminal whose character set is UTF-8, or the page
    latin2Terminal, // a terminal whose character set is ISO 8859-2
    plainTerminal,  // a terminal of any other character set, or of none known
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

// The character set of a terminal.
charset::Target targetOf(Shown shown) noexcept;

// True once, for the first message to standard error after the report,
// when the report's last line, which has no line end, shows beside it:
// the message must first end that line.
bool endReportLine() noexcept;

// Room for one of the program's own messages as any terminal shows it.
using Message = std::array<char, 3 * messageRoom>;

// One of the program's own messages and a line end as a stream shows it:
// for a file or a pipe its single bytes, for a terminal in the terminal's
// character set. Returns its size. Allocates nothing.
std::size_t encodeMessage(const char* latin1, Shown shown, Message& to) noexcept;

// Writes the message's bytes to standard output's stream, or to standard
// error, after the line end that the report's last line lacks where it
// shows beside it.
void writeMessage(Stream where, const char* text, std::size_t size) noexcept;

// A notice's text and its line end, as the terminal shows it: the program's
// own text, and the pieces from the file read as names are; wrapped at the
// columns given (0: not wrapped), and after a blank line when a notice was
// written before.
std::string noticeText(const std::vector<Piece>& pieces, Shown shown, std::size_t columns);

// The width of a screen that tells none.
constexpr std::size_t defaultColumns = 80;

// True for the first notice of the run, false after it.
bool firstNotice() noexcept;

// The text wrapped at the columns given, at its spaces: a space after
// which a line would be too long becomes a line end. A word longer than a
// line stands on a line of its own, whole. `starts` tells whether a code
// unit begins a character, which takes one column.
template <class Text, class Starts>
Text wrapped(const Text& text, std::size_t columns, Starts starts)
{
    Text out;
    out.reserve(text.size());
    std::size_t width = 0;
    std::size_t space = Text::npos; // the last space of the line, in out
    for (const auto c : text) {
        if (c == '\n') {
            width = 0;
            space = Text::npos;
        } else {
            if (c == ' ') {
                space = out.size();
            }
            width += starts(c) ? std::size_t{1} : std::size_t{0};
        }
        out += c;
        if (width > columns && space != Text::npos) {
            out[space] = '\n';
            width = 0;
            for (std::size_t at = space + 1; at < out.size(); ++at) {
                width += starts(out[at]) ? std::size_t{1} : std::size_t{0};
            }
            space = Text::npos;
        }
    }
    return out;
}

// Standard output's buffer on a terminal or a console, which shows text
// unlike the bytes it is given: what the program writes waits here until it
// flushes, which it does after each line of the report, and the derived
// buffer then shows it, in its sync.
class PendingBuf : public std::streambuf {
protected:
    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            waiting += traits_type::to_char_type(c);
        }
        return traits_type::not_eof(c);
    }

    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        waiting.append(s, static_cast<std::size_t>(n));
        return n;
    }

    // What was written since the last flush.
    std::string& pending() { return waiting; }

private:
    std::string waiting;
};

} // namespace console::platform

#endif
