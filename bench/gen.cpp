// Writes a realistic exam file to standard output: one entrant per line, a
// name of one to three words, a chip number and five tasks.
//
//   vizsga_gen mixed|allpass RECORDS [SEED]
//
// "mixed": about half the entrants pass (a task result is 0 about one time
// in eight); "allpass": every entrant passes. The same arguments give the
// same bytes on every machine: the generator and its use are fixed here
// rather than left to the library's distributions.

#include "seqinfile.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <random>
#include <string>

namespace {

// clang-format off
constexpr std::array<const char*, 16> surnames = {
    "Nagy", "Kovacs", "Toth", "Szabo", "Horvath", "Varga", "Kiss", "Molnar",
    "Nemeth", "Farkas", "Balogh", "Papp", "Takacs", "Juhasz", "Lakatos", "Meszaros"};
constexpr std::array<const char*, 16> givenNames = {
    "Anna", "Laszlo", "Eszter", "Istvan", "Zsofia", "Peter", "Julia", "Gabor",
    "Maria", "Bence", "Reka", "Janos", "Katalin", "Zoltan", "Dora", "Krisztian"};
// clang-format on

constexpr unsigned chipNumbers = 999999; // chip numbers are 1 to this
constexpr unsigned maxMultiplier = 4;
constexpr unsigned maxResult = 20;
constexpr unsigned zeroResultOdds = 8; // in "mixed", one result in this many is 0

class Generator {
public:
    explicit Generator(std::uint64_t seed) : rng_(seed) {}

    // A number in [0, n): modulo bias is irrelevant here, and unlike the
    // standard distributions it is the same everywhere.
    unsigned below(unsigned n) { return static_cast<unsigned>(rng_() % n); }

    void writeRecord(std::string& line, bool allPass)
    {
        line = surnames.at(below(surnames.size()));
        const unsigned given = 1 + below(2);
        for (unsigned i = 0; i < given; ++i) {
            line += ' ';
            line += givenNames.at(below(givenNames.size()));
        }
        line += ' ';
        line += std::to_string(1 + below(chipNumbers));
        for (std::size_t task = 0; task < reader::taskCount; ++task) {
            const unsigned multiplier = 1 + below(maxMultiplier);
            const bool zero = !allPass && below(zeroResultOdds) == 0;
            const unsigned result = zero ? 0 : 1 + below(maxResult);
            line += ' ';
            line += std::to_string(multiplier);
            line += ' ';
            line += std::to_string(result);
        }
        line += '\n';
    }

private:
    std::mt19937_64 rng_;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4 ||
        (std::strcmp(argv[1], "mixed") != 0 && std::strcmp(argv[1], "allpass") != 0)) {
        std::cerr << "usage: vizsga_gen mixed|allpass RECORDS [SEED]\n";
        return 2;
    }
    const bool allPass = std::strcmp(argv[1], "allpass") == 0;
    const unsigned long long records = std::strtoull(argv[2], nullptr, 10);
    const std::uint64_t seed = argc == 4 ? std::strtoull(argv[3], nullptr, 10) : 1;

    std::ios::sync_with_stdio(false);
    Generator gen(seed);
    std::string line;
    for (unsigned long long i = 0; i < records; ++i) {
        gen.writeRecord(line, allPass);
        std::cout << line;
    }
    std::cout.flush();
    return std::cout ? 0 : 1;
}
