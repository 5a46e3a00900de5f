// A fresh directory for one test, under the system's temporary directory.
#ifndef VIZSGA_TESTS_SCRATCH_H
#define VIZSGA_TESTS_SCRATCH_H

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

// Creates a directory of a name not yet taken and removes it, with all that
// was put in it, when the object goes.
class ScratchDir {
public:
    ScratchDir()
    {
        namespace fs = std::filesystem;
        std::random_device seed;
        std::mt19937_64 pick(seed());
        // A taken name is tried again with another one; that many taken names
        // in a row mean that something else is wrong.
        constexpr int attempts = 100;
        for (int tries = 0; tries < attempts; ++tries) {
            path_ = fs::temp_directory_path() / ("vizsga_test_" + std::to_string(pick()));
            std::error_code error;
            if (fs::create_directory(path_, error)) {
                return;
            }
        }
        ADD_FAILURE() << "no scratch directory could be made";
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ScratchDir(ScratchDir&&) = delete;
    ScratchDir& operator=(ScratchDir&&) = delete;
    ~ScratchDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

    // Writes these bytes, untranslated, as the file of that name here.
    [[nodiscard]] std::filesystem::path write(const std::filesystem::path& name,
                                              const std::string& bytes) const
    {
        std::filesystem::path file = path_ / name;
        std::ofstream out(file, std::ios::binary);
        if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())).flush()) {
            ADD_FAILURE() << "cannot write " << file;
        }
        return file;
    }

private:
    std::filesystem::path path_;
};

#endif
