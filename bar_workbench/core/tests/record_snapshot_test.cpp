// The records the reports read: all of them as the slab form counts them,
// the record shown as the user sees it, and the files never changed.
#include "record_snapshot.h"

#include "record_file_test_support.h"

#include <gtest/gtest.h>

#include <cerrno>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

using slabfile::Record;
using slabfile::Snapshot;

TEST(RecordSnapshot, ReadsEveryCountedRecordAndChangesNothing) {
    TempDir dir;
    const std::string bytes = stored_samples({1, 2, 3});
    put_bytes(dir.rnf(), bytes);
    put_bytes(dir.tmp(), stored_samples({9}));  // left by a deletion: the slab form's to settle
    const Snapshot snap = slabfile::read_snapshot(dir.str());
    ASSERT_EQ(snap.result, Snapshot::Read);
    ASSERT_EQ(snap.records.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(snap.records[i], sample_record(i + 1));
    EXPECT_EQ(bytes_of(dir.rnf()), bytes);
    EXPECT_EQ(bytes_of(dir.tmp()), stored_samples({9}));
}

TEST(RecordSnapshot, CountsAsTheSlabFormCounts) {
    const struct { std::size_t bytes; std::size_t records; } rows[] = {{0, 1}, {720, 2}, {1200, 2}, {1680, 4}};
    for (const auto& r : rows) {
        TempDir dir;
        put_bytes(dir.rnf(), (stored_samples({1, 2, 3, 4}) + std::string(480, ' ')).substr(0, r.bytes));
        const Snapshot snap = slabfile::read_snapshot(dir.str());
        ASSERT_EQ(snap.result, Snapshot::Read);
        EXPECT_EQ(snap.records.size(), r.records) << r.bytes;
    }
}

TEST(RecordSnapshot, AMissingFileIsNotCreated) {
    TempDir dir;
    put_bytes(dir.tmp(), stored_samples({1}));
    EXPECT_EQ(slabfile::read_snapshot(dir.str()).result, Snapshot::Missing);
    EXPECT_FALSE(std::filesystem::exists(dir.rnf()));
    EXPECT_TRUE(std::filesystem::exists(dir.tmp()));
}

TEST(RecordSnapshot, TheRecordShownIsTakenAsAStoreWouldKeepIt) {
    std::vector<Record> records = {sample_record(1), sample_record(2)};
    Record boxes = sample_record(7);
    boxes[0] = std::string(45, 'x');
    boxes[9] = " 133.08 ";
    boxes[1] = "\xD9\xA5.25";  // an Arabic-Indic five: the code page keeps it as 5
    slabfile::put_shown(records, 2, boxes);
    EXPECT_EQ(records[0], sample_record(1));
    EXPECT_EQ(records[1][0], std::string(40, 'x'));
    EXPECT_EQ(records[1][9], "133.08");
    EXPECT_EQ(records[1][1], "5.25");
    EXPECT_EQ(records[1][3], "7");

    // The empty file's one record, shown but never written yet.
    std::vector<Record> none;
    slabfile::put_shown(none, 1, sample_record(3));
    EXPECT_EQ(none, std::vector<Record>{sample_record(3)});
}

namespace {

// The length of all.rnf can be read `good` times, then never.
class MeasuredOnce : public fileio::FileSystem {
public:
    explicit MeasuredOnce(int good) : good_(good) {}
    std::int64_t size(int fd) override {
        if (good_-- <= 0) return errno = EIO, -1;
        return FileSystem::size(fd);
    }

private:
    int good_;
};

}  // namespace

// One measurement of the length counts the records: a failed one is said,
// never taken as a file of one record.
TEST(RecordSnapshot, TheLengthIsMeasuredOnce) {
    const struct { int good; Snapshot::Result result; std::size_t records; } rows[] = {
        {0, Snapshot::Unmeasured, 0},
        {1, Snapshot::Read, 3},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.good);
        TempDir dir;
        put_bytes(dir.rnf(), stored_samples({1, 2, 3}));
        MeasuredOnce fs(r.good);
        const Snapshot snap = slabfile::read_snapshot(dir.str(), fs);
        EXPECT_EQ(snap.result, r.result);
        EXPECT_EQ(snap.records.size(), r.records);
        if (r.result == Snapshot::Unmeasured) EXPECT_EQ(snap.error, EIO);
    }
}

// A folder (or, on POSIX, a FIFO with nobody writing) named all.rnf: refused
// at once, not waited on (the watchdog ends a test that would).
TEST(RecordSnapshot, ARecordFileThatIsNoRegularFileIsUnreadable) {
    TempDir dir;
    std::filesystem::create_directory(dir.rnf());
    Snapshot snap = slabfile::read_snapshot(dir.str());
    EXPECT_EQ(snap.result, Snapshot::Unreadable);
    EXPECT_EQ(snap.error, fileio::not_a_regular_file);
#ifndef _WIN32
    TempDir fifo;
    ASSERT_EQ(mkfifo(fifo.rnf().c_str(), 0666), 0);
    alarm(60);
    snap = slabfile::read_snapshot(fifo.str());
    alarm(0);
    EXPECT_EQ(snap.result, Snapshot::Unreadable);
    EXPECT_EQ(snap.error, fileio::not_a_regular_file);
    EXPECT_TRUE(std::filesystem::is_fifo(fifo.rnf()));
#endif
}
