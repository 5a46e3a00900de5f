// The console's shared part: what every platform keeps alike.
#include "console_platform.h"

#include "utf8.h"

#include <array>
#include <cstdio>
#include <iostream>
#include <string_view>
#include <utility>

namespace console {

namespace platform {

namespace {

// Set once the report is written; cleared by the first message after it.
bool& reportLineOpen() noexcept
{
    static bool open = false;
    return open;
}

} // namespace

// The static local runs decide() on the first call alone; later calls return the same stored
// result.
const Streams& streams()
{
    static const Streams decided = decide();
    return decided;
}

bool endReportLine() noexcept
{
    // The exchange clears the flag before sameTerminal is looked at, so a second call returns
    // false until reportEnded() sets the flag again, whatever the streams are.
    const bool open = std::exchange(reportLineOpen(), false);
    return open && streams().sameTerminal;
}

charset::Target targetOf(Shown shown) noexcept
{
    switch (shown) {
    case Shown::latin2Terminal:
        return charset::Target::latin2;
    case Shown::plainTerminal:
        return charset::Target::ascii;
    case Shown::bytes:
    case Shown::utf8Terminal:
    case Shown::windowsConsole:
        break;
    }
    return charset::Target::utf8;
}

std::size_t encodeMessage(const char* latin1, Shown shown, Message& to) noexcept
{
    // ISO 8859-1 is the first 256 characters of Unicode, each at most two
    // bytes in UTF-8, and at most three in its plain form.
    std::size_t size = 0;
    // With 192 bytes of room, a character is taken only while size is at most 187. Three more
    // bytes make 190, and the line end then goes in at index 190, so at() cannot throw in this
    // noexcept function. A longer text is cut.
    for (const char* c = latin1; *c != '\0' && size + 4 < to.size(); ++c) {
        // Through unsigned char, byte 0xE9 becomes U+00E9; a negative char converted directly
        // would give a huge value.
        const char32_t character = static_cast<unsigned char>(*c);
        switch (shown) {
        case Shown::utf8Terminal:
            size = utf8::put(character, to.data(), size);
            break;
        case Shown::latin2Terminal:
            to.at(size++) = charset::latin2Byte(character);
            break;
        case Shown::plainTerminal:
            for (const char plain : charset::plainForm(character)) {
                to.at(size++) = plain;
            }
            break;
        case Shown::bytes:
        case Shown::windowsConsole:
            to.at(size++) = *c;
            break;
        }
    }
    to.at(size++) = '\n';
    return size;
}

void writeMessage(Stream where, const char* text, std::size_t size) noexcept
{
    // This path leaves the flag of reportEnded() set, for a later message to standard error.
    if (where == Stream::out) {
        std::cout.write(text, static_cast<std::streamsize>(size));
        return;
    }
    if (endReportLine()) {
        static_cast<void>(std::fputc('\n', stderr));
    }
    static_cast<void>(std::fwrite(text, 1, size, stderr));
}

bool firstNotice() noexcept
{
    static bool written = false;
    return !std::exchange(written, true);
}

std::string noticeText(const std::vector<Piece>& pieces, Shown shown, std::size_t columns)
{
    const charset::Target target = targetOf(shown);
    std::string text;
    for (const Piece& piece : pieces) {
        // Each piece is decoded alone, so a windows-1250 name cannot change how the program's
        // UTF-8 text beside it is read.
        text += charset::shown(piece, target, charset::Use::notice);
    }
    if (columns > 0) {
        const bool utf8 = target == charset::Target::utf8;
        // In UTF-8 a continuation byte takes no column: é is two bytes but counts as one.
        text = wrapped(text, columns, [utf8](char c) { return !utf8 || !utf8::isContinuation(c); });
        // Asking also marks a notice as written, so this is called once per notice, and not at all
        // when columns is 0.
        if (!firstNotice()) {
            text.insert(0, 1, '\n');
        }
    }
    text += '\n';
    return text;
}

} // namespace platform

void reportEnded() noexcept
{
    platform::reportLineOpen() = true;
}

} // namespace console
