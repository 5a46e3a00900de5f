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
    // notANumber, outOfRange: which of the record's ten numbers could not
    // be read, from 0 (the first task's multiplier).
    std::size_t failedNumber = 0;
    // notANumber: how many bytes of the word were read as a number before
    // the rest failed (9 of 9,5); 0 when it does not begin as a number.
    std::size_t taken = 0;
    // notANumber, outOfRange, endInNumbers: the record's first word stood
    // on the line where the record before it ended.
    bool followsOnItsLine = false;
};

// The first name made of the words of more than one line, as a header or
// title row above the exam gives (line 0: none was).
struct Joined {
    std::uint64_t line = 0; // where the name began
    std::string text;       // at most Ending::mostText bytes of it, as Ending::text
    bool textCut = false;
    std::uint64_t others = 0; // the names after it that were joined too
};

// A word of the file up to Ending::mostText bytes, with the line it stands
// on (0: there was none).
struct Quoted {
    std::uint64_t line = 0;
    std::string text;
    bool textCut = false;
};

// A number whose digits another character followed in its word, with no
// whitespace between (0,5 or 5-3 or 5abc), where the reader went on: the
// rest was the next number, or the start of the next name.
struct Split {
    Quoted word;             // the whole word as it stands in the file
    std::size_t taken = 0;   // how many of its bytes were read as the number
    bool restIsName = false; // the rest began the next name, else it was the next number
    Quoted nextName;         // restIsName: that name (line 0: the file ended first)
};

// What the reader noticed on its way that a person should hear of; the
// first of each kind, and how many.
struct Findings {
    std::uint64_t records = 0; // delivered
    Split split;
    // A chip number beyond 2147483647, as it was written.
    Quoted bigChip;
    std::uint64_t bigChips = 0;
    // A name word that is a number with a sign (+201), or digits followed by
    // other characters (201a): written as a chip number, read as a name.
    Quoted numberWord;
    // A name in double quotes, as a spreadsheet that quotes every text
    // cell writes it.
    Quoted quotedName;
    std::uint64_t quotedNames = 0;
    // A name whose first word is an ordinal (1., 2.), as a serial-number
    // column gives.
    Quoted ordinalName;
    std::uint64_t ordinalNames = 0;
};

// The text as a notice quotes it, with its line: at most Ending::mostText
// bytes, without the byte-order mark that may begin the first record.
Quoted quote(const std::string& text, std::uint64_t line, bool firstRecord);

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
    // What was noticed on the way, so far.
    const reader::Findings& findings() const { return found; }
    // The line where the current record began; valid until the next read.
    std::uint64_t recordLine() const { return x.buffer().markedLine(); }

private:
    textfile::CFileStream x;
    Gorpa e;
    Status st = abnorm;
    bool delivered = false; // a record has been delivered
    static constexpr std::size_t noNumber = reader::taskCount * 2;
    std::size_t failedAt = noNumber; // the first of the record's numbers that failed
    reader::Ending why;
    reader::Joined firstJoined;
    reader::Findings found;
    bool restBeginsName = false; // the last number's word went on

    void read();
    void takeName(bool restFirst, bool joinedLines);
    void endInName(std::size_t start, bool restFirst);
    void checkName();
    void noteNumberWord(const std::string& word);
    // Called for every name word, so inline: one that begins as a number
    // does (a sign or a digit) is looked at closer.
    void checkWord(const std::string& word)
    {
        const char c = word[0];
        if ((c == '+' || c == '-' || (c >= '0' && c <= '9')) && found.numberWord.line == 0) {
            noteNumberWord(word);
        }
    }
    void checkNumber(std::size_t n)
    {
        // Called after each of a record's ten numbers, so inline.
        if (x.good()) {
            if (x.buffer().wordGoesOn() && found.split.word.line == 0) {
                noteSplit(n);
            }
        } else if (x.fail() && failedAt == noNumber) {
            failedAt = n;
        }
    }
    void noteSplit(std::size_t n);
    [[nodiscard]] reader::Quoted quoted(const std::string& text, std::uint64_t line) const;
    [[nodiscard]] std::string shownText(const std::string& text, bool& cut) const;
    void endAt(reader::Ending::Kind kind, const std::string& text);
    void explainFailedNumber();
};

// True when every character of str is a decimal digit; true for "".
bool isNonNegativeNumber(const std::string& str);

#endif
