#include "notices.h"

#include "charset.h"
#include "console.h"
#include "textfile.h"
#include "utf8.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace notices {

namespace {

using reader::Ending;
using reader::Quoted;

// One notice as it is put together: the program's own text, in UTF-8, and
// the bytes of the file between, which the console reads as it reads names.
class Notice {
public:
    Notice& operator<<(std::string_view text)
    {
        own += text;
        return *this;
    }
    Notice& operator<<(std::uint64_t n)
    {
        own += std::to_string(n);
        return *this;
    }
    Notice& number(std::int64_t n)
    {
        own += std::to_string(n);
        return *this;
    }
    // Bytes of the file.
    Notice& file(std::string_view bytes)
    {
        pieces.push_back(std::move(own));
        pieces.emplace_back(bytes);
        own.clear();
        return *this;
    }
    // A text of the file in quotation marks, with … where it went on.
    Notice& cite(std::string_view bytes, bool cut)
    {
        *this << "„";
        file(bytes);
        return *this << (cut ? "…”" : "”");
    }
    Notice& cite(const Quoted& q) { return cite(q.text, q.textCut); }
    // The same, after its article.
    Notice& the(const Quoted& q) { return the(q.text, q.textCut); }
    Notice& the(std::string_view bytes, bool cut)
    {
        *this << article(bytes) << " ";
        return cite(bytes, cut);
    }
    // "az input.txt 4. sorában"
    Notice& inLine(std::uint64_t line) { return *this << "az input.txt " << line << ". sorában "; }

    void send()
    {
        pieces.push_back(std::move(own));
        const std::vector<console::Piece> all(pieces.begin(), pieces.end());
        console::notice(all);
    }

private:
    std::string own = "Figyelem: ";
    std::vector<std::string> pieces;
};

// What the program made of the record whose numbers the file did not give
// in full: listed or not, the winner or not.
void verdict(Notice& n, const Row& row)
{
    n << (row.listed ? "a vizsgázó a sikeresek között szerepel"
                     : "a vizsgázó nem szerepel a sikeresek között")
      << (row.best ? ", és őt nevezte meg a program a legtöbb pontot elért vizsgázónak."
                   : ", és nem őt nevezte meg a program a legtöbb pontot elért vizsgázónak.");
}

// The points that the last record was evaluated on.
void points(Notice& n, const Run& run)
{
    n << " (pontjai: ";
    for (std::size_t i = 0; i < run.lastPoints.size(); ++i) {
        n << (i > 0 ? ", " : "");
        n.number(run.lastPoints.at(i));
    }
    n << ")";
}

// The ten numbers of a row, as a sentence names them inside parentheses.
constexpr std::string_view tenNumbers = "tíz pontadat: feladatonként a szorzó és az eredmény";

// The cause when the first multiplier failed: the chip number was the
// last number of its words, and a word stands where the multiplier should.
// False when the places of the words show none of these causes.
bool causeAtTheFirstNumber(Notice& n, const Read& t, const Run& run)
{
    const Ending& why = t.stopped;
    const bool laterLine = why.line > why.recordLine;
    const bool emptyName = why.name.empty();
    if (laterLine && t.noticed.records == 1) {
        n << " " << ordinal(why.recordLine, true) << " sor címsornak látszik: a program a "
          << (emptyName ? "" : "szavai után álló ");
        n.number(run.lastChip);
        n << " számot vette chipszámnak. Ha a fájl elején cím áll, törölje azt a sort.";
        return true;
    }
    if (laterLine && emptyName && why.followsOnItsLine) {
        n << " " << ordinal(why.recordLine, true)
          << " sorban eggyel több szám áll, mint amennyit egy sor (név, chipszám és " << tenNumbers
          << ") megkíván: a sor utolsó számát (";
        n.number(run.lastChip);
        n << ") a program egy új, név nélküli vizsgázó chipszámának vette.";
        const reader::Split& split = t.noticed.split;
        if (split.word.line == why.recordLine && !split.restIsName) {
            n << " A sorban " << article(split.word.text) << " ";
            n.cite(split.word);
            n << " szót a program két számnak olvasta (lásd fent).";
        } else if (run.hadPrevious && run.previousTotal == run.lastChip) {
            n << " Ez a szám éppen a sor pontjainak összege: a sor végén összegző oszlop "
                 "áll, törölje az oszlopot.";
        } else {
            n << " Ezt többnyire egy hatodik feladat, egy összegző oszlop vagy a név végén "
                 "álló szám (például „Nagy Béla 2”) okozza, amelyet a program chipszámnak "
                 "vett: törölje a fölösleges oszlopot, vagy írja a névben álló számot betűvel.";
        }
        return true;
    }
    if (!laterLine && emptyName && !why.followsOnItsLine) {
        n << " " << ordinal(why.recordLine, true) << " sor számmal kezdődik (";
        n.number(run.lastChip);
        n << "), és a program ezt vette chipszámnak. Ha a nevek előtt sorszámoszlop áll, "
             "törölje az oszlopot.";
        return true;
    }
    if (!laterLine && !emptyName) {
        n << " A program a ";
        n.cite(why.name, why.nameCut);
        n << " után álló ";
        n.number(run.lastChip);
        n << " számot vette chipszámnak. Ha ez a szám a név része (például „Kiss 2 Anna”), "
             "törölje vagy írja betűvel: a névben nem állhat csak számjegyekből álló szó.";
        return true;
    }
    return false;
}

// Where a record whose numbers could not all be read began, and why that
// row has too few numbers, or too many, or a number in its name: the one
// cause that the places of its words show.
void cause(Notice& n, const Read& t, const Run& run)
{
    const Ending& why = t.stopped;
    const bool laterLine = why.line > why.recordLine;
    if (why.failedNumber == 0 && causeAtTheFirstNumber(n, t, run)) {
        return;
    }
    // A first row of words and a few numbers, the words of the next row
    // after them: the titles of the columns, with the tasks' numbers.
    constexpr std::size_t fewNumbers = reader::taskCount;
    if (laterLine && t.noticed.records == 1 && why.failedNumber <= fewNumbers) {
        n << " " << ordinal(why.recordLine, true) << " sor fejléc- vagy címsornak látszik: a "
          << "program ";
        if (why.name.empty()) {
            n << "a sor első számát (";
            n.number(run.lastChip);
            n << ")";
        } else {
            n << "a ";
            n.cite(why.name, why.nameCut);
            n << " szavak után álló ";
            n.number(run.lastChip);
            n << " számot";
        }
        n << " vette chipszámnak, a sor további számait pedig pontadatnak. Ha a fájl "
             "elején fejléc- vagy címsor áll, törölje azt a sort.";
        return;
    }
    // A name word written as a number (+201) is told of on its own.
    const Quoted& word = t.noticed.numberWord;
    if (laterLine && !(word.line != 0 && word.line >= why.recordLine && word.line <= why.line)) {
        n << " " << ordinal(why.recordLine, true) << " sorban kezdődő ";
        n.cite(why.name, why.nameCut);
        n << " sorában kevesebb szám áll, mint amennyit a "
          << "tizenkét oszlop (név, chipszám és " << tenNumbers
          << ") megkíván; ezt többnyire egy üres cella okozza.";
    }
}

// Where reading stopped at a word of the numbers: its line, the word, what
// is wrong with it, what to do, why its row went wrong, and what the
// record's made-up numbers made of it.
void stoppedAt(const Read& t, const Run& run)
{
    const Ending& why = t.stopped;
    Notice n;
    n.inLine(why.line).the(why.text, why.textCut);
    const std::string_view word = why.text;
    const std::size_t taken = std::min(why.taken, word.size());
    bool decimal = false;
    if (why.kind == Ending::Kind::outOfRange) {
        n << (word[0] == '-' ? " túl kicsi szám (legalább -2147483648 lehet)"
                             : " túl nagy szám (legfeljebb 2147483647 lehet)");
    } else if (taken > 0) {
        n << " nem egész szám: a program ebből csak " << article(word.substr(0, taken)) << " ";
        n.cite(word.substr(0, taken), false);
        n << " részt olvasta be";
        // The word may be cut before its rest, after a number of many digits.
        decimal = taken + 1 < word.size() && (word[taken] == ',' || word[taken] == '.') &&
                  textfile::isDigit(word[taken + 1]);
    } else {
        n << " nem egész szám";
    }
    n << ", ezért a beolvasás itt véget ért; a fájl további részét a program nem értékelte ki.";
    if (charset::hasInvisible(word)) {
        n << " A szögletes zárójelben megnevezett karakter nem látszik, és a program nem olvassa "
             "elválasztónak: cserélje szóközre vagy törölje.";
    } else if (decimal) {
        n << " Pont csak egész szám lehet: a szorzót és az eredményt egész számként írja be.";
    } else if (why.kind == Ending::Kind::notANumber) {
        n << " Minden feladathoz két egész szám tartozik: a szorzó és az eredmény.";
    }
    cause(n, t, run);
    n << " ";
    n.cite(why.name, why.nameCut);
    n << " pontjait a program ";
    if (why.kind == Ending::Kind::outOfRange) {
        n << (word[0] == '-' ? "e szám helyén -2147483648-cal" : "e szám helyén 2147483647-tel")
          << ", a be nem olvasott számok helyén az utoljára beolvasott számokkal számolta ki";
    } else {
        n << "a be nem olvasott számok helyén 0-val számolta ki";
    }
    points(n, run);
    n << ", így ";
    verdict(n, run.last);
    n.send();
}

// Every other byte 0, as UTF-16 text without its byte-order mark reads
// byte by byte: in most pairs of bytes one is 0 and the other is not.
bool looksLikeUtf16(std::string_view text)
{
    constexpr std::size_t enough = 8;
    std::size_t halves = 0;
    for (std::size_t at = 0; at + 1 < text.size(); at += 2) {
        halves += (text[at] == '\0') != (text[at + 1] == '\0') ? std::size_t{1} : std::size_t{0};
    }
    return text.size() >= enough && halves * 4 >= (text.size() / 2) * 3;
}

// Commas or semicolons between numbers, as a file of comma-separated
// values has them.
bool separatedByCommas(std::string_view text)
{
    for (std::size_t at = text.find_first_of(",;"); at != std::string_view::npos;
         at = text.find_first_of(",;", at + 1)) {
        std::size_t next = at + 1;
        while (next < text.size() && text[next] == ' ') {
            ++next;
        }
        if (at > 0 && textfile::isDigit(text[at - 1]) && next < text.size() &&
            textfile::isDigit(text[next])) {
            return true;
        }
    }
    return false;
}

// What part of the file was not evaluated, and why. A whole file read to
// its end gets no notice.
void whatWasNotRead(const Read& t, const Run& run)
{
    using Kind = Ending::Kind;
    const Ending& why = t.stopped;
    switch (why.kind) {
    case Kind::notYet:
    case Kind::endOfFile:
        return;
    case Kind::emptyFile:
        Notice().operator<<("az input.txt üres.").send();
        return;
    case Kind::onlyWhitespace:
        Notice()
            .
            operator<<("az input.txt nem tartalmaz vizsgázót, csak szóközöket és sortöréseket.")
            .send();
        return;
    case Kind::notANumber:
    case Kind::outOfRange:
        stoppedAt(t, run);
        return;
    case Kind::endInNumbers: {
        Notice n;
        n << "az input.txt " << article(why.text) << " ";
        n.cite(why.text, why.textCut);
        n << " vizsgázó feladatainak számai közben véget ért; a hiányzó számok helyén a program "
             "az utoljára beolvasott értékkel számolt";
        points(n, run);
        n << ", így ";
        verdict(n, run.last);
        n.send();
        return;
    }
    case Kind::endInName:
        break;
    }
    Notice n;
    if (looksLikeUtf16(why.text)) {
        n << "az input.txt UTF-16 kódolású szövegnek látszik bájtsorrendjel nélkül (minden "
             "második bájtja 0), ezért a program nem tudta beolvasni. Mentse a fájlt UTF-8 "
             "kódolással.";
        n.send();
        return;
    }
    n.inLine(why.recordLine) << "kezdődő ";
    n.cite(why.text, why.textCut);
    n << " után nem áll chipszám, ezért ebből nem lett vizsgázó. ";
    if (separatedByCommas(why.text)) {
        n << "A mezőket szóköz vagy tabulátor válassza el, ne vessző vagy pontosvessző.";
    } else {
        n << "Ha ez nem vizsgázó sora (például dátum, aláírás vagy megjegyzés), törölje; ha "
             "vizsgázóé, a név után a chipszámnak, majd a tíz pontadatnak (feladatonként a "
             "szorzónak és az eredménynek) kell következnie.";
    }
    n.send();
}

// A name made of the words of more than one line: a header or a title row
// above the exam, read as the first entrant's name.
void tellJoinedName(const reader::Joined& joined)
{
    if (joined.line == 0) {
        return;
    }
    Notice n;
    n << "az input.txt " << joined.line << ". sorától több sor szavai egyetlen névvé olvadtak "
      << "össze: ";
    n.cite(joined.text, joined.textCut);
    n << ". Ha a fájlban fejléc- vagy címsor áll, törölje: a program a chipszámig minden szót a "
         "név részének olvas.";
    if (joined.others > 0) {
        n << " Utána még " << joined.others << " további név állt össze több sor szavaiból.";
    }
    n.send();
}

// A number whose word went on, where reading went on too.
void tellSplitNumber(const reader::Split& split, const Run& run)
{
    if (split.word.line == 0) {
        return;
    }
    const std::string_view word = split.word.text;
    const std::size_t taken = std::min(split.taken, word.size());
    const std::string_view rest = word.substr(taken);
    Notice n;
    n.inLine(split.word.line).the(split.word)
        << " szóban a szám után szóköz nélkül más is áll: a program ebből csak "
        << article(word.substr(0, taken)) << " ";
    n.cite(word.substr(0, taken), false);
    n << " részt olvasta be számként, " << article(rest) << " ";
    n.cite(rest, split.word.textCut);
    if (!split.restIsName) {
        n << " részt pedig a következő számnak vette.";
    } else if (split.nextName.line == 0) {
        n << " részt pedig a következő név elejének vette.";
    } else {
        n << " részt pedig a következő név elejének vette, így a következő vizsgázó neve ";
        n.cite(split.nextName);
        n << " lett";
        const bool winner =
            run.winner.line == split.nextName.line && run.winner.text == split.nextName.text;
        n << (winner ? ", és őt nevezte meg a program a legtöbb pontot elért vizsgázónak." : ".");
    }
    const bool decimal =
        (rest.size() > 1 && (rest[0] == ',' || rest[0] == '.') && textfile::isDigit(rest[1]));
    if (decimal) {
        n << " Pont csak egész szám lehet: a szorzót és az eredményt egész számként írja be.";
    } else {
        n << " Javítsa a számot, vagy válassza el a szöveget szóközzel.";
    }
    n.send();
}

// A name word written as a number: with a sign, or digits and more.
void tellNumberInName(const Quoted& word)
{
    if (word.line == 0) {
        return;
    }
    const bool sign = word.text[0] == '+' || word.text[0] == '-';
    Notice n;
    n.inLine(word.line).the(word)
        << " számnak látszik, de a program a név részének olvasta, mert "
        << (sign ? "előjel áll előtte: a chipszám csak számjegyekből állhat, előjel nélkül."
                 : "nem csak számjegyekből áll.")
        << " Chipszámnak így a név utáni első, csak számjegyekből álló szót vette.";
    n.send();
}

// Names in double quotes, as a spreadsheet that quotes its text cells
// saves them.
void tellQuotedNames(const reader::Findings& found)
{
    if (found.quotedNames == 0) {
        return;
    }
    Notice n;
    n.inLine(found.quotedName.line) << "a név idézőjelek között áll: ";
    n.cite(found.quotedName);
    n << "; a program az idézőjeleket a név részének olvasta";
    if (found.quotedNames > 1) {
        n << ", és további " << (found.quotedNames - 1) << " névvel is így tett";
    }
    n << ". A táblázatkezelő mentéskor a szövegcellákat idézőjelbe tette: mentse újra a fájlt "
         "úgy, hogy a szöveghatároló mező üres legyen.";
    n.send();
}

// An ordinal before every name: a serial-number column.
void tellOrdinalNames(const reader::Findings& found)
{
    if (found.ordinalNames == 0 || found.ordinalNames != found.records) {
        return;
    }
    Notice n;
    n << "az input.txt minden vizsgázójának neve sorszámmal kezdődik (például "
      << ordinal(found.ordinalName.line, false) << " sorban: ";
    n.cite(found.ordinalName);
    n << "): ez a nevek előtt álló sorszámoszlop, amelyet a program a nevek részének olvasott. "
         "Törölje ezt az oszlopot.";
    n.send();
}

// Chip numbers beyond the range, held to its end.
void tellBigChips(const reader::Findings& found)
{
    if (found.bigChips == 0) {
        return;
    }
    Notice n;
    n.inLine(found.bigChip.line).the(found.bigChip)
        << " chipszám túl nagy szám (legfeljebb 2147483647 lehet), ezért a jelentésben "
           "2147483647 áll helyette.";
    if (found.bigChips > 1) {
        n << " Így járt további " << (found.bigChips - 1)
          << " chipszám is, ezért a jelentésben több vizsgázónál ugyanaz a chipszám áll.";
    }
    n << " Ha a chipszámok ilyen hosszúak, írjon helyettük legfeljebb kilencjegyű azonosítót "
         "(például a vizsgázók sorszámát).";
    n.send();
}

// Rows that look like a totals or a maximum row, evaluated as entrants.
void tellSummaryRows(const Run& run)
{
    if (run.summaries == 0) {
        return;
    }
    const Row& row = run.summary;
    Notice n;
    n << "az input.txt " << row.name.line << ". sora";
    if (row.name.text.empty()) {
        n << " (név nélkül, 0 chipszámmal)";
    } else {
        n << ", ";
        n.cite(row.name);
        n << ",";
    }
    n << " összesítő- vagy maximumsornak látszik, nem vizsgázónak, a program mégis vizsgázóként "
         "értékelte: "
      << (row.listed ? "a sikeresek között szerepel" : "nem szerepel a sikeresek között")
      << (row.best ? ", és őt nevezte meg a legtöbb pontot elért vizsgázónak" : "")
      << ". Törölje ezt a sort a táblázatból, és mentse újra a fájlt.";
    if (run.summaries > 1) {
        n << " Ilyen sor még " << (run.summaries - 1) << " van a fájlban.";
        if (run.winnerIsSummary && !row.best) {
            n << " A legtöbb pontot elért vizsgázónak megnevezett " << article(run.winner.text)
              << " ";
            n.cite(run.winner);
            n << " is ilyen sor.";
        }
    }
    n.send();
}

// More than one entrant with the top total, of whom the report names one.
void tellTies(const Run& run)
{
    if (run.tied == 0) {
        return;
    }
    Notice n;
    n << "a legtöbb pontot (";
    n.number(run.maximum);
    n << ") " << (run.tied + 1) << " vizsgázó érte el. A jelentés formája szerint csak egy név "
      << "áll benne: a fájlban elsőként álló ";
    n.cite(run.winner);
    n << " (" << run.winner.line << ". sor). Ugyanennyi pontot ért el: ";
    const std::uint64_t named = std::min<std::uint64_t>(run.tied, Run::tiesNamed);
    for (std::uint64_t i = 0; i < named; ++i) {
        const Quoted& q = run.ties.at(static_cast<std::size_t>(i));
        n << (i == 0 ? "" : i + 1 == named && run.tied == named ? " és " : ", ");
        n.cite(q);
        n << " (" << q.line << ". sor)";
    }
    if (run.tied > named) {
        n << " és még " << (run.tied - named) << " vizsgázó";
    }
    n << ".";
    n.send();
}

// The name of a file beside the missing one that is likely the one meant:
// Windows hid its second extension, its letters differ in case, or it is
// the same table saved under another extension; empty when there is none.
std::string nearName(const std::string& fname)
{
    const auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        });
        return s;
    };
    const std::string stem = lower(fname.substr(0, fname.rfind('.')));
    // In the order of likelihood.
    const std::array<std::string, 4> wanted = {
        lower(fname) + ".txt", lower(fname), stem + ".csv", stem + ".tsv"};
    std::string best;
    std::size_t bestRank = wanted.size();
    std::error_code error;
    for (std::filesystem::directory_iterator it(".", error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().u8string();
        const auto* found = std::find(wanted.begin(), wanted.end(), lower(name));
        const auto rank = static_cast<std::size_t>(found - wanted.begin());
        if (name != fname && rank < bestRank) {
            best = name;
            bestRank = rank;
        }
    }
    return best;
}

} // namespace

std::string ordinal(std::uint64_t n, bool capital)
{
    const std::string digits = std::to_string(n);
    const bool vowel = digits[0] == '5' || (digits[0] == '1' && digits.size() % 3 == 1);
    return std::string(capital ? "A" : "a") + (vowel ? "z " : " ") + digits + ".";
}

const char* article(std::string_view text)
{
    if (text.empty()) {
        return "a";
    }
    const auto first = static_cast<unsigned char>(text[0]);
    if (textfile::isDigit(text[0])) {
        const std::size_t digits = std::min(text.find_first_not_of("0123456789"), text.size());
        const bool vowel = first == '5' || (first == '1' && digits % 3 == 1);
        return vowel ? "az" : "a";
    }
    constexpr std::string_view asciiVowels = "aeiouAEIOU";
    if (asciiVowels.find(text[0]) != std::string_view::npos) {
        return "az";
    }
    // A letter alone is read by its name: ef, el, em, en, er, es, iksz.
    constexpr std::string_view vowelNames = "flmnrsxFLMNRSX";
    const bool alone = text.size() == 1 || std::isalpha(static_cast<unsigned char>(text[1])) == 0;
    if (alone && vowelNames.find(text[0]) != std::string_view::npos) {
        return "az";
    }
    // Á É Í Ó Ö Ő Ú Ü Ű and their small forms, in UTF-8 and in windows-1250.
    constexpr std::array<std::string_view, 18> utf8Vowels = {"\xC3\x81",
                                                             "\xC3\x89",
                                                             "\xC3\x8D",
                                                             "\xC3\x93",
                                                             "\xC3\x96",
                                                             "\xC5\x90",
                                                             "\xC3\x9A",
                                                             "\xC3\x9C",
                                                             "\xC5\xB0",
                                                             "\xC3\xA1",
                                                             "\xC3\xA9",
                                                             "\xC3\xAD",
                                                             "\xC3\xB3",
                                                             "\xC3\xB6",
                                                             "\xC5\x91",
                                                             "\xC3\xBA",
                                                             "\xC3\xBC",
                                                             "\xC5\xB1"};
    for (const std::string_view v : utf8Vowels) {
        if (text.substr(0, v.size()) == v) {
            return "az";
        }
    }
    constexpr std::string_view windowsVowels = "\xC1\xC9\xCD\xD3\xD6\xD5\xDA\xDC\xDB"
                                               "\xE1\xE9\xED\xF3\xF6\xF5\xFA\xFC\xFB";
    constexpr unsigned char firstLetter = 0xC0; // windows-1250's letters begin here
    const bool utf8Lead = text.size() > 1 && utf8::isContinuation(text[1]);
    if (first >= firstLetter && !utf8Lead &&
        windowsVowels.find(text[0]) != std::string_view::npos) {
        return "az";
    }
    return "a";
}

bool isSummaryWord(const std::string& nev)
{
    constexpr std::size_t longest = 16;
    if (nev.empty() || nev.size() > longest || nev.find(' ') != std::string::npos) {
        return false;
    }
    // Small letters, the accented ones in UTF-8 and windows-1250 alike, and
    // no colon or point after the word.
    std::string word = nev;
    while (!word.empty() && (word.back() == ':' || word.back() == '.')) {
        word.pop_back();
    }
    // UTF-8's capitals from À (C3 80) to Þ (C3 9E), and Ő (C5 90), are
    // their small letters less 0x20 and 1; windows-1250's from 0xC0 to 0xDE
    // (but ×, 0xD7) are less 0x20.
    constexpr unsigned char latinLead = 0xC3;
    constexpr unsigned char extendedLead = 0xC5;
    constexpr unsigned char capitalFirst = 0xC0;
    constexpr unsigned char capitalLast = 0xDE;
    constexpr unsigned char times = 0xD7;
    constexpr unsigned char utf8CapitalFirst = 0x80;
    constexpr unsigned char utf8CapitalLast = 0x9E;
    constexpr unsigned char toSmall = 0x20;
    constexpr unsigned char bigO = 0x90; // Ő after C5
    for (std::size_t i = 0; i < word.size(); ++i) {
        const auto c = static_cast<unsigned char>(word[i]);
        const auto next = i + 1 < word.size() ? static_cast<unsigned char>(word[i + 1]) : 0;
        if (c >= 'A' && c <= 'Z') {
            word[i] = static_cast<char>(c - 'A' + 'a');
        } else if (c == latinLead && next >= utf8CapitalFirst && next <= utf8CapitalLast) {
            word[++i] = static_cast<char>(next + toSmall);
        } else if (c == extendedLead && next == bigO) {
            word[++i] = static_cast<char>(bigO + 1); // ő
        } else if (c >= capitalFirst && c <= capitalLast && c != times &&
                   !utf8::isContinuation(static_cast<char>(next))) {
            word[i] = static_cast<char>(c + toSmall);
        }
    }
    constexpr std::array<std::string_view, 24> words = {
        "\xC3\xB6sszesen",
        "\xC3\xB6sszeg",
        "\xC3\xA1tlag",
        "maximum",
        "max",
        "minimum",
        "min",
        "el\xC3\xA9rhet\xC5\x91",
        "pontsz\xC3\xA1m",
        "total",
        "sum",
        "average",
        // windows-1250
        "\xF6sszesen",
        "\xF6sszeg",
        "\xE1tlag",
        "el\xE9rhet\xF5",
        "pontsz\xE1m",
        // written without accents, as older files have them
        "osszesen",
        "osszeg",
        "atlag",
        "elerheto",
        "pontszam",
        "maximalis",
        "max"};
    return std::find(words.begin(), words.end(), word) != words.end();
}

void ignoredArguments()
{
    Notice n;
    n << "a program nem olvas parancssori paramétert, a megadottakat figyelmen kívül hagyja: "
         "mindig a jelenlegi mappa input.txt fájlját értékeli ki. A használatát "
      << console::manual() << " írja le.";
    n.send();
}

void wordTooLong(std::uint64_t bytes, std::uint64_t line)
{
    constexpr std::uint64_t megabyte = std::uint64_t{1000} * 1000;
    Notice n;
    n.inLine(line)
        << "egy több mint " << bytes / megabyte
        << " MB hosszú szó áll (szóköz és sortörés nélkül) ott, ahol egy vizsgázó neve állna; "
           "ekkora szó nem fér el a memóriában, ezért a kiértékelés itt leállt, és a legtöbb "
           "pontot "
           "elért vizsgázó nevét a program nem írta ki. Vizsgafájlban nincs ilyen szó: nézze meg, "
           "hogy a jó fájl van-e input.txt néven a mappában, és hogy nem sérült-e (például csupa "
           "nulla bájtból áll).";
    n.send();
}

void notOpened(const std::string& fname, bool folder, int error)
{
    std::error_code gone;
    const std::string here = std::filesystem::current_path(gone).u8string();
    Notice n;
    if (gone) {
        // The folder that the program was started in was removed or moved
        // away meanwhile: no file can be opened in it.
        n << "a jelenlegi mappa már nem létezik (közben törölték vagy áthelyezték), ezért a "
             "program nem találja benne az "
          << fname
          << " fájlt. Lépjen abba a mappába, ahol a fájl van, és indítsa újra a programot.";
        n.send();
        return;
    }
    n << "a jelenlegi mappában (";
    n.file(here);
    if (folder) {
        n << ") az " << fname << " nem fájl, hanem mappa.";
    } else if (error == ENOENT) {
        n << ") nincs " << fname << " nevű fájl.";
        const std::string near = nearName(fname);
        if (near.empty()) {
            n << " A program mindig a jelenlegi mappa " << fname
              << " fájlját értékeli ki: lépjen abba a mappába, ahol a fájl van, vagy másolja ide.";
        } else {
            n << " Van viszont ";
            n.cite(near, false);
            n << " nevű fájl: ha ebben van a vizsga, nevezze át „" << fname << "” névre";
            if (near == fname + ".txt") {
                n << " (a Windows elrejtheti a kiterjesztést, így a neve " << fname
                  << " alakban látszik)";
            } else if (near.size() == fname.size()) {
                n << " (a program megkülönbözteti a kis- és a nagybetűt)";
            }
            n << ".";
        }
    } else if (error == EACCES || error == EPERM) {
        n << ") álló " << fname << " fájlra nincs olvasási jogosultság.";
    } else {
        n << ") álló " << fname << " fájl nem nyitható meg olvasásra.";
    }
    n.send();
}

void afterReport(const Read& t, const Run& run)
{
    const reader::Findings& found = t.noticed;
    tellJoinedName(t.joinedAt);
    tellSplitNumber(found.split, run);
    tellNumberInName(found.numberWord);
    tellQuotedNames(found);
    tellOrdinalNames(found);
    tellBigChips(found);
    tellSummaryRows(run);
    tellTies(run);
    whatWasNotRead(t, run);
}

} // namespace notices
