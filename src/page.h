// What the program hands the page besides the report: every entrant as it
// was evaluated, and the facts of the run, as data, so that the page
// computes nothing from the report's text. The page's part (page_web.cpp)
// calls into the page; every other build has the part that does nothing
// (page_none.cpp), where the entry point then hands over nothing.
#ifndef VIZSGA_PAGE_H
#define VIZSGA_PAGE_H

#include <cstdint>
#include <string_view>
#include <vector>

namespace page {

// How many entrants a run read, and how many of them passed.
struct Tally {
    std::uint64_t entrants = 0;
    std::uint64_t passed = 0;
};

// What a run found: the page builds its summary from it, while a terminal
// or a console is shown the report itself.
struct Facts {
    Tally counts;
    std::string_view winner;      // the winner's name, the bytes of the file
    const char* ending = "";      // why reading stopped, by name (reader::nameOf)
    bool stoppedInRecord = false; // reader::stoppedInRecord of that ending
    std::uint64_t line = 0;       // the line of the word where it stopped; 0: none
    std::string_view word;        // that word, or the name words, as the notice quotes them
    bool wordCut = false;         // the word went on
    // The line where the first name made of the words of more than one line
    // began (a header row, most often); 0: none was.
    std::uint64_t joinedLine = 0;
    // The winner's place among the entrants, from 1; 0: there was none.
    std::uint64_t winnerAt = 0;
};

// Hands the facts of the run to the page. The entrants handed over before
// are all with the page by then.
void facts(const Facts& found) noexcept;

// Whether the page takes every entrant as the program evaluated it, for its
// results table and statistics.
bool takesEntrants() noexcept;

// One entrant, in file order: its name (the file's bytes), its chip number,
// the points of its tasks as the program computed them, its total and
// whether it passed. Allocates nothing.
void entrant(std::string_view name, std::int32_t chip, const std::vector<std::int32_t>& points,
             std::int32_t total, bool passed) noexcept;

} // namespace page

#endif
