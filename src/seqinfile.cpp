#include "seqinfile.h"

#include "console.h"
#include "int32.h"
#include "notices.h"
#include "utf8.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

namespace {

using reader::Ending;
using textfile::isDigit;
using textfile::isSpace;

// The exact product of a task's two numbers, held to the 32-bit range so
// that a huge product never turns negative.
std::int32_t taskPoints(std::int32_t szorzo, std::int32_t eredmeny)
{
    return int32::saturate(std::int64_t{szorzo} * eredmeny);
}

// An optional sign and one or more decimal digits, as a task number is written.
bool isInteger(const std::string& word)
{
    const std::size_t from = !word.empty() && (word[0] == '-' || word[0] == '+') ? 1 : 0;
    return from < word.size() && isNonNegativeNumber(word.substr(from));
}

// An integer whose value lies beyond the 32-bit range.
bool isOutOfRange(const std::string& word)
{
    if (!isInteger(word)) {
        return false;
    }
    const bool negative = word[0] == '-';
    const std::size_t from = negative || word[0] == '+' ? 1 : 0;
    const std::int64_t limit = negative ? -int32::lowest : int32::highest;
    return int32::decimalUpTo(std::string_view(word).substr(from), limit) > limit;
}

// At most Ending::mostText bytes of the text, cut before a UTF-8 character
// that would not fit whole; cut tells whether anything was left out.
std::string shortened(std::string text, bool& cut)
{
    cut = text.size() > Ending::mostText;
    if (cut) {
        // A UTF-8 character is at most four bytes; more continuation bytes
        // in a row are no UTF-8, and are cut where the limit is.
        constexpr std::size_t longestCharacter = 4;
        std::size_t size = Ending::mostText;
        while (size > Ending::mostText - longestCharacter + 1 && utf8::isContinuation(text[size])) {
            --size;
        }
        text.resize(utf8::isContinuation(text[size]) ? Ending::mostText : size);
    }
    return text;
}

const std::string utf8Mark = "\xEF\xBB\xBF";

} // namespace

SeqInFile::SeqInFile(const std::string& fname)
{
    x.open(fname);
    // A directory opens as a stream but cannot be read, so it counts as a
    // file that cannot be opened rather than as an empty exam.
    std::error_code ignored;
    const bool folder = std::filesystem::is_directory(fname, ignored);
    if (x.fail() || folder) {
        console::say(console::Stream::out, "F\xE1jlnyit\xE1si hiba!");
        notices::notOpened(fname, folder, x.buffer().openError());
        std::exit(1);
    }
}

void SeqInFile::read()
{
    std::string word;
    bool lineEnded = false; // before this word
    if (!x.word(word, lineEnded)) {
        st = abnorm;
        // A word read without a record after it has set the reason already.
        if (why.kind == Ending::Kind::notYet) {
            why.kind = delivered                   ? Ending::Kind::endOfFile
                       : x.buffer().readAnything() ? Ending::Kind::onlyWhitespace
                                                   : Ending::Kind::emptyFile;
        }
        return;
    }
    const bool followsOnItsLine = delivered && !lineEnded;

    // The name is every word before the first all-digit one, the chip number.
    // A file that ends inside a name holds no further record; the record
    // delivered last stays current. So the new name is built behind the last
    // one, which stays whole until the chip number is found, and the name's
    // storage is reused from record to record.
    // The record's first word is on the line where it begins. A line end
    // between two of its name words joins the words of two lines.
    textfile::CFileBuf& in = x.buffer();
    in.mark();
    const std::size_t start = e.nev.size();
    // The rest of the last record's last number begins this name.
    const bool restFirst = std::exchange(restBeginsName, false);
    bool joinedLines = false;
    for (bool first = true; !isNonNegativeNumber(word); first = false) {
        if (e.nev.size() > start) {
            e.nev += ' ';
            joinedLines = joinedLines || lineEnded;
        }
        if (!(first && restFirst)) {
            checkWord(word);
        }
        e.nev += word;
        if (!x.word(word, lineEnded)) {
            endInsideName(start, restFirst);
            return;
        }
    }

    st = norm;
    e.nev.erase(0, start);
    takeName(restFirst, joinedLines);
    // All digits, so no locale, sign or base is involved.
    const std::int64_t chip = int32::decimalUpTo(word, int32::highest);
    if (chip > int32::highest && found.bigChips++ == 0) {
        found.bigChip = quoted(word, in.line());
    }
    e.chipszam = int32::saturate(chip);

    // A number that cannot be read fails the stream: the numbers after it
    // read nothing and keep their last values, the record still gets its five
    // points, and the next read step ends the sequence.
    std::int32_t szorzo = 0;
    std::int32_t eredmeny = 0;
    e.pontok.resize(reader::taskCount);
    failedAt = noNumber;
    std::size_t n = 0;
    for (std::int32_t& pont : e.pontok) {
        x >> szorzo;
        checkNumber(n++);
        x >> eredmeny;
        checkNumber(n++);
        pont = taskPoints(szorzo, eredmeny);
    }
    if (x.fail()) {
        explainFailedNumber();
        why.failedNumber = failedAt;
        why.followsOnItsLine = followsOnItsLine;
    }
    delivered = true;
    ++found.records;
}

// The file ended inside the name that begins at `start`: no record.
void SeqInFile::endInsideName(std::size_t start, bool restFirst)
{
    const std::string text = e.nev.substr(start);
    if (restFirst) {
        found.split.nextName = quoted(text, x.buffer().markedLine());
    }
    endAt(Ending::Kind::endInName, text);
    e.nev.resize(start);
    st = abnorm;
}

// The record's name is whole: what it began with and where its words stood.
void SeqInFile::takeName(bool restFirst, bool joinedLines)
{
    textfile::CFileBuf& in = x.buffer();
    if (restFirst) {
        found.split.nextName = quoted(e.nev, in.markedLine());
    } else if (joinedLines) {
        if (firstJoined.line == 0) {
            firstJoined.line = in.markedLine();
            firstJoined.text = shownText(e.nev, firstJoined.textCut);
        } else {
            ++firstJoined.others;
        }
    }
    if (!e.nev.empty() && (e.nev[0] == '"' || isDigit(e.nev[0]))) {
        checkName();
    }
}

reader::Quoted SeqInFile::quoted(const std::string& text, std::uint64_t line) const
{
    return reader::quote(text, line, !delivered);
}

reader::Quoted reader::quote(const std::string& text, std::uint64_t line, bool firstRecord)
{
    Quoted q;
    q.line = line;
    const bool marked = firstRecord && text.compare(0, utf8Mark.size(), utf8Mark) == 0;
    q.text = shortened(marked ? text.substr(utf8Mark.size()) : text, q.textCut);
    return q;
}

// A name word that begins as a number does: a signed number (+201), which
// is no chip number for its sign, or a number of three digits or more
// with letters after it (201a), a chip number mistyped. Shorter ones (7th,
// 9.A) are words of names.
void SeqInFile::noteNumberWord(const std::string& word)
{
    constexpr std::size_t chipDigits = 3;
    const std::size_t digits = std::min(word.find_first_not_of("0123456789"), word.size());
    const bool letters =
        digits >= chipDigits &&
        std::all_of(word.begin() + static_cast<std::ptrdiff_t>(digits), word.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        });
    if (isInteger(word) || letters) {
        found.numberWord = quoted(word, x.buffer().line());
    }
}

// A name that begins with a double quote or a digit: quoted as a
// spreadsheet quotes text cells, or after an ordinal of a serial number.
void SeqInFile::checkName()
{
    if (e.nev[0] == '"') {
        if (found.quotedNames++ == 0) {
            found.quotedName = quoted(e.nev, x.buffer().markedLine());
        }
        return;
    }
    const std::size_t dot = e.nev.find_first_not_of("0123456789");
    if (dot != std::string::npos && e.nev[dot] == '.' &&
        (dot + 1 == e.nev.size() || e.nev[dot + 1] == ' ') && found.ordinalNames++ == 0) {
        found.ordinalName = quoted(e.nev, x.buffer().markedLine());
    }
}

// The number just read goes on in its word. Where the rest is no number,
// the next number fails, and the end of reading tells of it; otherwise the
// reader goes on, and the rest is the next number or begins the next name.
void SeqInFile::noteSplit(std::size_t n)
{
    textfile::CFileBuf& in = x.buffer();
    bool cut = false;
    const std::string word = in.wordAround(cut);
    const std::size_t taken = in.wordBefore().size();
    const bool last = n + 1 == noNumber;
    if (!last && !(word.size() > taken + 1 && (word[taken] == '+' || word[taken] == '-') &&
                   isDigit(word[taken + 1]))) {
        return;
    }
    reader::Split& split = found.split;
    split.word.line = in.line();
    split.word.text = shortened(word, split.word.textCut);
    split.word.textCut = split.word.textCut || cut;
    split.taken = taken;
    split.restIsName = last;
    restBeginsName = last;
}

// The text as a person is shown it: the mark that begins a file is no word
// that a person wrote, and it can begin only the first record's name.
std::string SeqInFile::shownText(const std::string& text, bool& cut) const
{
    reader::Quoted q = reader::quote(text, 0, !delivered);
    cut = q.textCut;
    return std::move(q.text);
}

void SeqInFile::endAt(Ending::Kind kind, const std::string& text)
{
    using Kind = Ending::Kind;
    why.kind = kind;
    why.recordLine = x.buffer().markedLine();
    if (kind == Kind::notANumber || kind == Kind::outOfRange) {
        why.text = shortened(text, why.textCut); // a word of the numbers, never the mark
    } else {
        why.text = shownText(text, why.textCut);
    }
    if (kind == Kind::endInName && why.text.empty()) {
        why.kind = Kind::emptyFile; // a mark alone
    }
    if (kind != Kind::endInName) {
        why.name = shownText(e.nev, why.nameCut);
    }
}

// A task number of the record just read could not be read. The stream
// stopped where the failing extraction did: at a word that is no number,
// after the digits of a number beyond the range, or at the end of the file.
// Nothing after this is read as a record, so the word may be read on here.
void SeqInFile::explainFailedNumber()
{
    if (x.readFailed()) {
        return; // a read error, which the stream reports
    }
    using traits = textfile::CFileBuf::traits_type;
    textfile::CFileBuf& in = x.buffer();
    const auto isWordByte = [](traits::int_type c) {
        return !traits::eq_int_type(c, traits::eof()) && !isSpace(traits::to_char_type(c));
    };
    why.line = in.line();
    std::string word = in.wordBefore();
    if (isOutOfRange(word)) {
        endAt(Ending::Kind::outOfRange, word); // whatever follows it was not read
    } else if (isWordByte(in.sgetc())) {
        why.taken = word.size();
        // The rest of the word, and a byte more, to tell whether it goes on.
        for (auto c = in.sgetc(); word.size() <= Ending::mostText && isWordByte(c);
             c = in.snextc()) {
            word += traits::to_char_type(c);
        }
        endAt(Ending::Kind::notANumber, word);
    } else if (x.eof() && (word.empty() || isInteger(word))) {
        endAt(Ending::Kind::endInNumbers, e.nev);
    } else {
        endAt(Ending::Kind::notANumber, word); // a sign with no digit after it
    }
}

const char* reader::nameOf(Ending::Kind kind)
{
    // In the order of the kinds.
    constexpr std::array<const char*, 8> names = {
        "notYet",
        "endOfFile",
        "emptyFile",
        "onlyWhitespace",
        "notANumber",
        "outOfRange",
        "endInNumbers",
        "endInName",
    };
    return names.at(static_cast<std::size_t>(kind));
}

bool reader::stoppedInRecord(Ending::Kind kind)
{
    return kind == Ending::Kind::notANumber || kind == Ending::Kind::outOfRange ||
           kind == Ending::Kind::endInNumbers || kind == Ending::Kind::endInName;
}

bool isNonNegativeNumber(const std::string& str)
{
    return std::all_of(str.begin(), str.end(), [](char c) { return isDigit(c); });
}
