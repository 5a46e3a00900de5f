// The console on Windows: a console is known by GetConsoleMode, and shown
// text goes to it in UTF-16, through WriteConsoleW.
#include "console_platform.h"
#include "utf8.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <iostream>
#include <streambuf>
#include <string>

namespace console {

using platform::Shown;
using platform::streams;

namespace {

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

// Appends the bytes as characters: decoded from UTF-8 when they are valid
// UTF-8, else from the ANSI code page. False when they cannot be decoded.
bool widen(const char* bytes, int size, std::wstring& to)
{
    if (size == 0) {
        return true;
    }
    UINT page = CP_UTF8;
    DWORD flags = MB_ERR_INVALID_CHARS;
    int wide = MultiByteToWideChar(page, flags, bytes, size, nullptr, 0);
    if (wide == 0) {
        page = CP_ACP;
        flags = 0;
        wide = MultiByteToWideChar(page, flags, bytes, size, nullptr, 0);
    }
    const std::size_t from = to.size();
    to.resize(from + static_cast<std::size_t>(wide));
    return wide > 0 && MultiByteToWideChar(page, flags, bytes, size, &to[from], wide) == wide;
}

// Standard output's buffer on a console. The program flushes after each
// line of the report, so each flush holds one line, or the last line: its
// name is all that is not ASCII in it. The line is decoded from UTF-8 when
// its bytes are valid UTF-8 (a byte-order mark included), as Notepad saves
// text, else from the ANSI code page, as older editors do.
class ConsoleBuf : public platform::PendingBuf {
public:
    explicit ConsoleBuf(HANDLE h) : handle(h) {}

protected:
    int sync() override
    {
        bool shown = true;
        // A line too long for one conversion is shown in pieces, each cut
        // before a byte that begins a character in UTF-8.
        constexpr std::size_t piece = std::size_t{1} << 28;
        std::size_t from = 0;
        while (shown && from < pending().size()) {
            std::size_t to = std::min(pending().size(), from + piece);
            while (to < pending().size() && to > from + 1 && utf8::isContinuation(pending()[to])) {
                --to;
            }
            shown = show(pending().data() + from, static_cast<int>(to - from));
            from = to;
        }
        pending().clear();
        return shown ? 0 : -1;
    }

private:
    bool show(const char* bytes, int size)
    {
        std::wstring text;
        if (!widen(bytes, size, text)) {
            return false;
        }
        // Each line end as text mode writes it, and each control
        // character in a form that does nothing on the console.
        std::wstring lines;
        lines.reserve(text.size() + text.size() / 8);
        for (const wchar_t c : text) {
            if (c == L'\n') {
                lines += L'\r';
            }
            const std::string control = charset::controlForm(c);
            if (control.empty()) {
                lines += c;
            } else {
                lines.append(control.begin(), control.end());
            }
        }
        return writeConsole(handle, lines.data(), lines.size());
    }

    HANDLE handle;
};

// Before a message on standard error: the line end that the report's last
// line lacks, where that line shows on the same console (a process has one).
void startLine() noexcept
{
    if (platform::endReportLine()) {
        static_cast<void>(writeConsole(handleOf(Stream::err), L"\r\n", 2));
    }
}

} // namespace

namespace platform {

Streams decide()
{
    const Shown out = shownOn(Stream::out);
    const Shown err = shownOn(Stream::err);
    return {out, err, out == Shown::windowsConsole && err == Shown::windowsConsole};
}

} // namespace platform

void setUp()
{
    if (streams().out == Shown::windowsConsole) {
        // Never destroyed: the stream is flushed once more at exit, after the
        // objects of this program are gone.
        static ConsoleBuf* const buffer = new ConsoleBuf(handleOf(Stream::out));
        std::cout.rdbuf(buffer);
    }
}

void say(Stream where, const char* latin1) noexcept
{
    const Shown shown = where == Stream::out ? streams().out : streams().err;
    if (shown != Shown::windowsConsole) {
        // A file or a pipe gets the single-byte text, with the line end that
        // text mode writes.
        platform::Message text{};
        platform::writeMessage(where, text.data(), platform::encodeMessage(latin1, shown, text));
        return;
    }
    // ISO 8859-1 is the first 256 characters of Unicode.
    std::array<wchar_t, platform::messageRoom> text{};
    std::size_t size = 0;
    for (const char* c = latin1; *c != '\0' && size + 2 < text.size(); ++c) {
        text[size++] = static_cast<wchar_t>(static_cast<unsigned char>(*c));
    }
    text[size++] = L'\r';
    text[size++] = L'\n';
    if (where == Stream::err) {
        startLine();
    }
    static_cast<void>(writeConsole(handleOf(where), text.data(), size));
}

void notice(const std::vector<Piece>& pieces)
{
    if (streams().err != Shown::windowsConsole) {
        return;
    }
    std::wstring read;
    for (const Piece& piece : pieces) {
        if (!widen(piece.data(), static_cast<int>(piece.size()), read)) {
            return;
        }
    }
    std::wstring text;
    for (const wchar_t c : read) {
        const std::string_view name = charset::invisibleName(c);
        const std::string control = charset::controlForm(c);
        if (!name.empty()) {
            static_cast<void>(widen(name.data(), static_cast<int>(name.size()), text));
        } else if (!control.empty()) {
            text.append(control.begin(), control.end());
        } else {
            text += c;
        }
    }
    // A line that fills the console's width moves the cursor on by itself,
    // so a notice's lines stay one column short of it.
    CONSOLE_SCREEN_BUFFER_INFO screen{};
    const int width = GetConsoleScreenBufferInfo(handleOf(Stream::err), &screen) != 0
                          ? screen.srWindow.Right - screen.srWindow.Left + 1
                          : 0;
    const std::size_t columns =
        width > 1 ? static_cast<std::size_t>(width - 1) : platform::defaultColumns;
    constexpr wchar_t lowFirst = 0xDC00;
    constexpr wchar_t lowLast = 0xDFFF;
    text = platform::wrapped(text, columns, [](wchar_t c) { return c < lowFirst || c > lowLast; });
    std::wstring lines = platform::firstNotice() ? L"" : L"\r\n";
    for (const wchar_t c : text) {
        lines += c == L'\n' ? std::wstring(L"\r\n") : std::wstring(1, c);
    }
    lines += L"\r\n";
    startLine();
    static_cast<void>(writeConsole(handleOf(Stream::err), lines.data(), lines.size()));
}

std::string_view manual() noexcept
{
    return "a program mappájában álló README.md „Magyarul” szakasza";
}

} // namespace console
