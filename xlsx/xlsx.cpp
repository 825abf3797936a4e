/*
 * Turns a book of sheets into the bytes of an Excel workbook, or saves them to a path. The write
 * function first turns away record files, then takes the finished bytes from workbook_bytes, which
 * has libxlsxwriter build the book in a scratch folder and reads it back. Each sheet passes
 * through write_sheet, and one set of formats serves the whole book. Failures travel as text:
 * write_sheet returns a reason or an empty string, while workbook_bytes returns no bytes and sets
 * the reason. Cell references and the sheet layout both rest on first_row, so they have to change
 * together.
 */
#include "xlsx.h"

#include "c_numbers.h"
#include "record_names.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <system_error>

namespace xlsx {

namespace fs = std::filesystem;

// Zero-based index of the first data row. One title gives 3: title at 0, blank row at 1, heading
// at 2. The heading's row is kept even when there is no heading.
int Sheet::first_row() const { return static_cast<int>(titles.size()) + 2; }

// Letters act as digits from 1 to 26 with no zero, hence the c - 1 at each step. For c = 27 the
// loop starts at 28, puts down B (27 % 26 = 1), goes on with 27 / 26 = 1, and puts A in front:
// "AB".
std::string column_name(int c) {
    std::string s;
    for (++c; c > 0; c = (c - 1) / 26) s.insert(s.begin(), static_cast<char>('A' + (c - 1) % 26));
    return s;
}

// r counts from zero within the data rows; the last + 1 turns a zero-based index into Excel's row
// number.
std::string Sheet::ref(std::size_t r, int c) const {
    return column_name(c) + std::to_string(first_row() + static_cast<int>(r) + 1);
}

// Gives the formula without its "=", which write_sheet adds. The range takes in all that rows
// holds at the time of the call, so ask for it before appending the total's own row, or the sum
// would include itself. Rows supplied through more_rows are not counted.
std::string Sheet::sum_above(int c) const {
    if (rows.empty()) return "0";
    return "SUM(" + ref(0, c) + ":" + ref(rows.size() - 1, c) + ")";
}

std::string date_line() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
#ifdef _WIN32
    localtime_s(&t, &now);
#else
    localtime_r(&now, &t);
#endif
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M", &t);
    return std::string("التاريخ : ") + buf;
}

// to_chars takes no notice of the locale, so this needs no CNumbers around it. Decimals are held
// to 0 to 15, and a value too long for the buffer, such as 1e70, comes back as "0".
std::string number_text(double v, int decimals) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, std::clamp(decimals, 0, 15));
    return r.ec == std::errc{} ? std::string(buf, r.ptr) : std::string("0");
}

namespace {

// How many characters a UTF-8 text shows (combining marks count too; close
// enough for a width).
std::size_t shown_length(const std::string& s) {
    std::size_t n = 0;
    // Bytes of the form 10xxxxxx continue a character and are skipped, so a two-byte letter counts
    // once.
    for (unsigned char ch : s) n += (ch & 0xC0) != 0x80;
    return n;
}

// Excel refuses these in a sheet's name, and names over 31 characters.
std::string sheet_name(const std::string& wanted, int index) {
    std::string out;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < wanted.size();) {
        const unsigned char ch = static_cast<unsigned char>(wanted[i]);
        // The lead byte tells the character's length, so the cut at 31 falls between characters
        // and not inside one.
        const std::size_t len = ch < 0x80 ? 1 : ch >= 0xF0 ? 4 : ch >= 0xE0 ? 3 : 2;
        if (chars == 31) break;
        std::string one = wanted.substr(i, len);
        if (one.size() == 1 && std::string("[]:*?/\\").find(one[0]) != std::string::npos) one = "-";
        out += one;
        ++chars;
        i += len;
    }
    if (out.empty() || out.front() == '\'' || out.back() == '\'') out = "ورقة " + std::to_string(index + 1);
    return out;
}

// The formats belong to the workbook, which frees them on closing; the pointers here are good only
// until then.
struct Formats {
    lxw_workbook* book;
    std::map<std::pair<int, bool>, lxw_format*> numbers;
    lxw_format* bold = nullptr;
    lxw_format* title = nullptr;
    lxw_format* heading = nullptr;

    lxw_format* number(int decimals, bool b) {
        // A reference into the map: a new key starts as null, and the assignment below stores the
        // format for later cells. Two decimals give the picture "0.00", none gives "0".
        auto& f = numbers[{decimals, b}];
        if (!f) {
            f = workbook_add_format(book);
            std::string picture = decimals > 0 ? "0." + std::string(static_cast<std::size_t>(decimals), '0') : "0";
            format_set_num_format(f, picture.c_str());
            if (b) format_set_bold(f);
        }
        return f;
    }
};

std::string write_sheet(lxw_workbook* book, Formats& formats, const Sheet& s, int index, bool shown) {
    lxw_worksheet* ws = workbook_add_worksheet(book, sheet_name(s.name, index).c_str());
    // Mending can make two names equal: "a/b" and "a-b" both become "a-b", and the library refuses
    // the second.
    if (!ws) return "اسم ورقة مكرر أو غير مقبول : " + s.name;
    if (shown) worksheet_activate(ws);
    worksheet_right_to_left(ws);
    std::vector<std::size_t> widths;
    auto widen = [&](int c, std::size_t n) {
        if (widths.size() <= static_cast<std::size_t>(c)) widths.resize(static_cast<std::size_t>(c) + 1, 0);
        widths[static_cast<std::size_t>(c)] = std::max(widths[static_cast<std::size_t>(c)], n);
    };
    lxw_row_t row = 0;
    for (const std::string& t : s.titles) worksheet_write_string(ws, row++, 0, t.c_str(), formats.title);
    // Left on the heading's row, because put steps forward before it writes. Titles are not
    // measured, so a long one doesn't stretch the first column.
    row = static_cast<lxw_row_t>(s.first_row() - 1);
    for (std::size_t c = 0; c < s.heading.size(); ++c) {
        worksheet_write_string(ws, row, static_cast<lxw_col_t>(c), s.heading[c].c_str(), formats.heading);
        widen(static_cast<int>(c), shown_length(s.heading[c]));
    }
    // The heading stays in view as the rows scroll.
    worksheet_freeze_panes(ws, static_cast<lxw_row_t>(s.first_row()), 0);
    std::string failed;
    // Serves both rows and more_rows with one running row number. It returns nothing to its
    // caller, so after a failure further rows are merely passed over and the first reason is kept.
    const auto put = [&](const Row& r) {
        ++row;
        if (!failed.empty()) return;
        // Row indexes start at zero, so LXW_ROW_MAX is already one past the last. Rows with
        // nothing in them may run beyond it without failing the sheet.
        if (row >= LXW_ROW_MAX && std::any_of(r.begin(), r.end(), [](const Cell& c) { return c.kind != Cell::Empty; })) {
            failed = "الجدول أطول مما تسعه ورقة Excel (" + std::to_string(LXW_ROW_MAX) + " صفاً) : " + s.name;
            return;
        }
        for (std::size_t c = 0; c < r.size(); ++c) {
            const Cell& cell = r[c];
            const auto col = static_cast<lxw_col_t>(c);
            lxw_error e = LXW_NO_ERROR;
            switch (cell.kind) {
            case Cell::Empty: continue;
            case Cell::Text:
                e = worksheet_write_string(ws, row, col, cell.text.c_str(), cell.bold ? formats.bold : nullptr);
                widen(static_cast<int>(c), shown_length(cell.text));
                break;
            case Cell::Number:
                e = worksheet_write_number(ws, row, col, cell.number, formats.number(cell.decimals, cell.bold));
                widen(static_cast<int>(c), number_text(cell.number, cell.decimals).size());
                break;
            case Cell::Formula:
                // The number goes in as the formula's stored result, for readers that don't
                // recalculate, and it also sets the width.
                e = worksheet_write_formula_num(ws, row, col, ("=" + cell.text).c_str(),
                                                formats.number(cell.decimals, cell.bold), cell.number);
                widen(static_cast<int>(c), number_text(cell.number, cell.decimals).size());
                break;
            }
            if (e != LXW_NO_ERROR) {
                failed = std::string("تعذرت كتابة خانة : ") + lxw_strerror(e);
                return;
            }
        }
    };
    for (const Row& r : s.rows) put(r);
    if (s.more_rows) s.more_rows(put);
    if (!failed.empty()) return failed;
    double table_width = 0;
    // Twenty characters give 20 * 1.15 + 2 = 25; a column with nothing measured gets the least, 6.
    for (std::size_t c = 0; c < widths.size(); ++c) {
        // A little room beside the widest, bold, contents; never a sheet-wide column.
        const double w = std::clamp(static_cast<double>(widths[c]) * 1.15 + 2, 6.0, 80.0);
        worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), w, nullptr);
        table_width += w;
    }
    // Printed on A4, every column on the one page (a column left for a
    // later page would part the figures from their rows), the heading on
    // each page down, and sideways when portrait would shrink it much
    // (about 90 character widths across an A4 page upright).
    worksheet_set_paper(ws, 9);
    worksheet_fit_to_pages(ws, 1, 0);
    if (!s.heading.empty()) worksheet_repeat_rows(ws, static_cast<lxw_row_t>(s.first_row() - 1), static_cast<lxw_row_t>(s.first_row() - 1));
    // Four columns of width 25 make 100 and turn the page sideways.
    if (table_width > 90) worksheet_set_landscape(ws);
    return {};
}

// A folder of its own in the system's temporary folder, gone when done.
struct Scratch {
    fs::path dir;
    Scratch() {
        std::error_code ec;
        const fs::path base = fs::temp_directory_path(ec);
        if (ec) return;
        std::random_device rd;
        for (int n = 0; n < 20; ++n) {
            fs::path d = base / ("kv-xlsx-" + std::to_string(rd()));
            // False when the folder already exists, so another's folder is never taken over and
            // later deleted. If no try succeeds, dir stays empty, which workbook_bytes checks.
            if (fs::create_directory(d, ec) && !ec) {
                dir = d;
                return;
            }
        }
    }
    ~Scratch() {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
    static std::string utf8(const fs::path& p) {
        const std::u8string s = p.u8string();
        return std::string(s.begin(), s.end());
    }
};

}  // namespace

std::string workbook_bytes(const Workbook& book, std::string* why) {
    auto fail = [&](std::string w) {
        if (why) *why = std::move(w);
        return std::string();
    };
    if (book.sheets.empty()) return fail("لا توجد ورقة فى المصنف");
    Scratch scratch;
    if (scratch.dir.empty()) return fail("تعذر إنشاء مجلد مؤقت للكتابة");
    const std::string file = Scratch::utf8(scratch.dir / "book.xlsx");
    std::string tmp = Scratch::utf8(scratch.dir);
    {
        // Every number the library prints, to the last one at closing.
        CNumbers c_numbers;
        lxw_workbook_options options{};
        // Puts the library's own temporary files in the scratch folder too, so they go with it.
        // tmp has to outlive the workbook.
        options.tmpdir = tmp.data();
        // Each row goes to the sheet's file once the next begins: memory for
        // a row, whatever the table's length (the rows come in order).
        options.constant_memory = LXW_TRUE;
        lxw_workbook* wb = workbook_new_opt(file.c_str(), &options);
        if (!wb) return fail("تعذر بدء المصنف");
        Formats formats{wb};
        formats.bold = workbook_add_format(wb);
        format_set_bold(formats.bold);
        formats.title = workbook_add_format(wb);
        format_set_bold(formats.title);
        formats.heading = workbook_add_format(wb);
        format_set_bold(formats.heading);
        format_set_bottom(formats.heading, LXW_BORDER_THIN);
        format_set_text_wrap(formats.heading);
        std::string failed;
        for (std::size_t i = 0; i < book.sheets.size() && failed.empty(); ++i)
            failed = write_sheet(wb, formats, book.sheets[i], static_cast<int>(i), i == book.shown);
        // Closed even after a failed sheet, since closing is what frees the workbook. The sheet's
        // reason is reported first, being the more exact.
        const lxw_error closed = workbook_close(wb);
        if (!failed.empty()) return fail(failed);
        if (closed != LXW_NO_ERROR) return fail(std::string("تعذرت كتابة المصنف : ") + lxw_strerror(closed));
    }
    // Read into room of its size once: a growing buffer would hold twice
    // the workbook of a long schedule.
    std::error_code ec;
    const auto size = fs::file_size(scratch.dir / "book.xlsx", ec);
    // An empty file counts as a failure because an empty result means one to the caller.
    if (ec || size == 0) return fail("تعذرت قراءة المصنف المكتوب");
    std::ifstream in(scratch.dir / "book.xlsx", std::ios::binary);
    std::string out(static_cast<std::size_t>(size), '\0');
    if (!in.read(out.data(), static_cast<std::streamsize>(out.size()))) return fail("تعذرت قراءة المصنف المكتوب");
    return out;
}

// The workbook is complete in memory before the target is touched, so a failed build leaves the
// old file alone. Within this function fs is the file system passed in, not the namespace alias.
Written write(const std::string& path, const Workbook& book, fileio::FileSystem& fs) {
    Written w;
    // The slab records are never replaced by a workbook, under any of their names.
    if (fileio::is_record_file(path)) {
        w.record_file = true;
        w.why = "لا يكتب المصنف مكان ملف البلاطات";
        return w;
    }
    const std::string bytes = workbook_bytes(book, &w.why);
    if (bytes.empty()) return w;
    w.saved = fileio::save_replacing(path, bytes, fs);
    w.ok = static_cast<bool>(w.saved);
    if (!w.ok) w.why = "تعذر حفظ الملف";
    return w;
}

}  // namespace xlsx
