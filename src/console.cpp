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

Shown shownOn(Stream s)
{
    const int fd = s == Stream::out ? STDOUT_FILENO : STDERR_FILENO;
    return isatty(fd) != 0 && utf8Environment() ? Shown::utf8Terminal : Shown::bytes;
}

#endif

struct Streams {
    Shown out;
    Shown err;
};

// Decided once, on first use: what each stream is does not change during a run.
const Streams& streams()
{
    static const Streams decided{shownOn(Stream::out), shownOn(Stream::err)};
    return decided;
}

} // namespace

void setUp()
{
    const Streams& s = streams();
#ifdef _WIN32
    if (s.out == Shown::windowsConsole) {
        // Never destroyed: the stream is flushed once more at exit, after the
        // objects of this program are gone.
        static ConsoleBuf* const buffer = new ConsoleBuf(handleOf(Stream::out));
        std::cout.rdbuf(buffer);
    }
#else
    static_cast<void>(s);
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
    // Each character takes at most two bytes in UTF-8: ISO 8859-1 is the
    // first 256 characters of Unicode.
    constexpr unsigned firstNonAscii = 0x80;
    constexpr unsigned leadOfTwo = 0xC0;
    constexpr unsigned continuationTag = 0x80;
    constexpr unsigned continuationMask = 0x3F;
    constexpr unsigned continuationBits = 6;
    std::array<char, 2 * messageRoom> text{};
    char* to = text.data();
    const char* const last = text.data() + text.size() - 3; // room for a character and a line end
    for (const char* c = latin1; *c != '\0' && to < last; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        if (shown == Shown::utf8Terminal && byte >= firstNonAscii) {
            *to++ = static_cast<char>(leadOfTwo | byte >> continuationBits);
            *to++ = static_cast<char>(continuationTag | (byte & continuationMask));
        } else {
            *to++ = *c;
        }
    }
    *to++ = '\n';
    const auto size = static_cast<std::size_t>(to - text.data());
    if (where == Stream::out) {
        std::cout.write(text.data(), static_cast<std::streamsize>(size));
    } else {
        static_cast<void>(std::fwrite(text.data(), 1, size, stderr));
    }
}

} // namespace console
