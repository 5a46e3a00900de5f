#include "console.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <iostream>

#ifdef _WIN32
#include <windows.h>

#include <algorithm>
#include <climits>
#include <streambuf>
#include <string>
#else
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstring>
#ifdef __APPLE__
#include <xlocale.h>
#endif
#endif

namespace console {

namespace {

// How a stream shows what is written to it.
enum class Shown {
    bytes,          // a file, a pipe, or a terminal of another character set
    utf8Terminal,   // a terminal whose character set is UTF-8
    windowsConsole, // a Windows console, written in UTF-16
};

struct Streams {
    Shown out;
    Shown err;
};

constexpr std::size_t messageRoom = 64; // the longest message, its line end and more

#ifdef _WIN32

HANDLE handleOf(Stream s)
{
    return GetStdHandle(s == Stream::out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

Shown shownOn(Stream s)
{
    DWORD mode = 0;
    return GetConsoleMode(handleOf(s), &mode) != 0 ? Shown::windowsConsole : Shown::bytes;
}

Streams decide()
{
    return {shownOn(Stream::out), shownOn(Stream::err)};
}

bool writeConsole(HANDLE h, const wchar_t* text, std::size_t size)
{
    // A long text goes in pieces, since a console may refuse one very long write.
    constexpr std::size_t piece = 8192;
    while (size > 0) {
        const auto chunk = static_cast<DWORD>(std::min(size, piece));
        DWORD written = 0;
        if (WriteConsoleW(h, text, chunk, &written, nullptr) == 0 || written == 0) {
            return false;
        }
        text += written;
        size -= written;
    }
    return true;
}

// Standard output's buffer on a console. The program flushes after each
// line of the report, so each flush holds one line, or the last line: its
// name is all that is not ASCII in it. The line is decoded from UTF-8 when
// its bytes are valid UTF-8 (a byte-order mark included), as Notepad saves
// text, else from the ANSI code page, as older editors do.
class ConsoleBuf : public std::streambuf {
public:
    explicit ConsoleBuf(HANDLE h) : handle(h) {}

protected:
    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            pending += traits_type::to_char_type(c);
        }
        return traits_type::not_eof(c);
    }

    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        pending.append(s, static_cast<std::size_t>(n));
        return n;
    }

    int sync() override
    {
        bool shown = true;
        // A line too long for one conversion is shown in pieces, each cut
        // before a byte that begins a character in UTF-8.
        constexpr std::size_t piece = std::size_t{1} << 28;
        std::size_t from = 0;
        while (shown && from < pending.size()) {
            std::size_t to = std::min(pending.size(), from + piece);
            while (to < pending.size() && to > from + 1 &&
                   (static_cast<unsigned char>(pending[to]) & 0xC0U) == 0x80U) {
                --to;
            }
            shown = show(pending.data() + from, static_cast<int>(to - from));
            from = to;
        }
        pending.clear();
        return shown ? 0 : -1;
    }

private:
    bool show(const char* bytes, int size)
    {
        UINT page = CP_UTF8;
        DWORD flags = MB_ERR_INVALID_CHARS;
        int wide = MultiByteToWideChar(page, flags, bytes, size, nullptr, 0);
        if (wide == 0) {
            page = CP_ACP;
            flags = 0;
            wide = MultiByteToWideChar(page, flags, bytes, size, nullptr, 0);
        }
        std::wstring text(static_cast<std::size_t>(wide), L'\0');
        if (MultiByteToWideChar(page, flags, bytes, size, text.data(), wide) != wide) {
            return false;
        }
        // Each line end as text mode writes it.
        std::wstring lines;
        lines.reserve(text.size() + text.size() / 8);
        for (const wchar_t c : text) {
            if (c == L'\n') {
                lines += L'\r';
            }
            lines += c;
        }
        return writeConsole(handle, lines.data(), lines.size());
    }

    HANDLE handle;
    std::string pending;
};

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

Streams decide()
{
    const bool outTerminal = isatty(STDOUT_FILENO) != 0;
    const bool errTerminal = isatty(STDERR_FILENO) != 0;
    // The locale is looked up only when a terminal is there to show it.
    const bool utf8 = (outTerminal || errTerminal) && utf8Environment();
    return {outTerminal && utf8 ? Shown::utf8Terminal : Shown::bytes,
            errTerminal && utf8 ? Shown::utf8Terminal : Shown::bytes};
}

#endif

// Decided once, on first use: what each stream is does not change during a run.
const Streams& streams()
{
    static const Streams decided = decide();
    return decided;
}

} // namespace

void setUp()
{
    const Shown out = streams().out;
#ifdef _WIN32
    if (out == Shown::windowsConsole) {
        // Never destroyed: the stream is flushed once more at exit, after the
        // objects of this program are gone.
        static ConsoleBuf* const buffer = new ConsoleBuf(handleOf(Stream::out));
        std::cout.rdbuf(buffer);
    }
#else
    static_cast<void>(out); // a terminal needs nothing more
#endif
}

void say(Stream where, const char* latin1) noexcept
{
    const Shown shown = where == Stream::out ? streams().out : streams().err;
#ifdef _WIN32
    if (shown == Shown::windowsConsole) {
        // ISO 8859-1 is the first 256 characters of Unicode.
        std::array<wchar_t, messageRoom> text{};
        std::size_t size = 0;
        for (const char* c = latin1; *c != '\0' && size + 2 < text.size(); ++c) {
            text[size++] = static_cast<wchar_t>(static_cast<unsigned char>(*c));
        }
        text[size++] = L'\r';
        text[size++] = L'\n';
        static_cast<void>(writeConsole(handleOf(where), text.data(), size));
        return;
    }
#endif
    // ISO 8859-1 is the first 256 characters of Unicode, each at most two
    // bytes in UTF-8.
    std::array<char, 2 * messageRoom> text{};
    char* const to = text.data();
    std::size_t size = 0;
    for (const char* c = latin1; *c != '\0' && size + 3 < text.size(); ++c) {
        if (shown == Shown::utf8Terminal) {
            size = putUtf8(static_cast<unsigned char>(*c), to, size);
        } else {
            to[size++] = *c;
        }
    }
    to[size++] = '\n';
    if (where == Stream::out) {
        std::cout.write(text.data(), static_cast<std::streamsize>(size));
    } else {
        static_cast<void>(std::fwrite(text.data(), 1, size, stderr));
    }
}

namespace {

constexpr unsigned continuationBits = 6;
constexpr std::uint32_t continuationMask = 0x3F;
constexpr std::uint32_t continuationTag = 0x80;
// Lead bytes of a UTF-8 sequence of 2, 3 and 4 bytes, and the code points
// from which each length is needed.
constexpr std::array<std::uint32_t, 3> leadTag = {0xC0, 0xE0, 0xF0};
constexpr std::array<std::uint32_t, 3> lengthFrom = {0x80, 0x800, 0x10000};

} // namespace

std::size_t putUtf8(std::uint32_t cp, char* to, std::size_t size)
{
    const auto put = [to, &size](std::uint32_t b) {
        to[size++] = static_cast<char>(static_cast<unsigned char>(b));
    };
    if (cp < lengthFrom[0]) {
        put(cp);
        return size;
    }
    std::size_t more = 1; // continuation bytes after the lead byte
    while (more < lengthFrom.size() && cp >= lengthFrom.at(more)) {
        ++more;
    }
    put(leadTag.at(more - 1) | cp >> (continuationBits * more));
    while (more-- > 0) {
        put(continuationTag | (cp >> (continuationBits * more) & continuationMask));
    }
    return size;
}

} // namespace console
