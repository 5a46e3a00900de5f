// vizsga: lists the entrants of "input.txt" who passed the exam and names the
// one with the highest total score.
//
// Exit status: 0 after the report; 1 when "input.txt" cannot be opened;
// 2 when it could not be read to its end, the report could not be written or
// memory ran out.

#include "console.h"
#include "int32.h"
#include "seqinfile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <iostream>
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
Evaluated evaluate(const Gorpa& g, console::Tally& tally, bool handOver)
{
    ++tally.entrants;
    const Evaluated made{sikeres(g.pontok), pontszam(g.pontok)};
    if (made.passed) {
        ++tally.passed;
        list(g);
    }
    if (handOver) {
        console::entrant(g.nev, g.chipszam, g.pontok, made.total, made.passed);
    }
    return made;
}

// Called when an allocation fails, as for a name too long for memory: the
// listing lines written so far stay written, being flushed one by one, and
// the run ends with a message instead of an uncaught exception. The
// message is written without allocating.
void outOfMemory()
{
    console::say(console::Stream::err, "Nincs el\xE9g mem\xF3ria!");
    std::exit(2);
}

// What became of the last record evaluated: whether it was listed and
// whether it was the best when the run ended.
struct Verdict {
    bool listed = false;
    bool best = false;
};

// "az 1." or "a 2.": a number read aloud in Hungarian begins with a vowel
// when it begins with 5 (öt), or with 1 in the places of egy, ezer and
// egymillió.
std::string ordinal(std::uint64_t n, bool capital)
{
    const std::string digits = std::to_string(n);
    const bool vowel = digits[0] == '5' || (digits[0] == '1' && digits.size() % 3 == 1);
    return std::string(capital ? "A" : "a") + (vowel ? "z " : " ") + digits + ".";
}

// Tells a person who reads standard error what part of the file was not
// evaluated, and why; a file or a pipe gets nothing (see console::notice).
// A whole file read to its end gets no notice.
void tellWhatWasNotRead(const reader::Ending& why, const Verdict& last)
{
    using Kind = reader::Ending::Kind;
    using console::Piece;
    const Piece text{why.text};
    const Piece cut{why.textCut ? "…" : ""};
    const Piece name{why.name};
    const Piece nameCut{why.nameCut ? "…" : ""};
    const std::string line = std::to_string(why.line);
    const std::string recordLine = ordinal(why.recordLine, true);
    // What the last record's numbers, made up where the file gave none,
    // made of it.
    const Piece verdict{last.listed ? "a vizsgázó a sikeresek között szerepel"
                                    : "a vizsgázó nem szerepel a sikeresek között"};
    const Piece best{last.best ? ", és őt nevezte meg a program a legtöbb pontot elért vizsgázónak."
                               : ", és nem őt nevezte meg a program a legtöbb pontot elért "
                                 "vizsgázónak."};
    // Where reading stopped at a word: its line, the word, what is wrong
    // with it, and what to do; where the word stands on a later line than
    // its record began, that row was short; and what the record's made-up
    // numbers made of it.
    const auto stoppedAt = [&](const char* wrong, const char* advice, const char* madeUp) {
        const bool shortRow = why.line > why.recordLine;
        console::notice({{"Figyelem: az input.txt "},
                         {line},
                         {". sorában a(z) „"},
                         text,
                         cut,
                         {wrong},
                         {", ezért a beolvasás itt véget ért; a fájl további részét a program "
                          "nem értékelte."},
                         {advice},
                         {shortRow ? " " : ""},
                         {shortRow ? recordLine : ""},
                         {shortRow ? " sorban kezdődő „" : ""},
                         shortRow ? name : Piece{},
                         shortRow ? nameCut : Piece{},
                         {shortRow ? "” sorában kevesebb szám áll, mint amennyit a tizenkét oszlop "
                                     "(név, chipszám és tíz feladatszám) megkíván; ezt többnyire "
                                     "egy üres cella okozza."
                                   : ""},
                         {" „"},
                         name,
                         nameCut,
                         {madeUp},
                         verdict,
                         best});
    };
    switch (why.kind) {
    case Kind::notYet:
    case Kind::endOfFile:
        return;
    case Kind::emptyFile:
        console::notice({{"Figyelem: az input.txt üres."}});
        return;
    case Kind::onlyWhitespace:
        console::notice({{"Figyelem: az input.txt nem tartalmaz vizsgázót, csak szóközöket és "
                          "sortöréseket."}});
        return;
    case Kind::notANumber:
        stoppedAt("” nem egész szám",
                  " Minden feladathoz két egész szám tartozik: a szorzó és az eredmény.",
                  "” pontjait a program a be nem olvasott számok helyén 0-val vagy az utoljára "
                  "beolvasott számmal számolta ki, így ");
        return;
    case Kind::outOfRange:
        stoppedAt("” nem fér bele a megengedett tartományba (-2147483648-tól 2147483647-ig)",
                  "",
                  "” pontjait a program e szám helyén a tartomány határával, a be nem olvasott "
                  "számok helyén 0-val vagy az utoljára beolvasott számmal számolta ki, így ");
        return;
    case Kind::endInNumbers:
        console::notice({{"Figyelem: az input.txt a(z) „"},
                         text,
                         cut,
                         {"” vizsgázó feladatainak számai közben véget ért; a hiányzó számok "
                          "helyén a program az utoljára beolvasott értékkel számolt, így "},
                         verdict,
                         best});
        return;
    case Kind::endInName:
        const bool separated = why.text.find_first_of(",;") != std::string::npos;
        console::notice({{"Figyelem: az input.txt "},
                         {std::to_string(why.recordLine)},
                         {". sorában kezdődő „"},
                         text,
                         cut,
                         {"” szövegből nem lett vizsgázó, mert nem követi chipszám. "},
                         {separated ? "A mezőket szóköz vagy tabulátor válassza el, ne vessző "
                                      "vagy pontosvessző."
                                    : "Minden név után a chipszám és a tíz feladatszám "
                                      "következik."}});
        return;
    }
}

// A name made of the words of more than one line: a header or a title row
// above the exam, read as the first entrant's name.
void tellOfJoinedName(const reader::Joined& joined)
{
    if (joined.line == 0) {
        return;
    }
    console::notice({{"Figyelem: az input.txt "},
                     {std::to_string(joined.line)},
                     {". sorától több sor szavai egyetlen névvé olvadtak össze: „"},
                     {joined.text},
                     {joined.textCut ? "…" : ""},
                     {"”. Ha a fájlban fejléc- vagy címsor áll, törölje: a program a chipszámig "
                      "minden szót a név részének olvas."},
                     {joined.others > 0 ? " Utána még " : ""},
                     {joined.others > 0 ? std::to_string(joined.others) : ""},
                     {joined.others > 0 ? " további név állt össze több sor szavaiból." : ""}});
}

// The status that ends the run, with a message on standard error for each
// failure that the report itself cannot show, and a notice for a person
// when part of the file was not evaluated. The report is flushed first, so
// that on a terminal the messages follow it.
int exitStatus(const SeqInFile& t, const Verdict& last)
{
    const bool written = static_cast<bool>(std::cout.flush());
    console::reportEnded();
    int status = 0;
    if (t.readError()) {
        console::say(console::Stream::err, "F\xE1jlolvas\xE1si hiba!");
        status = 2;
    } else {
        tellOfJoinedName(t.joined());
        tellWhatWasNotRead(t.ending(), last);
    }
    if (!written) {
        console::say(console::Stream::err, "\xCDr\xE1si hiba!");
        status = 2;
    }
    return status;
}

} // namespace

int main(int argc, char** /*argv*/)
{
    // The C streams are never used, so the C++ ones need not keep in step
    // with them: each write then goes to the stream's own buffer instead of
    // a call into stdio.
    std::ios::sync_with_stdio(false);
    std::set_new_handler(outOfMemory);
    // What standard output and standard error are is decided here, once,
    // after the stream's own buffer is in place.
    console::setUp();
    if (argc > 1) {
        // The arguments stay ignored; a person who gave some is told so
        // before the report, which is that of input.txt all the same.
        console::notice({{"Figyelem: a program nem olvas parancssori argumentumot, a megadottakat "
                          "figyelmen kívül hagyja: mindig a jelenlegi mappa input.txt fájlját "
                          "értékeli ki. A használatát "},
                         {console::manual()},
                         {" írja le."}});
    }
    SeqInFile t("input.txt");
    std::cout << "A sikeres vizsgat tett gorpak:" << std::endl;

    // The first record is the best so far whatever its total; a later one
    // replaces it only with a strictly greater total, so the earliest of
    // equal totals wins. With no record at all the winner's name is empty.
    Gorpa elem;
    console::Tally tally;
    Verdict last;
    std::uint64_t bestAt = 0; // the winner's place, from 1
    const bool handOver = console::takesEntrants();
    t.first();
    if (!t.end()) {
        elem = t.current();
        const Evaluated first = evaluate(elem, tally, handOver);
        last = {first.passed, true};
        bestAt = 1;
        std::int32_t maximum = first.total;
        for (t.next(); !t.end(); t.next()) {
            Gorpa g = t.current();
            const Evaluated made = evaluate(g, tally, handOver);
            last.listed = made.passed;
            last.best = maximum < made.total;
            if (last.best) {
                maximum = made.total;
                elem = std::move(g);
                bestAt = tally.entrants;
            }
        }
    }
    std::cout << "A legtobb pontot elert gorpa neve: " << elem.nev;
    const reader::Ending& why = t.ending();
    console::facts({tally,
                    elem.nev,
                    reader::nameOf(why.kind),
                    why.line,
                    why.text,
                    why.textCut,
                    t.joined().line,
                    bestAt});

    return exitStatus(t, last);
}
