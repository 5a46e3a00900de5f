// Record input: the exam file read as a sequence of entrant records.
#ifndef VIZSGA_SEQINFILE_H
#define VIZSGA_SEQINFILE_H

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

// Outcome of the last read step.
enum Status { abnorm = 0, norm = 1 };

// One entrant. After a read step that set norm, pontok holds exactly five
// entries, one per task, each the multiplier times the result.
struct Gorpa {
    std::string nev;           // name words joined by single spaces; may be empty
    std::int32_t chipszam = 0; // chip number
    std::vector<std::int32_t> pontok;
};

// Enumerator over the records of one text file: first, then next until end.
// A file that cannot be opened ends the process with status 1.
class SeqInFile {
public:
    explicit SeqInFile(const std::string& fname);

    void first() { read(); }
    void next() { read(); }
    Gorpa current() const { return e; }
    bool end() const { return st == abnorm; }

    // True when the sequence ended because the file could not be read,
    // rather than because its end was reached.
    bool readError() const { return x.bad(); }

private:
    std::ifstream x;
    Gorpa e;
    Status st = abnorm;

    void read();
};

// True when every character of str is a decimal digit; true for "".
bool isNonNegativeNumber(const std::string& str);

#endif
