// UTF-8, as the reader writes the text of a UTF-16 file, the console writes
// the program's messages, and a terminal is shown names.
#ifndef VIZSGA_UTF8_H
#define VIZSGA_UTF8_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace utf8 {

// The first code point, and the first byte, that is not ASCII.
constexpr char32_t firstNonAscii = 0x80;

// Writes the code point as UTF-8 at to[size]; returns the new size. At most
// four bytes are written.
inline std::size_t put(std::uint32_t cp, char* to, std::size_t size)
{
    constexpr unsigned continuationBits = 6;
    constexpr std::uint32_t continuationMask = 0x3F;
    constexpr std::uint32_t continuationTag = 0x80;
    // Lead bytes of a sequence of 2, 3 and 4 bytes, and the code points from
    // which each length is needed.
    constexpr std::array<std::uint32_t, 3> leadTag = {0xC0, 0xE0, 0xF0};
    constexpr std::array<std::uint32_t, 3> lengthFrom = {0x80, 0x800, 0x10000};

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

// True for a byte that continues a character begun before it.
constexpr bool isContinuation(char c)
{
    constexpr unsigned char tagMask = 0xC0;
    constexpr unsigned char tag = 0x80;
    return (static_cast<unsigned char>(c) & tagMask) == tag;
}

// The lead bytes of valid UTF-8 by the length of their character, each
// with the range of the byte after it: narrower where a wider one would let
// in an overlong form, a surrogate or a code point beyond U+10FFFF.
struct Lead {
    unsigned char first;
    unsigned char last;
    std::size_t length;
    unsigned char low;
    unsigned char high;
};
constexpr std::array<Lead, 8> leads = {{
    {0xC2, 0xDF, 2, 0x80, 0xBF},
    {0xE0, 0xE0, 3, 0xA0, 0xBF},
    {0xE1, 0xEC, 3, 0x80, 0xBF},
    {0xED, 0xED, 3, 0x80, 0x9F},
    {0xEE, 0xEF, 3, 0x80, 0xBF},
    {0xF0, 0xF0, 4, 0x90, 0xBF},
    {0xF1, 0xF3, 4, 0x80, 0xBF},
    {0xF4, 0xF4, 4, 0x80, 0x8F},
}};

// The length of the valid UTF-8 character that begins at bytes[at], or 0
// when none does.
constexpr std::size_t validLength(std::string_view bytes, std::size_t at)
{
    const auto byte = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    if (lead < firstNonAscii) {
        return 1;
    }
    for (const Lead& range : leads) {
        if (lead < range.first || lead > range.last) {
            continue;
        }
        if (bytes.size() - at < range.length || byte(at + 1) < range.low ||
            byte(at + 1) > range.high) {
            return 0;
        }
        for (std::size_t i = 2; i < range.length; ++i) {
            if (!isContinuation(bytes[at + i])) {
                return 0;
            }
        }
        return range.length;
    }
    return 0;
}

// True when all of the bytes are valid UTF-8.
constexpr bool valid(std::string_view bytes)
{
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = validLength(bytes, at);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

// The character of valid UTF-8 that begins at bytes[at]; at moves past it.
constexpr char32_t next(std::string_view bytes, std::size_t& at)
{
    constexpr unsigned continuationBits = 6;
    constexpr unsigned continuationMask = 0x3F;
    // The bits of the lead byte that a character of each length keeps.
    constexpr std::array<unsigned, 5> leadMask = {0, 0x7F, 0x1F, 0x0F, 0x07};
    const std::size_t length = validLength(bytes, at);
    if (length == 0) {
        ++at;
        constexpr char32_t replacement = 0xFFFD; // for what is not valid here
        return replacement;
    }
    char32_t c = static_cast<unsigned char>(bytes[at]) & leadMask.at(length);
    for (std::size_t i = 1; i < length; ++i) {
        c = c << continuationBits | (static_cast<unsigned char>(bytes[at + i]) & continuationMask);
    }
    at += length;
    return c;
}

} // namespace utf8

#endif
