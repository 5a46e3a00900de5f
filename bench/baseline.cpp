// The floor of vizsga's design: the same standard extractions over
// "input.txt", through the reader's own stream (every token, and the ten
// task numbers after each all-digit token), keeping and writing nothing.

#include "seqinfile.h"

#include <cstddef>
#include <cstdint>
#include <string>

// A multiplier and a result for each task.
constexpr std::size_t taskNumbers = 2 * reader::taskCount;

int main()
{
    textfile::CFileStream x;
    x.open("input.txt");
    std::string word;
    std::int32_t number = 0;
    while (x >> word) {
        if (isNonNegativeNumber(word)) {
            for (std::size_t i = 0; i < taskNumbers; ++i) {
                x >> number;
            }
        }
    }
    return x.readFailed() ? 2 : 0;
}
