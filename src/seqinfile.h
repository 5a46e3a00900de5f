// Record input: the exam file read as a sequence of entrant records.
#ifndef VIZSGA_SEQINFILE_H
#define VIZSGA_SEQINFILE_H

#include "findings.h"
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

// The text as a notice quotes it, with its line: at most Ending::mostText
// bytes, without the byte-order mark that may begin the first record.
Quoted quote(const std::string& text, std::uint64_t line, bool firstRecord);

// The kind's name as it stands above, for those that take it as data.
const char* nameOf(Ending::Kind kind);

// Whether reading stopped inside a record: at a word or a number it could
// not take, or at the file's end before the record was whole.
bool stoppedInRecord(Ending::Kind kind);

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
    // The bytes so far of a word that is being read across refills, or 0
    // (textfile::CFileBuf::wordAcrossRefills).
    std::uint64_t wordAcrossRefills() const noexcept { return x.buffer().wordAcrossRefills(); }
    // The line of the next byte to read: within a word, the word's line.
    std::uint64_t line() const { return x.buffer().line(); }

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
    void endInsideName(std::size_t start, bool restFirst);
    void checkName();
    void noteNumberWord(const std::string& word);
    // Called for every name word, so inline: one that begins as a number
    // does (a sign or a digit) is looked at closer.
    void checkWord(const std::string& word)
    {
        const char c = word[0];
        if ((c == '+' || c == '-' || textfile::isDigit(c)) && found.numberWord.line == 0) {
            noteNumberWord(word);
        }
    }
    void checkNumber(std::size_t n)
    {
        // Called after each of a record's ten numbers, so inline.
        // Whitespace follows almost every number, so its look comes first.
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
