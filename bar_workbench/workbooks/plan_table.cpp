/*
 * Turns a finished cutting plan into rows of text cells for export, and the order into plain
 * lines. Each table builder starts with a heading row, and each_row() strings the tables together
 * with empty rows between them, handing them to a callback one row at a time; rows() gathers the
 * same into a vector. Masses become whole hundredths of a kilogram before they are added, so a
 * total equals the sum of the figures shown above it. The order table and the order lines share
 * one calculation and so cannot disagree.
 */
#include "plan_table.h"

#include "piece_list.h"
#include "steel_summary.h"

#include <cmath>
#include <functional>

namespace plan_table {

using cutting::metres;
using cutting::mm;

namespace {

// Halves round away from zero. From here on the value is an integer, so adding many of them loses
// nothing.
long long hundredths(double v) { return std::llround(v * 100); }
std::string percent(double v) { return slabcalc::hundredths_text(hundredths(v)); }
// Tonnes in hundredths from the kilograms in hundredths, so that a row's
// tonnes are its kilograms as shown.
long long tonne_hundredths(long long kg_hundredths) { return std::llround(static_cast<double>(kg_hundredths) / 1000); }
// Three decimals whatever the locale's decimal sign.
std::string thousandths_text(long long v) {
    // Adding 1000 and dropping the first digit keeps the leading zeros: 2045 leaves 45, then 1045,
    // then "045", giving "2.045". It works for values of zero or more.
    const std::string frac = std::to_string(1000 + v % 1000).substr(1);
    return std::to_string(v / 1000) + "." + frac;
}
std::string kg_text(long long h) { return slabcalc::hundredths_text(h); }
// Takes hundredths of a kilogram: 123456, that is 1234.56 kg, divided by 1000 rounds to 123 and
// shows as 1.23 t.
std::string tonne_text(long long kg_h) { return slabcalc::hundredths_text(tonne_hundredths(kg_h)); }

// The stock length in its shortest text: 12, 12.5.
std::string short_metres(mm v) {
    // Relies on metres() writing a decimal point: 12.50 becomes 12.5, and 12.00 becomes 12. and
    // then 12. Without a point, a length of 10 would lose its own zero.
    std::string t = metres(v);
    while (t.back() == '0') t.pop_back();
    if (t.back() == '.') t.pop_back();
    return t;
}

// Keeps a count and its length on one line when a cell wraps, so that a break can fall only around
// the plus signs.
const std::string no_break = "\u00A0";

// "2 × 5.25 + 1 × 1.40" with no-break blanks inside each "2 × 5.25".
std::string whole_pieces_text(const cutting::Pattern& p) {
    std::string t;
    for (const auto& [length, times] : p.cuts) {
        if (!t.empty()) t += " + ";
        t += std::to_string(times) + no_break + "×" + no_break + metres(length);
    }
    return t;
}

// One line of the order: the bars of one stock length and their mass, the
// diameter's mass shared by the length bought, so that the lines add up to it.
struct OrderLine {
    int diameter_mm;
    mm stock;
    long long bars;
    double unit;  // kg per metre bought
    // Rounded for each line, and the order's total is added from these rounded figures.
    long long kg;  // hundredths
};

std::vector<OrderLine> order_of(const cutting::Plan& plan) {
    std::vector<OrderLine> out;
    for (const cutting::DiameterPlan& d : plan.diameters) {
        // Mass for each mm bought. With 150 m bought at 240 kg it is 0.0016, so 10 bars of 12 m
        // get 192 kg and 5 of 6 m get 48 kg. A diameter cut wholly from remnants has bought
        // nothing, and the test avoids dividing by zero.
        const double kg_per_mm = d.bought > 0 ? d.mass_kg / static_cast<double>(d.bought) : 0;
        for (const auto& [stock, bars] : d.bought_by_stock) {
            if (bars <= 0) continue;
            const double kg = kg_per_mm * static_cast<double>(stock) * static_cast<double>(bars);
            out.push_back({d.diameter_mm, stock, bars, kg_per_mm * 1000, hundredths(kg)});
        }
    }
    return out;
}

void append(std::vector<csv::Row>& to, std::vector<csv::Row> rows) {
    for (csv::Row& r : rows) to.push_back(std::move(r));
}

}  // namespace

// Rounds to hundredths of a kilogram first, as the tables do, so that the same mass reads the same
// here and there.
std::string tonnes_text(double kg) { return tonne_text(hundredths(kg)); }

std::string kept_text(const cutting::DiameterPlan& d) {
    std::string t;
    // A single length goes without its count: two of 1.50 and one of 0.80 read "2 × 1.50" and then
    // "0.80". With nothing kept the text is empty.
    for (const auto& [length, count] : d.kept_by_length) {
        if (!t.empty()) t += " ، ";
        if (count > 1) t += std::to_string(count) + " × ";
        t += metres(length);
    }
    return t;
}

std::vector<csv::Row> totals(const cutting::Plan& plan) {
    std::vector<csv::Row> rows{{"القطر ( مم )", "القطع", "طولها ( م )", "الأسياخ للشراء", "الحد الأدنى",
                                "الأقل مثبت", "الوزن ( كجم )", "الوزن ( طن )", "الهالك ( م )", "الهالك %",
                                "فوق الحد الأدنى", "الفاقد الإجمالى %", "بواقٍ مستعملة", "البواقى المحفوظة",
                                "طول البواقى المحفوظة ( م )", "أطوالها ( م )"}};
    // Sums for the last row. The total is proven only if every diameter is, so one that is not
    // turns it to no for good.
    struct {
        long long pieces = 0, bars = 0, bound = 0, offcuts = 0, kg = 0, used = 0;
        mm length = 0, scrap = 0, bought = 0, remnants = 0, kept = 0;
        bool proven = true;
    } t;
    auto yes = [](bool b) { return std::string(b ? "نعم" : "لا"); };
    for (const cutting::DiameterPlan& d : plan.diameters) {
        // Rounded once, then used for the row's kilograms, its tonnes and the sum, so the three
        // agree.
        const long long kg = hundredths(d.mass_kg);
        long long used = 0;
        for (const cutting::Remnant& r : d.remnants_used) used += r.count;
        rows.push_back({std::to_string(d.diameter_mm), std::to_string(d.pieces), metres(d.piece_length),
                        std::to_string(d.bars), std::to_string(d.lower_bound), yes(d.proven), kg_text(kg),
                        tonne_text(kg), metres(d.scrap), percent(d.scrap_percent()),
                        std::to_string(d.bars - d.lower_bound), percent(d.gross_loss_percent()), std::to_string(used),
                        std::to_string(d.kept_count), metres(d.kept_length), kept_text(d)});
        t.pieces += d.pieces;
        t.length += d.piece_length;
        t.bars += d.bars;
        t.bound += d.lower_bound;
        t.proven = t.proven && d.proven;
        t.kg += kg;
        t.scrap += d.scrap;
        t.bought += d.bought;
        t.remnants += d.remnant_length;
        t.offcuts += d.kept_count;
        t.kept += d.kept_length;
        t.used += used;
    }
    // The totals' percentages of all the steel cut, as each diameter's.
    const double cut = static_cast<double>(t.bought + t.remnants);
    rows.push_back({"الاجمالى", std::to_string(t.pieces), metres(t.length), std::to_string(t.bars),
                    std::to_string(t.bound), yes(t.proven), kg_text(t.kg), tonne_text(t.kg), metres(t.scrap),
                    percent(cut > 0 ? 100.0 * static_cast<double>(t.scrap) / cut : 0), std::to_string(t.bars - t.bound),
                    percent(cut > 0 ? 100.0 * static_cast<double>(t.bought + t.remnants - t.length) / cut : 0),
                    std::to_string(t.used), std::to_string(t.offcuts), metres(t.kept), ""});
    return rows;
}

csv::Row patterns_heading() { return {"القطر ( مم )", "السيخ ( م )", "عدد الأسياخ", "القص ( م )", "الباقى ( م )"}; }

// The cells must keep the order of patterns_heading(). A bar cut from a remnant has a word before
// its length to tell it from a stock bar. whole_pieces chooses the text with no-break blanks over
// the one from describe().
csv::Row pattern_row(const cutting::DiameterPlan& d, const cutting::Pattern& p, bool whole_pieces) {
    return {std::to_string(d.diameter_mm), p.from_remnant ? "باقٍ " + metres(p.stock_length) : metres(p.stock_length),
            std::to_string(p.bars), whole_pieces ? whole_pieces_text(p) : cutting::describe(p), metres(p.offcut)};
}

std::vector<csv::Row> patterns(const cutting::Plan& plan, bool whole_pieces) {
    std::vector<csv::Row> rows{patterns_heading()};
    for (const cutting::DiameterPlan& d : plan.diameters)
        for (const cutting::Pattern& p : d.patterns) rows.push_back(pattern_row(d, p, whole_pieces));
    return rows;
}

std::vector<csv::Row> splits(const cutting::Plan& plan, mm stock) {
    std::vector<csv::Row> rows{{"القطر ( مم )", "العدد", "التقسيم"}};
    for (const cutting::DiameterPlan& d : plan.diameters)
        for (const cutting::Split& s : d.splits)
            rows.push_back({std::to_string(d.diameter_mm), std::to_string(s.count), cutting::split_text(s, stock)});
    // Without splits only the heading is left, which is why each_row() asks for more than one row
    // before it writes this table.
    return rows;
}

std::vector<csv::Row> order(const cutting::Plan& plan) {
    std::vector<csv::Row> rows{
        {"القطر ( مم )", "الأسياخ", "طول السيخ ( م )", "وزن المتر ( كجم )", "الوزن ( كجم )", "الوزن ( طن )"}};
    long long bars = 0, kg = 0;
    for (const OrderLine& l : order_of(plan)) {
        // The unit mass goes over to thousandths: 1.58025 kg/m becomes 1580 and shows as 1.580.
        rows.push_back({std::to_string(l.diameter_mm), std::to_string(l.bars), metres(l.stock),
                        thousandths_text(std::llround(l.unit * 1000)), kg_text(l.kg), tonne_text(l.kg)});
        bars += l.bars;
        kg += l.kg;
    }
    // The stock length and the mass of a metre differ from line to line, so they have no total and
    // stay blank.
    rows.push_back({"الاجمالى", std::to_string(bars), "", "", kg_text(kg), tonne_text(kg)});
    return rows;
}

std::vector<csv::Row> remnants_used(const cutting::Plan& plan) {
    std::vector<csv::Row> rows{{"القطر ( مم )", "طول الباقى ( م )", "العدد المستعمل"}};
    for (const cutting::DiameterPlan& d : plan.diameters)
        for (const cutting::Remnant& r : d.remnants_used)
            rows.push_back({std::to_string(d.diameter_mm), metres(r.length), std::to_string(r.count)});
    return rows;
}

std::vector<std::string> order_lines(const cutting::Plan& plan) {
    std::vector<std::string> lines;
    // 120 bars of 16 mm at 12 m weighing 2275.56 kg read "120 Ø16 × 12 m = 2.28 t". The remnants
    // follow after the bars to buy, without a mass, since they are not bought.
    for (const OrderLine& l : order_of(plan))
        lines.push_back(std::to_string(l.bars) + " Ø" + std::to_string(l.diameter_mm) + " × " + short_metres(l.stock) +
                        " m = " + tonne_text(l.kg) + " t");
    for (const cutting::DiameterPlan& d : plan.diameters)
        for (const cutting::Remnant& r : d.remnants_used)
            lines.push_back("من البواقى : " + std::to_string(r.count) + " Ø" + std::to_string(d.diameter_mm) + " × " +
                            metres(r.length) + " m");
    return lines;
}

// put is called once for each row, in order, and the row is good only for that call, so a caller
// that wants to keep it must copy it.
void each_row(const cutting::Plan& plan, const cutting::Settings& settings, const std::function<void(const csv::Row&)>& put) {
    const auto all = [&](const std::vector<csv::Row>& rows) {
        for (const csv::Row& r : rows) put(r);
    };
    all(totals(plan));
    put({});
    put(patterns_heading());
    // The patterns are made and handed over one at a time, so this table is never held whole in
    // memory.
    for (const cutting::DiameterPlan& d : plan.diameters)
        for (const cutting::Pattern& p : d.patterns) put(pattern_row(d, p, false));
    // The splits are worded for the length that split_length() gives for these settings. With no
    // split, both the table and the empty row before it are left out.
    if (const std::vector<csv::Row> s = splits(plan, cutting::split_length(settings)); s.size() > 1) {
        put({});
        all(s);
    }
    put({});
    all(order(plan));
    if (const std::vector<csv::Row> r = remnants_used(plan); r.size() > 1) {
        put({});
        all(r);
    }
    put({});
    // Each line of the order becomes a row with a single cell.
    for (std::string& line : order_lines(plan)) put({std::move(line)});
}

std::vector<csv::Row> rows(const cutting::Plan& plan, const cutting::Settings& settings) {
    std::vector<csv::Row> out;
    each_row(plan, settings, [&](const csv::Row& r) { out.push_back(r); });
    return out;
}

}  // namespace plan_table
