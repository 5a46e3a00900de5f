// Record input: the exam file read as a sequence of entrant records.
#ifndef VIZSGA_SEQINFILE_H
#define VIZSGA_SEQINFILE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <istream>
#include <streambuf>
#include <string>
#include <vector>

// Outcome of the last read step.
enum Status { abnorm = 0, norm = 1 };

// One entrant. After a read step that set norm, pontok holds exactly five
// entries, one per task, each the multiplier times the result.
struct Gorpa {
    std::string nev;           // name words joined by single spaces; may be empty
    std::int32_t chipszam = 0; // chip number
    std::vector<std::int32_t> pontok;
};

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
    [[nodiscard]] bool readFailed() const { return file != nullptr && std::ferror(file) != 0; }

protected:
    int_type underflow() override;

private:
    enum class Encoding { unknown, bytes, utf16le, utf16be };

    static constexpr std::size_t bufferSize = std::size_t{1} << 16;
    // Each two bytes of UTF-16 give at most three of UTF-8, so one refill of
    // this many bytes, and what is carried over, always fits the buffer.
    static constexpr std::size_t rawSize = bufferSize / 2;

    std::size_t readBytes(char* to, std::size_t room);
    std::size_t firstRefill();
    std::size_t decodeRefill();

    std::FILE* file = nullptr; // owned: closed by the destructor
    Encoding encoding = Encoding::unknown;
    std::array<char, bufferSize> buffer{};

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
    // True when a read of the file failed, as opposed to meeting its end.
    [[nodiscard]] bool readFailed() const { return bad() || buf.readFailed(); }

private:
    CFileBuf buf;
};

// Enumerator over the records of one text file: first, then next until end.
// A file that cannot be opened ends the process with status 1.
class SeqInFile {
public:
    explicit SeqInFile(const std::string& fname);

    void first() { read(); }
    void next() { read(); }
    Gorpa current() const { return e; }
    bool end() const { return st == abnorm; }

    // True when the sequence ended because the file could not be read,
    // rather than because its end was reached.
    bool readError() const { return x.readFailed(); }

private:
    CFileStream x;
    Gorpa e;
    Status st = abnorm;

    void read();
};

// True when every character of str is a decimal digit; true for "".
bool isNonNegativeNumber(const std::string& str);

#endif
