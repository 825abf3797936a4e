// What the record file tests share: a temporary directory of its own for each
// test (the tests run in parallel), whole-file bytes and sample records.
#pragma once

#include "record_file.h"
#include "temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

class TempDir {
public:
    TempDir() : path_(new_temp_folder("record_file_")) {}
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string str() const { return path_.string(); }
    std::filesystem::path operator/(const char* name) const { return path_ / name; }
    std::filesystem::path rnf() const { return path_ / slabfile::file_name; }
    std::filesystem::path tmp() const { return path_ / slabfile::temp_name; }

private:
    std::filesystem::path path_;
};

inline std::string bytes_of(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void put_bytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Record i of a test file: every field differs from the same field of any
// other record, and the first is Arabic.
inline slabfile::Record sample_record(int i) {
    const std::string n = std::to_string(i);
    return {"بلاطة رقم " + n, n + ".5", "0.1" + n, n, "1" + n, n + n, "2" + n,
            n + ".25", n + ".20", n + "33.08", n + ".40", n + "5.45"};
}

inline std::string stored(const slabfile::Record& r) {
    std::string bytes;
    for (const auto& text : r) bytes += slabfile::encode_field(text);
    return bytes;
}

// The bytes of a file holding sample records `numbers`, in that order.
inline std::string stored_samples(const std::vector<int>& numbers) {
    std::string bytes;
    for (int i : numbers) bytes += stored(sample_record(i));
    return bytes;
}
