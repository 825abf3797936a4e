// The record state behind the slab form's commands, above all what it does
// when a step of a command fails.
#include "slab_records.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace slabfile;

namespace {

class Dir {
public:
    Dir() : path_(new_temp_folder("slab_records_")) {}
    ~Dir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string str() const { return path_.string(); }
    std::string bytes() const {
        std::ifstream in(path_ / file_name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void put(const std::string& b) const { std::ofstream(path_ / file_name, std::ios::binary) << b; }

private:
    std::filesystem::path path_;
};

class Failing : public FileSystem {
public:
    bool fail_reads = false, fail_writes = false, fail_size = false;
    int reads_left = -1;                // reads that succeed before all fail
    int sizes_left = -1;                // length reads that succeed before all fail
    std::int64_t writes_fail_from = 0;  // the first offset whose writes fail
    bool torn = false;                  // that write still puts half its bytes
    std::int64_t length = -1;           // the length every file reports, when set
    int refuse_writing = 0;             // errno of opening for writing, when set
    std::int64_t pread(int fd, void* buf, std::size_t n, std::int64_t at) override {
        if (fail_reads || reads_left == 0) return errno = EIO, -1;
        if (reads_left > 0) --reads_left;
        return FileSystem::pread(fd, buf, n, at);
    }
    std::int64_t pwrite(int fd, const void* buf, std::size_t n, std::int64_t at) override {
        if (fail_writes && at >= writes_fail_from) {
            if (torn && n > 1) {
                torn = false;
                return FileSystem::pwrite(fd, buf, n / 2, at);
            }
            return errno = ENOSPC, -1;
        }
        return FileSystem::pwrite(fd, buf, n, at);
    }
    std::int64_t size(int fd) override {
        if (fail_size || sizes_left == 0) return errno = EIO, -1;
        if (sizes_left > 0) --sizes_left;
        return length >= 0 ? length : FileSystem::size(fd);
    }
    int open(const std::string& path, int flags, int mode) override {
        if (refuse_writing && (flags & (O_WRONLY | O_RDWR))) return errno = refuse_writing, -1;
        return FileSystem::open(path, flags, mode);
    }
};

Record named(const std::string& s) {
    Record r;
    r.fill(s);
    return r;
}

std::string stored(const std::string& s) {
    std::string b;
    for (int i = 0; i < field_count; ++i) b += encode_field(s);
    return b;
}

}  // namespace

TEST(SlabRecords, PagesAddsAndRemoves) {
    Dir dir;
    dir.put(stored("a") + stored("b"));
    SlabRecords r(dir.str());
    ASSERT_TRUE(r.load());
    EXPECT_EQ(r.record_count(), 2);
    EXPECT_EQ(r.shown(), named("a"));
    EXPECT_TRUE(r.at_first());

    Outcome o = r.next(named("a2"));
    EXPECT_TRUE(o.status && o.moved);
    EXPECT_EQ(r.current_record(), 2);
    EXPECT_EQ(r.shown(), named("b"));
    o = r.next(named("ignored"));  // at the last: nothing at all
    EXPECT_TRUE(o.status && !o.moved);

    o = r.add(named("b2"));
    EXPECT_TRUE(o.status && o.moved);
    EXPECT_EQ(r.record_count(), 3);
    EXPECT_EQ(r.current_record(), 3);
    EXPECT_EQ(r.shown(), Record{});
    EXPECT_EQ(dir.bytes(), stored("a2") + stored("b2") + stored(""));

    o = r.remove();
    EXPECT_TRUE(o.status && o.moved);
    EXPECT_EQ(r.record_count(), 2);
    EXPECT_EQ(r.current_record(), 2);
    EXPECT_EQ(r.shown(), named("b2"));
}

TEST(SlabRecords, WritesBackOnlyEdits) {
    Dir dir;
    dir.put(stored(" x "));
    SlabRecords r(dir.str());
    ASSERT_TRUE(r.load());
    EXPECT_FALSE(r.edited(named("x")));
    EXPECT_TRUE(r.write_back(named("x")));
    EXPECT_EQ(dir.bytes(), stored(" x "));  // untouched, blanks and all
    EXPECT_TRUE(r.write_back(named("y")));
    EXPECT_EQ(dir.bytes(), stored("y"));
}

TEST(SlabRecords, AFailedStepKeepsTheRecordShown) {
    Dir dir;
    dir.put(stored("a") + stored("b"));
    Failing fs;
    SlabRecords r(dir.str(), fs);
    ASSERT_TRUE(r.load());

    fs.fail_writes = true;
    Outcome o = r.next(named("edited"));
    EXPECT_EQ(o.status.failure, Failure::Write);
    EXPECT_FALSE(o.moved);
    o = r.add(named("edited"));
    EXPECT_FALSE(o.status || o.moved);
    EXPECT_EQ(r.record_count(), 2);
    EXPECT_EQ(dir.bytes(), stored("a") + stored("b"));
    fs.fail_writes = false;

    // Saved, but the next record cannot be read: stay on the saved one.
    fs.fail_reads = true;
    o = r.next(named("edited"));
    EXPECT_EQ(o.status.failure, Failure::Read);
    EXPECT_FALSE(o.moved);
    EXPECT_EQ(r.current_record(), 1);
    EXPECT_EQ(r.shown(), named("edited"));
    EXPECT_FALSE(r.edited(named("edited")));
    fs.fail_reads = false;

    // Saved, but the file cannot grow by the blank record: no record added.
    fs.fail_writes = true;
    fs.writes_fail_from = 2 * record_length;
    o = r.add(named("saved"));
    EXPECT_EQ(o.status.failure, Failure::Write);
    EXPECT_TRUE(o.saved && !o.moved);
    EXPECT_EQ(r.record_count(), 2);
    EXPECT_EQ(r.current_record(), 1);
    EXPECT_EQ(dir.bytes(), stored("saved") + stored("b"));
}

// Deleted, but the record that now has the number cannot be read: the file
// is closed rather than have that record written over by the blank boxes.
TEST(SlabRecords, AnUnreadRecordAfterADeletionIsNeverWrittenOver) {
    Dir dir;
    dir.put(stored("a") + stored("b") + stored("c"));
    Failing fs;
    SlabRecords r(dir.str(), fs);
    ASSERT_TRUE(r.load());
    ASSERT_TRUE(r.next(named("a")).status);

    fs.reads_left = 2;  // the deletion's copy of records 1 and 3
    const Outcome o = r.remove();
    EXPECT_EQ(o.status.failure, Failure::Read);
    EXPECT_TRUE(o.moved);
    EXPECT_EQ(r.shown(), Record{});
    EXPECT_FALSE(r.is_open());
    fs.reads_left = -1;
    EXPECT_FALSE(r.previous(Record{}).status);
    EXPECT_FALSE(r.write_back(named("typed")));
    EXPECT_EQ(dir.bytes(), stored("a") + stored("c"));
}

TEST(SlabRecords, AnUnreadableFileIsNeverWrittenOver) {
    const struct { bool reads, size; Failure failure; } cases[] = {
        {true, false, Failure::Read},
        {false, true, Failure::Size},  // counted as one record, a deletion would empty it
    };
    for (const auto& c : cases) {
        Dir dir;
        dir.put(stored("a") + stored("b"));
        Failing fs;
        fs.fail_reads = c.reads;
        fs.fail_size = c.size;
        SlabRecords r(dir.str(), fs);
        EXPECT_EQ(r.load().failure, c.failure);
        EXPECT_FALSE(r.is_open());
        EXPECT_EQ(r.record_count(), 1);
        fs.fail_reads = fs.fail_size = false;
        EXPECT_FALSE(r.add(named("typed")).status);
        EXPECT_FALSE(r.remove().status);
        EXPECT_FALSE(r.write_back(named("typed")));
        EXPECT_EQ(dir.bytes(), stored("a") + stored("b"));
    }
}

// The length is read once: a second read that fails must not count the file
// as one record, which the next Add would write a blank record over.
TEST(SlabRecords, TheLengthIsReadOnceAtLoad) {
    Dir dir;
    dir.put(stored("a") + stored("b") + stored("c"));
    Failing fs;
    fs.sizes_left = 1;
    SlabRecords r(dir.str(), fs);
    ASSERT_TRUE(r.load());
    EXPECT_EQ(r.record_count(), 3);
    fs.sizes_left = -1;
    ASSERT_TRUE(r.add(named("x")).status);
    EXPECT_EQ(dir.bytes(), stored("x") + stored("b") + stored("c") + stored(""));
}

// 960 GiB of records (a sparse file) number past the range of an int.
TEST(SlabRecords, RecordNumbersAreSixtyFourBitWide) {
    Dir dir;
    dir.put(stored("a") + stored("b"));
    Failing fs;
    fs.length = 960LL << 30;
    SlabRecords r(dir.str(), fs);
    ASSERT_TRUE(r.load());
    EXPECT_EQ(r.record_count(), 2147483648LL);
    EXPECT_EQ(RecordFile::counted_records(std::int64_t{record_length} << 40), std::int64_t{1} << 40);
    ASSERT_TRUE(r.next(named("a")).status);
    EXPECT_EQ(r.current_record(), 2);
    EXPECT_EQ(r.shown(), named("b"));
    EXPECT_FALSE(r.at_last());
}

// A full disk in the middle of growing the file: the file keeps its length,
// so the next start counts no torn blank record.
TEST(SlabRecords, AGrowthThatFailsLeavesTheOldLength) {
    // The blank record of an Add, and a record beyond the end (its gap of
    // blanks written first), each cut short by the full disk.
    for (const std::int64_t n : {2, 5}) {
        Dir dir;
        dir.put(stored("a"));
        Failing fs;
        {
            RecordFile file(dir.str(), fs);
            ASSERT_TRUE(file.open());
            fs.fail_writes = fs.torn = true;
            fs.writes_fail_from = record_length;
            const Status s = file.write(n, named("typed"));
            EXPECT_EQ(s.failure, Failure::Write);
            EXPECT_EQ(s.error, ENOSPC);
            EXPECT_EQ(dir.bytes(), stored("a")) << n;
        }
        SlabRecords again(dir.str());
        ASSERT_TRUE(again.load());
        EXPECT_EQ(again.record_count(), 1);
    }
}

// A file that may not be written is shown and paged; what would write says
// why it cannot, and nothing reaches the disk.
TEST(SlabRecords, AReadOnlyFileIsShownAndPagedButNeverWritten) {
    for (const int why : {EACCES, EROFS}) {
        Dir dir;
        const std::string before = stored("a") + stored("b");
        dir.put(before);
        Failing fs;
        fs.refuse_writing = why;
        SlabRecords r(dir.str(), fs);
        ASSERT_TRUE(r.load());
        EXPECT_TRUE(r.read_only());
        EXPECT_EQ(r.record_count(), 2);
        EXPECT_EQ(r.shown(), named("a"));
        Outcome o = r.next(named("edited"));
        EXPECT_TRUE(o.status && o.moved && !o.saved);
        EXPECT_EQ(r.shown(), named("b"));
        o = r.previous(named("b"));
        EXPECT_TRUE(o.status && o.moved);
        for (const Outcome& refused : {r.add(named("x")), r.remove()}) {
            EXPECT_EQ(refused.status.failure, Failure::ReadOnly);
            EXPECT_EQ(refused.status.error, why);
            EXPECT_FALSE(refused.moved);
        }
        EXPECT_EQ(r.write_back(named("edited")).failure, Failure::ReadOnly);
        EXPECT_TRUE(r.write_back(named("a")));  // nothing edited: nothing to say
        EXPECT_EQ(r.record_count(), 2);
        EXPECT_EQ(dir.bytes(), before);
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir.str()) / temp_name));
    }
}
