// The text of a name or a report line as a person's terminal can show it.
// Its bytes are read by one rule, the same as the page's and a Hungarian
// Windows console's: UTF-8 where they are valid UTF-8, else windows-1250,
// the encoding of older Hungarian editors. The characters are then written
// in the terminal's character set.
#ifndef VIZSGA_CHARSET_H
#define VIZSGA_CHARSET_H

#include <string>
#include <string_view>

namespace charset {

// The character sets that a terminal may have.
enum class Target {
    utf8,   // UTF-8
    latin2, // ISO 8859-2, which has every Hungarian letter
    ascii,  // any other, or none known: letters without their accents
};

// What a text is shown for: a line of the report, or a notice, where the
// characters that a person cannot see are named.
enum class Use { report, notice };

// The bytes, read by the rule above, written in the target's character set.
// A character that the set lacks is written as its plain form (a letter
// without its accents, " for the Hungarian quotation marks), else as ?.
// On an ISO 8859-2 terminal, bytes that are no UTF-8 are read as ISO
// 8859-2, the terminal's own set. A control character is written so that
// it does nothing on a terminal (controlForm); in a notice, a character
// that cannot be seen is written by its name (invisibleName).
std::string shown(std::string_view bytes, Target target, Use use = Use::report);

// A control character as it is shown: Ctrl-Z as ^Z, the others as \x1B;
// empty for a line end, which stays one, and for every other character.
std::string controlForm(char32_t c);

// The name, in brackets and in UTF-8, of a character that shows as a space
// or as nothing but is neither (a non-breaking space, a zero-width space, a
// byte-order mark inside the text…); empty for every other character.
std::string_view invisibleName(char32_t c) noexcept;

// Whether the bytes, read by the rule above, hold a character that
// invisibleName names.
bool hasInvisible(std::string_view bytes);

// One character's byte in ISO 8859-2; ? where the set lacks it. Allocates
// nothing.
char latin2Byte(char32_t c) noexcept;

// One character's plain form in ASCII: itself, the letter without its
// accents, " for a quotation mark, "..." for the ellipsis, nothing for a
// byte-order mark, else ?. Allocates nothing.
std::string_view plainForm(char32_t c) noexcept;

} // namespace charset

#endif
