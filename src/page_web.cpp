// The page's part: the facts of the run and every entrant go to the page
// through hooks that the worker that runs the program sets on Module
// before the run (web/program/hooks.js).
#include "findings.h"
#include "page.h"
#include "utf8.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The facts of the run, as numbers and bytes.
extern "C" void vizsga_hand_facts(double entrants, double passed, const char* winner,
                                  double winnerSize, const char* ending, int stoppedInRecord,
                                  double line, const char* word, double wordSize, int wordCut,
                                  double joinedLine, double winnerAt);
// Whether the page takes the entrants; then a batch of them (see Batch).
extern "C" int vizsga_takes_entrants();
extern "C" void vizsga_hand_entrants(const std::int32_t* numbers, double count, double tasks,
                                     double stride, const char* names,
                                     const std::uint32_t* nameEnds);

namespace page {

namespace {

// The entrants go to the page in batches, so that the page is called once
// for many of them. Each takes numbersEach numbers: its chip number, the
// points of each task, its total and its flags (passedFlag, cutFlag); and
// its name's bytes in names, ending at its nameEnds. The page is told the
// count of tasks and numbers with each batch, and refuses another shape.
constexpr std::size_t tasksShown = reader::taskCount;
constexpr std::size_t numbersEach = tasksShown + 3;
constexpr std::size_t batchEntrants = 4096;
constexpr std::int32_t passedFlag = 1;
constexpr std::int32_t cutFlag = 2; // the name was longer than nameLimit
// A longer name is handed over cut at a character's start: the page keeps
// only the first entrants' names, to show them.
constexpr std::size_t nameLimit = 1024;
constexpr std::size_t nameBytes = std::size_t{1} << 18;

struct Batch {
    std::array<std::int32_t, batchEntrants * numbersEach> numbers{};
    std::array<std::uint32_t, batchEntrants> nameEnds{};
    std::array<char, nameBytes> names{};
    std::size_t count = 0;
    std::size_t used = 0; // of names
};

Batch& batch() noexcept
{
    static Batch pending;
    return pending;
}

void handBatch() noexcept
{
    Batch& b = batch();
    if (b.count == 0) {
        return;
    }
    vizsga_hand_entrants(b.numbers.data(),
                         static_cast<double>(b.count),
                         static_cast<double>(tasksShown),
                         static_cast<double>(numbersEach),
                         b.names.data(),
                         b.nameEnds.data());
    b.count = 0;
    b.used = 0;
}

} // namespace

bool takesEntrants() noexcept
{
    return vizsga_takes_entrants() != 0;
}

void entrant(std::string_view name, std::int32_t chip, const std::vector<std::int32_t>& points,
             std::int32_t total, bool passed) noexcept
{
    std::size_t kept = name.size();
    if (kept > nameLimit) {
        kept = nameLimit;
        while (kept > 0 && utf8::isContinuation(name[kept])) {
            --kept;
        }
    }
    if (batch().count == batchEntrants || batch().used + kept > nameBytes) {
        handBatch();
    }
    Batch& b = batch();
    std::int32_t* row = &b.numbers.at(b.count * numbersEach);
    row[0] = chip;
    for (std::size_t i = 0; i < tasksShown; ++i) {
        row[1 + i] = i < points.size() ? points[i] : 0;
    }
    row[tasksShown + 1] = total;
    row[tasksShown + 2] = (passed ? passedFlag : 0) | (kept < name.size() ? cutFlag : 0);
    std::memcpy(b.names.data() + b.used, name.data(), kept);
    b.used += kept;
    b.nameEnds.at(b.count) = static_cast<std::uint32_t>(b.used);
    ++b.count;
}

void facts(const Facts& found) noexcept
{
    handBatch();
    // Counts and sizes beyond 2^53 would lose their last digits: no file
    // holds so many.
    vizsga_hand_facts(static_cast<double>(found.counts.entrants),
                      static_cast<double>(found.counts.passed),
                      found.winner.data(),
                      static_cast<double>(found.winner.size()),
                      found.ending,
                      found.stoppedInRecord ? 1 : 0,
                      static_cast<double>(found.line),
                      found.word.data(),
                      static_cast<double>(found.word.size()),
                      found.wordCut ? 1 : 0,
                      static_cast<double>(found.joinedLine),
                      static_cast<double>(found.winnerAt));
}

} // namespace page
