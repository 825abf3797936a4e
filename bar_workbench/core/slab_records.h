// The record state of the slab form: the open all.rnf, how many records it
// counts, which one is shown, and the texts last read or written. The form
// hands in its twelve box texts and shows what comes back.
#pragma once

#include "record_file.h"

#include <cstdint>
#include <string>

namespace slabfile {

// What a record command did: the first failure, if any, and whether another
// record is now the one shown (the boxes must then show shown()).
struct Outcome {
    Status status;
    bool moved = false;
    bool saved = false;  // the boxes were written as the record shown
};

class SlabRecords {
public:
    explicit SlabRecords(std::string directory = ".", FileSystem& fs = real_file_system());

    // Opens all.rnf, counts its records from its length, read once, and
    // reads record 1. When that fails (its length unknown too) the file
    // stays closed, at record 1 of 1, blank.
    Status load();
    void close() { file_.close(); }
    bool is_open() const { return file_.is_open(); }
    // Open for reading only: records page, but nothing is written.
    bool read_only() const { return file_.read_only(); }
    int read_only_error() const { return file_.read_only_error(); }
    // An all.tmp that may hold records was left beside all.rnf.
    bool temp_kept() const { return file_.temp_kept(); }
    // That all.tmp is no regular file (a FIFO, a folder).
    bool temp_unusable() const { return file_.temp_unusable(); }

    std::int64_t record_count() const { return record_count_; }
    std::int64_t current_record() const { return current_; }
    bool at_first() const { return current_ == 1; }
    bool at_last() const { return current_ == record_count_; }

    // The texts of the record last read or written: what the boxes show
    // after a command that succeeded.
    const Record& shown() const { return shown_; }
    // Whether the boxes hold anything that was neither read nor written.
    bool edited(const Record& boxes) const { return boxes != shown_; }

    // Writes the boxes as the record shown.
    Status save(const Record& boxes);
    // Reads the record shown.
    Status read_shown();

    // A command whose step fails stops there and keeps the record shown;
    // what it wrote before stays written.
    // Paging saves nothing in a file open for reading only.
    Outcome add(const Record& boxes);       // save; a blank record at the end, shown
    Outcome next(const Record& boxes);      // save; the next record (none at the last)
    Outcome previous(const Record& boxes);  // save; the previous one (none at the first)
    // Removes the record shown and shows the one after it (or the new last).
    // Once removed, a failing read shows a blank record and closes the file,
    // so the record it could not read is never written over.
    Outcome remove();
    // Saves the boxes only when they were edited.
    Status write_back(const Record& boxes);

private:
    Outcome step(const Record& boxes, int by);

    RecordFile file_;
    std::int64_t record_count_ = 1;
    std::int64_t current_ = 1;
    Record shown_{};
};

}  // namespace slabfile
