// Text as a UTF-16 file holds it: each code unit as two bytes.
#ifndef VIZSGA_TESTS_UTF16_H
#define VIZSGA_TESTS_UTF16_H

#include <string>

enum class Endian { little, big };

inline std::string utf16(const std::u16string& units, Endian order)
{
    std::string bytes;
    for (const char16_t unit : units) {
        const auto low = static_cast<char>(unit & 0xFFU);
        const auto high = static_cast<char>(unit >> 8U);
        if (order == Endian::little) {
            bytes += {low, high};
        } else {
            bytes += {high, low};
        }
    }
    return bytes;
}

#endif
