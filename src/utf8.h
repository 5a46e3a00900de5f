// UTF-8, as the reader writes the text of a UTF-16 file and the console
// writes the program's messages.
#ifndef VIZSGA_UTF8_H
#define VIZSGA_UTF8_H

#include <array>
#include <cstddef>
#include <cstdint>

namespace utf8 {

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

} // namespace utf8

#endif
