#include "record_file.h"

#include "cp1256.h"
#include "numtext.h"
#include "record_file_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef _WIN32
#ifndef NOMINMAX  // libstdc++ for mingw defines it already
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

using slabfile::Failure;
using slabfile::Record;
using slabfile::RecordFile;

namespace {

std::string blanks(std::size_t n) { return std::string(n, ' '); }

[[maybe_unused]] std::string utf8_of(char32_t c) {  // unused where iconv is not compared
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

}  // namespace

// ---- fields ----

TEST(Field, StoredAsWindows1256AndReadBack) {
    const std::string forty(40, '7');
    const struct {
        std::string text, bytes, read_back;
    } cases[] = {
        {"", "", ""},
        {"5.25", "5.25", "5.25"},
        {" 2.40 ", " 2.40 ", "2.40"},  // the picture's blanks are stored, not read
        {"بلاطة", "\xC8\xE1\xC7\xD8\xC9", "بلاطة"},
        {"گچ پژ", "\x90\x8D \x81\x8E", "گچ پژ"},
        {"€ × ÷ é", "\x80 \xD7 \xF7 \xE9", "€ × ÷ é"},
        {"\u0665\u066B\u0662\u0665", "5.25", "5.25"},  // Arabic-Indic digits, Arabic decimal separator
        {"\u06F1\u06F2\u06F0", "120", "120"},  // Persian digits
        {"\u0661\u066C\u0660\u0660\u0660\u066A", "1,000%", "1,000%"},
        {"\u06CC", "\xED", "ي"},  // Farsi yeh as the Arabic yeh
        {"\uFE91\uFEFC\uFEC3\uFE94", "\xC8\xE1\xC7\xD8\xC9", "بلاطة"},  // presentation forms, a lam-alef ligature
        {"\u2212\uFF15", "-5", "-5"},  // minus sign, full-width digit
        {"日本", "??", "??"},
        {"\xF0\x9F\x98\x80", "?", "?"},  // beyond the basic plane: one character
        {"a\tb\t", "a\tb\t", "a\tb\t"},  // only blanks are trimmed
        {std::string("a\0b", 3), "a b", "a b"},
        {"1234567890123456789012345678901234567890abcde", "1234567890123456789012345678901234567890",
         "1234567890123456789012345678901234567890"},
        {std::string(45, 'x').replace(0, 1, "ب"), "\xC8" + std::string(39, 'x'), "ب" + std::string(39, 'x')},
        {std::string(39, '1') + "\uFEFB", std::string(39, '1'), std::string(39, '1')},  // two bytes do not fit
        {forty + "\uFEFB", forty, forty},
    };
    for (const auto& c : cases) {
        const std::string field = slabfile::encode_field(c.text);
        ASSERT_EQ(field.size(), 40u) << c.text;
        EXPECT_EQ(field, c.bytes + blanks(40 - c.bytes.size())) << c.text;
        EXPECT_EQ(slabfile::decode_field(field), c.read_back) << c.text;
    }
}

TEST(Field, InvalidUtf8BecomesQuestionMarks) {
    const struct {
        std::string text, bytes;
    } cases[] = {
        {"a\xFF" "b", "a?b"},
        {"\xC3", "?"},                   // cut short at the end
        {"\xE2\x82x", "?x"},             // cut short before a plain character
        {"\xC0\xAF", "??"},              // overlong slash
        {"\xE0\x80\x80", "???"},         // overlong NUL
        {"\xED\xA0\x80", "???"},         // a surrogate
        {"\xF4\x90\x80\x80", "????"},    // beyond U+10FFFF
        {"\x80\xBF" "5", "??5"},         // stray continuation bytes
        {std::string(50, '\xFF'), std::string(40, '?')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(slabfile::encode_field(c.text), c.bytes + blanks(40 - c.bytes.size())) << c.bytes;
}

TEST(Field, ReadingTrimsBlanksAndFill) {
    const struct {
        std::string bytes, text;
    } cases[] = {
        {blanks(40), ""},
        {"", ""},
        {"ab", "ab"},  // a field cut short
        {"   a b   ", "a b"},
        {std::string("\0\0x\0y\0", 6), "x y"},  // NUL fill of files grown by other programs
        {"\xC7\xE1\xD8\xE6\xE1 ", "الطول"},
    };
    for (const auto& c : cases) EXPECT_EQ(slabfile::decode_field(c.bytes), c.text) << c.bytes;
}

// A slab is computed from its boxes and stored as their texts: for every
// character a box can hold, the stored text must read as the same number,
// by both readings, as the text that was typed.
TEST(Field, StoredTextsReadAsTheNumbersTheyWereComputedFrom) {
    int mismatches = 0;
    for (char32_t c = 1; c <= 0xFFFF && mismatches < 10; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const std::string ch = utf8_of(c);
        for (const std::string& typed : {"1" + ch + "5", ch + "2", "2e" + ch + "1", "3.5" + ch, ch}) {
            const std::string stored = slabfile::decode_field(slabfile::encode_field(typed));
            const bool same = numtext::leading_number(stored) == numtext::leading_number(typed) &&
                              numtext::strict_number(stored) == numtext::strict_number(typed);
            if (!same) {
                ++mismatches;
                ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c) << " in \"" << typed
                              << "\" stored as \"" << stored << '"';
            }
        }
    }
}

TEST(CodePage, EveryByteHasItsOwnCharacter) {
    for (int b = 0; b < 256; ++b) EXPECT_EQ(cp1256::to_byte(cp1256::to_unicode(b)), b) << b;
    EXPECT_EQ(cp1256::to_unicode(0xC7), U'\u0627');
    EXPECT_EQ(cp1256::to_unicode(0x80), U'\u20AC');
    EXPECT_EQ(cp1256::to_unicode(0xFF), U'\u06D2');
    EXPECT_EQ(cp1256::to_byte(U'\u0660'), -1);
}

// The table against the system's own converter: Windows itself, elsewhere
// iconv where it knows CP1256.
#ifdef _WIN32
TEST(CodePage, AgreesWithWindows) {
    for (int b = 1; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        wchar_t wide[2] = {};
        ASSERT_EQ(MultiByteToWideChar(1256, MB_ERR_INVALID_CHARS, &byte, 1, wide, 2), 1) << b;
        EXPECT_EQ(static_cast<char32_t>(wide[0]), cp1256::to_unicode(b)) << b;
    }
}
#else
TEST(CodePage, AgreesWithIconv) {
    TempDir dir;
    std::string all, expected;
    for (int b = 1; b < 256; ++b) {
        all += static_cast<char>(b);
        expected += utf8_of(cp1256::to_unicode(b));
    }
    put_bytes(dir / "bytes", all);
    const std::string command = "iconv -f CP1256 -t UTF-8 '" + (dir / "bytes").string() + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) GTEST_SKIP() << "cannot run iconv";
    std::string got;
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) got.append(buf, n);
    if (pclose(pipe) != 0) GTEST_SKIP() << "iconv without CP1256 on this machine";
    EXPECT_EQ(got, expected);
}
#endif

// ---- counting, reading, writing ----

TEST(RecordFile, CountsRecordsFromTheSizeHalvesToEven) {
    const struct {
        long long size;
        int count;
    } cases[] = {{0, 1},    {239, 1},  {240, 1},  {241, 1},  {480, 1},  {719, 1},  {720, 2},
                 {721, 2},  {960, 2},  {1200, 2}, {1201, 3}, {1440, 3}, {1680, 4}, {48000, 100}};
    for (const auto& c : cases) {
        TempDir dir;
        put_bytes(dir.rnf(), std::string(c.size, ' '));
        RecordFile file(dir.str());
        ASSERT_TRUE(file.open());
        EXPECT_EQ(file.size(), c.size);
        EXPECT_EQ(file.counted_records(), c.count) << c.size;
    }
}

TEST(RecordFile, FirstStartCreatesAnEmptyFileReadAsEmptyFields) {
    TempDir dir;
    RecordFile file(dir.str());
    ASSERT_TRUE(file.open());
    EXPECT_TRUE(std::filesystem::exists(dir.rnf()));
    EXPECT_EQ(file.size(), 0);
    EXPECT_EQ(file.counted_records(), 1);
    Record r = sample_record(1);
    ASSERT_TRUE(file.read(1, r));
    EXPECT_EQ(r, Record{});
    EXPECT_EQ(std::filesystem::file_size(dir.rnf()), 0u);
}

TEST(RecordFile, ShortAndMissingRecordsReadBlankWithoutChangingTheFile) {
    TempDir dir;
    // Record 2 is cut short in the middle of its sixth field.
    const std::string bytes = stored_samples({1, 2}).substr(0, 480 + 220);
    put_bytes(dir.rnf(), bytes);
    RecordFile file(dir.str());
    ASSERT_TRUE(file.open());
    ASSERT_EQ(file.counted_records(), 1);  // 700 bytes is nearer one record

    Record r;
    ASSERT_TRUE(file.read(1, r));
    EXPECT_EQ(r, sample_record(1));
    ASSERT_TRUE(file.read(2, r));
    Record cut = sample_record(2);
    cut[5] = slabfile::decode_field(slabfile::encode_field(cut[5]).substr(0, 20));
    for (int k = 6; k < 12; ++k) cut[k] = "";
    EXPECT_EQ(r, cut);
    for (int n : {3, 1000}) {
        ASSERT_TRUE(file.read(n, r));
        EXPECT_EQ(r, Record{}) << n;
    }
    EXPECT_EQ(bytes_of(dir.rnf()), bytes);
}

TEST(RecordFile, WritesOneRecordInPlace) {
    TempDir dir;
    put_bytes(dir.rnf(), stored_samples({1, 2, 3}));
    RecordFile file(dir.str());
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.write(2, sample_record(7)));
    EXPECT_EQ(bytes_of(dir.rnf()), stored_samples({1, 7, 3}));
    Record r;
    ASSERT_TRUE(file.read(2, r));
    EXPECT_EQ(r, sample_record(7));
}

TEST(RecordFile, WritingBeyondTheEndGrowsTheFile) {
    {  // Add on an empty file: record 1 from the boxes, an empty record 2.
        TempDir dir;
        RecordFile file(dir.str());
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write(1, sample_record(1)));
        ASSERT_TRUE(file.write(2, Record{}));
        EXPECT_EQ(bytes_of(dir.rnf()), stored_samples({1}) + blanks(480));
        EXPECT_EQ(file.counted_records(), 2);
    }
    {  // After a record cut short, the gap becomes blanks: it reads as before.
        TempDir dir;
        const std::string start = stored_samples({1, 2}).substr(0, 720);
        put_bytes(dir.rnf(), start);
        RecordFile file(dir.str());
        ASSERT_TRUE(file.open());
        Record before, after;
        ASSERT_TRUE(file.read(2, before));
        ASSERT_TRUE(file.write(3, sample_record(3)));
        EXPECT_EQ(bytes_of(dir.rnf()), start + blanks(240) + stored_samples({3}));
        ASSERT_TRUE(file.read(2, after));
        EXPECT_EQ(after, before);
        EXPECT_EQ(file.counted_records(), 3);
    }
}

TEST(RecordFile, LongTextsComeBackAsTheirFirstFortyCharacters) {
    TempDir dir;
    RecordFile file(dir.str());
    ASSERT_TRUE(file.open());
    Record r;
    r[0] = "123456789012345678901234567890123456789012345";
    const std::string letters = "ابتثجحخدذرزسشصضطظعغفقكلمنهوي";  // 28 letters, 2 bytes each
    r[11] = letters + letters.substr(0, 2 * 17);
    ASSERT_TRUE(file.write(1, r));
    EXPECT_EQ(file.size(), 480);
    Record back;
    ASSERT_TRUE(file.read(1, back));
    EXPECT_EQ(back[0], "1234567890123456789012345678901234567890");
    EXPECT_EQ(back[11], letters + letters.substr(0, 2 * 12));
}

TEST(RecordFile, WithoutAnOpenFileNothingIsDone) {
    TempDir dir;
    RecordFile file(dir.str());
    Record r;
    EXPECT_FALSE(file.is_open());
    EXPECT_EQ(file.size(), -1);
    EXPECT_EQ(file.counted_records(), 1);
    EXPECT_EQ(file.read(1, r).failure, Failure::NotOpen);
    EXPECT_EQ(file.write(1, r).failure, Failure::NotOpen);
    EXPECT_EQ(file.remove(1, 1).failure, Failure::NotOpen);
    EXPECT_FALSE(std::filesystem::exists(dir.rnf()));

    ASSERT_TRUE(file.open());
    EXPECT_EQ(file.read(0, r).failure, Failure::Read);
    EXPECT_EQ(file.write(0, r).failure, Failure::Write);
    EXPECT_EQ(file.remove(2, 1).failure, Failure::Read);
    EXPECT_EQ(file.size(), 0);
    file.close();
    EXPECT_FALSE(file.is_open());
}

TEST(RecordFile, AFileThatCannotBeCreatedIsReported) {
    TempDir dir;
    RecordFile file((dir / "missing").string());
    const slabfile::Status s = file.open();
    EXPECT_EQ(s.failure, Failure::Open);
    EXPECT_EQ(s.error, ENOENT);
    EXPECT_FALSE(file.is_open());
}

// ---- all.tmp left by an interrupted deletion ----

TEST(RecordFile, OrphanedTempFileBecomesTheRecordFile) {
    TempDir dir;
    put_bytes(dir.tmp(), stored_samples({1, 2, 3}));
    RecordFile file(dir.str());
    ASSERT_TRUE(file.open());
    EXPECT_FALSE(std::filesystem::exists(dir.tmp()));
    EXPECT_EQ(bytes_of(dir.rnf()), stored_samples({1, 2, 3}));
    EXPECT_EQ(file.counted_records(), 3);
}

TEST(RecordFile, StaleTempFileIsRemoved) {
    TempDir dir;
    put_bytes(dir.rnf(), stored_samples({1, 2}));
    put_bytes(dir.tmp(), stored_samples({1}));
    RecordFile file(dir.str());
    ASSERT_TRUE(file.open());
    EXPECT_FALSE(std::filesystem::exists(dir.tmp()));
    EXPECT_EQ(bytes_of(dir.rnf()), stored_samples({1, 2}));
}

// An all.tmp beside all.rnf goes only when every record it holds is in
// all.rnf as a deletion copies them (all.rnf less one record, or the start
// of that). Otherwise both stay, all.rnf is open, and a deletion refuses to
// empty all.tmp.
TEST(RecordFile, LeftoverTempFileGoesOnlyWhenItIsACopyOfTheRecords) {
    const std::string three = stored_samples({1, 2, 3});
    const struct {
        const char* what;
        std::string file, temp;
        bool kept;
    } cases[] = {
        {"a whole copy of a deletion", three, stored_samples({1, 3}), false},
        {"a copy cut short inside a record", three, stored_samples({2, 3}).substr(0, 700), false},
        {"an empty copy", three, "", false},
        {"the start of the records themselves", three, three.substr(0, 100), false},
        {"a short last record copied blank-padded", three.substr(0, 1200), stored_samples({1}) + three.substr(960, 240) + blanks(240), false},
        {"beside a smaller all.rnf", stored_samples({1}), stored_samples({1, 2}), true},
        {"as large as all.rnf", stored_samples({1, 2}), stored_samples({2, 1}), true},
        {"records all.rnf lacks", three, stored_samples({4}), true},
        {"records out of order", three, stored_samples({2, 1}), true},
        {"two records left out", stored_samples({1, 2, 3, 4}), stored_samples({1, 4}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        put_bytes(dir.rnf(), c.file);
        put_bytes(dir.tmp(), c.temp);
        RecordFile file(dir.str());
        ASSERT_TRUE(file.open());
        EXPECT_EQ(file.temp_kept(), c.kept);
        EXPECT_EQ(std::filesystem::exists(dir.tmp()), c.kept);
        EXPECT_EQ(bytes_of(dir.rnf()), c.file);
        if (!c.kept) continue;
        EXPECT_EQ(bytes_of(dir.tmp()), c.temp);
        const slabfile::Status s = file.remove(1, file.counted_records());
        EXPECT_EQ(s.failure, Failure::TempKept);
        EXPECT_EQ(bytes_of(dir.rnf()), c.file);
        EXPECT_EQ(bytes_of(dir.tmp()), c.temp);
        EXPECT_TRUE(file.is_open());
    }
}

namespace {

// Asking about all.rnf or all.tmp, measuring it or opening all.tmp fails.
class Uncertain : public fileio::FileSystem {
public:
    bool presence_unknown = false, temp_presence_unknown = false, size_fails = false, temp_unreadable = false;
    fileio::Presence presence(const std::string& path) override {
        if (presence_unknown && path.ends_with(slabfile::file_name)) return errno = EIO, fileio::Presence::Unknown;
        if (temp_presence_unknown && path.ends_with(slabfile::temp_name))
            return errno = EIO, fileio::Presence::Unknown;
        return FileSystem::presence(path);
    }
    std::int64_t size(int fd) override {
        if (size_fails) return errno = EIO, -1;
        return FileSystem::size(fd);
    }
    int open(const std::string& path, int flags, int mode) override {
        if (temp_unreadable && path.ends_with(slabfile::temp_name)) return errno = EACCES, -1;
        return FileSystem::open(path, flags, mode);
    }
};

}  // namespace

// Where it cannot be told whether all.tmp is a copy, it stays as it is.
// Where all.rnf is missing too, no empty one is made beside the records:
// the start fails, and the next one that can tell puts all.tmp in place.
TEST(RecordFile, LeftoverTempFileStaysWhenAllRnfCannotBeExamined) {
    const struct {
        const char* what;
        bool file_there, presence_unknown, temp_presence_unknown, size_fails, temp_unreadable;
    } cases[] = {
        {"all.rnf missing, but asking fails", false, true, false, false, false},
        {"all.rnf missing, but asking about all.tmp fails", false, false, true, false, false},
        {"all.rnf there, but asking fails", true, true, false, false, false},
        {"all.rnf there, but asking about all.tmp fails", true, false, true, false, false},
        {"the length of all.rnf unknown", true, false, false, true, false},
        {"all.tmp cannot be read", true, false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string file = stored_samples({1, 2, 3}), temp = stored_samples({1, 3});
        if (c.file_there) put_bytes(dir.rnf(), file);
        put_bytes(dir.tmp(), temp);
        Uncertain fs;
        fs.presence_unknown = c.presence_unknown;
        fs.temp_presence_unknown = c.temp_presence_unknown;
        fs.size_fails = c.size_fails;
        fs.temp_unreadable = c.temp_unreadable;
        RecordFile records(dir.str(), fs);
        const slabfile::Status s = records.open();
        EXPECT_EQ(bytes_of(dir.tmp()), temp);
        if (c.file_there) {
            ASSERT_TRUE(s);
            EXPECT_TRUE(records.temp_kept());
            EXPECT_EQ(bytes_of(dir.rnf()), file);
            continue;
        }
        EXPECT_EQ(s.failure, Failure::TempKept);
        EXPECT_EQ(s.error, ENOENT);
        EXPECT_FALSE(records.is_open());
        EXPECT_FALSE(std::filesystem::exists(dir.rnf()));
        RecordFile next(dir.str());
        ASSERT_TRUE(next.open());
        EXPECT_FALSE(next.temp_kept());
        EXPECT_EQ(bytes_of(dir.rnf()), temp);
        EXPECT_FALSE(std::filesystem::exists(dir.tmp()));
    }
}

// An empty all.rnf beside an all.tmp that holds records (what an empty
// all.rnf made at a start that could not tell left): the replace it was.
TEST(RecordFile, AnEmptyRecordFileBesideACopyIsTheReplaceItWas) {
    const struct {
        const char* what;
        std::string temp;
        bool replaced;
    } cases[] = {
        {"records", stored_samples({1, 2}), true},
        {"a part of one", stored_samples({1}).substr(0, 100), true},
        {"nothing", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        put_bytes(dir.rnf(), "");
        put_bytes(dir.tmp(), c.temp);
        RecordFile file(dir.str());
        ASSERT_TRUE(file.open());
        EXPECT_FALSE(file.temp_kept());
        EXPECT_FALSE(std::filesystem::exists(dir.tmp()));
        EXPECT_EQ(bytes_of(dir.rnf()), c.replaced ? c.temp : "");
        EXPECT_EQ(file.size(), static_cast<std::int64_t>(c.replaced ? c.temp.size() : 0));
        // The handle held is on the file now in place.
        ASSERT_TRUE(file.write(1, sample_record(9)));
        EXPECT_EQ(bytes_of(dir.rnf()).substr(0, 480), stored_samples({9}));
    }
}

// ---- what is no regular file ----

namespace {

// A folder in the place of a file: on every system.
void put_folder(const std::filesystem::path& p) { std::filesystem::create_directory(p); }

}  // namespace

TEST(RecordFile, ARecordFileThatIsNoRegularFileIsRefused) {
    TempDir dir;
    put_folder(dir.rnf());
    RecordFile file(dir.str());
    const slabfile::Status s = file.open();
    EXPECT_EQ(s.failure, Failure::Open);
    EXPECT_EQ(s.error, fileio::not_a_regular_file);
    EXPECT_FALSE(file.is_open());
    EXPECT_TRUE(std::filesystem::is_directory(dir.rnf()));
}

// An all.tmp that is no regular file holds no records: it is left as it
// is, all.rnf opens (made when missing), and a deletion refuses to start.
TEST(RecordFile, ALeftoverThatIsNoRegularFileIsLeftAlone) {
    for (const bool file_there : {true, false}) {
        SCOPED_TRACE(file_there ? "beside all.rnf" : "alone");
        TempDir dir;
        if (file_there) put_bytes(dir.rnf(), stored_samples({1, 2}));
        put_folder(dir.tmp());
        RecordFile file(dir.str());
        ASSERT_TRUE(file.open());
        EXPECT_TRUE(file.temp_kept());
        EXPECT_TRUE(file.temp_unusable());
        EXPECT_TRUE(std::filesystem::is_directory(dir.tmp()));
        EXPECT_EQ(bytes_of(dir.rnf()), file_there ? stored_samples({1, 2}) : "");
        const slabfile::Status s = file.remove(1, 2);
        EXPECT_EQ(s.failure, Failure::TempKept);
        EXPECT_EQ(s.error, fileio::not_a_regular_file);
        EXPECT_EQ(bytes_of(dir.rnf()), file_there ? stored_samples({1, 2}) : "");
        EXPECT_TRUE(file.is_open());
    }
}

#ifndef _WIN32
// FIFOs in the place of all.rnf or all.tmp: nothing waits for a writer
// (the watchdog ends a test that would).
TEST(RecordFile, FifosAreRefusedWithoutWaiting) {
    alarm(60);
    {
        TempDir dir;
        ASSERT_EQ(mkfifo(dir.rnf().c_str(), 0666), 0);
        RecordFile file(dir.str());
        const slabfile::Status s = file.open();
        EXPECT_EQ(s.failure, Failure::Open);
        EXPECT_EQ(s.error, fileio::not_a_regular_file);
    }
    for (const bool file_there : {true, false}) {
        SCOPED_TRACE(file_there ? "all.tmp beside all.rnf" : "all.tmp alone");
        TempDir dir;
        if (file_there) put_bytes(dir.rnf(), stored_samples({1, 2}));
        ASSERT_EQ(mkfifo(dir.tmp().c_str(), 0666), 0);
        RecordFile file(dir.str());
        ASSERT_TRUE(file.open());
        EXPECT_TRUE(file.temp_unusable());
        EXPECT_TRUE(std::filesystem::is_fifo(dir.tmp()));
        EXPECT_TRUE(std::filesystem::is_regular_file(dir.rnf()));
        EXPECT_EQ(file.remove(1, 2).failure, Failure::TempKept);
        EXPECT_TRUE(std::filesystem::is_fifo(dir.tmp()));
    }
    alarm(0);
}
#endif

// ---- deletion ----

TEST(RecordFile, DeletesOneRecord) {
    const struct {
        std::string start;
        int count, n;
        std::string end;
    } cases[] = {
        {stored_samples({1, 2, 3}), 3, 2, stored_samples({1, 3})},  // the middle one
        {stored_samples({1, 2, 3}), 3, 3, stored_samples({1, 2})},  // the last one
        {stored_samples({1, 2, 3}), 3, 1, stored_samples({2, 3})},
        {stored_samples({1}), 1, 1, ""},                            // the only one
        {"", 1, 1, ""},                                             // the empty file's one
        // A record cut short is copied with blanks for its missing bytes.
        {stored_samples({1, 2}).substr(0, 720), 2, 1, stored_samples({2}).substr(0, 240) + blanks(240)},
        // The count can exceed the file by one: that record is empty.
        {stored_samples({1}), 2, 1, blanks(480)},
    };
    for (const auto& c : cases) {
        TempDir dir;
        put_bytes(dir.rnf(), c.start);
        RecordFile file(dir.str());
        ASSERT_TRUE(file.open());
        // What an earlier deletion, cut short, left: the deletion empties it first.
        put_bytes(dir.tmp(), c.start.substr(0, c.start.size() / 2));
        const slabfile::Status s = file.remove(c.n, c.count);
        ASSERT_TRUE(s) << c.count << " " << c.n;
        EXPECT_EQ(s.error, 0);
        EXPECT_EQ(bytes_of(dir.rnf()), c.end) << c.count << " " << c.n;
        EXPECT_FALSE(std::filesystem::exists(dir.tmp()));
        ASSERT_TRUE(file.is_open());
        EXPECT_EQ(file.size(), static_cast<long long>(c.end.size()));

        // The handle now held is on the new file.
        ASSERT_TRUE(file.write(1, sample_record(9)));
        EXPECT_EQ(bytes_of(dir.rnf()).substr(0, 480), stored_samples({9}));
    }
}

// Files of several copy blocks: the record deleted at and beside each block
// edge, and a file whose last records are cut short or missing.
TEST(RecordFile, DeletesOneRecordOfAFileOfManyBlocks) {
    const int block = slabfile::copy_block_records;
    const int count = 2 * block + 7;
    std::vector<int> all(count);
    for (int i = 0; i < count; ++i) all[i] = i + 1;
    const std::string whole = stored_samples(all);
    const auto without = [&](int n, const std::string& file, int records) {
        std::string end = file;
        end.resize(static_cast<std::size_t>(records) * 480, ' ');
        return end.erase(static_cast<std::size_t>(n - 1) * 480, 480);
    };
    const struct {
        std::string start;
        int count, n;
    } cases[] = {
        {whole, count, 1},         {whole, count, block - 1}, {whole, count, block},
        {whole, count, block + 1}, {whole, count, 2 * block}, {whole, count, 2 * block + 1},
        {whole, count, count},
        {whole.substr(0, whole.size() - 300), count, block},  // the last record cut short
        {whole, count + 1, block + 1},                          // one beyond the end: empty
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " records, deleting " + std::to_string(c.n));
        TempDir dir;
        put_bytes(dir.rnf(), c.start);
        RecordFile file(dir.str());
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.remove(c.n, c.count));
        EXPECT_TRUE(bytes_of(dir.rnf()) == without(c.n, c.start, c.count));
        EXPECT_EQ(file.size(), (c.count - 1) * 480LL);
    }
}
