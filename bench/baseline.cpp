// The floor of vizsga's design: the same standard extractions over
// "input.txt" (every token, and the ten task numbers after each all-digit
// token), keeping and writing nothing.

#include "seqinfile.h"

#include <cstdint>
#include <fstream>
#include <string>

// Five tasks, a multiplier and a result each.
constexpr int taskNumbers = 10;

int main()
{
    std::ifstream x("input.txt");
    std::string word;
    std::int32_t number = 0;
    while (x >> word) {
        if (isNonNegativeNumber(word)) {
            for (int i = 0; i < taskNumbers; ++i) {
                x >> number;
            }
        }
    }
    return x.bad() ? 2 : 0;
}
