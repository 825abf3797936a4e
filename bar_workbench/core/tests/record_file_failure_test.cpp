// File failures put in through the file layer: each is reported, and no
// counted record is ever lost.
#include "record_file.h"

#include "record_file_test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>

using slabfile::Failure;
using slabfile::Record;
using slabfile::RecordFile;
using slabfile::Status;

namespace {

enum class Call { Open, Pread, Pwrite, Fsync, Close, Rename, Unlink, Size, SyncDirectory, Kind, Presence };

const char* name_of(Call c) {
    static const char* const names[] = {"open", "pread", "pwrite", "fsync", "close", "rename",
                                        "unlink", "size", "sync_directory", "kind", "presence"};
    return names[static_cast<int>(c)];
}

// The real calls, but the k-th call of one kind fails with EIO (a close still
// releases its handle, as on Linux); or that pwrite is cut short by half.
// Counts the handles held.
class FailingFileSystem : public fileio::FileSystem {
public:
    void fail(Call kind, int k, bool short_write = false) {
        kind_ = kind, k_ = k, short_ = short_write, fired_ = false;
        calls_.clear();
    }
    bool fired() const { return fired_; }
    void disarm() { k_ = 0; }
    int held() const { return held_; }

    int open(const std::string& path, int flags, int mode) override {
        if (hit(Call::Open)) return fails();
        const int fd = real().open(path, flags, mode);
        if (fd >= 0) ++held_;
        return fd;
    }
    fileio::FileKind kind(int fd) override {
        if (hit(Call::Kind)) return fails(), fileio::FileKind::Unknown;
        return real().kind(fd);
    }
    fileio::Presence presence(const std::string& path) override {
        if (hit(Call::Presence)) return fails(), fileio::Presence::Unknown;
        return real().presence(path);
    }
    std::int64_t pread(int fd, void* buf, std::size_t n, std::int64_t at) override {
        return hit(Call::Pread) ? fails() : real().pread(fd, buf, n, at);
    }
    std::int64_t pwrite(int fd, const void* buf, std::size_t n, std::int64_t at) override {
        if (!hit(Call::Pwrite)) return real().pwrite(fd, buf, n, at);
        return short_ ? real().pwrite(fd, buf, n / 2, at) : fails();
    }
    int fsync(int fd) override { return hit(Call::Fsync) ? fails() : real().fsync(fd); }
    int close(int fd) override {
        const bool failing = hit(Call::Close);
        const int result = real().close(fd);
        if (result == 0) --held_;
        return failing ? fails() : result;
    }
    int rename(const std::string& from, const std::string& to) override {
        return hit(Call::Rename) ? fails() : real().rename(from, to);
    }
    int unlink(const std::string& path) override {
        return hit(Call::Unlink) ? fails() : real().unlink(path);
    }
    std::int64_t size(int fd) override { return hit(Call::Size) ? fails() : real().size(fd); }
    int sync_directory(const std::string& directory) override {
        return hit(Call::SyncDirectory) ? fails() : real().sync_directory(directory);
    }

private:
    static fileio::FileSystem& real() { return fileio::real_file_system(); }
    bool hit(Call c) {
        if (c != kind_ || ++calls_[c] != k_) return false;
        fired_ = true;
        return true;
    }
    static int fails() {
        errno = EIO;
        return -1;
    }
    std::map<Call, int> calls_;
    Call kind_ = Call::Open;
    int k_ = 0;
    bool short_ = false, fired_ = false;
    int held_ = 0;
};

std::vector<Record> records_of(RecordFile& file) {
    std::vector<Record> all;
    for (int n = 1; n <= file.counted_records(); ++n) {
        Record r;
        EXPECT_TRUE(file.read(n, r)) << n;
        all.push_back(r);
    }
    return all;
}

std::vector<Record> samples(const std::vector<int>& numbers) {
    std::vector<Record> all;
    for (int i : numbers) all.push_back(sample_record(i));
    return all;
}

}  // namespace

// Deleting record 2 of 4, and a record in the middle of a file of several
// copy blocks, with the k-th call of each kind failing, for every k that the
// deletion reaches.
TEST(RecordFileFailure, ADeletionThatFailsAnywhereKeepsEveryRecord) {
    const struct {
        Call kind;
        bool short_write;
        Failure failure;  // None: the deletion still goes through
    } cases[] = {
        {Call::Open, false, Failure::Open},     {Call::Kind, false, Failure::Open},
        {Call::Presence, false, Failure::TempKept}, {Call::Pread, false, Failure::Read},
        {Call::Pwrite, false, Failure::Write},  {Call::Pwrite, true, Failure::None},
        {Call::Fsync, false, Failure::Sync},    {Call::Close, false, Failure::Replace},
        {Call::Rename, false, Failure::Replace}, {Call::SyncDirectory, false, Failure::None},
    };
    std::vector<int> many(2 * slabfile::copy_block_records + 7);
    for (std::size_t i = 0; i < many.size(); ++i) many[i] = static_cast<int>(i) + 1;
    const struct {
        std::vector<int> numbers;
        int n;
    } files[] = {{{1, 2, 3, 4}, 2}, {many, slabfile::copy_block_records + 1}};
    for (const auto& f : files) {
        for (const auto& c : cases) {
            const int count = static_cast<int>(f.numbers.size());
            std::vector<int> kept = f.numbers;
            kept.erase(kept.begin() + (f.n - 1));
            std::vector<int> written = f.numbers, written_kept = kept;
            written[0] = written_kept[0] = 9;
            const std::string before = stored_samples(f.numbers), after = stored_samples(kept);
            int fired = 0;
            for (int k = 1;; ++k) {
                SCOPED_TRACE(std::to_string(count) + " records, " + name_of(c.kind) +
                             (c.short_write ? " cut short" : "") + " #" + std::to_string(k));
                TempDir dir;
                put_bytes(dir.rnf(), before);
                FailingFileSystem fs;
                RecordFile file(dir.str(), fs);
                ASSERT_TRUE(file.open());

                fs.fail(c.kind, k, c.short_write);
                const Status s = file.remove(f.n, count);
                if (!fs.fired()) {
                    ASSERT_TRUE(s);
                    EXPECT_TRUE(bytes_of(dir.rnf()) == after);
                    break;
                }
                ++fired;
                EXPECT_EQ(s.failure, c.failure);
                if (c.failure == Failure::TempKept) {
                    EXPECT_EQ(s.error, EEXIST);
                } else if (c.failure != Failure::None || c.kind == Call::SyncDirectory) {
                    EXPECT_EQ(s.error, EIO);
                }
                const bool deleted = c.failure == Failure::None;
                EXPECT_TRUE(bytes_of(dir.rnf()) == (deleted ? after : before));
                // A deletion cleans up the all.tmp it made (one it could not open
                // or could not tell a regular file is left, for the next start
                // to remove).
                if (!deleted && c.kind != Call::Open && c.kind != Call::Kind) {
                    EXPECT_FALSE(std::filesystem::exists(dir.tmp()));
                }

                // Still usable, on all.rnf itself, with one handle.
                ASSERT_TRUE(file.is_open());
                EXPECT_EQ(fs.held(), 1);
                EXPECT_TRUE(records_of(file) == samples(deleted ? kept : f.numbers));
                ASSERT_TRUE(file.write(1, sample_record(9)));
                EXPECT_EQ(bytes_of(dir.rnf()).substr(0, 480), stored_samples({9}));

                RecordFile next(dir.str());
                ASSERT_TRUE(next.open());
                EXPECT_TRUE(records_of(next) == samples(deleted ? written_kept : written));
            }
            EXPECT_GT(fired, 0) << name_of(c.kind) << ": the deletion never made that call";
        }
    }
}

TEST(RecordFileFailure, OneHandleAtATime) {
    TempDir dir;
    put_bytes(dir.rnf(), stored_samples({1, 2}));
    FailingFileSystem fs;
    {
        RecordFile file(dir.str(), fs);
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.open());
        EXPECT_EQ(fs.held(), 1);
        ASSERT_TRUE(file.remove(1, 2));
        EXPECT_EQ(fs.held(), 1);
        file.close();
        EXPECT_EQ(fs.held(), 0);
        ASSERT_TRUE(file.open());
    }
    EXPECT_EQ(fs.held(), 0);
}

TEST(RecordFileFailure, ReadsAndWritesReportTheirFailures) {
    const struct {
        Call kind;
        Failure failure;
        bool writing;
    } cases[] = {
        {Call::Pread, Failure::Read, false},
        {Call::Size, Failure::Size, true},
        {Call::Pwrite, Failure::Write, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(name_of(c.kind));
        TempDir dir;
        put_bytes(dir.rnf(), stored_samples({1}));
        FailingFileSystem fs;
        RecordFile file(dir.str(), fs);
        ASSERT_TRUE(file.open());
        fs.fail(c.kind, 1);
        Record r = sample_record(5);
        const Status s = c.writing ? file.write(2, r) : file.read(1, r);
        EXPECT_EQ(s.failure, c.failure);
        EXPECT_EQ(s.error, EIO);
        EXPECT_EQ(r, sample_record(5));  // a failed read leaves the buffer as it was
        EXPECT_EQ(bytes_of(dir.rnf()), stored_samples({1}));
    }
}

TEST(RecordFileFailure, OpeningReportsWhatFailed) {
    {  // The record file itself cannot be opened.
        TempDir dir;
        FailingFileSystem fs;
        fs.fail(Call::Open, 1);
        RecordFile file(dir.str(), fs);
        const Status s = file.open();
        EXPECT_EQ(s.failure, Failure::Open);
        EXPECT_EQ(s.error, EIO);
        EXPECT_FALSE(file.is_open());
    }
    {  // all.tmp holds the records but cannot take its place: nothing is
       // created in its stead, and the next start recovers it.
        TempDir dir;
        put_bytes(dir.tmp(), stored_samples({1, 2}));
        FailingFileSystem fs;
        fs.fail(Call::Rename, 1);
        RecordFile file(dir.str(), fs);
        const Status s = file.open();
        EXPECT_EQ(s.failure, Failure::Replace);
        EXPECT_FALSE(file.is_open());
        EXPECT_FALSE(std::filesystem::exists(dir.rnf()));
        EXPECT_EQ(bytes_of(dir.tmp()), stored_samples({1, 2}));

        RecordFile next(dir.str());
        ASSERT_TRUE(next.open());
        EXPECT_EQ(records_of(next), samples({1, 2}));
    }
    {  // A stale all.tmp that cannot be removed does not stop the start.
        TempDir dir;
        put_bytes(dir.rnf(), stored_samples({1}));
        put_bytes(dir.tmp(), "x");
        FailingFileSystem fs;
        fs.fail(Call::Unlink, 1);
        RecordFile file(dir.str(), fs);
        ASSERT_TRUE(file.open());
        EXPECT_EQ(records_of(file), samples({1}));
    }
}

// A start with all.tmp left beside all.rnf, or in its place, whose k-th call
// of each kind fails: whatever the start did, the next one shows every
// record, and no start leaves an empty all.rnf beside records it cannot see.
TEST(RecordFileFailure, AStartThatFailsAnywhereStrandsNoRecord) {
    const struct {
        const char* what;
        std::string file;  // "-": no all.rnf
        std::string temp;
        std::vector<int> records;  // what the next start shows
    } starts[] = {
        {"all.tmp alone", "-", stored_samples({1, 2}), {1, 2}},
        {"all.tmp beside an empty all.rnf", "", stored_samples({1, 2}), {1, 2}},
        {"a stale all.tmp", stored_samples({1, 2, 3}), stored_samples({1, 3}), {1, 2, 3}},
    };
    const Call calls[] = {Call::Open, Call::Kind, Call::Presence, Call::Size, Call::Pread,
                          Call::Close, Call::Rename, Call::Unlink, Call::SyncDirectory};
    for (const auto& start : starts) {
        for (const Call call : calls) {
            for (int k = 1;; ++k) {
                SCOPED_TRACE(std::string(start.what) + ", " + name_of(call) + " #" + std::to_string(k));
                TempDir dir;
                if (start.file != "-") put_bytes(dir.rnf(), start.file);
                put_bytes(dir.tmp(), start.temp);
                FailingFileSystem fs;
                fs.fail(call, k);
                {
                    RecordFile file(dir.str(), fs);
                    const Status s = file.open();
                    fs.disarm();
                    EXPECT_EQ(file.is_open(), static_cast<bool>(s));
                    if (s && !file.temp_kept()) {
                        EXPECT_EQ(file.size(), static_cast<std::int64_t>(stored_samples(start.records).size()));
                    }
                }
                EXPECT_EQ(fs.held(), 0);
                // all.tmp may still hold the records: then all.rnf is not empty beside it
                // unless it was so before.
                if (std::filesystem::exists(dir.tmp()) && bytes_of(dir.tmp()) == stored_samples(start.records)) {
                    EXPECT_TRUE(!std::filesystem::exists(dir.rnf()) || start.file == "") << "an empty all.rnf was made";
                }
                RecordFile next(dir.str());
                ASSERT_TRUE(next.open());
                EXPECT_FALSE(next.temp_kept());
                EXPECT_TRUE(records_of(next) == samples(start.records));
                if (!fs.fired()) break;
            }
        }
    }
}
