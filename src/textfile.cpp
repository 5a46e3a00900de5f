#include "textfile.h"

#include "utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace textfile {

namespace {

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

// The line ends in the size bytes from `from` on: each CR, and each LF that
// no CR comes before (from[-1] is the byte before them, or 0 at the start
// of the file). memchr finds each with the C library's fastest scan, which
// a plain loop over the bytes is not.
std::uint64_t lineEndsIn(const char* from, std::size_t size)
{
    const char* const to = from + size;
    std::uint64_t count = 0;
    for (const char* at = from; at < to; ++at, ++count) {
        at = static_cast<const char*>(std::memchr(at, '\r', static_cast<std::size_t>(to - at)));
        if (at == nullptr) {
            break;
        }
    }
    for (const char* at = from; at < to; ++at) {
        at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(to - at)));
        if (at == nullptr) {
            break;
        }
        count += at[-1] != '\r' ? 1 : 0;
    }
    return count;
}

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
    errno = 0;
    file = std::fopen(fname.c_str(), "r"); // NOLINT(cppcoreguidelines-owning-memory)
    openErrno = file == nullptr ? errno : 0;
    // This buffer is the only one: each refill reads straight into it.
    return file != nullptr && std::setvbuf(file, nullptr, _IONBF, 0) == 0;
}

CFileBuf::int_type CFileBuf::underflow()
{
    if (gptr() < egptr()) {
        return traits_type::to_int_type(*gptr());
    }
    char* const fresh = buffer.data() + lookBehind;
    wordAcross = 0;
    std::size_t kept = 0;
    if (egptr() != nullptr) {
        // All of the get area has been read: its line ends are counted, a
        // place marked in it gets its line, and its last bytes stay in view
        // before the new ones.
        if (marked != nullptr) {
            markLine = 1 + lineEnds + lineEndsBefore(marked);
            marked = nullptr;
        }
        lineEnds += lineEndsBefore(egptr());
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
    counted = fresh;
    countedEnds = 0;
    if (got == 0) {
        return traits_type::eof();
    }
    anything = true;
    return traits_type::to_int_type(*gptr());
}

std::uint64_t CFileBuf::lineEndsBefore(const char* at) const
{
    const char* const fresh = buffer.data() + lookBehind;
    if (at == nullptr || counted == nullptr) {
        return 0; // nothing read yet
    }
    if (at < counted) {
        return lineEndsIn(fresh, static_cast<std::size_t>(at - fresh));
    }
    countedEnds += lineEndsIn(counted, static_cast<std::size_t>(at - counted));
    counted = at;
    return countedEnds;
}

std::uint64_t CFileBuf::line() const
{
    return 1 + lineEnds + lineEndsBefore(gptr());
}

std::uint64_t CFileBuf::markedLine() const
{
    return marked == nullptr ? markLine : 1 + lineEnds + lineEndsBefore(marked);
}

std::string CFileBuf::wordAround(bool& cut) const
{
    std::string word = wordBefore();
    const char* at = gptr();
    const char* const last = egptr();
    while (at != nullptr && at < last && !isSpace(*at) && word.size() <= lookBehind) {
        word += *at++;
    }
    cut = at == last || word.size() > lookBehind;
    return word;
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

} // namespace textfile
