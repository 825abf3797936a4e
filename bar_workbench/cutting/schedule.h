// A bar schedule made elsewhere: a text file (CSV, or what a spreadsheet's
// copy or "Unicode text" save gives) or the rows of a workbook's sheet.
//
// Columns. Without a heading that names them, the fixed order: diameter
// (mm), cut length (m), count and an optional mark. A heading row may name
// the columns, in Arabic or English and in any order (see column_names in
// schedule.cpp): floor, member, mark, shape code, diameter, length, count
// (bars in each member), members (identical members, default 1) and the
// dimensions A to E (mm). Other columns (total length, weight, remarks) are
// left alone. A heading names the columns when it names at least two; it
// needs the diameter, the count and the length or the shape code, else every
// row after it is refused with the reason. A heading of at most four columns
// whose known names all stand at their fixed places keeps the fixed order,
// as before ("القطر,الطول,العدد" with marks in the fourth field). A single
// "D" names the diameter when no other dimension letter is named. A unit in
// the heading ("الطول (مم)", "length mm", "A (m)") sets the column's unit.
// Up to four title rows of text before the heading are skipped; without a naming
// heading only the first row of text is a heading, any later one is a bad row.
//
// Length. A row with a shape code is cut at shapes::cutting_length (standard
// rule, rounded up to 25 mm) from its diameter and dimensions, the length
// column being the typed length of codes 99 and 01. A row that names a shape
// but gives none of its dimensions is cut at its length as given; a row
// without a shape needs its length.
//
// Numbers read as in the forms (Arabic-Indic digits, the Arabic decimal
// separator; the decimal sign is the point); lengths are rounded to the
// millimetre. Blank rows are skipped; fields may be quoted (RFC 4180).
//
// Text files. The separator is the one of tab, semicolon and comma that
// splits the first line of three fields or more into the most fields (ties:
// semicolon, then tab, then comma); titles of fewer fields above it and
// lines of blanks, whatever ends them, are passed over. The encoding:
// - a byte-order mark decides: EF BB BF UTF-8, FF FE UTF-16 little-endian,
//   FE FF UTF-16 big-endian;
// - without one, a zero byte in one half of at least half the byte pairs
//   that begin the file and in none of the other half is UTF-16 of that
//   order (its digits and Latin letters);
// - else the bytes are UTF-8 when they are valid UTF-8 and at least one of
//   their multi-byte characters is a sequence Windows-1256 text does not
//   form, and Windows-1256 otherwise. In the code page a UTF-8 lead byte
//   (C2-EF) is mostly an Arabic letter and a continuation byte (80-BF) is a
//   symbol, a Persian letter or Arabic punctuation; the only ones that follow
//   a letter in Arabic text are the comma, semicolon and question mark (A1,
//   BA, BF). So a sequence whose lead is an Arabic letter of the code page
//   (C2-D6, D8-DF, E1, E3-E6, EC, ED) and whose continuation bytes are all
//   A1, BA or BF reads both ways and decides nothing ("ب،" is C8 A1, "ع؛" is
//   DA BA); every other one decides UTF-8: in UTF-8 every Arabic letter but
//   ء and غ, every Arabic-Indic digit but ١, "Ø", "×". A UTF-8 file whose
//   every non-ASCII character is such a pair (only ء, غ, ١ and a few rare
//   letters) is read as the code page.
//
// Memory: rows are read one at a time; only the first bad rows are listed
// with their reasons, the rest are counted; a field of a text file is at
// most longest_field characters and a row at most most_fields fields (a row
// beyond either is a bad row).
#pragma once

#include "cutting.h"

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cutting {

// A row that does not read, with its number in the file or sheet (from 1)
// and why (Arabic, UTF-8). Nothing of it is guessed.
struct BadRow {
    long long row = 0;
    std::string why;
};

inline constexpr std::size_t listed_bad_rows = 100;
inline constexpr std::size_t longest_field = 4096;
inline constexpr std::size_t most_fields = 256;

// One row that reads.
struct ScheduleRow {
    long long row = 0;             // its number in the file or sheet, from 1
    int diameter_mm = 0;
    mm length = 0;                 // the cutting length of one bar
    mm typed_length = 0;           // the length column as given (0: blank)
    long long count = 0;           // bars in each member
    std::string mark, floor, member;
    std::string shape;             // normal code ("00", "21"), or empty
    std::array<double, 5> dims_mm{};  // A..E; 0 = not given
    long long members = 1;         // identical members
};

struct ReadSchedule {
    std::vector<ScheduleRow> rows;  // empty when each row was handed to a callback
    std::vector<BadRow> bad;        // the first listed_bad_rows bad rows
    long long bad_count = 0;        // every bad row, those listed too
    bool heading = false;           // a row was taken as a heading
};

using RowHandler = std::function<void(ScheduleRow&&)>;

// A text file's bytes.
ReadSchedule read_schedule_rows(std::string_view bytes);
ReadSchedule read_schedule_rows(std::string_view bytes, const RowHandler& each);

// Cells already split (a workbook's sheet, UTF-8), rows numbered from 1.
ReadSchedule read_schedule_cells(const std::vector<std::vector<std::string>>& cells);

// The same, fed one row at a time (a sheet read as it is unzipped).
class ScheduleReader {
public:
    explicit ScheduleReader(RowHandler each = {});  // empty: rows kept in the result
    ~ScheduleReader();
    ScheduleReader(const ScheduleReader&) = delete;
    ScheduleReader& operator=(const ScheduleReader&) = delete;
    void add(long long row, std::span<const std::string> cells);
    ReadSchedule finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The pieces to cut: one per row, count × members bars; source "floor /
// member / mark" (those given), or the row number (digits) when none is.
struct Schedule {
    std::vector<Piece> pieces;
    std::vector<BadRow> bad;     // the first listed_bad_rows bad rows
    long long bad_count = 0;     // every bad row
    bool heading = false;
};

Schedule read_schedule(std::string_view bytes);

// Pieces of one diameter and length taken together as they come, their
// counts added: what a plan needs of a schedule whose rows are not listed
// one by one, in the room of its lengths rather than of its rows. A group
// keeps the source of its first row (a fault found later names it); one
// that would pass the largest count of a line goes on in a line of its own.
class PieceGroups {
public:
    static constexpr long long largest_count = 1000000000;
    PieceGroups();
    ~PieceGroups();
    PieceGroups(const PieceGroups&) = delete;
    PieceGroups& operator=(const PieceGroups&) = delete;
    void add(Piece&& piece);
    long long rows() const { return rows_; }
    // The groups in the order their first rows came; the groups are emptied.
    std::vector<Piece> take();

private:
    struct Index;
    std::unique_ptr<Index> index_;
    std::vector<Piece> pieces_;
    long long rows_ = 0;
};

// read_schedule() with its pieces so grouped.
Schedule read_schedule_grouped(std::string_view bytes);

// One row as the piece read_schedule() gives for it.
Piece piece_of(const ScheduleRow& row);

// "الصف 12: why" for each listed bad row, then a line for the rows counted
// but not listed ("و 250 صفاً آخر لا يقرأ."), for messages and notes.
std::vector<std::string> bad_row_lines(const std::vector<BadRow>& bad, long long bad_count);

}  // namespace cutting
