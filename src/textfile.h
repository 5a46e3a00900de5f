// The text layer under the record reader: a file's bytes as a stream of
// text, with the line that each byte belongs to. A UTF-16 file is read as
// the UTF-8 text that it holds; every other file byte for byte.
#ifndef VIZSGA_TEXTFILE_H
#define VIZSGA_TEXTFILE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <istream>
#include <streambuf>
#include <string>

namespace textfile {

// The whitespace of the classic locale, which separates the words of a
// file: space, \t, \n, \v, \f and \r.
constexpr bool isSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The decimal digits of the classic locale, 0 to 9: no other byte is one.
constexpr bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The read side of a C stream opened in text mode, through a buffer of its
// own. The C stream tells a failed read from the end of the file, which a
// file buffer of the standard library does not do everywhere: some report a
// failed read as the end.
//
// A file that begins with a UTF-16 byte-order mark (FF FE or FE FF) is read
// as the text it holds, in UTF-8: the mark itself becomes EF BB BF, and an
// unpaired surrogate or an odd last byte becomes U+FFFD. Every other file
// is read byte for byte.
class CFileBuf : public std::streambuf {
public:
    CFileBuf() = default;
    CFileBuf(const CFileBuf&) = delete;
    CFileBuf& operator=(const CFileBuf&) = delete;
    CFileBuf(CFileBuf&&) = delete;
    CFileBuf& operator=(CFileBuf&&) = delete;
    ~CFileBuf() override;

    bool open(const std::string& fname);
    // Why the last open failed: the C library's errno, or 0.
    [[nodiscard]] int openError() const { return openErrno; }
    [[nodiscard]] bool readFailed() const { return file != nullptr && std::ferror(file) != 0; }

    // True once the file has given any byte.
    [[nodiscard]] bool readAnything() const { return anything; }
    // The line of the text (1-based) that the next byte read belongs to. A
    // line ends with CR LF, LF or a CR alone.
    [[nodiscard]] std::uint64_t line() const;
    // The bytes so far of a word that runs on from one refill into the
    // next, as the last refill found it; 0 when the last refill did not
    // fall inside a word. When memory runs out, it tells whether a word
    // too long for it was being read.
    [[nodiscard]] std::uint64_t wordAcrossRefills() const { return wordAcross; }
    // Marks the place of the next byte read, whose line markedLine() tells
    // later, after any number of refills.
    void mark() { marked = gptr(); }
    [[nodiscard]] std::uint64_t markedLine() const;
    // Reads on over whitespace, up to the next byte that is not; true when
    // a line ended in it. Called for every word of every name, so inline.
    bool skipSpace()
    {
        bool lineEnded = false;
        for (;;) {
            char* next = gptr();
            char* const last = egptr();
            while (next < last && isSpace(*next)) {
                lineEnded = lineEnded || *next == '\n' || *next == '\r';
                ++next;
            }
            setg(eback(), next, last);
            if (next < last || traits_type::eq_int_type(underflow(), traits_type::eof())) {
                return lineEnded;
            }
        }
    }
    // Appends the bytes from the next one up to whitespace or the end of
    // the text to `to`; true when the end was met.
    bool appendWordBytes(std::string& to)
    {
        for (;;) {
            char* const from = gptr();
            char* next = from;
            char* const last = egptr();
            while (next < last && !isSpace(*next)) {
                ++next;
            }
            to.append(from, next);
            setg(eback(), next, last);
            if (next < last) {
                return false;
            }
            if (traits_type::eq_int_type(underflow(), traits_type::eof())) {
                return true;
            }
            wordAcross = to.size();
        }
    }
    // True when the next byte belongs to the word just read: a number's
    // digits were followed by other characters with no whitespace between.
    bool wordGoesOn()
    {
        const int_type c = sgetc();
        return !traits_type::eq_int_type(c, traits_type::eof()) &&
               !isSpace(traits_type::to_char_type(c));
    }
    // The word that the next byte belongs to, as far as the bytes in view
    // show it: those before it (see wordBefore) and those after it up to
    // whitespace or the end of the buffer; cut tells that it may go on.
    [[nodiscard]] std::string wordAround(bool& cut) const;
    // The bytes just read that are not whitespace, up to the next byte read:
    // the start of the word that it belongs to. At most `lookBehind` bytes
    // are kept from one refill to the next.
    [[nodiscard]] std::string wordBefore() const;

    static constexpr std::size_t lookBehind = 64;

protected:
    int_type underflow() override;

private:
    enum class Encoding { unknown, bytes, utf16le, utf16be };

    static constexpr std::size_t bufferSize = std::size_t{1} << 16;
    // Each two bytes of UTF-16 give at most three of UTF-8, so one refill of
    // this many bytes, and what is carried over, always fits the buffer.
    static constexpr std::size_t rawSize = bufferSize / 2;

    std::size_t readBytes(char* to, std::size_t room);
    std::size_t firstRefill(char* to);
    std::size_t decodeRefill(char* to);

    std::FILE* file = nullptr; // owned: closed by the destructor
    int openErrno = 0;
    Encoding encoding = Encoding::unknown;
    bool anything = false;
    // The line ends of the text before the fresh bytes of the get area.
    std::uint64_t lineEnds = 0;
    // The line ends of the fresh bytes before `counted`, which only moves
    // on, so that asking for the line of each record costs no more than
    // one look at each byte.
    mutable const char* counted = nullptr;
    mutable std::uint64_t countedEnds = 0;
    [[nodiscard]] std::uint64_t lineEndsBefore(const char* at) const;
    // The marked place while it is in the get area, else nullptr and its
    // line in markLine.
    const char* marked = nullptr;
    std::uint64_t markLine = 1;
    std::uint64_t wordAcross = 0;
    // The last bytes of the previous refill, then the fresh ones.
    std::array<char, lookBehind + bufferSize> buffer{};

    // UTF-16 only: the bytes read but not yet decoded (an odd last byte), and
    // a high surrogate waiting for its low half; 0 is none.
    std::array<char, rawSize> raw{};
    std::size_t carried = 0;
    std::uint32_t highSurrogate = 0;
};

// An input stream over a CFileBuf: the standard formatted extractions, with
// failbit set when the file cannot be opened, as an ifstream does.
class CFileStream : public std::istream {
public:
    CFileStream() : std::istream(&buf) {}

    void open(const std::string& fname)
    {
        if (!buf.open(fname)) {
            setstate(std::ios::failbit);
        }
    }
    // Reads one word as `>> std::string` does in the classic locale, without
    // the locale's machinery: skips whitespace, then takes the bytes up to
    // the next whitespace. Fails, leaving `to` as it was, when the stream
    // has failed or met the end already, or when only whitespace is left;
    // meets the end when the word runs up to it. lineEnded tells whether
    // the whitespace before the word held a line end.
    bool word(std::string& to, bool& lineEnded)
    {
        lineEnded = false;
        if (!good()) {
            setstate(std::ios::failbit);
            return false;
        }
        lineEnded = buf.skipSpace();
        if (traits_type::eq_int_type(buf.sgetc(), traits_type::eof())) {
            setstate(std::ios::eofbit | std::ios::failbit);
            return false;
        }
        to.clear();
        if (buf.appendWordBytes(to)) {
            setstate(std::ios::eofbit);
        }
        return true;
    }
    // True when a read of the file failed, as opposed to meeting its end.
    [[nodiscard]] bool readFailed() const { return bad() || buf.readFailed(); }

    [[nodiscard]] CFileBuf& buffer() { return buf; }
    [[nodiscard]] const CFileBuf& buffer() const { return buf; }

private:
    CFileBuf buf;
};

} // namespace textfile

#endif
