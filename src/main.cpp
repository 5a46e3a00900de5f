// vizsga: lists the entrants of "input.txt" who passed the exam and names the
// one with the highest total score.
//
// Exit status: 0 after the report; 1 when "input.txt" cannot be opened;
// 2 when it could not be read to its end, the report could not be written or
// memory ran out.

#include "console.h"
#include "int32.h"
#include "notices.h"
#include "page.h"
#include "seqinfile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

// An entrant passed when every task is worth more than zero points.
bool sikeres(const std::vector<std::int32_t>& pontok)
{
    return std::all_of(pontok.begin(), pontok.end(), [](std::int32_t p) { return p > 0; });
}

// The total score: the exact sum of the points, held to the 32-bit range so
// that a huge total stays the largest.
std::int32_t pontszam(const std::vector<std::int32_t>& pontok)
{
    // Exact for any array of fewer than 2^32 entries.
    std::int64_t sum = 0;
    for (const std::int32_t p : pontok) {
        sum += p;
    }
    return int32::saturate(sum);
}

// The listing line: the name, one space, the chip number in decimal and a
// line end, flushed. The number is formatted without the stream's locale
// machinery; the classic locale gives the same digits. The two pieces go
// straight into the stream's buffer; a short write marks the stream failed,
// as the stream's own write would. Once a write has failed nothing more is
// written, so the output is always a prefix of the report.
void list(const Gorpa& g)
{
    if (!std::cout) {
        return;
    }
    std::array<char, sizeof " -2147483648\n"> tail{}; // the longest rest of a line fits
    tail[0] = ' ';
    char* end = std::to_chars(tail.data() + 1, tail.data() + tail.size() - 1, g.chipszam).ptr;
    *end++ = '\n';

    std::streambuf& out = *std::cout.rdbuf();
    const auto nameSize = static_cast<std::streamsize>(g.nev.size());
    const std::streamsize tailSize = end - tail.data();
    if (out.sputn(g.nev.data(), nameSize) != nameSize ||
        out.sputn(tail.data(), tailSize) != tailSize) {
        std::cout.setstate(std::ios::badbit);
    }
    std::cout.flush();
}

// What the program made of one entrant.
struct Evaluated {
    bool passed = false;
    std::int32_t total = 0;
};

// Counts the entrant, lists it if it passed, and hands it to the page where
// the page takes it (handOver).
Evaluated evaluate(const Gorpa& g, page::Tally& tally, bool handOver)
{
    ++tally.entrants;
    const Evaluated made{sikeres(g.pontok), pontszam(g.pontok)};
    if (made.passed) {
        ++tally.passed;
        list(g);
    }
    if (handOver) {
        page::entrant(g.nev, g.chipszam, g.pontok, made.total, made.passed);
    }
    return made;
}

// What the notice needs when memory runs out: the reader, to tell what it
// was reading, and memory set aside at the start, given back then so that
// the notice can be written. Never touched, the reserve costs no memory
// that the system counts.
struct WhenMemoryRunsOut {
    const SeqInFile* reading = nullptr;
    std::unique_ptr<char[]> reserve; // NOLINT(*-avoid-c-arrays): bytes, never read
};
constexpr std::size_t reserveSize = std::size_t{1} << 20;

WhenMemoryRunsOut& whenMemoryRunsOut()
{
    static WhenMemoryRunsOut kept;
    return kept;
}

// Called when an allocation fails, as for a name too long for memory: the
// listing lines written so far stay written, being flushed one by one, and
// the run ends with a message instead of an uncaught exception. The
// message is written without allocating; the notice after it, for a word
// too long for memory, with the reserve given back.
void outOfMemory()
{
    std::set_new_handler(nullptr);
    WhenMemoryRunsOut& kept = whenMemoryRunsOut();
    kept.reserve.reset();
    console::say(console::Stream::err, "Nincs el\xE9g mem\xF3ria!");
    const std::uint64_t word = kept.reading != nullptr ? kept.reading->wordAcrossRefills() : 0;
    if (word >= notices::longWord) {
        try {
            notices::wordTooLong(word, kept.reading->line());
        } catch (...) { // NOLINT(bugprone-empty-catch): the message above stands alone
        }
    }
    std::exit(2);
}

// The status that ends the run, with a message on standard error for each
// failure that the report itself cannot show, and the notices for a person.
// The report is flushed first, so that on a terminal the messages follow it.
int exitStatus(const SeqInFile& t, const notices::Run& run)
{
    const bool written = static_cast<bool>(std::cout.flush());
    console::reportEnded();
    int status = 0;
    if (t.readError()) {
        console::say(console::Stream::err, "F\xE1jlolvas\xE1si hiba!");
        status = 2;
    } else {
        notices::afterReport({t.ending(), t.joined(), t.findings()}, run);
    }
    if (!written) {
        console::say(console::Stream::err, "\xCDr\xE1si hiba!");
        status = 2;
    }
    return status;
}

// Whether the record just evaluated looks like a totals or a maximum row
// rather than an entrant; the first such row is kept for its notice.
// Cheap: a name of more than one word is no summary word.
bool looksLikeSummary(const SeqInFile& t, const Gorpa& g, bool passed, std::uint64_t at,
                      notices::Run& run, std::uint64_t& summaryAt)
{
    if (g.chipszam != 0 && !notices::isSummaryWord(g.nev)) {
        return false;
    }
    if (run.summaries++ == 0) {
        run.summary.name = reader::quote(g.nev, t.recordLine(), at == 1);
        run.summary.listed = passed;
        summaryAt = at;
    }
    return true;
}

} // namespace

int main(int argc, char** /*argv*/)
{
    // The C streams are never used, so the C++ ones need not keep in step
    // with them: each write then goes to the stream's own buffer instead of
    // a call into stdio.
    std::ios::sync_with_stdio(false);
    std::set_new_handler(outOfMemory);
    // NOLINTNEXTLINE(*-avoid-c-arrays,*-owning-memory): left untouched, see WhenMemoryRunsOut
    whenMemoryRunsOut().reserve.reset(new char[reserveSize]);
    // What standard output and standard error are is decided here, once,
    // after the stream's own buffer is in place.
    console::setUp();
    if (argc > 1) {
        // The arguments stay ignored; a person who gave some is told so
        // before the report, which is that of input.txt all the same.
        notices::ignoredArguments();
    }
    SeqInFile t("input.txt");
    whenMemoryRunsOut().reading = &t;
    std::cout << "A sikeres vizsgat tett gorpak:" << std::endl;

    // The first record is the best so far whatever its total; a later one
    // replaces it only with a strictly greater total, so the earliest of
    // equal totals wins. With no record at all the winner's name is empty.
    // The entrants after the best with the same total are counted, and the
    // first few named, for a person.
    Gorpa elem;
    page::Tally tally;
    notices::Run run;
    std::uint64_t bestAt = 0; // the winner's place, from 1
    std::uint64_t bestLine = 0;
    std::uint64_t summaryAt = 0;
    const bool handOver = page::takesEntrants();
    t.first();
    if (!t.end()) {
        elem = t.current();
        const Evaluated first = evaluate(elem, tally, handOver);
        bool bestIsSummary = looksLikeSummary(t, elem, first.passed, 1, run, summaryAt);
        run.last = {{}, first.passed, true};
        bestAt = 1;
        bestLine = t.recordLine();
        std::int32_t maximum = first.total;
        std::int32_t lastTotal = first.total;
        for (t.next(); !t.end(); t.next()) {
            Gorpa g = t.current();
            const Evaluated made = evaluate(g, tally, handOver);
            const bool summary =
                looksLikeSummary(t, g, made.passed, tally.entrants, run, summaryAt);
            run.hadPrevious = true;
            run.previousTotal = std::exchange(lastTotal, made.total);
            run.last.listed = made.passed;
            run.last.best = maximum < made.total;
            if (run.last.best) {
                maximum = made.total;
                elem = std::move(g);
                bestAt = tally.entrants;
                bestLine = t.recordLine();
                bestIsSummary = summary;
                run.tied = 0;
            } else if (made.total == maximum && run.tied++ < notices::Run::tiesNamed) {
                run.ties.at(static_cast<std::size_t>(run.tied - 1)) =
                    reader::quote(g.nev, t.recordLine(), false);
            }
        }
        run.maximum = maximum;
        run.winnerIsSummary = bestIsSummary;
        run.summary.best = summaryAt == bestAt;
        run.winner = reader::quote(elem.nev, bestLine, bestAt == 1);
        const Gorpa last = t.current();
        run.lastChip = last.chipszam;
        std::copy_n(last.pontok.begin(), run.lastPoints.size(), run.lastPoints.begin());
    }
    std::cout << "A legtobb pontot elert gorpa neve: " << elem.nev;
    const reader::Ending& why = t.ending();
    page::facts({tally,
                 elem.nev,
                 reader::nameOf(why.kind),
                 reader::stoppedInRecord(why.kind),
                 why.line,
                 why.text,
                 why.textCut,
                 t.joined().line,
                 bestAt});

    const int status = exitStatus(t, run);
    whenMemoryRunsOut().reading = nullptr;
    return status;
}
