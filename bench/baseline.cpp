// The floor of vizsga's design: the same standard extractions over
// "input.txt", through the reader's own stream (every token, and the ten
// task numbers after each all-digit token), keeping and writing nothing.

#include "seqinfile.h"

#include <cstdint>
#include <string>

// Five tasks, a multiplier and a result each.
constexpr int taskNumbers = 10;

int main()
{
    CFileStream x;
    x.open("input.txt");
    std::string word;
    std::int32_t number = 0;
    while (x >> word) {
        if (isNonNegativeNumber(word)) {
            for (int i = 0; i < taskNumbers; ++i) {
                x >> number;
            }
        }
    }
    return x.readFailed() ? 2 : 0;
}
