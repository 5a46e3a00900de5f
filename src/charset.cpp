#include "charset.h"

#include "utf8.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace charset {

namespace {

// windows-1250's bytes 0x80 to 0xFF as Unicode, as browsers read them (the
// five bytes that it leaves undefined stand for the C1 controls).
constexpr std::array<char16_t, 128> windows1250 = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, 0x0088, 0x2030, 0x0160, 0x2039,
    0x015A, 0x0164, 0x017D, 0x0179, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141,
    0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB,
    0x013D, 0x02DD, 0x013E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3,
    0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB,
    0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// ISO 8859-2's bytes 0xA0 to 0xBF as Unicode; below them it is ASCII and the
// C1 controls, and above them it is the same as windows-1250.
constexpr unsigned char latin2First = 0xA0;
constexpr unsigned char latin2AsWindows1250 = 0xC0;
constexpr std::array<char16_t, 32> latin2 = {
    0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7, 0x00A8, 0x0160, 0x015E,
    0x0164, 0x0179, 0x00AD, 0x017D, 0x017B, 0x00B0, 0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E,
    0x015B, 0x02C7, 0x00B8, 0x0161, 0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C,
};

// The plain form of the letters from U+00C0 to U+017F: the letter without
// its accents.
constexpr std::u32string_view lettersFirst = U"\u00C0";
constexpr std::string_view plainLetters =
    "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty"
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiIiJjKkkLlLlLlL"
    "lLlNnNnNnnNnOoOoOoOoRrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";

constexpr char32_t byteOrderMark = 0xFEFF;

// The ASCII characters, each its own plain form.
constexpr std::string_view asciiChars = {
    "\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F"
    "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F"
    " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
    "abcdefghijklmnopqrstuvwxyz{|}~\x7F",
    128};

// The characters of the bytes: UTF-8 when they are valid UTF-8, else
// windows-1250, or ISO 8859-2 for a terminal of that set.
std::u32string decoded(std::string_view bytes, Target target)
{
    std::u32string text;
    text.reserve(bytes.size());
    if (utf8::valid(bytes)) {
        for (std::size_t at = 0; at < bytes.size();) {
            text += utf8::next(bytes, at);
        }
        return text;
    }
    constexpr unsigned char high = 0x80;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= high && (target != Target::latin2 || b >= latin2AsWindows1250)) {
            text += char32_t{windows1250.at(b - high)};
        } else if (b >= latin2First) {
            text += char32_t{latin2.at(b - latin2First)};
        } else {
            text += char32_t{b}; // ASCII, or in ISO 8859-2 a C1 control
        }
    }
    return text;
}

// Plain ASCII with no control but the line end: shown as it is everywhere.
bool plainText(std::string_view bytes)
{
    constexpr unsigned char space = 0x20;
    constexpr unsigned char del = 0x7F;
    return std::all_of(bytes.begin(), bytes.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return (b >= space && b < del) || c == '\n';
    });
}

} // namespace

namespace {

// The ASCII form of a space or a mark of punctuation that ISO 8859-2 lacks
// too; empty for any other character.
std::string_view punctuationForm(char32_t c) noexcept
{
    switch (c) {
    case U'\u00A0':
        return " ";
    case U'\u201E': // „
    case U'\u201D': // ”
    case U'\u201C': // “
        return "\"";
    case U'\u2018':
    case U'\u2019':
        return "'";
    case U'\u2026': // …
        return "...";
    case U'\u2013': // –
    case U'\u2014': // —
        return "-";
    default:
        return "";
    }
}

} // namespace

std::string_view plainForm(char32_t c) noexcept
{
    if (c < utf8::firstNonAscii) {
        return asciiChars.substr(c, 1);
    }
    const char32_t first = lettersFirst.front();
    if (c >= first && c < first + plainLetters.size()) {
        return plainLetters.substr(c - first, 1);
    }
    if (c == byteOrderMark) {
        return ""; // nothing to see
    }
    const std::string_view punctuation = punctuationForm(c);
    return punctuation.empty() ? "?" : punctuation;
}

char latin2Byte(char32_t c) noexcept
{
    if (c < latin2First) {
        return c < utf8::firstNonAscii ? static_cast<char>(c) : '?';
    }
    const auto* found = std::find(latin2.begin(), latin2.end(), c);
    if (found != latin2.end()) {
        return static_cast<char>(latin2First + (found - latin2.begin()));
    }
    constexpr unsigned char high = 0x80;
    const auto* const upper = windows1250.begin() + (latin2AsWindows1250 - high);
    const auto* shared = std::find(upper, windows1250.end(), c);
    if (shared != windows1250.end()) {
        return static_cast<char>(latin2AsWindows1250 + (shared - upper));
    }
    const std::string_view punctuation = punctuationForm(c);
    return punctuation.size() == 1 ? punctuation[0] : '?';
}

std::string controlForm(char32_t c)
{
    constexpr char32_t space = 0x20;
    constexpr char32_t del = 0x7F;
    constexpr char32_t lastC1 = 0x9F;
    constexpr char32_t ctrlZ = 0x1A;
    if (c == U'\n' || (c >= space && c < del) || c > lastC1) {
        return "";
    }
    if (c == ctrlZ) {
        return "^Z";
    }
    constexpr std::string_view hex = "0123456789ABCDEF";
    constexpr unsigned nibble = 4;
    constexpr char32_t low = 0xF;
    return std::string("\\x") + hex[c >> nibble] + hex[c & low];
}

std::string_view invisibleName(char32_t c) noexcept
{
    switch (c) {
    case U'\u00A0':
        return "[nem törő szóköz]";
    case U'\u202F':
        return "[keskeny nem törő szóköz]";
    case U'\u2007':
        return "[számjegy szélességű szóköz]";
    case U'\u200B':
        return "[nulla szélességű szóköz]";
    case U'\u00AD':
        return "[feltételes elválasztójel]";
    case U'\uFEFF':
        return "[bájtsorrendjel]";
    case U'\u200C':
    case U'\u200D':
    case U'\u2060':
    case U'\u180E':
    case U'\u200E':
    case U'\u200F':
        return "[láthatatlan karakter]";
    case U'\u1680':
    case U'\u205F':
    case U'\u3000':
        return "[különleges szóköz]";
    default:
        constexpr char32_t firstSpace = 0x2000;
        constexpr char32_t lastSpace = 0x200A;
        return c >= firstSpace && c <= lastSpace ? "[különleges szóköz]" : "";
    }
}

bool hasInvisible(std::string_view bytes)
{
    if (plainText(bytes)) {
        return false;
    }
    const std::u32string text = decoded(bytes, Target::utf8);
    return std::any_of(
        text.begin(), text.end(), [](char32_t c) { return !invisibleName(c).empty(); });
}

std::string shown(std::string_view bytes, Target target, Use use)
{
    if (plainText(bytes)) {
        return std::string(bytes);
    }
    std::string text;
    text.reserve(bytes.size());
    for (const char32_t c : decoded(bytes, target)) {
        const std::string control = controlForm(c);
        if (!control.empty()) {
            text += control;
            continue;
        }
        const std::string_view name = use == Use::notice ? invisibleName(c) : "";
        if (!name.empty()) {
            text += shown(name, target);
        } else if (target == Target::utf8) {
            std::array<char, 4> code{};
            text.append(code.data(), utf8::put(c, code.data(), 0));
        } else if (target == Target::latin2) {
            // A mark that the set lacks may take more than one byte (an
            // ellipsis); a byte-order mark takes none.
            const std::string_view punctuation = punctuationForm(c);
            if (punctuation.size() > 1) {
                text += punctuation;
            } else if (c != byteOrderMark) {
                text += latin2Byte(c);
            }
        } else {
            text += plainForm(c);
        }
    }
    return text;
}

} // namespace charset
