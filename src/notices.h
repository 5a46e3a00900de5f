// The notices: what the program tells a person beside the report, in
// Hungarian sentences, from the facts that the reader and the entry point
// gathered. Each goes where notices go (console::notice): a terminal, a
// Windows console or the page; a file or a pipe gets none of them.
#ifndef VIZSGA_NOTICES_H
#define VIZSGA_NOTICES_H

#include "findings.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace notices {

// A record of the run, as a notice names it.
struct Row {
    reader::Quoted name; // its line (0: there was none) and its name
    bool listed = false; // it was listed among those who passed
    bool best = false;   // it was named the winner
};

// What the entry point found as it evaluated the records.
struct Run {
    // The last record evaluated, whose points the file may not have given
    // in full.
    Row last;
    std::int32_t lastChip = 0;
    std::array<std::int32_t, reader::taskCount> lastPoints{};
    // The total of the record before it, where there was one.
    bool hadPrevious = false;
    std::int32_t previousTotal = 0;
    // Rows that look like a totals or a maximum row rather than an
    // entrant: the first of them, and how many.
    Row summary;
    std::uint64_t summaries = 0;
    bool winnerIsSummary = false; // the winner is such a row, the first or another
    // The winner, and the entrants after it with the same total.
    reader::Quoted winner;
    std::int32_t maximum = 0;
    std::uint64_t tied = 0; // besides the winner
    static constexpr std::size_t tiesNamed = 3;
    std::array<reader::Quoted, tiesNamed> ties;
};

// Whether a name is a word that sheets write in a summary row (Összesen,
// Átlag, Maximum, Total…). Cheap for a name of more than one word.
bool isSummaryWord(const std::string& nev);

// The arguments that the program ignores.
void ignoredArguments();

// Why the file could not be opened: it is not in the current folder (and
// which file of a near name is), it is a folder, or it may not be read.
void notOpened(const std::string& fname, bool folder, int error);

// What the reader found, as the notices take it.
struct Read {
    const reader::Ending& stopped;   // why reading stopped
    const reader::Joined& joinedAt;  // the first name joined from several lines
    const reader::Findings& noticed; // what the reader noticed on its way
};

// Everything that the report cannot show, after it: what was read other
// than it stands, what looks like no entrant, a tie for the top, and what
// part of the file was not evaluated.
void afterReport(const Read& t, const Run& run);

// Memory ran out while a word of at least this many bytes was being read,
// on that line, with no whitespace in it: the file holds a word of that
// size where a
// name should stand (a file of zero bytes, most often, or no text at all).
void wordTooLong(std::uint64_t bytes, std::uint64_t line);
// The least word that wordTooLong names: a shorter one is not why memory
// ran out.
constexpr std::uint64_t longWord = std::uint64_t{1} << 20;

// "az 1." or "a 2.": a number read aloud in Hungarian begins with a vowel
// when it begins with 5 (öt), or with 1 in the places of egy, ezer and
// egymillió.
std::string ordinal(std::uint64_t n, bool capital);

// "a" or "az", as the text read aloud begins: with a vowel, or with a
// number that does.
const char* article(std::string_view text);

} // namespace notices

#endif
