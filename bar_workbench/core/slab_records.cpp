#include "slab_records.h"

#include <algorithm>
#include <cerrno>

namespace slabfile {

SlabRecords::SlabRecords(std::string directory, FileSystem& fs) : file_(std::move(directory), fs) {}

Status SlabRecords::load() {
    current_ = 1;
    record_count_ = 1;
    shown_ = Record{};
    if (Status s = file_.open(); !s) return s;
    // A length that cannot be told would count one record, and deleting
    // it would empty the file; read twice, the second could be that one.
    const std::int64_t bytes = file_.size();
    if (bytes < 0) {
        const Status s{Failure::Size, errno != 0 ? errno : EIO};
        file_.close();
        return s;
    }
    record_count_ = RecordFile::counted_records(bytes);
    if (Status s = read_shown(); !s) {
        // A file whose first record cannot be read is not written over.
        file_.close();
        record_count_ = 1;
        return s;
    }
    return {};
}

Status SlabRecords::save(const Record& boxes) {
    if (Status s = file_.write(current_, boxes); !s) return s;
    shown_ = boxes;
    return {};
}

Status SlabRecords::read_shown() {
    Record r;
    if (Status s = file_.read(current_, r); !s) return s;
    shown_ = r;
    return {};
}

Outcome SlabRecords::add(const Record& boxes) {
    if (Status s = save(boxes); !s) return {s};
    const Record blank{};
    if (Status s = file_.write(record_count_ + 1, blank); !s) return {s, false, true};
    ++record_count_;
    current_ = record_count_;
    // The blank record was just written; a failing read-back changes nothing.
    if (!read_shown()) shown_ = blank;
    return {{}, true, true};
}

Outcome SlabRecords::step(const Record& boxes, int by) {
    const bool saving = !file_.read_only();
    if (saving)
        if (Status s = save(boxes); !s) return {s};
    current_ += by;
    if (Status s = read_shown(); !s) {
        // The boxes still hold the record just saved: stay on it.
        current_ -= by;
        return {s, false, saving};
    }
    return {{}, true, saving};
}

Outcome SlabRecords::next(const Record& boxes) {
    if (at_last()) return {};
    return step(boxes, +1);
}

Outcome SlabRecords::previous(const Record& boxes) {
    if (at_first()) return {};
    return step(boxes, -1);
}

Outcome SlabRecords::remove() {
    if (Status s = file_.remove(current_, record_count_); !s) return {s};
    record_count_ = std::max<std::int64_t>(record_count_ - 1, 1);
    current_ = std::min(current_, record_count_);
    // The record shown is gone: never leave its texts to be saved over
    // another one.
    if (Status s = read_shown(); !s) {
        shown_ = Record{};
        file_.close();
        return {s, true};
    }
    return {{}, true};
}

Status SlabRecords::write_back(const Record& boxes) {
    if (!edited(boxes)) return {};
    return save(boxes);
}

}  // namespace slabfile
