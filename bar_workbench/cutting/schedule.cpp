/*
 * Turns the bytes of a CSV schedule into pieces, rejected rows and a heading flag. The bytes are
 * first brought to UTF-8, then the separator is picked from the first line that is not blank, and
 * the text is cut into rows before any field is judged. Each row then ends in one way: skipped as
 * blank, taken as the heading, rejected with one reason, or added as a piece. A rejected row does
 * not stop the rows after it, and the line number set by the splitter follows a row into its fault
 * or its default source.
 */
#include "schedule.h"

#include "cp1256.h"
#include "numtext.h"

#include <cmath>
#include <optional>

namespace cutting {

namespace {

// Strict on purpose: Windows-1256 text accepted here by mistake would be kept as it is instead of
// being converted. Empty input is valid.
bool valid_utf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        int n = 0;
        char32_t c = 0;
        if (b < 0x80) { ++i; continue; }
        // The lead byte gives the number of continuation bytes and the top bits of the code point:
        // C3 97 gives n = 1, c = 3, then 3 << 6 | 17 hex = D7 hex. C0 and C1 are left out because
        // they could only start overlong forms.
        if (b >= 0xC2 && b <= 0xDF) { n = 1; c = b & 0x1F; }
        else if (b >= 0xE0 && b <= 0xEF) { n = 2; c = b & 0x0F; }
        else if (b >= 0xF0 && b <= 0xF4) { n = 3; c = b & 0x07; }
        else return false;
        for (int k = 1; k <= n; ++k) {
            if (i + static_cast<std::size_t>(k) >= s.size()) return false;
            const auto cb = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cb & 0xC0) != 0x80) return false;
            c = (c << 6) | (cb & 0x3F);
        }
        // Refuses overlong forms (E0 80 80 decodes to 0), values above 10FFFF and surrogates (ED
        // A0 80 decodes to D800).
        if ((n == 2 && c < 0x800) || (n == 3 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        i += static_cast<std::size_t>(n) + 1;
    }
    return true;
}

// The file as UTF-8: a byte-order mark or valid UTF-8 is taken as it is,
// anything else as Windows-1256.
std::string as_utf8(std::string_view bytes) {
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    // Dropped before the check, since a mark left in front of the first field would keep an
    // opening quote there from being recognised. What follows must still pass as UTF-8, or it is
    // converted.
    if (bytes.substr(0, bom.size()) == bom) bytes.remove_prefix(bom.size());
    if (valid_utf8(bytes)) return std::string(bytes);
    return cp1256::to_utf8(bytes);
}

struct Row {
    long long number = 0;  // line where it starts, from 1
    std::vector<std::string> fields;
    bool broken_quote = false;
};

// RFC 4180 fields with the chosen separator; a quoted field may hold the
// separator, doubled quotes and line breaks.
std::vector<Row> split_rows(const std::string& text, char sep) {
    std::vector<Row> rows;
    std::size_t i = 0;
    long long line = 1;
    // A final line break adds no empty row, because the loop ends there; a last line without one
    // is closed by the end-of-text branch below.
    while (i < text.size()) {
        Row row;
        row.number = line;
        std::string field;
        bool quoted = false, in_quotes = false;
        for (;;) {
            if (i >= text.size()) {
                if (in_quotes) row.broken_quote = true;
                row.fields.push_back(field);
                break;
            }
            const char c = text[i];
            if (in_quotes) {
                if (c == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') { field += '"'; i += 2; }
                    else { in_quotes = false; ++i; }
                } else {
                    if (c == '\n') ++line;
                    field += c;
                    ++i;
                }
                continue;
            }
            // A quote opens a field only when nothing but blanks stands before it, and those
            // blanks are dropped. Elsewhere it is an ordinary character, so 12" keeps its mark.
            if (c == '"' && !quoted && field.find_first_not_of(" \t") == std::string::npos) {
                field.clear();
                quoted = in_quotes = true;
                ++i;
            } else if (c == sep) {
                row.fields.push_back(field);
                field.clear();
                quoted = false;
                ++i;
            } else if (c == '\r' || c == '\n') {
                row.fields.push_back(field);
                // CR LF is one break, so the line count rises once; a lone CR or LF also ends the
                // row.
                if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
                ++i;
                ++line;
                break;
            } else {
                field += c;
                ++i;
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

bool blank(const std::string& s) {
    for (unsigned char c : s)
        if (c != ' ' && c != '\t') return false;
    return true;
}

std::string trimmed(const std::string& s) {
    const auto a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    const auto b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

// Why a field is not a number, or nothing when it is.
std::optional<double> number(const std::string& field) { return numtext::strict_number(field); }

// Serves the wording of the fault only: "5,25" splits into two numbers and earns the hint about
// the decimal point, while the field stays rejected.
bool has_decimal_comma(const std::string& s) {
    const auto c = s.find(',');
    return c != std::string::npos && numtext::strict_number(s.substr(0, c)) &&
           numtext::strict_number(s.substr(c + 1));
}

}  // namespace

Schedule read_schedule(std::string_view bytes) {
    Schedule out;
    const std::string text = as_utf8(bytes);
    // The separator: a semicolon in the first line that is not blank (a
    // semicolon file keeps commas for its marks), else a comma.
    char sep = ',';
    {
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            const std::string line = text.substr(start, end - start);
            // Lines are cut at LF here, so an empty line of a CR LF file arrives as a single CR.
            if (!blank(line) && line != "\r") {
                if (line.find(';') != std::string::npos) sep = ';';
                break;
            }
            start = end + 1;
        }
    }
    bool first = true;
    for (Row& row : split_rows(text, sep)) {
        bool all_blank = true;
        for (const auto& f : row.fields) all_blank = all_blank && blank(f);
        // A row with an unclosed quote is kept even when its fields are blank, so that the fault
        // is reported.
        if (all_blank && !row.broken_quote) continue;
        auto bad = [&](std::string why) { out.bad.push_back({row.number, std::move(why)}); };
        // The first row that is not blank uses up the chance of being a heading, whatever becomes
        // of it.
        const bool was_first = first;
        first = false;
        if (row.broken_quote) { bad("علامة تنصيص لا تغلق."); continue; }
        while (row.fields.size() > 4 && blank(row.fields.back())) row.fields.pop_back();
        // A first row that is not numbers is a heading.
        if (was_first) {
            bool numbers = row.fields.size() >= 3;
            for (std::size_t k = 0; k < 3 && k < row.fields.size(); ++k)
                numbers = numbers && number(row.fields[k]).has_value();
            if (!numbers) {
                // One number among the first three fields makes it a data row: "16,x,3" is
                // reported for its length, not passed over as a heading.
                bool any_number = false;
                for (std::size_t k = 0; k < 3 && k < row.fields.size(); ++k)
                    any_number = any_number || number(row.fields[k]).has_value();
                if (!any_number) { out.heading = true; continue; }
            }
        }
        if (row.fields.size() < 3) {
            bad("ناقص: يلزم القطر وطول القطع والعدد.");
            continue;
        }
        // Blank fields at the end were dropped above, so trailing separators do not count as extra
        // fields.
        if (row.fields.size() > 4) {
            bad("حقول زائدة: يقرأ القطر وطول القطع والعدد والعلامة فقط.");
            continue;
        }
        const auto dia = number(row.fields[0]);
        const auto len = number(row.fields[1]);
        const auto cnt = number(row.fields[2]);
        auto not_number = [&](const char* what, const std::string& f) {
            std::string why = std::string(what) + " ليس رقمًا: «" + trimmed(f) + "».";
            if (blank(f)) why = std::string(what) + " فارغ.";
            else if (has_decimal_comma(f)) why += " الفاصلة العشرية هي النقطة.";
            bad(why);
        };
        if (!dia) { not_number("القطر", row.fields[0]); continue; }
        if (!len) { not_number("طول القطع", row.fields[1]); continue; }
        if (!cnt) { not_number("العدد", row.fields[2]); continue; }
        // The range is checked before the cast to int below, which would be undefined for a value
        // that does not fit.
        if (*dia != std::floor(*dia) || *dia < 1 || *dia > 100) {
            bad("القطر يجب أن يكون عددًا صحيحًا من 1 إلى 100 مم.");
            continue;
        }
        if (!(*len > 0)) { bad("طول القطع يجب أن يكون أكبر من صفر."); continue; }
        if (*len > 1000) { bad("طول القطع أكبر من 1000 م."); continue; }
        const auto length = static_cast<mm>(std::llround(*len * 1000));
        // Tested after rounding: 0.0004 m is above zero but rounds to 0 mm.
        if (length < 1) { bad("طول القطع أقل من 1 مم."); continue; }
        if (*cnt != std::floor(*cnt)) { bad("العدد يجب أن يكون عددًا صحيحًا."); continue; }
        if (*cnt < 1) { bad("العدد يجب أن يكون 1 على الأقل."); continue; }
        if (*cnt > 1e9) { bad("العدد أكبر من مليار."); continue; }
        Piece p;
        p.diameter_mm = static_cast<int>(*dia);
        p.length = length;
        p.count = static_cast<long long>(*cnt);
        const std::string mark = row.fields.size() > 3 ? trimmed(row.fields[3]) : std::string();
        p.source = mark.empty() ? std::to_string(row.number) : mark;
        out.pieces.push_back(std::move(p));
    }
    return out;
}

}  // namespace cutting
