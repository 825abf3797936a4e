/*
 * Turns saved slabs, steel totals, cutting plans and takeoffs into workbook models, which are
 * written to a file elsewhere. Each builder starts a sheet with the same title lines, adds rows of
 * typed cells and closes its tables of quantities with a total row. Formulas carry the program's
 * own figure as their stored result, so a reader that does not recalculate shows the same numbers.
 * Row and column references are taken from the sheet as it stands, so the order in which rows and
 * cells are added matters throughout. The cutting list can hold all its rows or produce the long
 * ones while the file is written.
 */
#include "workbooks.h"

#include "numtext.h"
#include "plan_table.h"

#include <cmath>
#include <set>

namespace workbooks {

using xlsx::Cell;

namespace {

// Three title lines, the date last, then the heading. The titles decide on which row the heading
// falls and so which rows the formulas name.
xlsx::Sheet sheet(std::string name, std::string title, std::vector<std::string> heading) {
    return {.name = std::move(name), .titles = {program, std::move(title), xlsx::date_line()},
            .heading = std::move(heading), .rows = {}};
}

// Digits after the decimal sign of a typed number ("2.50": 2, "١٫٥": 1).
int decimals_of(const std::string& text) {
    // Meant for text already known to be a number. In "١٫٢٥" the separator starts at byte 2 and is
    // two bytes long, so counting begins at byte 4 and finds two digits.
    std::size_t at = text.find('.');
    std::size_t skip = 1;
    if (at == std::string::npos) {
        at = text.find("\xD9\xAB");  // the Arabic decimal separator
        skip = 2;
    }
    if (at == std::string::npos) return 0;
    int n = 0;
    for (std::size_t i = at + skip; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= '0' && c <= '9') ++n;
        else if (c == 0xD9 && i + 1 < text.size()) {  // Arabic-Indic digits are two bytes
            ++n;
            // Steps over the second byte of the digit, which would otherwise be met as a character
            // of its own and end the count.
            ++i;
        } else if (c != ' ') break;
    }
    // Ten decimals at most, however many were typed.
    return std::min(n, 10);
}

double metres(cutting::mm v) { return static_cast<double>(v) / 1000.0; }

// kg per metre of the bars bought, as the engine weighed them.
double unit_weight(const cutting::DiameterPlan& d) { return d.bought > 0 ? d.mass_kg / metres(d.bought) : 0; }
// Two decimals unless the length has odd millimetres: 4350 shows as 4.35 and 1237 as 1.237, so no
// millimetre is hidden.
int metre_decimals(cutting::mm v) { return v % 10 != 0 ? 3 : 2; }

}  // namespace

// Tells by the last five characters, in either case, whether a path asks for a workbook:
// "Plan.XLSX" does, "plan.csv" does not. A path shorter than the ending is answered first, because
// substr would throw on the wrapped-round position.
bool names_workbook(const std::string& path) {
    if (path.size() < 5) return false;
    std::string end = path.substr(path.size() - 5);
    // Lowered by hand for ASCII letters only, so the answer does not depend on the locale.
    for (char& c : end) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return end == ".xlsx";
}

// Only a text that is a finite number as a whole becomes a number, shown with as many decimals as
// were typed. An empty text gives an empty cell and the rest stay texts, so "=1+2" is never a
// formula.
Cell typed_cell(const std::string& text) {
    if (const std::optional<double> v = numtext::strict_number(text); v && std::isfinite(*v))
        return Cell::of_number(*v, decimals_of(text));
    return text.empty() ? Cell::blank() : Cell::of_text(text);
}

xlsx::Workbook slab_records(const slabfile::ExportTable& table) {
    // The table's first row is the heading. A table without rows gives an empty heading, and the
    // loop below then adds nothing.
    xlsx::Sheet s = sheet("البلاطات", "البلاطات المحفوظة فى all.rnf", table.rows.empty() ? csv::Row{} : table.rows.front());
    for (std::size_t r = 1; r < table.rows.size(); ++r) {
        xlsx::Row row;
        for (const std::string& text : table.rows[r]) row.push_back(typed_cell(text));
        s.rows.push_back(std::move(row));
    }
    return {{std::move(s)}};
}

xlsx::Workbook steel_summary(const slabcalc::SteelSummary& sum) {
    // The texts of the summary supply the heading and the total's label, so both read the same
    // here as there.
    const std::vector<csv::Row> texts = slabcalc::summary_rows(sum);
    xlsx::Sheet s = sheet("كميات الحديد", "كميات الحديد حسب القطر", texts.front());
    for (const slabcalc::DiameterTotal& d : sum.rows)
        s.rows.push_back({Cell::of_number(d.diameter_mm, decimals_of(slabcalc::diameter_text(d.diameter_mm))),
                          Cell::of_number(static_cast<double>(d.slabs)),
                          Cell::of_number(static_cast<double>(d.length_hundredths) / 100, 2),
                          Cell::of_number(static_cast<double>(d.mass_hundredths) / 100, 2)});
    // The rows hold hundredths, so their sum is the program's total exactly as shown.
    xlsx::Row total{Cell::of_text(texts.back().front(), true), Cell::of_formula(s.sum_above(1), static_cast<double>(sum.slabs)),
                    Cell::of_formula(s.sum_above(2), static_cast<double>(sum.length_hundredths) / 100, 2),
                    Cell::of_formula(s.sum_above(3), static_cast<double>(sum.mass_hundredths) / 100, 2)};
    // Each slab counts once under each diameter it has, so the slab column has no sum.
    total[1] = Cell::of_number(static_cast<double>(sum.slabs), 0, true);
    // Added after its formulas are made, because sum_above covers the rows present when it is
    // called. With three diameters it gives SUM(C6:C8); a total already in place would be part of
    // its own sum.
    s.rows.push_back(std::move(total));
    return {{std::move(s)}};
}

namespace {

// The cells follow the column order of the heading in pieces_sheet, and the two must change
// together. The source is always a text, even when it looks like a number, so the import gets back
// the name that was given.
xlsx::Row piece_cells(const cutting::Piece& piece) {
    return {Cell::of_text(piece.source), Cell::of_number(piece.diameter_mm),
            Cell::of_number(metres(piece.length), metre_decimals(piece.length)),
            Cell::of_number(static_cast<double>(piece.count))};
}

// A pattern's row, numbers as numbers; the cuts stay a text.
xlsx::Row pattern_cells(const csv::Row& texts) {
    // Column 3 holds the cuts. The other columns are typed by what they contain, so a stock length
    // such as "12.00" becomes a number while the label of a remnant stays a text.
    xlsx::Row row;
    for (std::size_t c = 0; c < texts.size(); ++c) row.push_back(c == 3 ? Cell::of_text(texts[c]) : typed_cell(texts[c]));
    return row;
}

const std::string cutting_title = "قائمة القص وطلب الحديد";

// The workbook around its pieces and patterns sheets (their rows given, or
// to come as it is written): the totals, the order and the remnants used.
xlsx::Workbook cutting_list_with(const cutting::Plan& plan, xlsx::Sheet q, xlsx::Sheet p) {
    const std::string& title = cutting_title;
    xlsx::Workbook book;
    // The sheets are numbered by the order they are added: pieces, totals, patterns, order,
    // remnants used. Totals and its fellows index them by that order, so a sheet added or moved
    // here must be matched there.
    book.sheets.push_back(std::move(q));
    book.shown = Totals;


    // Totals: the mass of each diameter is the length bought × its unit weight
    // (the order lines give it per stock length as bars × length × unit weight).
    xlsx::Sheet t = sheet("الإجمالى", title,
                          {"القطر ( مم )", "القطع", "طولها ( م )", "الأسياخ للشراء", "طول الأسياخ للشراء ( م )",
                           "وزن المتر ( كجم )", "الوزن ( كجم )", "الحد الأدنى", "الهالك ( م )", "البواقى المحفوظة"});
    // Running totals in the engine's own units, kept beside the rows to serve as stored results of
    // the total's formulas.
    double kg = 0;
    long long pieces_n = 0, bars = 0, kept = 0;
    cutting::mm length = 0, scrap = 0, bought = 0;
    for (const cutting::DiameterPlan& d : plan.diameters) {
        const double unit = unit_weight(d);
        // Taken before the row is added, so it is the index of the row about to be written and the
        // formula refers to its own line.
        const std::size_t n = t.rows.size();
        // The mass formula multiplies columns 4 and 5, the length bought and the unit weight,
        // which on the first line is E6*F6. Inserting a column before them means changing these
        // indexes and those of the total row.
        t.rows.push_back({Cell::of_number(d.diameter_mm), Cell::of_number(static_cast<double>(d.pieces)),
                          Cell::of_number(metres(d.piece_length), metre_decimals(d.piece_length)),
                          Cell::of_number(static_cast<double>(d.bars)),
                          Cell::of_number(metres(d.bought), metre_decimals(d.bought)), Cell::of_number(unit, 3),
                          Cell::of_formula(t.ref(n, 4) + "*" + t.ref(n, 5), d.mass_kg, 2, false),
                          Cell::of_number(static_cast<double>(d.lower_bound)),
                          Cell::of_number(metres(d.scrap), metre_decimals(d.scrap)),
                          Cell::of_number(static_cast<double>(d.kept_count))});
        kg += d.mass_kg;
        pieces_n += d.pieces;
        bars += d.bars;
        kept += d.kept_count;
        length += d.piece_length;
        scrap += d.scrap;
        bought += d.bought;
    }
    // The unit weight and the lower bound get no total. Their cells are still there, empty, so
    // that the columns after them keep their places.
    t.rows.push_back({Cell::of_text("الاجمالى", true), Cell::of_formula(t.sum_above(1), static_cast<double>(pieces_n)),
                      Cell::of_formula(t.sum_above(2), metres(length), metre_decimals(length)),
                      Cell::of_formula(t.sum_above(3), static_cast<double>(bars)),
                      Cell::of_formula(t.sum_above(4), metres(bought), metre_decimals(bought)), {},
                      Cell::of_formula(t.sum_above(6), kg, 2), {},
                      Cell::of_formula(t.sum_above(8), metres(scrap), metre_decimals(scrap)),
                      Cell::of_formula(t.sum_above(9), static_cast<double>(kept))});
    book.sheets.push_back(std::move(t));

    book.sheets.push_back(std::move(p));

    // One order line per diameter and stock length.
    xlsx::Sheet o = sheet("طلب الحديد", title, plan_table::order(plan).front());
    for (const cutting::DiameterPlan& d : plan.diameters) {
        const double unit = unit_weight(d);
        // A copy, since a line may be added to it.
        std::vector<std::pair<cutting::mm, long long>> lines = d.bought_by_stock;
        // With no breakdown by stock length, the diameter gets a single line with the average bar:
        // 120000 mm bought in 10 bars is ten of 12 m.
        if (lines.empty() && d.bars > 0) lines.push_back({d.bought / d.bars, d.bars});
        // With 100 kg in two bars of 12 m and one of 6 m, 30 m in all, the first line gets 24/30
        // of the mass, 80 kg, and the second 20 kg.
        for (const auto& [stock, count] : lines) {
            // The diameter's mass shared by length, so the lines add up to it.
            const double mass = d.bought > 0 ? d.mass_kg * static_cast<double>(stock * count) / static_cast<double>(d.bought) : 0;
            const std::size_t n = o.rows.size();
            // The kilograms multiply bars, stock length and unit weight of the same line. The
            // tonnes divide that cell by 1000, so they follow the kilograms when a count is
            // edited.
            o.rows.push_back({Cell::of_number(d.diameter_mm), Cell::of_number(static_cast<double>(count)),
                              Cell::of_number(metres(stock), metre_decimals(stock)), Cell::of_number(unit, 3),
                              Cell::of_formula(o.ref(n, 1) + "*" + o.ref(n, 2) + "*" + o.ref(n, 3), mass, 2, false),
                              Cell::of_formula(o.ref(n, 4) + "/1000", mass / 1000, 2, false)});
        }
    }
    // The stored totals come from the loop over the diameters, not from these lines, so the counts
    // by stock length must add up to each diameter's bars.
    o.rows.push_back({Cell::of_text("الاجمالى", true), Cell::of_formula(o.sum_above(1), static_cast<double>(bars)), {}, {},
                      Cell::of_formula(o.sum_above(4), kg, 2), Cell::of_formula(o.sum_above(5), kg / 1000, 2)});
    book.sheets.push_back(std::move(o));

    // The remnants on hand that the plan cuts, when it cuts any.
    if (const std::vector<csv::Row> used = plan_table::remnants_used(plan); used.size() > 1) {
        xlsx::Sheet r = sheet("البواقى المستعملة", title, used.front());
        // Row 0 is the heading, already used for the sheet.
        for (std::size_t k = 1; k < used.size(); ++k) {
            xlsx::Row row;
            // "4.10" becomes the number 4.1 shown with two decimals.
            for (const std::string& text : used[k]) row.push_back(typed_cell(text));
            r.rows.push_back(std::move(row));
        }
        book.sheets.push_back(std::move(r));
    }
    return book;
}

// The heading of the cutting list's own pieces table, which its import reads.
xlsx::Sheet pieces_sheet() { return sheet("القطع", cutting_title, {"المصدر", "القطر ( مم )", "الطول ( م )", "العدد"}); }
// Taken from the same table as the plan CSV, so the headings of the two agree.
xlsx::Sheet patterns_sheet() { return sheet("طرق القص", cutting_title, plan_table::patterns_heading()); }

}  // namespace

// Holds every piece and pattern as a row in memory. The result refers to neither the plan nor the
// pieces and may outlive both.
xlsx::Workbook cutting_list(const cutting::Plan& plan, const std::vector<cutting::Piece>& pieces,
                            const cutting::Settings& settings) {
    xlsx::Sheet q = pieces_sheet(), p = patterns_sheet();
    for (const cutting::Piece& piece : pieces) q.rows.push_back(piece_cells(piece));
    for (const cutting::DiameterPlan& d : plan.diameters)
        for (const cutting::Pattern& pattern : d.patterns) p.rows.push_back(pattern_cells(plan_table::pattern_row(d, pattern, false)));
    return cutting_list_with(plan, std::move(q), std::move(p));
}

// Gives the same workbook as cutting_list, but the pieces and patterns become rows only while the
// file is written, so they are never all held as cells. The totals, the order and the remnants are
// still built at once.
xlsx::Workbook cutting_list_streamed(const cutting::Plan& plan, PieceSource each_piece, const cutting::Settings& settings) {
    xlsx::Sheet q = pieces_sheet(), p = patterns_sheet();
    // The source is moved into the callback, so the sheet owns it. Whatever the source itself
    // refers to must last until the file is written.
    q.more_rows = [each_piece = std::move(each_piece)](const xlsx::RowSink& put) {
        each_piece([&](const cutting::Piece& piece) { put(piece_cells(piece)); });
    };
    // The plan is held by reference, so the caller must keep it alive and unchanged until the
    // workbook has been written.
    p.more_rows = [&plan](const xlsx::RowSink& put) {
        for (const cutting::DiameterPlan& d : plan.diameters)
            for (const cutting::Pattern& pattern : d.patterns) put(pattern_cells(plan_table::pattern_row(d, pattern, false)));
    };
    return cutting_list_with(plan, std::move(q), std::move(p));
}

namespace {

// Sheet names are unique in a workbook (and at most 31 characters).
std::string unique_name(std::string wanted, std::set<std::string>& used) {
    // A floor without a name still needs one for its sheet.
    if (wanted.empty()) wanted = "دور";
    std::size_t chars = 0, cut = wanted.size();
    // Counts characters rather than bytes: a UTF-8 byte of the form 10xxxxxx continues a character
    // and is not counted. The cut falls where the 27th character starts, so no letter is split.
    // The 26 kept leave room for a suffix up to " (99)", five characters, within the 31.
    for (std::size_t i = 0; i < wanted.size(); ++i)
        if ((static_cast<unsigned char>(wanted[i]) & 0xC0) != 0x80 && ++chars > 26) {
            cut = i;
            break;
        }
    wanted.resize(cut);
    std::string name = wanted;
    // A second floor of the same name gets " (2)", a third " (3)". The number goes up until the
    // name is free.
    for (int n = 2; used.count(name); ++n) name = wanted + " (" + std::to_string(n) + ")";
    used.insert(name);
    return name;
}

}  // namespace

xlsx::Workbook takeoff(const takeoff::Project& project) {
    const std::string title = "حصر حديد التسليح" + (project.name.empty() ? std::string() : " : " + project.name);
    xlsx::Workbook book;
    // The summary's name is taken in advance, because its sheet is made last. A floor called the
    // same gets a number instead.
    std::set<std::string> used{"الملخص"};
    for (const takeoff::Floor& floor : project.floors) {
        // The title carries the floor's full name, even where the sheet's name had to be shortened
        // or numbered.
        xlsx::Sheet s = sheet(unique_name(floor.name, used), title + " - " + floor.name,
                              {"العنصر", "النوع", "عدد العناصر", "العلامة", "القطر ( مم )", "الشكل", "A", "B", "C", "D",
                               "E", "عدد الأسياخ فى العنصر", "عدد الأسياخ", "طول القطع ( م )", "وزن المتر ( كجم )",
                               "الوزن ( كجم )", "ملاحظات"});
        double kg = 0;
        for (const takeoff::Member& m : floor.members)
            for (const takeoff::Mark& mark : m.marks) {
                // Blank marks get no row, so row indexes count the marks written and not those in
                // the member.
                if (takeoff::blank(mark)) continue;
                const takeoff::MarkValue v = takeoff::evaluate(mark, m, project.settings);
                // The index this row will have, for the formula that refers to its own cells.
                const std::size_t r = s.rows.size();
                xlsx::Row row{Cell::of_text(m.name), Cell::of_text(takeoff::type_name(m.type)),
                              Cell::of_number(static_cast<double>(m.count)), typed_cell(mark.mark),
                              typed_cell(mark.diameter), Cell::of_text(mark.shape)};
                // Six cells stand before the dimensions and the bars in each member come after
                // them. The five dimensions A to E put that count in column 11 and the reckoned
                // cells in 12 to 15, which the mass formula relies on.
                for (const std::string& d : mark.dims) row.push_back(typed_cell(d));
                row.push_back(typed_cell(mark.bars_each));
                if (v.ok) {
                    const double length = static_cast<double>(v.cutting_length_mm) / 1000;
                    row.push_back(Cell::of_number(static_cast<double>(v.bars)));
                    row.push_back(Cell::of_number(length, metre_decimals(v.cutting_length_mm)));
                    row.push_back(Cell::of_number(v.unit_weight, 3));
                    row.push_back(Cell::of_formula(s.ref(r, 12) + "*" + s.ref(r, 13) + "*" + s.ref(r, 14), v.mass_kg, 2, false));
                    kg += v.mass_kg;
                } else {
                    // Four empty cells in place of bars, length, unit weight and mass, so the last
                    // column stays the last and the mass adds nothing to the sum.
                    for (int k = 0; k < 4; ++k) row.push_back({});
                }
                // For a mark that could not be evaluated, the reason takes the place of its
                // remarks.
                row.push_back(Cell::of_text(v.ok ? mark.remarks : v.why));
                s.rows.push_back(std::move(row));
            }
        // As wide as the heading, 17 columns, with only the label and the mass in column 15
        // filled.
        xlsx::Row total(17);
        total[0] = Cell::of_text("الاجمالى", true);
        total[15] = Cell::of_formula(s.sum_above(15), kg, 2);
        s.rows.push_back(std::move(total));
        book.sheets.push_back(std::move(s));
    }

    const takeoff::Summary sum = takeoff::summary(project);
    std::vector<std::string> heading{"الدور"};
    for (int d : sum.diameters) heading.push_back("Ø" + std::to_string(d) + " ( كجم )");
    heading.push_back("الاجمالى ( كجم )");
    xlsx::Sheet s = sheet("الملخص", title + " - الملخص حسب الدور والقطر", heading);
    // The number of diameter columns, which stand between the floor's name in column 0 and the
    // total in column n + 1.
    const int n = static_cast<int>(sum.diameters.size());
    for (std::size_t f = 0; f < sum.floors.size(); ++f) {
        const std::size_t r = s.rows.size();
        xlsx::Row row{Cell::of_text(sum.floors[f])};
        for (int d = 0; d < n; ++d) row.push_back(Cell::of_number(sum.kg[f][static_cast<std::size_t>(d)], 2));
        // Sums the floor's own row from the first diameter to the last. With no diameters the
        // range would run backwards into the name's column, so a plain zero is written.
        row.push_back(n > 0 ? Cell::of_formula("SUM(" + s.ref(r, 1) + ":" + s.ref(r, n) + ")", sum.floor_kg[f], 2, false)
                            : Cell::of_number(0, 2));
        s.rows.push_back(std::move(row));
    }
    xlsx::Row total{Cell::of_text("الاجمالى", true)};
    // Runs one past the diameters: the last turn, d equal to n, is the grand total's column. The
    // label takes column 0, hence d + 1.
    for (int d = 0; d <= n; ++d)
        total.push_back(Cell::of_formula(s.sum_above(d + 1), d < n ? sum.diameter_kg[static_cast<std::size_t>(d)] : sum.total_kg, 2));
    s.rows.push_back(std::move(total));
    // Put in front of the floors though it is made after them, so the summary is sheet 0.
    book.sheets.insert(book.sheets.begin(), std::move(s));
    return book;
}

}  // namespace workbooks
