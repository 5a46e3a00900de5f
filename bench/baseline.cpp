// The floor of vizsga's design: the same standard extractions over
// "input.txt" (every token, and the ten task numbers after each all-digit
// token), keeping and writing nothing.

#include "seqinfile.h"

#include <cstdint>
#include <fstream>
#include <string>

int main()
{
    std::ifstream x("input.txt");
    std::string word;
    std::int32_t number = 0;
    while (x >> word) {
        if (isNonNegativeNumber(word)) {
            for (int i = 0; i < 10; ++i) {
                x >> number;
            }
        }
    }
    return x.bad() ? 2 : 0;
}
