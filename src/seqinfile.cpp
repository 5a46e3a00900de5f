#include "seqinfile.h"

#include "console.h"
#include "utf8.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

constexpr std::size_t taskCount = 5;

// The exact product of a task's two numbers, held to the 32-bit range so
// that a huge product never turns negative.
std::int32_t taskPoints(std::int32_t szorzo, std::int32_t eredmeny)
{
    const std::int64_t exact = std::int64_t{szorzo} * eredmeny;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        exact, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The value of an all-digit token, held to the 32-bit maximum. The token is
// known to be digits only, so no locale, sign or base is involved.
std::int32_t chipszamOf(const std::string& digits)
{
    constexpr std::int64_t limit = std::numeric_limits<std::int32_t>::max();
    std::int64_t value = 0;
    for (const char c : digits) {
        value = value * 10 + (c - '0');
        if (value > limit) {
            return static_cast<std::int32_t>(limit);
        }
    }
    return static_cast<std::int32_t>(value);
}

// UTF-16 and UTF-8 as the decoder of a UTF-16 file needs them.
constexpr std::uint32_t replacement = 0xFFFD; // for what cannot be decoded
constexpr std::uint32_t highFirst = 0xD800;   // high surrogates: D800 to DBFF
constexpr std::uint32_t lowFirst = 0xDC00;    // low surrogates: DC00 to DFFF
constexpr std::uint32_t lowLast = 0xDFFF;
constexpr std::uint32_t supplementaryFirst = 0x10000;
constexpr unsigned surrogateBits = 10;
constexpr unsigned byteBits = 8;
constexpr unsigned char markFirst = 0xFF; // FF FE: little-endian; FE FF: big-endian
constexpr unsigned char markSecond = 0xFE;

// Decodes one UTF-16 code unit into to[size]; returns the new size. A high
// surrogate waits in pending for the low one that must follow it; a
// surrogate without its other half becomes U+FFFD.
std::size_t decodeUnit(std::uint32_t unit, std::uint32_t& pending, char* to, std::size_t size)
{
    const bool high = unit >= highFirst && unit < lowFirst;
    const bool low = unit >= lowFirst && unit <= lowLast;
    if (pending != 0) {
        const std::uint32_t first = pending;
        pending = 0;
        if (low) {
            const std::uint32_t cp =
                supplementaryFirst + ((first - highFirst) << surrogateBits) + (unit - lowFirst);
            return utf8::put(cp, to, size);
        }
        size = utf8::put(replacement, to, size);
    }
    if (high) {
        pending = unit;
        return size;
    }
    return utf8::put(low ? replacement : unit, to, size);
}

// The line ends in [from, to). memchr finds each with the C library's
// fastest scan, which a plain loop over the bytes is not.
std::uint64_t lineEndsIn(const char* from, const char* to)
{
    std::uint64_t count = 0;
    while (from < to) {
        const void* found = std::memchr(from, '\n', static_cast<std::size_t>(to - from));
        if (found == nullptr) {
            break;
        }
        from = static_cast<const char*>(found) + 1;
        ++count;
    }
    return count;
}

// The whitespace of the classic locale: space, \t, \n, \v, \f and \r.
bool isSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// An optional sign and one or more decimal digits, as a task number is written.
bool isInteger(const std::string& word)
{
    const std::size_t from = !word.empty() && (word[0] == '-' || word[0] == '+') ? 1 : 0;
    return from < word.size() && isNonNegativeNumber(word.substr(from));
}

// An integer whose value lies beyond the 32-bit range.
bool isOutOfRange(const std::string& word)
{
    if (!isInteger(word)) {
        return false;
    }
    const bool negative = word[0] == '-';
    const std::size_t from = negative || word[0] == '+' ? 1 : 0;
    const std::int64_t limit = negative ? -std::int64_t{std::numeric_limits<std::int32_t>::min()}
                                        : std::int64_t{std::numeric_limits<std::int32_t>::max()};
    std::int64_t value = 0;
    for (std::size_t i = from; i < word.size(); ++i) {
        value = value * 10 + (word[i] - '0');
        if (value > limit) {
            return true;
        }
    }
    return false;
}

// At most Ending::mostText bytes of the text, cut before a UTF-8 character
// that would not fit whole; cut tells whether anything was left out.
std::string shortened(std::string text, bool& cut)
{
    cut = text.size() > Ending::mostText;
    if (cut) {
        // A UTF-8 character is at most four bytes; more continuation bytes
        // in a row are no UTF-8, and are cut where the limit is.
        constexpr std::size_t longestCharacter = 4;
        std::size_t size = Ending::mostText;
        while (size > Ending::mostText - longestCharacter + 1 && utf8::isContinuation(text[size])) {
            --size;
        }
        text.resize(utf8::isContinuation(text[size]) ? Ending::mostText : size);
    }
    return text;
}

const std::string utf8Mark = "\xEF\xBB\xBF";

} // namespace

CFileBuf::~CFileBuf()
{
    if (file != nullptr) {
        // Nothing was written, so closing cannot lose anything.
        static_cast<void>(std::fclose(file)); // NOLINT(cppcoreguidelines-owning-memory)
    }
}

bool CFileBuf::open(const std::string& fname)
{
    file = std::fopen(fname.c_str(), "r"); // NOLINT(cppcoreguidelines-owning-memory)
    // This buffer is the only one: each refill reads straight into it.
    return file != nullptr && std::setvbuf(file, nullptr, _IONBF, 0) == 0;
}

CFileBuf::int_type CFileBuf::underflow()
{
    if (gptr() < egptr()) {
        return traits_type::to_int_type(*gptr());
    }
    char* const fresh = buffer.data() + lookBehind;
    std::size_t kept = 0;
    if (egptr() != nullptr) {
        // All of the get area has been read: its line ends are counted, and
        // its last bytes stay in view before the new ones.
        lineEnds += lineEndsIn(fresh, egptr());
        kept = std::min(lookBehind, static_cast<std::size_t>(egptr() - eback()));
        std::memmove(fresh - kept, egptr() - kept, kept);
    }
    std::size_t got = 0;
    switch (encoding) {
    case Encoding::bytes:
        got = readBytes(fresh, bufferSize);
        break;
    case Encoding::unknown:
        got = firstRefill(fresh);
        break;
    case Encoding::utf16le:
    case Encoding::utf16be:
        got = decodeRefill(fresh);
        break;
    }
    setg(fresh - kept, fresh, fresh + got);
    if (got == 0) {
        return traits_type::eof();
    }
    anything = true;
    return traits_type::to_int_type(*gptr());
}

std::uint64_t CFileBuf::line() const
{
    const char* const fresh = buffer.data() + lookBehind;
    const char* const next = gptr();
    return 1 + lineEnds + (next != nullptr ? lineEndsIn(fresh, next) : 0);
}

std::string CFileBuf::wordBefore() const
{
    const char* const next = gptr();
    const char* from = next;
    while (from != nullptr && from > eback() && !isSpace(from[-1])) {
        --from;
    }
    return {from, next};
}

std::size_t CFileBuf::readBytes(char* to, std::size_t room)
{
    // The end of the file and a failed read both last: nothing is read after
    // either, so a read error cannot be followed by more of the file.
    if (file == nullptr || std::feof(file) != 0 || std::ferror(file) != 0) {
        return 0;
    }
    return std::fread(to, 1, room, file);
}

// Only the first two bytes decide how the file is read.
std::size_t CFileBuf::firstRefill(char* to)
{
    std::size_t got = readBytes(to, 2);
    const auto first = static_cast<unsigned char>(to[0]);
    const auto second = static_cast<unsigned char>(to[1]);
    if (got == 2 && first == markFirst && second == markSecond) {
        encoding = Encoding::utf16le;
    } else if (got == 2 && first == markSecond && second == markFirst) {
        encoding = Encoding::utf16be;
    } else {
        encoding = Encoding::bytes;
        return got + readBytes(to + got, bufferSize - got);
    }
#ifdef _WIN32
    // Text mode would take a CR LF or a Ctrl-Z byte inside a code unit for a
    // line end or the end of the file. Nothing is buffered in the C stream,
    // so the rest of the file is read untranslated from here on.
    static_cast<void>(_setmode(_fileno(file), _O_BINARY));
#endif
    // The mark is decoded with the rest: it becomes EF BB BF.
    raw[0] = to[0];
    raw[1] = to[1];
    carried = 2;
    return decodeRefill(to);
}

// Decodes the next piece of a UTF-16 file into the buffer; 0 only at the
// end of the file or after a failed read.
std::size_t CFileBuf::decodeRefill(char* to)
{
    std::size_t size = 0;
    while (size == 0) {
        const std::size_t got = readBytes(raw.data() + carried, raw.size() - carried);
        const std::size_t available = carried + got;
        const char* unit = raw.data();
        const char* const last = raw.data() + available;
        for (; last - unit >= 2; unit += 2) {
            const std::uint32_t first = static_cast<unsigned char>(unit[0]);
            const std::uint32_t second = static_cast<unsigned char>(unit[1]);
            const std::uint32_t value = encoding == Encoding::utf16le ? first | second << byteBits
                                                                      : first << byteBits | second;
            size = decodeUnit(value, highSurrogate, to, size);
        }
        carried = static_cast<std::size_t>(last - unit);
        if (carried != 0) {
            raw[0] = *unit;
        }
        if (got == 0) {
            // At the end, what is left over stands for a character that
            // cannot be known.
            if (highSurrogate != 0) {
                size = utf8::put(replacement, to, size);
                highSurrogate = 0;
            }
            if (carried != 0) {
                size = utf8::put(replacement, to, size);
                carried = 0;
            }
            return size;
        }
    }
    return size;
}

SeqInFile::SeqInFile(const std::string& fname)
{
    x.open(fname);
    // A directory opens as a stream but cannot be read, so it counts as a
    // file that cannot be opened rather than as an empty exam.
    std::error_code ignored;
    if (x.fail() || std::filesystem::is_directory(fname, ignored)) {
        console::say(console::Stream::out, "F\xE1jlnyit\xE1si hiba!");
        std::exit(1);
    }
}

void SeqInFile::read()
{
    std::string word;
    if (!(x >> word)) {
        st = abnorm;
        // A word read without a record after it has set the reason already.
        if (why.kind == Ending::Kind::notYet) {
            why.kind = delivered                   ? Ending::Kind::endOfFile
                       : x.buffer().readAnything() ? Ending::Kind::onlyWhitespace
                                                   : Ending::Kind::emptyFile;
        }
        return;
    }

    // The name is every word before the first all-digit one, the chip number.
    // A file that ends inside a name holds no further record; the record
    // delivered last stays current. So the new name is built behind the last
    // one, which stays whole until the chip number is found, and the name's
    // storage is reused from record to record.
    const std::size_t start = e.nev.size();
    while (!isNonNegativeNumber(word)) {
        if (e.nev.size() > start) {
            e.nev += ' ';
        }
        e.nev += word;
        if (!(x >> word)) {
            endAt(Ending::Kind::endInName, e.nev.substr(start));
            e.nev.resize(start);
            st = abnorm;
            return;
        }
    }

    st = norm;
    e.nev.erase(0, start);
    e.chipszam = chipszamOf(word);

    // A number that cannot be read fails the stream: the numbers after it
    // read nothing and keep their last values, the record still gets its five
    // points, and the next read step ends the sequence.
    std::int32_t szorzo = 0;
    std::int32_t eredmeny = 0;
    e.pontok.resize(taskCount);
    for (std::int32_t& pont : e.pontok) {
        x >> szorzo >> eredmeny;
        pont = taskPoints(szorzo, eredmeny);
    }
    if (x.fail()) {
        explainFailedNumber();
    }
    delivered = true;
}

void SeqInFile::endAt(Ending::Kind kind, const std::string& text)
{
    why.kind = kind;
    // The mark that begins a file is no name word that a person wrote; it
    // can begin only the first record's name.
    const bool marked = !delivered && kind != Ending::Kind::notANumber &&
                        kind != Ending::Kind::outOfRange &&
                        text.compare(0, utf8Mark.size(), utf8Mark) == 0;
    const std::string shown = marked ? text.substr(utf8Mark.size()) : text;
    if (kind == Ending::Kind::endInName && shown.empty()) {
        why.kind = Ending::Kind::emptyFile; // a mark alone
    }
    why.text = shortened(shown, why.textCut);
}

// A task number of the record just read could not be read. The stream
// stopped where the failing extraction did: at a word that is no number,
// after the digits of a number beyond the range, or at the end of the file.
// Nothing after this is read as a record, so the word may be read on here.
void SeqInFile::explainFailedNumber()
{
    if (x.readFailed()) {
        return; // a read error, which the stream reports
    }
    using traits = CFileBuf::traits_type;
    CFileBuf& in = x.buffer();
    const auto isWordByte = [](traits::int_type c) {
        return !traits::eq_int_type(c, traits::eof()) && !isSpace(traits::to_char_type(c));
    };
    why.line = in.line();
    std::string word = in.wordBefore();
    if (isWordByte(in.sgetc())) {
        // The rest of the word, and a byte more, to tell whether it goes on.
        for (auto c = in.sgetc(); word.size() <= Ending::mostText && isWordByte(c);
             c = in.snextc()) {
            word += traits::to_char_type(c);
        }
        endAt(Ending::Kind::notANumber, word);
    } else if (isOutOfRange(word)) {
        endAt(Ending::Kind::outOfRange, word);
    } else if (x.eof() && (word.empty() || isInteger(word))) {
        endAt(Ending::Kind::endInNumbers, e.nev);
    } else {
        endAt(Ending::Kind::notANumber, word); // a sign with no digit after it
    }
}

bool isNonNegativeNumber(const std::string& str)
{
    return std::all_of(str.begin(), str.end(), [](char c) { return c >= '0' && c <= '9'; });
}
