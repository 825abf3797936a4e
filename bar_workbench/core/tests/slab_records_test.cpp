// The record state behind the slab form's commands, above all what it does
// when a step of a command fails.
#include "slab_records.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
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
    std::int64_t writes_fail_from = 0;  // the first offset whose writes fail
    std::int64_t pread(int fd, void* buf, std::size_t n, std::int64_t at) override {
        if (fail_reads || reads_left == 0) return errno = EIO, -1;
        if (reads_left > 0) --reads_left;
        return FileSystem::pread(fd, buf, n, at);
    }
    std::int64_t pwrite(int fd, const void* buf, std::size_t n, std::int64_t at) override {
        if (fail_writes && at >= writes_fail_from) return errno = ENOSPC, -1;
        return FileSystem::pwrite(fd, buf, n, at);
    }
    std::int64_t size(int fd) override {
        if (fail_size) return errno = EIO, -1;
        return FileSystem::size(fd);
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
