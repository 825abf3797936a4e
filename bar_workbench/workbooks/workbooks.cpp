#include "workbooks.h"

#include "numtext.h"

#include <cmath>

namespace workbooks {

using xlsx::Cell;

namespace {

xlsx::Sheet sheet(std::string name, std::string title, std::vector<std::string> heading) {
    return {.name = std::move(name), .titles = {program, std::move(title), xlsx::date_line()},
            .heading = std::move(heading), .rows = {}};
}

// Digits after the decimal sign of a typed number ("2.50": 2, "١٫٥": 1).
int decimals_of(const std::string& text) {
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
            ++i;
        } else if (c != ' ') break;
    }
    return std::min(n, 10);
}

double metres(cutting::mm v) { return static_cast<double>(v) / 1000.0; }
int metre_decimals(cutting::mm v) { return v % 10 != 0 ? 3 : 2; }

}  // namespace

bool names_workbook(const std::string& path) {
    if (path.size() < 5) return false;
    std::string end = path.substr(path.size() - 5);
    for (char& c : end) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return end == ".xlsx";
}

Cell typed_cell(const std::string& text) {
    if (const std::optional<double> v = numtext::strict_number(text); v && std::isfinite(*v))
        return Cell::of_number(*v, decimals_of(text));
    return text.empty() ? Cell::blank() : Cell::of_text(text);
}

xlsx::Workbook slab_records(const slabfile::ExportTable& table) {
    xlsx::Sheet s = sheet("البلاطات", "البلاطات المحفوظة فى all.rnf", table.rows.empty() ? csv::Row{} : table.rows.front());
    for (std::size_t r = 1; r < table.rows.size(); ++r) {
        xlsx::Row row;
        for (const std::string& text : table.rows[r]) row.push_back(typed_cell(text));
        s.rows.push_back(std::move(row));
    }
    return {{std::move(s)}};
}

xlsx::Workbook steel_summary(const slabcalc::SteelSummary& sum) {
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
    s.rows.push_back(std::move(total));
    return {{std::move(s)}};
}

xlsx::Workbook cutting_list(const cutting::Plan& plan, const std::vector<cutting::Piece>& pieces,
                            const cutting::Settings& settings) {
    const std::string title = "قائمة القص وطلب الحديد";
    xlsx::Workbook book;
    // The heading of the cutting list's own pieces table, which its import reads.
    xlsx::Sheet q = sheet("القطع", title, {"المصدر", "القطر ( مم )", "الطول ( م )", "العدد"});
    for (const cutting::Piece& piece : pieces)
        q.rows.push_back({Cell::of_text(piece.source), Cell::of_number(piece.diameter_mm),
                          Cell::of_number(metres(piece.length), metre_decimals(piece.length)),
                          Cell::of_number(static_cast<double>(piece.count))});
    book.sheets.push_back(std::move(q));
    book.shown = Totals;


    // Totals: the mass of each diameter is its bars × stock length × unit weight.
    xlsx::Sheet t = sheet("الإجمالى", title,
                          {"القطر ( مم )", "القطع", "طولها ( م )", "الأسياخ للشراء", "طول السيخ ( م )",
                           "وزن المتر ( كجم )", "الوزن ( كجم )", "الحد الأدنى", "الفاقد ( م )", "البواقى المحفوظة"});
    double kg = 0;
    long long pieces_n = 0, bars = 0, kept = 0;
    cutting::mm length = 0, waste = 0;
    for (const cutting::DiameterPlan& d : plan.diameters) {
        const double stock_m = d.bars > 0 ? metres(d.bought) / static_cast<double>(d.bars) : metres(settings.stock);
        const double unit = d.bought > 0 ? d.mass_kg / metres(d.bought) : 0;
        const std::size_t n = t.rows.size();
        t.rows.push_back({Cell::of_number(d.diameter_mm), Cell::of_number(static_cast<double>(d.pieces)),
                          Cell::of_number(metres(d.piece_length), metre_decimals(d.piece_length)),
                          Cell::of_number(static_cast<double>(d.bars)), Cell::of_number(stock_m, 2),
                          Cell::of_number(unit, 3),
                          Cell::of_formula(t.ref(n, 3) + "*" + t.ref(n, 4) + "*" + t.ref(n, 5), d.mass_kg, 2, false),
                          Cell::of_number(static_cast<double>(d.lower_bound)),
                          Cell::of_number(metres(d.waste), metre_decimals(d.waste)),
                          Cell::of_number(static_cast<double>(d.kept_count))});
        kg += d.mass_kg;
        pieces_n += d.pieces;
        bars += d.bars;
        kept += d.kept_count;
        length += d.piece_length;
        waste += d.waste;
    }
    t.rows.push_back({Cell::of_text("الاجمالى", true), Cell::of_formula(t.sum_above(1), static_cast<double>(pieces_n)),
                      Cell::of_formula(t.sum_above(2), metres(length), metre_decimals(length)),
                      Cell::of_formula(t.sum_above(3), static_cast<double>(bars)), {}, {},
                      Cell::of_formula(t.sum_above(6), kg, 2), {},
                      Cell::of_formula(t.sum_above(8), metres(waste), metre_decimals(waste)),
                      Cell::of_formula(t.sum_above(9), static_cast<double>(kept))});
    book.sheets.push_back(std::move(t));

    xlsx::Sheet p = sheet("طرق القص", title, {"القطر ( مم )", "عدد الأسياخ", "القص ( م )", "الباقى ( م )"});
    for (const cutting::DiameterPlan& d : plan.diameters)
        for (const cutting::Pattern& pat : d.patterns)
            p.rows.push_back({Cell::of_number(d.diameter_mm), Cell::of_number(static_cast<double>(pat.bars)),
                              Cell::of_text(cutting::describe(pat)),
                              Cell::of_number(metres(pat.offcut), metre_decimals(pat.offcut))});
    book.sheets.push_back(std::move(p));

    xlsx::Sheet o = sheet("طلب الحديد", title,
                          {"القطر ( مم )", "الأسياخ", "طول السيخ ( م )", "وزن المتر ( كجم )", "الوزن ( كجم )", "الوزن ( طن )"});
    for (const cutting::DiameterPlan& d : plan.diameters) {
        const double stock_m = d.bars > 0 ? metres(d.bought) / static_cast<double>(d.bars) : metres(settings.stock);
        const double unit = d.bought > 0 ? d.mass_kg / metres(d.bought) : 0;
        const std::size_t n = o.rows.size();
        o.rows.push_back({Cell::of_number(d.diameter_mm), Cell::of_number(static_cast<double>(d.bars)),
                          Cell::of_number(stock_m, 2), Cell::of_number(unit, 3),
                          Cell::of_formula(o.ref(n, 1) + "*" + o.ref(n, 2) + "*" + o.ref(n, 3), d.mass_kg, 2, false),
                          Cell::of_formula(o.ref(n, 4) + "/1000", d.mass_kg / 1000, 2, false)});
    }
    o.rows.push_back({Cell::of_text("الاجمالى", true), Cell::of_formula(o.sum_above(1), static_cast<double>(bars)), {}, {},
                      Cell::of_formula(o.sum_above(4), kg, 2), Cell::of_formula(o.sum_above(5), kg / 1000, 2)});
    book.sheets.push_back(std::move(o));
    return book;
}

}  // namespace workbooks
