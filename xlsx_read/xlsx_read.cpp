/*
 * Reads an .xlsx workbook from memory and hands on its rows, or a cutting schedule made from them.
 * The constructor opens the zip through callbacks over the caller's bytes, follows the relations
 * to the sheets and loads the shared strings; read() then streams one sheet and looks its texts up
 * there. Both go through State::expand(), which inflates a part in chunks, feeds the XML parser
 * and passes events to a Pass. Failures end as an Arabic reason. The bytes are not copied, so they
 * must outlive the Workbook.
 */
#include "xlsx_read.h"

#include <unzip.h>

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>

namespace xlsx_read {

namespace {

// For bytes that are no zip and for a zip lacking the workbook's parts; the other text is for an
// archive that has them but cannot be read through.
const std::string not_a_workbook = "الملف ليس مصنف Excel (.xlsx)";
const std::string damaged = "مصنف Excel تالف لا يقرأ";

// The archive read from memory: the bytes were read whole, within the size
// limit, through the file layer, so no path reaches the zip library.
struct Memory {
    // Borrowed, not owned. The callbacks keep `at` between 0 and `size`, and mem_read() relies on
    // that when it subtracts.
    const char* data = nullptr;
    ZPOS64_T size = 0;
    ZPOS64_T at = 0;
};

// The opaque pointer is the Memory itself and serves as the stream, so there is nothing to open or
// free and the file name is ignored.
voidpf ZCALLBACK mem_open(voidpf opaque, const void*, int) { return opaque; }
uLong ZCALLBACK mem_read(voidpf, voidpf stream, void* buf, uLong size) {
    auto* m = static_cast<Memory*>(stream);
    // Near the end it gives what is left, and at the end 0, which the zip library takes as a short
    // read.
    const ZPOS64_T n = std::min<ZPOS64_T>(size, m->size - m->at);
    std::memcpy(buf, m->data + m->at, static_cast<std::size_t>(n));
    m->at += n;
    return static_cast<uLong>(n);
}
uLong ZCALLBACK mem_write(voidpf, voidpf, const void*, uLong) { return 0; }
ZPOS64_T ZCALLBACK mem_tell(voidpf, voidpf stream) { return static_cast<Memory*>(stream)->at; }
// Moves within the bytes and refuses a target past their end, leaving `at` as it was. The end
// itself is allowed.
long ZCALLBACK mem_seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* m = static_cast<Memory*>(stream);
    ZPOS64_T base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = m->at; break;
    case ZLIB_FILEFUNC_SEEK_END: base = m->size; break;
    default: return -1;
    }
    // Compares the offset with the room left instead of adding first, so a huge offset cannot wrap
    // round. With size 100 and `at` 40, a relative move of 60 reaches 100 and one of 61 is
    // refused.
    if (offset > m->size - std::min(base, m->size)) return -1;
    m->at = base + offset;
    return 0;
}
int ZCALLBACK mem_close(voidpf, voidpf) { return 0; }
int ZCALLBACK mem_error(voidpf, voidpf) { return 0; }

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Element events of one part, fed as it is expanded.
class Pass {
public:
    // expand() calls these in document order. The text of one element may arrive in several calls,
    // so a pass must append it, and failed() is asked after each token so that a pass can stop the
    // reading early.
    virtual ~Pass() = default;
    virtual void start(QStringView name, const QXmlStreamAttributes& a) = 0;
    virtual void end(QStringView name) = 0;
    virtual void text(QStringView) {}
    virtual bool failed() const { return false; }
};

std::string utf8(QStringView s) { return s.toUtf8().toStdString(); }

}  // namespace

// Lives on the heap and stays at one address, because the zip library keeps a pointer to `memory`
// for as long as `zip` is open.
struct Workbook::State {
    Memory memory;
    Limits limits;
    unzFile zip = nullptr;
    std::string why;
    std::vector<SheetInfo> sheets;
    std::vector<std::string> strings;
    bool strings_read = false;

    ~State() {
        // `zip` stays null when the bytes were refused before or at opening.
        if (zip) unzClose(zip);
    }

    // Expands `name` into the pass; "" when read, else why not. `missing`
    // tells an absent part from a damaged one.
    std::string expand(const std::string& name, Pass& pass, bool* missing = nullptr) {
        if (missing) *missing = false;
        // The 1 asks for a case-sensitive match of the part's name.
        if (unzLocateFile(zip, name.c_str(), 1) != UNZ_OK) {
            if (missing) *missing = true;
            return damaged;
        }
        if (unzOpenCurrentFile(zip) != UNZ_OK) return damaged;
        // One parser lives across the chunks, so a tag or character split between two of them is
        // put together again.
        QXmlStreamReader xml;
        std::vector<char> buf(1 << 16);
        std::size_t total = 0;
        bool finished = false;
        std::string why;
        for (;;) {
            const int n = unzReadCurrentFile(zip, buf.data(), static_cast<unsigned>(buf.size()));
            if (n < 0) {
                why = damaged;
                break;
            }
            if (n == 0) break;
            total += static_cast<std::size_t>(n);
            // Stopped here, whatever the archive claims its size is.
            if (total > limits.part_bytes) {
                why = "المصنف يتمدد عند فكه إلى أكبر من " + std::to_string(limits.part_bytes >> 20) +
                      " ميجابايت : لا يقرأ";
                break;
            }
            xml.addData(QByteArray(buf.data(), n));
            // Takes out every token the bytes so far allow. A premature end then just means that
            // more input is needed, and the outer loop brings the next chunk; another parse error
            // is damage.
            for (;;) {
                const QXmlStreamReader::TokenType t = xml.readNext();
                if (t == QXmlStreamReader::Invalid) {
                    if (xml.error() != QXmlStreamReader::PrematureEndOfDocumentError) why = damaged;
                    break;
                }
                if (t == QXmlStreamReader::StartElement) pass.start(xml.name(), xml.attributes());
                else if (t == QXmlStreamReader::EndElement) pass.end(xml.name());
                else if (t == QXmlStreamReader::Characters) pass.text(xml.text());
                else if (t == QXmlStreamReader::EndDocument) finished = true;
                if (pass.failed()) {
                    // Any non-empty text ends both loops. It is not meant for the user: the
                    // callers put the pass's own reason in its place.
                    why = "x";
                    break;
                }
            }
            if (!why.empty()) break;
        }
        const int closed = unzCloseCurrentFile(zip);
        // A part that ran out before the end of its document was seen is damaged, and so is one
        // whose checksum fails, which the zip library reports on closing. An earlier reason is
        // kept.
        if (why.empty() && (closed != UNZ_OK || !finished)) why = damaged;
        return why;
    }
};

namespace {

// Maps relation ids to targets. It serves both the package's relations, where `office` matters,
// and the workbook's, where the sheets' ids are looked up.
struct Relations : Pass {
    std::map<std::string, std::string> targets;
    std::string office;  // the main document, from the package's relations
    void start(QStringView name, const QXmlStreamAttributes& a) override {
        if (name != u"Relationship") return;
        const std::string target = utf8(a.value("Target"));
        targets[utf8(a.value("Id"))] = target;
        // Just the end of the type is compared, so the namespace address in front of it may
        // differ.
        if (a.value("Type").endsWith(u"/officeDocument")) office = target;
    }
    void end(QStringView) override {}
};

// Keeps the sheets in document order, which is the order of the indexes given to Workbook::read().
struct SheetList : Pass {
    std::vector<std::pair<std::string, std::string>> sheets;  // name, relation id
    void start(QStringView name, const QXmlStreamAttributes& a) override {
        if (name != u"sheet") return;
        QStringView id;
        // name() leaves out the prefix, so the relation id is found whatever prefix the file
        // binds. The attribute sheetId is a different name and does not match.
        for (const QXmlStreamAttribute& at : a)
            if (at.name() == u"id") id = at.value();
        sheets.emplace_back(utf8(a.value("name")), utf8(id));
    }
    void end(QStringView) override {}
};

// Gathers one string for each `si`, joining the text of its runs. An empty `si` still adds an
// empty string, since cells refer to strings by position and a gap would shift all later ones.
struct Strings : Pass {
    std::vector<std::string>& out;
    std::size_t limit;
    QString now;
    int in_t = 0, in_phonetic = 0;
    bool too_many = false;
    Strings(std::vector<std::string>& o, std::size_t l) : out(o), limit(l) {}
    void start(QStringView name, const QXmlStreamAttributes&) override {
        if (name == u"si") now.clear();
        else if (name == u"rPh") ++in_phonetic;
        else if (name == u"t") ++in_t;
    }
    void end(QStringView name) override {
        if (name == u"si") {
            // With `limit` strings held, the next one sets the flag instead of being stored, and
            // failed() stops the part there.
            if (out.size() >= limit) too_many = true;
            else out.push_back(now.toStdString());
        } else if (name == u"rPh") --in_phonetic;
        else if (name == u"t") --in_t;
    }
    void text(QStringView s) override {
        // Phonetic guides also hold `t` elements; their text is a reading aid and not part of the
        // cell's text.
        if (in_t > 0 && in_phonetic == 0) now += s;
    }
    bool failed() const override { return too_many; }
};

// "BC12" -> column 54 (0-based); -1 when no letters.
int column_of(QStringView ref) {
    // Letters are digits of base 26 running from 1 to 26: B is 2 and C is 3, so 2 × 26 + 3 = 55,
    // less 1 gives 54. Digits end the scan.
    int c = 0, letters = 0;
    for (QChar ch : ref) {
        if (ch >= u'A' && ch <= u'Z') c = c * 26 + (ch.unicode() - u'A' + 1);
        else if (ch >= u'a' && ch <= u'z') c = c * 26 + (ch.unicode() - u'a' + 1);
        else break;
        // A fourth letter is refused, which also keeps the sum small: ZZZ, the largest left, gives
        // 18277.
        if (++letters > 3) return -1;
    }
    return letters ? c - 1 : -1;
}

// The fewest digits that read back as the same double, in fixed or exponent form, whichever is
// shorter, and with a point in any locale. A stored 4.3499999999999996 becomes "4.35".
std::string shortest(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Builds one row at a time from the sheet's events: `row` clears the buffer, each closing `c` puts
// a cell at its column, and the closing `row` hands the buffer on. Memory is thus bound by the
// widest row and not by the sheet's length. The references must outlive the pass.
struct SheetPass : Pass {
    const std::vector<std::string>& strings;
    const RowHandler& each;
    SheetRead& read;
    std::vector<Cell> cells;
    long long row = 0;
    int col = -1;
    QString type;
    QString value, formula, inline_text;
    // Depths of the open elements within a cell; they tell text() where characters belong.
    int in_v = 0, in_f = 0, in_is_t = 0, in_is = 0, in_phonetic = 0;
    bool in_data = false, in_cell = false;
    std::string bad;

    SheetPass(const std::vector<std::string>& s, const RowHandler& e, SheetRead& r) : strings(s), each(e), read(r) {}

    void start(QStringView name, const QXmlStreamAttributes& a) override {
        if (name == u"sheetView") {
            const QStringView rtl = a.value("rightToLeft");
            read.right_to_left = rtl == u"1" || rtl == u"true";
        } else if (name == u"pane") {
            const QStringView st = a.value("state");
            read.frozen = st == u"frozen" || st == u"frozenSplit";
        } else if (name == u"sheetData") {
            // From here rows and cells are taken. The view and pane settings are handled above
            // this test because they stand before the sheet's data.
            in_data = true;
        } else if (!in_data) {
            return;
        } else if (name == u"row") {
            bool ok = false;
            const long long r = a.value("r").toLongLong(&ok);
            // Row numbers strictly rise: a number that is absent, unreadable or not above the last
            // is replaced by the next one. After row 5, r="3" is taken as row 6.
            row = ok && r > row ? r : row + 1;
            cells.clear();
            col = -1;
        } else if (name == u"c") {
            const int c = column_of(a.value("r"));
            // A cell without a usable reference follows the one before it: after C2, at column 2,
            // it goes to column 3.
            col = c >= 0 ? c : col + 1;
            type = a.value("t").toString();
            value.clear();
            formula.clear();
            inline_text.clear();
            in_cell = true;
        } else if (in_cell) {
            if (name == u"v") ++in_v;
            else if (name == u"f") ++in_f;
            else if (name == u"is") ++in_is;
            else if (name == u"rPh") ++in_phonetic;
            else if (name == u"t" && in_is) ++in_is_t;
        }
    }

    // A formula and its stored result are kept apart, so the cell shows the result and the formula
    // goes along with it.
    void text(QStringView s) override {
        if (!in_cell) return;
        if (in_v) value += s;
        else if (in_f) formula += s;
        else if (in_is_t && !in_phonetic) inline_text += s;
    }

    void end(QStringView name) override {
        if (!in_data) return;
        if (name == u"sheetData") {
            in_data = false;
        } else if (name == u"row") {
            // Cuts empty cells off the end, among them formulas stored without a result. A row
            // with nothing left is neither counted nor handed on.
            std::size_t used = cells.size();
            while (used > 0 && cells[used - 1].kind == Cell::Empty) --used;
            if (used > 0) {
                ++read.rows;
                // The span is good only during the call, as the next row reuses the buffer. The
                // handler may be empty, and the rows are then just counted.
                if (each) each(row, std::span<const Cell>(cells.data(), used));
            }
        } else if (name == u"c") {
            in_cell = false;
            finish_cell();
        } else if (in_cell) {
            if (name == u"v") --in_v;
            else if (name == u"f") --in_f;
            else if (name == u"is") --in_is;
            else if (name == u"rPh") --in_phonetic;
            else if (name == u"t" && in_is) --in_is_t;
        }
    }

    // Turns the collected texts into one cell according to its `t` attribute and places it.
    // Setting `bad` makes failed() true, which ends the sheet.
    void finish_cell() {
        Cell cell;
        cell.formula = formula.toStdString();
        if (type == u"s") {
            bool ok = false;
            const qulonglong i = value.trimmed().toULongLong(&ok);
            // An index past the strings read is damage: 99 in a workbook of six strings refuses
            // the sheet rather than leaving a blank that looks like data.
            if (!ok || i >= strings.size()) {
                bad = damaged;
                return;
            }
            cell.kind = Cell::Text;
            cell.text = strings[i];
        } else if (type == u"inlineStr") {
            cell.kind = Cell::Text;
            cell.text = inline_text.toStdString();
        } else if (type == u"str" || type == u"d") {
            // A formula's text result and a date in text form are both kept as they are written.
            cell.kind = value.isEmpty() ? Cell::Empty : Cell::Text;
            cell.text = value.toStdString();
        } else if (type == u"b") {
            cell.kind = Cell::Boolean;
            cell.number = value.trimmed() == u"1";
            cell.text = cell.number ? "TRUE" : "FALSE";
        } else if (type == u"e") {
            cell.kind = Cell::Error;
            cell.text = value.toStdString();
        } else if (!value.isEmpty()) {
            // from_chars() ignores the locale, and it must consume the whole value. "4,35" would
            // stop at the comma and so is kept as text, not as 4.
            const std::string v = value.trimmed().toStdString();
            double d = 0;
            const auto r = std::from_chars(v.data(), v.data() + v.size(), d);
            if (r.ec == std::errc{} && r.ptr == v.data() + v.size()) {
                cell.kind = Cell::Number;
                cell.number = d;
                cell.text = shortest(d);
            } else {
                cell.kind = Cell::Text;
                cell.text = v;
            }
        }
        // Cells carrying nothing but a style are dropped here, so they do not widen the row. One
        // with a formula and no result is kept.
        if (cell.kind == Cell::Empty && cell.formula.empty()) return;
        // Excel's last column is XFD.
        if (col < 0 || col >= 16384) {
            bad = damaged;
            return;
        }
        // Columns past XFD were refused above, so a row holds at most 16384 cells: X, F and D give
        // 24 × 676 + 6 × 26 + 4 = 16384, hence index 16383. Skipped columns stay Empty, and a
        // repeated reference replaces the earlier cell.
        if (cells.size() <= static_cast<std::size_t>(col)) cells.resize(static_cast<std::size_t>(col) + 1);
        cells[static_cast<std::size_t>(col)] = std::move(cell);
    }

    bool failed() const override { return !bad.empty(); }
};

// A part named from a relation of `from` ("xl/workbook.xml").
std::string resolve(const std::string& from, const std::string& target) {
    // A leading slash means a path from the archive's root, where part names are stored without
    // it.
    if (!target.empty() && target.front() == '/') return target.substr(1);
    std::string base = from.substr(0, from.find_last_of('/') + 1);
    std::string t = target;
    // Each "../" takes one folder off the base: from "xl/worksheets/sheet1.xml",
    // "../sharedStrings.xml" becomes "xl/sharedStrings.xml". At the root there is nothing left to
    // take off.
    while (t.rfind("../", 0) == 0) {
        t.erase(0, 3);
        if (!base.empty()) base.erase(base.find_last_of('/', base.size() - 2) + 1);
    }
    return base + t;
}

// A part's relations lie in a _rels folder beside it: "xl/workbook.xml" gives
// "xl/_rels/workbook.xml.rels".
std::string rels_of(const std::string& part) {
    const std::size_t slash = part.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "" : part.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? part : part.substr(slash + 1);
    return dir + "_rels/" + file + ".rels";
}

}  // namespace

// Tells a zip by its first four bytes and nothing more; whether it holds a workbook shows when the
// parts are looked for.
bool looks_like_zip(std::string_view bytes) { return bytes.size() >= 4 && bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4); }

// Does not throw for a bad file: it sets `why` and returns, and ok() is then false. The size is
// checked before anything is parsed.
Workbook::Workbook(std::string_view bytes, Limits limits) : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.limits = limits;
    if (bytes.size() > limits.file_bytes) {
        s.why = "المصنف أكبر من " + std::to_string(limits.file_bytes >> 20) + " ميجابايت : لا يقرأ";
        return;
    }
    if (!looks_like_zip(bytes)) {
        s.why = not_a_workbook;
        return;
    }
    s.memory = {bytes.data(), bytes.size(), 0};
    zlib_filefunc64_def io{mem_open, mem_read, mem_write, mem_tell, mem_seek, mem_close, mem_error, &s.memory};
    s.zip = unzOpen2_64("", &io);
    if (!s.zip) {
        s.why = damaged;
        return;
    }
    Relations package;
    bool missing = false;
    // The usual place, kept when the package's relations are absent, unreadable or name no main
    // document.
    std::string main_part = "xl/workbook.xml";
    if (s.expand("_rels/.rels", package, &missing).empty() && !package.office.empty())
        main_part = resolve("", package.office);
    SheetList list;
    if (std::string why = s.expand(main_part, list, &missing); !why.empty()) {
        // An absent main part means some other kind of zip, while one that is there but does not
        // read means damage.
        s.why = missing ? not_a_workbook : why;
        return;
    }
    Relations rels;
    if (std::string why = s.expand(rels_of(main_part), rels, &missing); !why.empty()) {
        s.why = missing ? not_a_workbook : why;
        return;
    }
    for (const auto& [name, id] : list.sheets) {
        const auto t = rels.targets.find(id);
        // Sheets whose relation is unknown are left out, so an index counts the listed sheets and
        // may differ from the position in Excel's own list.
        if (t != rels.targets.end()) s.sheets.push_back({name, resolve(main_part, t->second)});
    }
    if (s.sheets.empty()) s.why = "لا توجد فى المصنف ورقة";
    // Shared strings, when there are any: the part is optional.
    Strings strings(s.strings, limits.shared_strings);
    const std::string strings_part = [&] {
        for (const auto& [id, target] : rels.targets)
            if (target.find("sharedStrings") != std::string::npos) return resolve(main_part, target);
        return std::string();
    }();
    if (s.why.empty() && !strings_part.empty()) {
        std::string why = s.expand(strings_part, strings, &missing);
        if (strings.too_many) why = "فى المصنف نصوص أكثر من أن تقرأ";
        // A relation to a strings part that is absent is tolerated. A sheet that needs such a
        // string then fails in finish_cell().
        if (!why.empty() && !missing) s.why = why;
    }
}

Workbook::~Workbook() = default;
bool Workbook::ok() const { return state_->why.empty(); }
const std::string& Workbook::why() const { return state_->why; }
const std::vector<SheetInfo>& Workbook::sheets() const { return state_->sheets; }

// Expands the sheet anew on each call. Rows reach `each` before the end is known to be sound, so
// the caller must check `ok` before keeping them.
SheetRead Workbook::read(std::size_t sheet, const RowHandler& each) {
    SheetRead r;
    if (!ok()) {
        r.why = state_->why;
        return r;
    }
    if (sheet >= state_->sheets.size()) {
        r.why = "لا توجد فى المصنف ورقة بهذا الرقم";
        return r;
    }
    SheetPass pass(state_->strings, each, r);
    bool missing = false;
    r.why = state_->expand(state_->sheets[sheet].part, pass, &missing);
    if (!pass.bad.empty()) r.why = pass.bad;
    r.ok = r.why.empty();
    return r;
}

namespace {

// A sheet's rows into the schedule reader, with the sheets' names and why
// the workbook or the sheet did not read; nothing is taken from a sheet
// that did not read to its end.
template <class Out>
bool feed_schedule(std::string_view bytes, std::size_t sheet, Limits limits, cutting::ScheduleReader& reader,
                   Out& out) {
    Workbook book(bytes, limits);
    // The names are handed out before the check, so they are there even when the workbook failed
    // later, at its shared strings.
    for (const SheetInfo& s : book.sheets()) out.sheets.push_back(s.name);
    if (!book.ok()) {
        out.why = book.why();
        return false;
    }
    std::vector<std::string> texts;
    const SheetRead read = book.read(sheet, [&](long long row, std::span<const Cell> cells) {
        texts.resize(cells.size());
        // The schedule reader sees text alone: numbers in their shortest form and formulas as
        // their stored results. `texts` is reused from row to row.
        for (std::size_t i = 0; i < cells.size(); ++i) texts[i] = cells[i].text;
        reader.add(row, texts);
    });
    if (!read.ok) out.why = read.why;
    return read.ok;
}

}  // namespace

WorkbookRows read_workbook_rows(std::string_view bytes, std::size_t sheet, Limits limits) {
    WorkbookRows out;
    cutting::ScheduleReader reader;
    // finish() is called just for a sheet read to its end; otherwise `rows` stays as constructed.
    if (feed_schedule(bytes, sheet, limits, reader, out)) out.rows = reader.finish();
    return out;
}

WorkbookSchedule read_workbook_schedule(std::string_view bytes, std::size_t sheet, Limits limits) {
    WorkbookSchedule out;
    // Pieces gather here while the rows stream in and move to the result after success, so a sheet
    // damaged half-way yields a reason and no pieces.
    std::vector<cutting::Piece> pieces;
    cutting::ScheduleReader reader([&](cutting::ScheduleRow&& row) { pieces.push_back(cutting::piece_of(row)); });
    if (!feed_schedule(bytes, sheet, limits, reader, out)) return out;
    cutting::ReadSchedule r = reader.finish();
    out.schedule.pieces = std::move(pieces);
    out.schedule.bad = std::move(r.bad);
    out.schedule.bad_count = r.bad_count;
    out.schedule.heading = r.heading;
    return out;
}

cutting::Schedule read_schedule_file(std::string_view bytes, std::string& why, Limits limits) {
    why.clear();
    // Bytes without the zip signature go to the text reader, with `why` left empty and the
    // workbook limits not applied. A workbook is read from its first listed sheet.
    if (!looks_like_zip(bytes)) return cutting::read_schedule(bytes);
    WorkbookSchedule w = read_workbook_schedule(bytes, 0, limits);
    why = std::move(w.why);
    return std::move(w.schedule);
}

}  // namespace xlsx_read
