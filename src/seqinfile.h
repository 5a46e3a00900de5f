// Record input: the exam file read as a sequence of entrant records.
#ifndef VIZSGA_SEQINFILE_H
#define VIZSGA_SEQINFILE_H

#include "textfile.h"

#include <cstddef>
#include <cstdint>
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

namespace reader {

// The tasks of the exam: each record holds this many points.
constexpr std::size_t taskCount = 5;

// Why the sequence ended, as far as the file shows it. A read error is not
// among these: the stream tells it (SeqInFile::readError).
struct Ending {
    // nameOf(Kind) names them in this order.
    enum class Kind {
        notYet,         // the sequence has not ended
        endOfFile,      // after a whole record: all of the file was read
        emptyFile,      // the file holds no byte (or only a byte-order mark)
        onlyWhitespace, // the file holds no word
        notANumber,     // a word where a task number had to be
        outOfRange,     // a task number beyond the 32-bit range
        endInNumbers,   // the file ended inside the last record's task numbers
        endInName,      // the file ended inside a name: no chip number followed
    };
    static constexpr std::size_t mostText = 40;

    Kind kind = Kind::notYet;
    std::uint64_t line = 0; // notANumber, outOfRange: the line of the word, 1-based
    // notANumber, outOfRange, endInNumbers, endInName: the line where the
    // record began, or the name words that formed none.
    std::uint64_t recordLine = 0;
    // notANumber, outOfRange, endInNumbers: the name of that record, which
    // was delivered with numbers that the file did not give.
    std::string name;
    bool nameCut = false;
    // notANumber, outOfRange: the word; endInName: the name words read since
    // the last record; endInNumbers: that record's name. At most mostText
    // bytes, cut before a UTF-8 character that would not fit.
    std::string text;
    bool textCut = false; // the text went on
};

// The first name made of the words of more than one line, as a header or
// title row above the exam gives (line 0: none was).
struct Joined {
    std::uint64_t line = 0; // where the name began
    std::string text;       // at most Ending::mostText bytes of it, as Ending::text
    bool textCut = false;
    std::uint64_t others = 0; // the names after it that were joined too
};

// The kind's name as it stands above, for those that take it as data.
const char* nameOf(Ending::Kind kind);

} // namespace reader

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
    // Why the sequence ended; notYet before the end.
    const reader::Ending& ending() const { return why; }
    // The first name that ran over more than one line, so far.
    const reader::Joined& joined() const { return firstJoined; }

private:
    textfile::CFileStream x;
    Gorpa e;
    Status st = abnorm;
    bool delivered = false; // a record has been delivered
    reader::Ending why;
    reader::Joined firstJoined;

    void read();
    [[nodiscard]] std::string shownText(const std::string& text, bool& cut) const;
    void endAt(reader::Ending::Kind kind, const std::string& text);
    void explainFailedNumber();
};

// True when every character of str is a decimal digit; true for "".
bool isNonNegativeNumber(const std::string& str);

#endif
