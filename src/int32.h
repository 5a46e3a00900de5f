// 32-bit signed values made from wider sums and products and from decimal
// digits: held to the range at its ends, never wrapped around.
#ifndef VIZSGA_INT32_H
#define VIZSGA_INT32_H

#include <cstdint>
#include <limits>
#include <string_view>

namespace int32 {

constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();

// The value itself when it is in the range, else the end of the range that
// it lies beyond.
constexpr std::int32_t saturate(std::int64_t value)
{
    return static_cast<std::int32_t>(value < lowest ? lowest : value > highest ? highest : value);
}

// The value of a string of decimal digits, read up to a limit of at most
// 2^31: a value beyond it gives limit + 1, and the digits after the one that
// passed it are not read, so a string of any length stays in range.
constexpr std::int64_t decimalUpTo(std::string_view digits, std::int64_t limit)
{
    std::int64_t value = 0;
    for (const char c : digits) {
        value = value * 10 + (c - '0');
        if (value > limit) {
            return limit + 1;
        }
    }
    return value;
}

} // namespace int32

#endif
