#include "seqinfile.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <system_error>

namespace {

constexpr std::size_t taskCount = 5;

// The exact product of a task's two numbers, held to the 32-bit range so
// that a huge product never turns negative.
std::int32_t taskPoints(std::int32_t szorzo, std::int32_t eredmeny)
{
    const std::int64_t exact = std::int64_t{szorzo} * eredmeny;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        exact, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The value of an all-digit token, held to the 32-bit maximum. The token is
// known to be digits only, so no locale, sign or base is involved.
std::int32_t chipszamOf(const std::string& digits)
{
    constexpr std::int64_t limit = std::numeric_limits<std::int32_t>::max();
    std::int64_t value = 0;
    for (const char c : digits) {
        value = value * 10 + (c - '0');
        if (value > limit) {
            return static_cast<std::int32_t>(limit);
        }
    }
    return static_cast<std::int32_t>(value);
}

} // namespace

CFileBuf::~CFileBuf()
{
    if (file != nullptr) {
        // Nothing was written, so closing cannot lose anything.
        static_cast<void>(std::fclose(file)); // NOLINT(cppcoreguidelines-owning-memory)
    }
}

bool CFileBuf::open(const std::string& fname)
{
    file = std::fopen(fname.c_str(), "r"); // NOLINT(cppcoreguidelines-owning-memory)
    // This buffer is the only one: each refill reads straight into it.
    return file != nullptr && std::setvbuf(file, nullptr, _IONBF, 0) == 0;
}

CFileBuf::int_type CFileBuf::underflow()
{
    if (gptr() < egptr()) {
        return traits_type::to_int_type(*gptr());
    }
    // The end of the file and a failed read both last: nothing is read after
    // either, so a read error cannot be followed by more of the file.
    if (file == nullptr || std::feof(file) != 0 || std::ferror(file) != 0) {
        return traits_type::eof();
    }
    const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file);
    if (got == 0) {
        return traits_type::eof();
    }
    setg(buffer.data(), buffer.data(), buffer.data() + got);
    return traits_type::to_int_type(*gptr());
}

SeqInFile::SeqInFile(const std::string& fname)
{
    x.open(fname);
    // A directory opens as a stream but cannot be read, so it counts as a
    // file that cannot be opened rather than as an empty exam.
    std::error_code ignored;
    if (x.fail() || std::filesystem::is_directory(fname, ignored)) {
        std::cout << "F\xE1jlnyit\xE1si hiba!\n";
        std::exit(1);
    }
}

void SeqInFile::read()
{
    std::string word;
    if (!(x >> word)) {
        st = abnorm;
        return;
    }

    // The name is every word before the first all-digit one, the chip number.
    // A file that ends inside a name holds no further record; the record
    // delivered last stays current. So the new name is built behind the last
    // one, which stays whole until the chip number is found, and the name's
    // storage is reused from record to record.
    const std::size_t start = e.nev.size();
    while (!isNonNegativeNumber(word)) {
        if (e.nev.size() > start) {
            e.nev += ' ';
        }
        e.nev += word;
        if (!(x >> word)) {
            e.nev.resize(start);
            st = abnorm;
            return;
        }
    }

    st = norm;
    e.nev.erase(0, start);
    e.chipszam = chipszamOf(word);

    // A number that cannot be read fails the stream: the numbers after it
    // read nothing and keep their last values, the record still gets its five
    // points, and the next read step ends the sequence.
    std::int32_t szorzo = 0;
    std::int32_t eredmeny = 0;
    e.pontok.resize(taskCount);
    for (std::int32_t& pont : e.pontok) {
        x >> szorzo >> eredmeny;
        pont = taskPoints(szorzo, eredmeny);
    }
}

bool isNonNegativeNumber(const std::string& str)
{
    return std::all_of(str.begin(), str.end(), [](char c) { return c >= '0' && c <= '9'; });
}
