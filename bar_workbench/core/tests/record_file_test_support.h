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

class TempDir : public TempFolder {
public:
    TempDir() : TempFolder("record_file_") {}
    std::filesystem::path rnf() const { return path() / slabfile::file_name; }
    std::filesystem::path tmp() const { return path() / slabfile::temp_name; }
};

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
