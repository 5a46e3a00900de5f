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

const Streams& streams()
{
    static const Streams decided = decide();
    return decided;
}

bool endReportLine() noexcept
{
    const bool open = std::exchange(reportLineOpen(), false);
    return open && streams().sameTerminal;
}

void writeBytes(Stream where, const char* latin1, bool inUtf8) noexcept
{
    // ISO 8859-1 is the first 256 characters of Unicode, each at most two
    // bytes in UTF-8.
    std::array<char, 2 * messageRoom> text{};
    char* const to = text.data();
    std::size_t size = 0;
    for (const char* c = latin1; *c != '\0' && size + 3 < text.size(); ++c) {
        if (inUtf8) {
            size = utf8::put(static_cast<unsigned char>(*c), to, size);
        } else {
            to[size++] = *c;
        }
    }
    to[size++] = '\n';
    if (where == Stream::out) {
        std::cout.write(text.data(), static_cast<std::streamsize>(size));
    } else {
        if (endReportLine()) {
            static_cast<void>(std::fputc('\n', stderr));
        }
        static_cast<void>(std::fwrite(text.data(), 1, size, stderr));
    }
}

std::string noticeText(std::initializer_list<Piece> pieces, bool accents)
{
    std::string text;
    for (const Piece& piece : pieces) {
        if (piece.fromFile || accents) {
            text += piece.text;
        } else {
            text += withoutAccents(piece.text);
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
