/*
 * Turns the bytes of a delimited text file, or the cells of a sheet, into rows of diameter,
 * cutting length and count, and gives a reason in Arabic for the rows it cannot read. Text passes
 * through encoding_of, separator_of, Decoder and Splitter; cells skip these steps, and both end in
 * Rows, which looks for a heading, settles the column order and then checks the values. Rows holds
 * early lines of text back until that order is known, so settle() has to follow the last row. Good
 * rows go to a handler, or into the result when there is none. piece_of makes a Piece of a row,
 * and PieceGroups merges pieces of equal diameter and length.
 */
#include "schedule.h"

#include "cp1256.h"
#include "numtext.h"
#include "shapes.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

namespace cutting {

namespace {

// ---------------------------------------------------------------- encoding

enum class Encoding { Utf8, Cp1256, Utf16LE, Utf16BE };

// The length of the UTF-8 sequence at i and its character, or 0 when the
// bytes there are not one.
std::size_t utf8_at(std::string_view s, std::size_t i, char32_t& c) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) { c = b; return 1; }
    std::size_t n = 0;
    // C0 and C1 could only begin overlong forms, so the two-byte leads start at C2. Here n counts
    // the continuation bytes, not the whole sequence.
    if (b >= 0xC2 && b <= 0xDF) { n = 1; c = b & 0x1F; }
    else if (b >= 0xE0 && b <= 0xEF) { n = 2; c = b & 0x0F; }
    else if (b >= 0xF0 && b <= 0xF4) { n = 3; c = b & 0x07; }
    else return 0;
    // A sequence cut off by the end of the text counts as broken; the loop below may then index
    // without a check.
    if (i + n >= s.size()) return 0;
    for (std::size_t k = 1; k <= n; ++k) {
        const auto cb = static_cast<unsigned char>(s[i + k]);
        if ((cb & 0xC0) != 0x80) return 0;
        c = (c << 6) | (cb & 0x3F);
    }
    // Overlong forms, values past U+10FFFF and surrogates are refused although their bits are well
    // formed: E0 80 AF would otherwise pass as "/" (0x2F, below 0x800).
    if ((n == 2 && c < 0x800) || (n == 3 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return n + 1;
}

// An Arabic letter of the code page at a UTF-8 lead byte's place.
bool cp1256_letter_lead(unsigned char b) {
    return (b >= 0xC2 && b <= 0xD6) || (b >= 0xD8 && b <= 0xDF) || b == 0xE1 || (b >= 0xE3 && b <= 0xE6) ||
           b == 0xEC || b == 0xED;
}

// Arabic comma, semicolon, question mark in the code page.
bool cp1256_punctuation(unsigned char b) { return b == 0xA1 || b == 0xBA || b == 0xBF; }

// Strips a byte order mark from `bytes` as a side effect, so the caller must build its Decoder
// from the view after this call. Without a mark it tries UTF-16 by its zero bytes, then UTF-8 by
// decoding the whole text; a single broken sequence makes it the code page.
Encoding encoding_of(std::string_view& bytes) {
    auto starts = [&](std::string_view p) { return bytes.substr(0, p.size()) == p; };
    if (starts("\xEF\xBB\xBF")) { bytes.remove_prefix(3); return Encoding::Utf8; }
    if (starts("\xFF\xFE")) { bytes.remove_prefix(2); return Encoding::Utf16LE; }
    if (starts("\xFE\xFF")) { bytes.remove_prefix(2); return Encoding::Utf16BE; }
    // UTF-16 that lost its mark: a zero in one half of most pairs and none
    // in the other (digits and Latin letters have a zero high byte).
    {
        // A sample of the first 512 bytes at most; the division leaves out an odd last byte, so 2
        // * k + 1 stays in range.
        const std::size_t pairs = std::min<std::size_t>(bytes.size(), 512) / 2;
        std::size_t zero[2] = {0, 0};
        for (std::size_t k = 0; k < pairs; ++k)
            for (int h = 0; h < 2; ++h) zero[h] += bytes[2 * k + static_cast<std::size_t>(h)] == '\0';
        // "12" in little endian is 31 00 32 00: two pairs, no zero in the first half and two in
        // the second, and 2 * 2 >= 2. The other half must hold no zero at all, or the two byte
        // orders could not be told apart.
        if (pairs >= 2 && zero[0] == 0 && zero[1] * 2 >= pairs) return Encoding::Utf16LE;
        if (pairs >= 2 && zero[1] == 0 && zero[0] * 2 >= pairs) return Encoding::Utf16BE;
    }
    bool decided = false;
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t c = 0;
        const std::size_t n = utf8_at(bytes, i, c);
        if (n == 0) return Encoding::Cp1256;
        // A valid UTF-8 sequence may also be code page text, a letter followed by punctuation: D8
        // A1 is hamza in UTF-8, but ط and an Arabic comma in the code page. Such a sequence proves
        // nothing; the first one that cannot be read that way decides for UTF-8. The loop still
        // runs on, since a broken sequence further down overrules it.
        if (n > 1 && !decided) {
            bool both = cp1256_letter_lead(static_cast<unsigned char>(bytes[i]));
            for (std::size_t k = 1; both && k < n; ++k) both = cp1256_punctuation(static_cast<unsigned char>(bytes[i + k]));
            decided = !both;
        }
        i += n;
    }
    // Undecided text is pure ASCII, which has the same bytes in both, or holds nothing but the
    // ambiguous sequences, which are then taken as letters with punctuation.
    return decided ? Encoding::Utf8 : Encoding::Cp1256;
}

// Writes one to four bytes by the size of c. U+0627 becomes D8 A7: 0x627 >> 6 is 0x18, and the low
// six bits are 0x27. It does not test for surrogates; Decoder and utf8_at keep them out
// beforehand.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The characters of the bytes one at a time; what does not decode is U+FFFD.
class Decoder {
public:
    // Holds a view, so the bytes must outlive it. A copy has its own position, which lets
    // separator_of read ahead while the Splitter still starts at the first character.
    Decoder(std::string_view bytes, Encoding enc) : bytes_(bytes), enc_(enc) {}
    bool done() const { return pos_ >= bytes_.size(); }
    // Must not be called once done() is true: at() reads the byte at the position without a check.
    char32_t next() {
        char32_t c = 0;
        pos_ = at(pos_, c);
        return c;
    }
    // The next character without taking it, or 0 at the end.
    char32_t peek() const {
        char32_t c = 0;
        if (!done()) at(pos_, c);
        return c;
    }

private:
    // Decodes the character at i and returns the position after it. That is past i in each case,
    // broken input included, so a loop over next() ends.
    std::size_t at(std::size_t i, char32_t& c) const {
        const auto b = static_cast<unsigned char>(bytes_[i]);
        switch (enc_) {
        case Encoding::Utf8: {
            if (b < 0x80) { c = b; return i + 1; }
            const std::size_t n = utf8_at(bytes_, i, c);
            // Reached only in text with a UTF-8 mark, because encoding_of checks unmarked text to
            // its end. One byte is skipped, so the characters after it are still found.
            if (n == 0) { c = 0xFFFD; return i + 1; }
            return i + n;
        }
        case Encoding::Cp1256: c = cp1256::to_unicode(b); return i + 1;
        case Encoding::Utf16LE:
        case Encoding::Utf16BE: {
            // A single byte left at the end is half a unit: it becomes one U+FFFD and closes the
            // text.
            if (i + 2 > bytes_.size()) { c = 0xFFFD; return bytes_.size(); }
            const char32_t u = unit(i);
            if (u >= 0xD800 && u <= 0xDBFF && i + 4 <= bytes_.size()) {
                const char32_t low = unit(i + 2);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    // A surrogate pair gives one character: D83D DE00 is 0x10000 + (0x3D << 10) +
                    // 0x200 = 0x1F600.
                    c = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
                    return i + 4;
                }
            }
            // A surrogate without its partner. Only its own two bytes are taken, so the unit after
            // it is read afresh.
            c = u >= 0xD800 && u <= 0xDFFF ? 0xFFFD : u;
            return i + 2;
        }
        }
        return i + 1;
    }
    char32_t unit(std::size_t i) const {
        const auto a = static_cast<unsigned char>(bytes_[i]), b = static_cast<unsigned char>(bytes_[i + 1]);
        return enc_ == Encoding::Utf16LE ? char32_t(a | (b << 8)) : char32_t((a << 8) | b);
    }

    std::string_view bytes_;
    Encoding enc_;
    std::size_t pos_ = 0;
};

bool blank_char(char32_t c) { return c == ' ' || c == '\t'; }

// The separator: of tab, semicolon and comma, the one that splits the first
// line of three fields or more into the most; a title above the heading has
// fewer and is passed over. Lines with nothing but blanks, quotes and
// separators do not count; after ten lines, the most fields seen.
char32_t separator_of(Decoder d) {
    // A later candidate must have strictly more to replace an earlier one, so semicolon wins a tie
    // with tab, and tab one with comma.
    constexpr char32_t candidates[] = {';', '\t', ','};  // the order of ties
    std::array<long long, 3> count{};
    long long most = 0;
    char32_t best = ',';
    bool in_quotes = false, content = false;
    int lines = 0;
    auto line_end = [&] {
        if (content) {
            ++lines;
            for (int k = 0; k < 3; ++k)
                if (count[k] > most) { most = count[k]; best = candidates[k]; }
        }
        count = {};
        content = false;
    };
    // Two separators make three fields, which ends the search: after a title without separators,
    // "12;2.5;40" gives most = 2 and the semicolon.
    while (!d.done() && lines < 10 && most < 2) {
        const char32_t c = d.next();
        // Quotes only toggle here. A doubled quote toggles twice and leaves the state as it was,
        // so separators and line breaks inside quotes stay uncounted.
        if (c == '"') { in_quotes = !in_quotes; continue; }
        if (in_quotes) { content = true; continue; }
        if (c == '\r' || c == '\n') { line_end(); continue; }
        bool sep = false;
        for (int k = 0; k < 3; ++k)
            if (c == candidates[k]) { ++count[k]; sep = true; }
        if (!sep && c != ' ') content = true;
    }
    // Counts a last line that has no line break. After a line that was already closed, content is
    // false and this does nothing.
    line_end();
    return best;
}

// One row of a text file. Fields are reused from row to row, so a long file
// costs no more than its longest row.
struct TextRow {
    // The line on which the row starts; a row with line breaks inside quotes spans several.
    long long number = 0;
    std::vector<std::string> fields;
    // How many of `fields` belong to this row. The vector may be longer and hold text of earlier
    // rows past n, so readers must stop at n.
    std::size_t n = 0;
    // Null for a good row; otherwise the reason, a string literal that nobody owns.
    const char* problem = nullptr;
};

constexpr const char* broken_quote = "علامة تنصيص لا تغلق.";

class Splitter {
public:
    Splitter(Decoder d, char32_t sep) : d_(d), sep_(sep) {}

    // Reads one row, returning false only when nothing is left, so a line break at the end of the
    // file does not add an empty row. Quoted text may contain separators, line breaks and doubled
    // quotes. Faults are noted in row.problem and reading goes on to the end of the row, which
    // keeps the next row in step.
    bool next(TextRow& row) {
        if (d_.done()) return false;
        row.number = line_;
        row.n = 0;
        row.problem = nullptr;
        std::string* field = start(row);
        bool quoted = false, in_quotes = false;
        for (;;) {
            if (d_.done()) {
                if (in_quotes) row.problem = broken_quote;
                end(row);
                return true;
            }
            const char32_t c = d_.next();
            if (in_quotes) {
                if (c == '"') {
                    // "" inside quotes stands for one quote character; peek() tells it from the
                    // closing quote without taking what follows.
                    if (d_.peek() == '"') { d_.next(); add(row, *field, '"'); }
                    else in_quotes = false;
                } else {
                    // Keeps line numbers true across quoted breaks. In a CR LF pair only the LF
                    // counts, or the pair would count twice.
                    if (c == '\n' || (c == '\r' && d_.peek() != '\n')) ++line_;
                    add(row, *field, c);
                }
                continue;
            }
            // A quote opens a quoted field only when nothing but blanks stands before it, and only
            // once per field. Elsewhere it is an ordinary character, so the inch sign in 3" is
            // kept.
            if (c == '"' && !quoted && field->find_first_not_of(" \t") == std::string::npos) {
                field->clear();
                quoted = in_quotes = true;
            } else if (c == sep_) {
                end(row);
                field = start(row);
                quoted = false;
            } else if (c == '\r' || c == '\n') {
                if (c == '\r' && d_.peek() == '\n') d_.next();
                ++line_;
                end(row);
                return true;
            } else {
                add(row, *field, c);
            }
        }
    }

private:
    // Gives the next field, emptied, or overflow_ once the row has most_fields, so a runaway row
    // cannot grow the vector. The pointer holds only until the next start(), since emplace_back
    // may move the strings.
    std::string* start(TextRow& row) {
        if (row.n >= most_fields) {
            overflow_.clear();
            chars_ = 0;
            return &overflow_;
        }
        if (row.n == row.fields.size()) row.fields.emplace_back();
        std::string* f = &row.fields[row.n++];
        f->clear();
        chars_ = 0;
        return f;
    }
    void end(TextRow& row) {
        if (row.n >= most_fields && !row.problem && overflow_.find_first_not_of(" \t") != std::string::npos)
            row.problem = "حقول زائدة: أكثر من 256 حقلاً في الصف.";
    }
    // Counts characters, not bytes. Characters past the limit are dropped, which bounds the memory
    // of a field, and the first problem found in the row is the one kept.
    void add(TextRow& row, std::string& field, char32_t c) {
        if (chars_ >= longest_field) {
            if (!row.problem) row.problem = "حقل أطول من 4096 حرفاً.";
            return;
        }
        ++chars_;
        append_utf8(field, c);
    }

    Decoder d_;
    char32_t sep_;
    long long line_ = 1;
    std::size_t chars_ = 0;  // in the field being read
    std::string overflow_;
};

// ---------------------------------------------------------------- columns

enum Column { Diameter, Length, Count, Mark, Floor, Member, Shape, DimA, DimB, DimC, DimD, DimE, Members, Columns };

// Indexed by Column, so its order must follow the enum.
const char* const column_title[Columns] = {"القطر", "الطول", "العدد", "العلامة", "الدور", "العنصر", "الشكل",
                                           "A", "B", "C", "D", "E", "عدد العناصر"};

bool blank(std::string_view s) { return s.find_first_not_of(" \t") == std::string_view::npos; }

std::string trimmed(std::string_view s) {
    const auto a = s.find_first_not_of(" \t");
    if (a == std::string_view::npos) return {};
    const auto b = s.find_last_not_of(" \t");
    return std::string(s.substr(a, b - a + 1));
}

// A heading's text reduced to what names it: no blanks or line breaks,
// dots, colons, dashes, tatweel or vowel marks; alef forms as alef, ى as ي,
// ة as ه; ASCII in lower case; Ø, Φ and ⌀ as ø. What stands in brackets
// goes to `unit`.
std::string name_key(std::string_view text, std::string* unit = nullptr) {
    std::string out, in_brackets;
    int depth = 0;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        std::size_t n = utf8_at(text, i, c);
        // A byte that is not UTF-8 advances by one as U+FFFD; with n left at 0 the loop would
        // never end.
        if (n == 0) { c = 0xFFFD; n = 1; }
        i += n;
        if (c == '(' || c == '[') { ++depth; continue; }
        // A closing bracket without an opening one is ignored; a negative depth would make the
        // next bracket's text part of the name.
        if (c == ')' || c == ']') { depth = depth > 0 ? depth - 1 : 0; continue; }
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0xA0 || c == '.' || c == ':' || c == '-' ||
            c == '_' || c == '*' || c == 0x0640 || (c >= 0x064B && c <= 0x0652))
            continue;
        if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
        else if (c == 0x0623 || c == 0x0625 || c == 0x0622 || c == 0x0671) c = 0x0627;
        else if (c == 0x0649) c = 0x064A;
        else if (c == 0x0629) c = 0x0647;
        else if (c == 0x00D8 || c == 0x03A6 || c == 0x03C6 || c == 0x03D5 || c == 0x2300) c = 0x00F8;
        append_utf8(depth > 0 ? in_brackets : out, c);
    }
    if (unit) *unit = in_brackets;
    return out;
}

// The name may be written with blanks, capitals and either form of a letter, because column_named
// passes it through name_key: "No of bars" and "no of bars" are both "noofbars".
struct Alias { Column column; const char* name; };
// The names a heading may give each column (compared by name_key).
const Alias column_names[] = {
    {Diameter, "القطر"}, {Diameter, "قطر"}, {Diameter, "قطر السيخ"}, {Diameter, "قطر الحديد"},
    {Diameter, "diameter"}, {Diameter, "dia"}, {Diameter, "diam"}, {Diameter, "bar diameter"},
    {Diameter, "bar size"}, {Diameter, "size"}, {Diameter, "Ø"},
    {Length, "الطول"}, {Length, "طول"}, {Length, "طول القطع"}, {Length, "طول القص"}, {Length, "طول السيخ"},
    {Length, "طول القطعة"},
    {Length, "length"}, {Length, "len"}, {Length, "l"}, {Length, "cut length"}, {Length, "cutting length"},
    {Length, "bar length"},
    {Count, "العدد"}, {Count, "عدد"}, {Count, "عدد الأسياخ"}, {Count, "عدد الأسياخ في العنصر"},
    {Count, "العدد في العنصر"}, {Count, "count"}, {Count, "qty"}, {Count, "quantity"}, {Count, "number"},
    {Count, "الكمية"}, {Count, "كمية"}, {Count, "عدد القطع"}, {Count, "القطع"},
    {Count, "n"}, {Count, "nos"}, {Count, "no of bars"}, {Count, "number of bars"}, {Count, "bars"},
    {Count, "bars each"}, {Count, "bars in each"}, {Count, "no in each"},
    {Mark, "العلامة"}, {Mark, "علامة"}, {Mark, "علامة السيخ"}, {Mark, "mark"}, {Mark, "bar mark"},
    {Mark, "المصدر / العلامة"}, {Mark, "المصدر"}, {Mark, "source"}, {Mark, "source / mark"},
    {Floor, "الدور"}, {Floor, "دور"}, {Floor, "الطابق"}, {Floor, "طابق"}, {Floor, "floor"}, {Floor, "level"},
    {Floor, "storey"}, {Floor, "story"},
    {Member, "العنصر"}, {Member, "عنصر"}, {Member, "member"}, {Member, "element"},
    {Shape, "الشكل"}, {Shape, "شكل"}, {Shape, "رمز الشكل"}, {Shape, "كود الشكل"}, {Shape, "shape"},
    {Shape, "shape code"}, {Shape, "code"},
    {DimA, "a"}, {DimB, "b"}, {DimC, "c"}, {DimD, "d"}, {DimE, "e"},
    {Members, "عدد العناصر"}, {Members, "عدد الأعضاء"}, {Members, "members"}, {Members, "no of members"},
    {Members, "number of members"}, {Members, "member count"},
};

// The factor to millimetres a unit stands for, or 0 when it names none.
double unit_factor(const std::string& key) {
    // Expects a key already reduced by name_key, hence the lower case alone.
    if (key == "mm" || key == "مم" || key == "ملم" || key == "مليمتر") return 1;
    if (key == "cm" || key == "سم") return 10;
    if (key == "m" || key == "م" || key == "متر") return 1000;
    return 0;
}

// The first alias that matches wins. An empty key matches none, so a blank heading field names no
// column.
std::optional<Column> column_named(const std::string& key) {
    for (const Alias& a : column_names)
        if (name_key(a.name) == key) return a.column;
    return std::nullopt;
}

// What a heading says: the field of each column (-1: none) and its unit.
struct Layout {
    std::array<int, Columns> at;
    std::array<double, Columns> to_mm;
    int named = 0;        // columns it names
    // Fields in the heading row; named() refuses values that stand beyond it.
    std::size_t width = 0;
    Layout() {
        at.fill(-1);
        to_mm.fill(1);
        // Without a unit in the heading, and without any heading, lengths are in metres and the
        // dimensions in millimetres.
        to_mm[Length] = 1000;
    }
};

// Matches each heading field to a column: "Length (mm)" splits into "length" and the unit "mm", so
// the length factor becomes 1 in place of 1000.
Layout layout_of(std::span<const std::string> fields) {
    Layout l;
    l.width = fields.size();
    for (std::size_t k = 0; k < fields.size(); ++k) {
        std::string unit;
        std::string key = name_key(fields[k], &unit);
        double factor = unit_factor(name_key(unit));
        std::optional<Column> col = column_named(key);
        // "length mm", "الطول م": a unit written after the name.
        for (const char* u : {"mm", "مم", "cm", "سم", "m", "م"}) {
            // A full name is not split: "diam" is found as the diameter before its last letter
            // could be taken for metres after "dia".
            if (col) break;
            const std::string us = u;
            if (key.size() > us.size() && key.compare(key.size() - us.size(), us.size(), us) == 0)
                if ((col = column_named(key.substr(0, key.size() - us.size())))) factor = unit_factor(us);
        }
        // The first of two columns with the same name keeps the place. The second, like a column
        // with an unknown name, is left out and its values are not read.
        if (!col || l.at[*col] >= 0) continue;
        l.at[*col] = static_cast<int>(k);
        // A bracket that holds no known unit gives 0 and leaves the default factor in force.
        if (factor > 0) l.to_mm[*col] = factor;
        ++l.named;
    }
    // A lone "D" among no other dimension letters is the diameter.
    if (l.at[Diameter] < 0 && l.at[DimD] >= 0 && l.at[DimA] < 0 && l.at[DimB] < 0 && l.at[DimC] < 0 &&
        l.at[DimE] < 0) {
        // Moved, not copied: left in both places, the diameter would also be read as a dimension
        // of the shape.
        l.at[Diameter] = l.at[DimD];
        l.at[DimD] = -1;
    }
    return l;
}

// Whether the names a heading gives all stand where the fixed order has them.
bool fixed_places(const Layout& l) {
    for (int c = 0; c < Columns; ++c)
        if (l.at[c] >= 0 && !(c <= Mark && l.at[c] == c)) return false;
    return true;
}

// Empty when the heading is enough to read rows by. A shape column can stand in for the length,
// which named() then works out from the dimensions.
std::string missing_columns(const Layout& l) {
    std::string m;
    auto need = [&](const char* what) { m += (m.empty() ? "" : " و") + std::string(what); };
    if (l.at[Diameter] < 0) need("القطر");
    if (l.at[Count] < 0) need("العدد");
    if (l.at[Length] < 0 && l.at[Shape] < 0) need("الطول أو الشكل");
    return m;
}

std::optional<double> number(std::string_view field) { return numtext::strict_number(field); }

// True for "12,5", where both sides of the first comma are numbers. It only adds a hint to the
// message of a field that has already failed as a number.
bool has_decimal_comma(std::string_view s) {
    const auto c = s.find(',');
    return c != std::string_view::npos && numtext::strict_number(s.substr(0, c)) &&
           numtext::strict_number(s.substr(c + 1));
}

// The line for the bad rows counted but not listed, in Arabic number agreement.
std::string rest_line(long long n) {
    const std::string k = std::to_string(n);
    if (n == 1) return "وصف آخر لا يقرأ.";
    if (n == 2) return "وصفان آخران لا يقرآن.";
    if (n >= 3 && n <= 10) return "و " + k + " صفوف أخرى لا تقرأ.";
    return "و " + k + " صفاً آخر لا يقرأ.";
}

// ---------------------------------------------------------------- rows

// The rows of a file or sheet, one at a time, into a result.
struct Rows {
    // Receives the good rows one by one. When it is empty they gather in out.rows.
    RowHandler each;
    ReadSchedule out;
    // Leaves Start once and never returns to it: the first heading found, or the first settle(),
    // fixes how the remaining rows are read.
    enum class Stage { Start, Fixed, Named, Unusable } stage = Stage::Start;
    Layout layout;
    std::string unusable;  // why no row reads after the heading
    // Rows of text before the first row of numbers: titles or the heading.
    std::vector<std::pair<long long, std::vector<std::string>>> pending;

    // Counts each bad row but lists no more than listed_bad_rows, so a file of nothing but bad
    // rows stays small in memory.
    void bad(long long row, std::string why) {
        ++out.bad_count;
        if (out.bad.size() < listed_bad_rows) out.bad.push_back({row, std::move(why)});
    }

    void add(long long number, std::span<const std::string> fields, const char* problem) {
        bool all_blank = true;
        for (const auto& f : fields) all_blank = all_blank && blank(f);
        // Blank rows are neither data nor errors. One with a problem, such as a quote that never
        // closes, is still reported.
        if (all_blank && !problem) return;
        if (stage == Stage::Start) {
            if (!problem && text_row(fields)) {
                const Layout l = layout_of(fields);
                // A single known word may be part of a title, such as "Floor" alone above a table;
                // two make a heading.
                if (l.named >= 2) {
                    pending.clear();  // titles above the heading
                    out.heading = true;
                    const std::string missing = missing_columns(l);
                    std::size_t width = fields.size();
                    while (width > 0 && blank(fields[width - 1])) --width;
                    layout = l;
                    // Names that all stand in their fixed places do not need the named reading.
                    // This also helps a heading with one unknown word: in "dia, L1, qty" the
                    // second column has no known name, yet it is read as the length by its
                    // position. The unit factors of the layout still apply.
                    if (fixed_places(l) && (width <= 4 || !missing.empty())) {
                        stage = Stage::Fixed;  // as before: a mark may follow an unnamed fourth column
                    } else if (missing.empty()) {
                        stage = Stage::Named;
                    } else {
                        // The file is read on to its end, and the data rows that follow are
                        // counted as bad with this reason.
                        stage = Stage::Unusable;
                        unusable = "صف العناوين (الصف " + std::to_string(number) + ") لا يسمي عمود " + missing + ".";
                    }
                    return;
                }
                // The fields are copied because the caller may reuse its strings for the next row.
                // A fifth row of text ends the search: it falls through to settle() and is read as
                // data.
                if (pending.size() < 4) {
                    pending.emplace_back(number, std::vector<std::string>(fields.begin(), fields.end()));
                    return;
                }
            }
            // A row with a number among its first three fields, or with a problem, also ends the
            // search, so no heading is looked for below it.
            settle();
        }
        data(number, fields, problem);
    }

    // Rows of text seen so far with no heading that names the columns: the
    // first is a heading of the fixed order, the others bad rows.
    void settle() {
        // Makes a second call harmless; both the first data row and the end of the input may call
        // this.
        if (stage != Stage::Start) return;
        // Set before the rows below are replayed, since data() chooses its reading by the stage.
        stage = Stage::Fixed;
        if (pending.empty()) return;
        out.heading = true;
        auto rest = std::move(pending);
        pending.clear();
        for (std::size_t k = 1; k < rest.size(); ++k) data(rest[k].first, rest[k].second, nullptr);
    }

    static bool text_row(std::span<const std::string> fields) {
        for (std::size_t k = 0; k < 3 && k < fields.size(); ++k)
            if (number(fields[k])) return false;
        return true;
    }

    // Turns one row into a ScheduleRow or a reason. The readers it calls return an empty string on
    // success; a row that fails halfway is dropped whole, so partly filled values do not escape.
    void data(long long number, std::span<const std::string> fields, const char* problem) {
        if (problem) { bad(number, problem); return; }
        if (stage == Stage::Unusable) { bad(number, unusable); return; }
        ScheduleRow r;
        r.row = number;
        std::string why = stage == Stage::Named ? named(fields, r) : fixed(fields, layout.to_mm[Length], r);
        if (!why.empty()) { bad(number, std::move(why)); return; }
        if (each) each(std::move(r));
        else out.rows.push_back(std::move(r));
    }

    static std::string not_number(const char* what, std::string_view f) {
        if (blank(f)) return std::string(what) + " فارغ.";
        std::string why = std::string(what) + " ليس رقمًا: «" + trimmed(f) + "».";
        if (has_decimal_comma(f)) why += " الفاصلة العشرية هي النقطة.";
        return why;
    }

    static std::string diameter(std::string_view f, ScheduleRow& r) {
        const auto d = number(f);
        if (!d) return not_number("القطر", f);
        // The range is checked before the cast, because converting a double outside the range of
        // int is undefined.
        if (*d != std::floor(*d) || *d < 1 || *d > 100) return "القطر يجب أن يكون عددًا صحيحًا من 1 إلى 100 مم.";
        r.diameter_mm = static_cast<int>(*d);
        return {};
    }

    static std::string length(std::string_view f, double to_mm, ScheduleRow& r) {
        const auto len = number(f);
        if (!len) return not_number("طول القطع", f);
        // Written as a negation so that a NaN would fail too.
        if (!(*len > 0)) return "طول القطع يجب أن يكون أكبر من صفر.";
        if (*len * to_mm > 1e6) return "طول القطع أكبر من 1000 م.";
        // 2.4 in metres becomes 2400. Rounding can give zero: 0.0004 m is 0.4 mm, so the test for
        // 1 mm must come after it.
        r.length = static_cast<mm>(std::llround(*len * to_mm));
        if (r.length < 1) return "طول القطع أقل من 1 مم.";
        return {};
    }

    // Reads a count from 1 to a thousand million. `to` is written only on success, after the
    // bounds that make the cast valid.
    static std::string whole(const char* what, std::string_view f, long long& to) {
        const auto n = number(f);
        if (!n) return not_number(what, f);
        if (*n != std::floor(*n)) return std::string(what) + " يجب أن يكون عددًا صحيحًا.";
        if (*n < 1) return std::string(what) + " يجب أن يكون 1 على الأقل.";
        if (*n > 1e9) return std::string(what) + " أكبر من مليار.";
        to = static_cast<long long>(*n);
        return {};
    }

    // The fixed order: diameter, length, count, optional mark.
    static std::string fixed(std::span<const std::string> fields, double length_to_mm, ScheduleRow& r) {
        // Empty fields at the end, as spreadsheets often export them, do not make the row too
        // long; a fourth field is kept even when blank and gives an empty mark.
        std::size_t n = fields.size();
        while (n > 4 && blank(fields[n - 1])) --n;
        if (n < 3) return "ناقص: يلزم القطر وطول القطع والعدد.";
        if (n > 4) return "حقول زائدة: يقرأ القطر وطول القطع والعدد والعلامة فقط.";
        std::string why = diameter(fields[0], r);
        if (why.empty()) why = length(fields[1], length_to_mm, r);
        r.typed_length = r.length;
        if (why.empty()) why = whole("العدد", fields[2], r.count);
        if (why.empty() && n > 3) r.mark = trimmed(fields[3]);
        return why;
    }

    // The columns a heading named.
    std::string named(std::span<const std::string> fields, ScheduleRow& r) const {
        // Stands for a column the heading lacks or a row too short to reach it. It is static
        // because field() returns a reference, which must not point at a temporary.
        static const std::string none;
        auto field = [&](Column c) -> const std::string& {
            const int k = layout.at[c];
            return k >= 0 && static_cast<std::size_t>(k) < fields.size() ? fields[static_cast<std::size_t>(k)] : none;
        };
        // An unquoted comma inside a value pushes the last value of the row past the heading; the
        // row is then refused instead of read from shifted columns.
        for (std::size_t k = layout.width; k < fields.size(); ++k)
            if (!blank(fields[k]))
                return "حقول زائدة: في العمود " + std::to_string(k + 1) + " قيمة بلا عنوان.";
        std::string why = diameter(field(Diameter), r);
        if (!why.empty()) return why;
        const std::string& shape_text = field(Shape);
        if (!blank(shape_text)) {
            r.shape = shapes::normal_code(trimmed(shape_text));
            if (r.shape.empty()) return "رمز الشكل «" + trimmed(shape_text) + "» غير معروف.";
        }
        bool any_dim = false;
        for (int k = 0; k < 5; ++k) {
            // Relies on DimA to DimE standing next to each other in the enum, in the order of
            // dims_mm.
            const Column c = static_cast<Column>(DimA + k);
            const std::string& f = field(c);
            if (blank(f)) continue;
            const auto v = number(f);
            if (!v) return not_number(column_title[c], f);
            const std::string dim = std::string("البعد ") + column_title[c];
            if (!(*v >= 0)) return dim + " يجب ألا يكون سالبًا.";
            if (!(*v * layout.to_mm[c] <= 1e6)) return dim + " أكبر من 1000 م.";
            r.dims_mm[static_cast<std::size_t>(k)] = *v * layout.to_mm[c];
            // A dimension of 0 counts as not given, so a sheet that fills unused dimensions with
            // zeros can still use its typed length.
            any_dim = any_dim || *v > 0;
        }
        const std::string& length_text = field(Length);
        const bool typed = !blank(length_text);
        if (typed) {
            why = length(length_text, layout.to_mm[Length], r);
            if (!why.empty()) return why;
            // Keeps what was typed, since r.length may be replaced below by the length worked out
            // from the shape.
            r.typed_length = r.length;
        }
        if (!r.shape.empty()) {
            shapes::Input in;
            in.code = r.shape;
            in.diameter_mm = r.diameter_mm;
            in.dims_mm = r.dims_mm;
            in.typed_length_mm = static_cast<double>(r.length);
            const shapes::Result cut = shapes::cutting_length(in);
            // The length from the shape takes precedence over a typed one. If it cannot be worked
            // out, the typed length stands only when no dimension above zero was given; with
            // dimensions, or with no length either, the row is bad.
            if (cut.ok) {
                r.length = cut.length_mm;
            } else if (any_dim || !typed) {
                return cut.why + (typed || any_dim ? "." : "، وطول القطع فارغ.");
            }
            // Repeats the limit of length(), which a calculated length has not passed through.
            if (r.length > 1000000) return "طول القطع أكبر من 1000 م.";
        } else if (!typed) {
            return "طول القطع فارغ.";
        }
        why = whole("العدد", field(Count), r.count);
        if (!why.empty()) return why;
        if (!blank(field(Members))) {
            why = whole("عدد العناصر", field(Members), r.members);
            if (!why.empty()) return why;
            // Each factor may be valid alone: 40000 × 30000 gives 1.2e9 and is refused. piece_of
            // multiplies the two without a check of its own.
            if (static_cast<double>(r.count) * static_cast<double>(r.members) > 1e9)
                return "العدد × عدد العناصر أكبر من مليار.";
        }
        r.mark = trimmed(field(Mark));
        r.floor = trimmed(field(Floor));
        r.member = trimmed(field(Member));
        return {};
    }
};

}  // namespace

// Defined here so that the header need not know Rows.
struct ScheduleReader::State {
    Rows rows;
};

ScheduleReader::ScheduleReader(RowHandler each) : state_(std::make_unique<State>()) { state_->rows.each = std::move(each); }

// Must stand after State is defined, because the unique_ptr needs the complete type to delete it.
ScheduleReader::~ScheduleReader() = default;

void ScheduleReader::add(long long row, std::span<const std::string> cells) { state_->rows.add(row, cells, nullptr); }

// Belongs after the last add(): a file with nothing but rows of text is still waiting in pending
// until settle(). The result is moved out, so a second call would not return it again.
ReadSchedule ScheduleReader::finish() {
    state_->rows.settle();
    return std::move(state_->rows.out);
}

ReadSchedule read_schedule_rows(std::string_view bytes, const RowHandler& each) {
    // Comes first because it removes the byte order mark; decoded with the rest, the mark would
    // become part of the first field.
    const Encoding enc = encoding_of(bytes);
    const Decoder decoder(bytes, enc);
    // separator_of reads a copy of the decoder, so the Splitter starts again at the first row.
    Splitter split(decoder, separator_of(decoder));
    Rows rows;
    rows.each = each;
    // One row serves the whole file, which is why the span passed to add() is cut at row.n.
    TextRow row;
    while (split.next(row)) rows.add(row.number, std::span<const std::string>(row.fields.data(), row.n), row.problem);
    rows.settle();
    return std::move(rows.out);
}

ReadSchedule read_schedule_rows(std::string_view bytes) { return read_schedule_rows(bytes, RowHandler{}); }

ReadSchedule read_schedule_cells(const std::vector<std::vector<std::string>>& cells) {
    Rows rows;
    // Blank rows give no result but still count, so the numbers in the messages match the rows of
    // the sheet, from 1.
    for (std::size_t k = 0; k < cells.size(); ++k) rows.add(static_cast<long long>(k) + 1, cells[k], nullptr);
    rows.settle();
    return std::move(rows.out);
}

Piece piece_of(const ScheduleRow& row) {
    Piece p;
    p.diameter_mm = row.diameter_mm;
    p.length = row.length;
    p.count = row.count * row.members;
    // Joins the parts that are present: floor "2", no member and mark "B1" give "2 / B1". With
    // none of them, the row number serves as the source.
    for (const std::string* part : {&row.floor, &row.member, &row.mark})
        if (!part->empty()) p.source += (p.source.empty() ? "" : " / ") + *part;
    if (p.source.empty()) p.source = std::to_string(row.row);
    return p;
}

Schedule read_schedule(std::string_view bytes) {
    Schedule s;
    // Counted first, so the pieces take their room once: a growing vector
    // would hold up to three times its size while it moves.
    std::size_t good = 0;
    // A full pass whose result is thrown away. Both passes read the same bytes and so accept the
    // same rows, which makes the reserved room exact.
    read_schedule_rows(bytes, [&](ScheduleRow&&) { ++good; });
    s.pieces.reserve(good);
    ReadSchedule r = read_schedule_rows(bytes, [&](ScheduleRow&& row) { s.pieces.push_back(piece_of(row)); });
    s.bad = std::move(r.bad);
    s.bad_count = r.bad_count;
    s.heading = r.heading;
    return s;
}

struct PieceGroups::Index {
    struct Hash {
        std::size_t operator()(const std::pair<int, mm>& k) const noexcept {
            // Diameters read here are at most 100, below 131, so different pairs give different
            // numbers: 12 and 2400 give 314412. Other values could collide, which costs time but
            // not correctness, as the map compares the whole pair.
            return std::hash<mm>()(k.second * 131 + k.first);
        }
    };
    // Holds positions in pieces_, not pointers, which would dangle when the vector grows.
    std::unordered_map<std::pair<int, mm>, std::size_t, Hash> open;  // the group a new row joins
};

PieceGroups::PieceGroups() : index_(std::make_unique<Index>()) {}
PieceGroups::~PieceGroups() = default;

// Adds the count to the open group of the same diameter and length, or starts a group. Rows of 4,
// 6 and 10 with equal sizes become one piece of 20, which keeps the source of the first row.
void PieceGroups::add(Piece&& piece) {
    ++rows_;
    const std::pair<int, mm> key{piece.diameter_mm, piece.length};
    const auto at = index_->open.find(key);
    if (at != index_->open.end()) {
        Piece& group = pieces_[at->second];
        // Compared by subtraction so that the sum is never formed when it would pass the limit.
        if (group.count <= largest_count - piece.count) {
            group.count += piece.count;
            return;
        }
        // The full group stays as it is in pieces_, and later rows of this size join the new one.
        // Taken before push_back, size() is the position the new piece will have.
        at->second = pieces_.size();
    } else {
        index_->open.emplace(key, pieces_.size());
    }
    pieces_.push_back(std::move(piece));
}

std::vector<Piece> PieceGroups::take() {
    // The positions in the index refer to the pieces about to leave; kept, they would send the
    // next add() to groups that are gone.
    index_->open.clear();
    rows_ = 0;
    std::vector<Piece> out;
    out.swap(pieces_);
    // Kept through the whole plan: its size, not up to twice it.
    out.shrink_to_fit();
    return out;
}

Schedule read_schedule_grouped(std::string_view bytes) {
    Schedule s;
    PieceGroups groups;
    // One pass is enough here: memory follows the number of different sizes, not the number of
    // rows. Groups come out in the order their first rows appear.
    ReadSchedule r = read_schedule_rows(bytes, [&](ScheduleRow&& row) { groups.add(piece_of(row)); });
    s.pieces = groups.take();
    s.bad = std::move(r.bad);
    s.bad_count = r.bad_count;
    s.heading = r.heading;
    return s;
}

std::vector<std::string> bad_row_lines(const std::vector<BadRow>& bad, long long bad_count) {
    std::vector<std::string> lines;
    lines.reserve(bad.size() + 1);
    for (const BadRow& b : bad) lines.push_back("الصف " + std::to_string(b.row) + ": " + b.why);
    // bad_count covers listed and unlisted rows alike: with 5 counted and 2 listed, the last line
    // speaks of 3 more.
    const long long rest = bad_count - static_cast<long long>(bad.size());
    if (rest > 0) lines.push_back(rest_line(rest));
    return lines;
}

}  // namespace cutting
