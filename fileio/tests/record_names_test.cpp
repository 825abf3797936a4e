// The one check every writer makes: a path naming all.rnf or all.tmp of the
// current folder, under any of its names, is the record file.
#include "record_names.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The current folder for the life of the object.
class InFolder {
public:
    explicit InFolder(const fs::path& p) : before_(fs::current_path()) { fs::current_path(p); }
    ~InFolder() { fs::current_path(before_); }
private:
    fs::path before_;
};

bool try_link(const fs::path& target, const fs::path& link, bool folder = false) {
    std::error_code error;
    if (folder) fs::create_directory_symlink(target, link, error);
    else fs::create_symlink(target, link, error);
    return !error && fs::is_symlink(link);
}

}  // namespace

TEST(RecordNames, EveryNameOfTheRecordFileIsIt) {
    TempFolder dir("record_names_");
    const InFolder here(dir.path());
    fs::create_directory(dir / "sub");
    const std::string absolute = (fs::current_path() / "all.rnf").string();
    const struct { std::string path; bool record; } names[] = {
        {"all.rnf", true},
        {"all.tmp", true},
        {"./all.rnf", true},
        {"sub/../all.rnf", true},
        {"sub/./../all.tmp", true},
        {absolute, true},
        {"sub/all.rnf", false},
        {"all.rnf.csv", false},
        {"all", false},
        {"other.csv", false},
        {"", false},
#ifdef _WIN32
        {"ALL.RNF", true},
        {"sub\\..\\All.Tmp", true},
#else
        {"ALL.RNF", false},
#endif
    };
    // Beside a missing record file (a plan must not become the records) and
    // beside one that is there.
    for (const bool present : {false, true}) {
        if (present) {
            put_bytes(dir / "all.rnf", "records");
            put_bytes(dir / "all.tmp", "copy");
        }
        for (const auto& n : names) {
            SCOPED_TRACE((present ? "present: " : "absent: ") + n.path);
            EXPECT_EQ(fileio::is_record_file(n.path), n.record);
        }
    }
    put_bytes(dir / "sub" / "all.rnf", "other records");
    EXPECT_FALSE(fileio::is_record_file("sub/all.rnf"));

    // Other names of the same file: a hard link, a link, a link to the folder.
    std::error_code error;
    fs::create_hard_link(dir / "all.rnf", dir / "hard.csv", error);
    if (!error) {
        EXPECT_TRUE(fileio::is_record_file("hard.csv"));
    }
    if (try_link("all.rnf", dir / "link.csv")) {
        EXPECT_TRUE(fileio::is_record_file("link.csv"));
    }
    if (try_link(dir.path(), dir / "sub" / "back", true)) {
        EXPECT_TRUE(fileio::is_record_file("sub/back/all.tmp"));
        EXPECT_FALSE(fileio::is_record_file("sub/back/sub/all.rnf"));
    }
    EXPECT_EQ(bytes_of(dir / "all.rnf"), "records");
}
