// Fuzz target for the record reader: any bytes as the contents of the input
// file, read through first, next, current and end until the sequence ends.
//
// Checked on every input, besides what the sanitizers catch:
// - every delivered record has exactly five points;
// - its name is words joined by single spaces, and its chip number is not
//   negative (it is made of decimal digits);
// - the sequence ends, after no more records than the input has bytes;
// - after the end, the end lasts and the last record stays current;
// - the end has a reason, whose text is at most 40 bytes, and only a file
//   with no record ends as empty or as whitespace;
// - where the end names a record, that record began on a line, no later
//   than the word where reading stopped; a name joined from several lines
//   has a line and at most 40 bytes of text;
// - what the reader noticed on its way: each text at most 40 bytes with a
//   line where there is one, no more of a kind than records, the part of a
//   split word that was read a number's digits, and the failing number one
//   of a record's ten;
// - the notices are put together from all of it without a fault (they are
//   written nowhere, standard error being no terminal).

#include "notices.h"
#include "seqinfile.h"

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>

namespace {

void require(bool ok, const char* what)
{
    if (!ok) {
        std::cerr << "reader broke its promise: " << what << '\n';
        std::abort();
    }
}

bool wellFormedName(const std::string& nev)
{
    if (nev.empty()) {
        return true;
    }
    if (nev.front() == ' ' || nev.back() == ' ' || nev.find("  ") != std::string::npos) {
        return false;
    }
    return std::none_of(
        nev.begin(), nev.end(), [](char c) { return c != ' ' && textfile::isSpace(c); });
}

bool sameRecord(const Gorpa& a, const Gorpa& b)
{
    return a.nev == b.nev && a.chipszam == b.chipszam && a.pontok == b.pontok;
}

// The file that holds the input in hand: one per fuzzing process, removed
// when the process exits.
class InputFile {
public:
    InputFile()
        : path_((std::filesystem::temp_directory_path() /
                 ("vizsga_fuzz_" + std::to_string(getpid()) + ".txt"))
                    .string())
    {
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile()
    {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }

    const std::string& write(const std::uint8_t* data, std::size_t size) const
    {
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        // libFuzzer hands over bytes as uint8_t; the stream writes them as char.
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        require(static_cast<bool>(out.flush()), "the input file is written");
        return path_;
    }

private:
    std::string path_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const InputFile file;
    SeqInFile t(file.write(data, size));
    std::size_t records = 0;
    Gorpa last;
    for (t.first(); !t.end(); t.next()) {
        ++records;
        require(records <= size, "no more records than bytes");
        last = t.current();
        require(last.pontok.size() == reader::taskCount, "five points per record");
        require(last.chipszam >= 0, "chip number not negative");
        require(wellFormedName(last.nev), "name words joined by single spaces");
    }
    t.next();
    require(t.end(), "the end lasts");
    require(sameRecord(t.current(), last), "the last record stays current");
    require(!t.readError(), "a regular file reads without error");
    const reader::Ending& why = t.ending();
    require(why.kind != reader::Ending::Kind::notYet, "the end has a reason");
    require(why.text.size() <= reader::Ending::mostText, "the reason's text is at most 40 bytes");
    require((why.kind == reader::Ending::Kind::emptyFile ||
             why.kind == reader::Ending::Kind::onlyWhitespace) ==
                (records == 0 && why.kind != reader::Ending::Kind::endInName),
            "an empty file, or one of whitespace, and only such a file, has no record");
    using Kind = reader::Ending::Kind;
    const bool namesARecord = why.kind == Kind::notANumber || why.kind == Kind::outOfRange ||
                              why.kind == Kind::endInNumbers || why.kind == Kind::endInName;
    require(!namesARecord || why.recordLine >= 1, "a record named by the end began on a line");
    require(why.name.size() <= reader::Ending::mostText, "the record's name is at most 40 bytes");
    require((why.kind != Kind::notANumber && why.kind != Kind::outOfRange) ||
                why.line >= why.recordLine,
            "reading stopped no earlier than the record began");
    const reader::Joined& joined = t.joined();
    require(joined.text.size() <= reader::Ending::mostText, "a joined name is at most 40 bytes");
    require((joined.line == 0) == joined.text.empty(), "a joined name, and only one, has words");
    require(joined.line != 0 || joined.others == 0, "names joined after the first one");

    const reader::Findings& found = t.findings();
    require(found.records == records, "the records counted are those delivered");
    for (const reader::Quoted* q : {&found.split.word,
                                    &found.split.nextName,
                                    &found.bigChip,
                                    &found.numberWord,
                                    &found.quotedName,
                                    &found.ordinalName}) {
        require(q->text.size() <= reader::Ending::mostText, "a noticed text is at most 40 bytes");
        require(q->line != 0 || q->text.empty(), "a noticed text has its line");
    }
    require(found.bigChips <= records && found.quotedNames <= records &&
                found.ordinalNames <= records,
            "no more of a kind than records");
    require((found.bigChips == 0) == (found.bigChip.line == 0), "a long chip number has its line");
    const std::string& split = found.split.word.text;
    require(found.split.word.line == 0 ||
                (found.split.taken > 0 &&
                 std::all_of(split.begin() + (split[0] == '+' || split[0] == '-' ? 1 : 0),
                             split.begin() + static_cast<std::ptrdiff_t>(
                                                 std::min(found.split.taken, split.size())),
                             [](char c) { return c >= '0' && c <= '9'; })),
            "the part of a split word that was read is a number");
    require((why.kind != Kind::notANumber && why.kind != Kind::outOfRange) ||
                why.failedNumber < 2 * reader::taskCount,
            "the failing number is one of a record's ten");

    notices::Run run;
    run.last.name = reader::quote(last.nev, why.recordLine, records == 1);
    run.lastChip = last.chipszam;
    std::copy_n(last.pontok.begin(),
                std::min(last.pontok.size(), run.lastPoints.size()),
                run.lastPoints.begin());
    run.winner = run.last.name;
    run.tied = records > 1 ? records - 1 : 0;
    run.ties.fill(run.last.name);
    run.summaries = notices::isSummaryWord(last.nev) ? 1 : 0;
    run.summary = run.last;
    notices::afterReport({why, joined, found}, run);
    return 0;
}
