// What the record reader found besides the records: why its sequence
// ended, the first name joined from several lines, and what it noticed on
// its way. The reader fills these (seqinfile.h); the notices tell of them
// (notices.h).
#ifndef VIZSGA_FINDINGS_H
#define VIZSGA_FINDINGS_H

#include <cstddef>
#include <cstdint>
#include <string>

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

} // namespace reader

#endif
