/*
 * Turns the typed texts of a project into numbers: evaluate() reads one mark with its member's
 * count and the settings, and gives either a length, bar count and mass or the first reason it
 * cannot. The totals, the summary, the laps table and the cutting pieces are built on that result,
 * from marks up through members and floors to the project. Nothing is kept between calls, so each
 * result is as current as the arguments passed in and costs a fresh evaluation of the marks below
 * it. Rows copied to and from a spreadsheet use the same cell() accessor as the checks, so column
 * order is decided in one place.
 */
#include "takeoff.h"

#include "bar_unit_weight.h"
#include "csv.h"
#include "numtext.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <optional>
#include <set>

namespace takeoff {
namespace {

// Strips spaces and tabs only; a cell holding just a line break does not count as empty. It
// returns a copy, which lets diameter_number() assign the result back to the string it was cut
// from.
std::string trimmed(std::string_view t) {
    size_t b = 0, e = t.size();
    while (b < e && (t[b] == ' ' || t[b] == '\t')) ++b;
    while (e > b && (t[e - 1] == ' ' || t[e - 1] == '\t')) --e;
    return std::string(t.substr(b, e - b));
}

// substr() stops at the end of the text, so a text shorter than the prefix simply compares
// unequal.
bool starts_with(std::string_view t, std::string_view p) { return t.substr(0, p.size()) == p; }

// A diameter as estimators write it: "12", or with its mark of a bar
// size in front ("T12", "Y16", "Ø20", "ق12").
std::optional<double> diameter_number(std::string_view typed) {
    std::string t = trimmed(typed);
    // Prefixes are matched as bytes, each entry a whole UTF-8 character, so cutting p.size() bytes
    // never splits one. At most one is taken off: "T 12" goes on as "12", but "TT12" as "T12".
    for (std::string_view p : {"T", "t", "Y", "y", "H", "h", "R", "r", "\xC3\x98", "\xC3\xB8", "\xCE\xA6", "\xCF\x86", "\xD9\x82"})
        if (starts_with(t, p)) {
            t = trimmed(std::string_view(t).substr(p.size()));
            break;
        }
    return numtext::strict_number(t);
}

// The finite test is needed because infinity equals its own floor and would pass as a whole
// number.
bool whole(double v) { return std::isfinite(v) && v == std::floor(v); }

// Leaves ok false and every amount zero, so callers that test ok leave the mark out.
MarkValue bad(int column, std::string why) {
    MarkValue v;
    v.bad_column = column;
    v.why = std::move(why);
    return v;
}

// i must be 0 to 4; it is not checked.
const char* letter_name(int i) {
    static const char* names[] = {"A", "B", "C", "D", "E"};
    return names[i];
}

}  // namespace

// These captions are also what type_from_name() compares with, so changing one changes which names
// are recognised.
std::string type_name(MemberType t) {
    switch (t) {
    case MemberType::Footing: return "قاعدة";
    case MemberType::TieBeam: return "ميدة / سملة / زنار";
    case MemberType::NeckColumn: return "رقبة عمود";
    case MemberType::Column: return "عمود";
    case MemberType::Beam: return "كمرة";
    case MemberType::Slab: return "بلاطة";
    case MemberType::Stair: return "سلم";
    case MemberType::Wall: return "حائط";
    case MemberType::Other: break;
    }
    return "أخرى";
}

MemberType type_from_name(std::string_view name) {
    const std::string t = trimmed(name);
    // Relies on the enumerators running from 0 without gaps. A type added without raising
    // member_type_count would not be found by its caption.
    for (int i = 0; i < member_type_count; ++i)
        if (t == type_name(static_cast<MemberType>(i))) return static_cast<MemberType>(i);
    struct Alias { const char* name; MemberType type; };
    static const Alias aliases[] = {
        {"ميدة", MemberType::TieBeam}, {"سملة", MemberType::TieBeam}, {"زنار", MemberType::TieBeam},
        {"footing", MemberType::Footing}, {"tie beam", MemberType::TieBeam}, {"neck column", MemberType::NeckColumn},
        {"column", MemberType::Column}, {"beam", MemberType::Beam}, {"slab", MemberType::Slab},
        {"stair", MemberType::Stair}, {"wall", MemberType::Wall},
    };
    std::string lower = t;
    // The cast matters: the bytes of Arabic letters can be negative as char, which tolower() must
    // not be given.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const Alias& a : aliases)
        if (lower == a.name) return a.type;
    return MemberType::Other;
}

bool same_pieces(const std::vector<cutting::Piece>& a, const std::vector<cutting::Piece>& b) {
    // The four-iterator form also compares lengths, so a list that is merely the start of the
    // other is not equal. Order counts too.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const cutting::Piece& x, const cutting::Piece& y) {
        return x.diameter_mm == y.diameter_mm && x.length == y.length && x.count == y.count && x.source == y.source;
    });
}

// Written out by hand, so a field added to Project must be added here or a difference in it goes
// unnoticed.
bool operator==(const Project& a, const Project& b) {
    return a.name == b.name && a.engineer == b.engineer && a.client == b.client && a.settings == b.settings &&
           a.floors == b.floors && same_pieces(a.cutting_pieces, b.cutting_pieces);
}

const std::string& cell(const Mark& m, int column) {
    switch (column) {
    case ColMark: return m.mark;
    case ColDiameter: return m.diameter;
    case ColShape: return m.shape;
    case ColBarsEach: return m.bars_each;
    case ColLength: return m.length;
    case ColRemarks: return m.remarks;
    // ColA to ColE are consecutive and map to dims 0 to 4. Any other column is clamped to that
    // range: 11 gives dims[4], -1 gives dims[0].
    default: return m.dims[static_cast<size_t>(std::clamp(column - ColA, 0, 4))];
    }
}

// The cast only takes back the const added for the call; m itself came in as non-const.
std::string& cell(Mark& m, int column) { return const_cast<std::string&>(cell(static_cast<const Mark&>(m), column)); }

// The mark and remarks columns count as well, so a row with only a remark is not blank and
// evaluate() reports its diameter as missing.
bool blank(const Mark& m) {
    for (int c = 0; c < column_count; ++c)
        if (!trimmed(cell(m, c)).empty()) return false;
    return true;
}

MarkValue evaluate(const Mark& m, const Member& member, const Settings& s) {
    if (blank(m)) {
        MarkValue v;
        v.blank = true;
        return v;
    }
    const auto d = diameter_number(m.diameter);
    // Must come before the test of d, or a missing diameter would be reported as a wrong one.
    if (trimmed(m.diameter).empty()) return bad(ColDiameter, "القطر غير مذكور");
    if (!d || !whole(*d) || *d < 1 || *d > max_diameter_mm)
        return bad(ColDiameter, "القطر \"" + m.diameter + "\" ليس عددًا صحيحًا من 1 إلى 100 مم");
    if (trimmed(m.bars_each).empty()) return bad(ColBarsEach, "عدد الأسياخ في العنصر غير مذكور");
    const auto each = numtext::strict_number(m.bars_each);
    if (!each || !whole(*each) || *each < 1 || *each > max_count)
        return bad(ColBarsEach, "عدد الأسياخ \"" + m.bars_each + "\" ليس عددًا صحيحًا من 1 إلى 1000000");
    // The count belongs to the member, so a bad one fails each of its marks that got past the
    // checks above, with -1 as the column.
    if (member.count < 1 || member.count > max_count)
        return bad(-1, "عدد العناصر " + std::to_string(member.count) + " ليس من 1 إلى 1000000");

    shapes::Input in;
    in.diameter_mm = static_cast<int>(*d);
    for (int i = 0; i < 5; ++i) {
        if (trimmed(m.dims[i]).empty()) continue;
        const auto x = numtext::strict_number(m.dims[i]);
        // Written as a negated comparison so that NaN is refused too. A typed 0 passes, but the
        // checks further down read 0 as not given.
        if (!x || !(*x >= 0) || *x > 1e6)
            return bad(ColA + i, std::string("البعد ") + letter_name(i) + " \"" + m.dims[i] + "\" ليس طولًا بالمليمتر");
        in.dims_mm[i] = *x;
    }
    double typed = 0;
    if (!trimmed(m.length).empty()) {
        const auto x = numtext::strict_number(m.length);
        // Unlike a dimension, a length of 0 is refused, so typed == 0 below can only mean the cell
        // was empty.
        if (!x || !(*x > 0) || *x > 1e6)
            return bad(ColLength, "طول القص \"" + m.length + "\" ليس طولًا بالمليمتر");
        typed = *x;
    }

    MarkValue v;
    v.diameter_mm = in.diameter_mm;
    // Without a code, a typed length wins and in.code stays empty, which skips all shape work
    // below, including warnings about dimensions. It is only raised to a whole millimetre: 1234.2
    // gives 1235, while the 1e-9 keeps floating-point noise above 1234 from doing so. With only A
    // given, the bar is worked out as shape 00.
    if (trimmed(m.shape).empty()) {
        if (typed > 0) {
            // A bar taken from a form: its length as the form shows it.
            v.cutting_length_mm = static_cast<long long>(std::ceil(typed - 1e-9));
        } else if (in.dims_mm[0] > 0) {
            in.code = "00";
        } else {
            return bad(ColShape, "اكتب رمز الشكل وأبعاده أو طول القص");
        }
    } else {
        in.code = shapes::normal_code(m.shape);
        if (in.code.empty()) return bad(ColShape, "رمز الشكل \"" + m.shape + "\" غير معروف");
    }
    const bool no_dims = std::all_of(in.dims_mm.begin(), in.dims_mm.end(), [](double x) { return x == 0; });
    // Codes 99 and 01 are left out because they take their typed length through cutting_length().
    // For the others this must come before the check of needed letters, which would refuse a
    // missing dimension.
    if (!in.code.empty() && in.code != "99" && in.code != "01" && no_dims && typed > 0) {
        // A shape named without its dimensions (a schedule from elsewhere):
        // cut at the length given, as the cutting list cuts such a row.
        v.cutting_length_mm = static_cast<long long>(std::ceil(typed - 1e-9));
        v.warnings.push_back("الشكل " + in.code + " بلا أبعاد: طول القص كما كتب");
    } else if (!in.code.empty()) {
        in.typed_length_mm = typed;
        // Dimensions alone do not settle the length of a 99, so a typed one is required.
        if (in.code == "99" && typed <= 0) return bad(ColLength, "الشكل 99: اكتب طول القص");
        const std::string needed = shapes::needed_letters(in.code);
        for (char c : needed) {
            const int i = c - 'A';
            // Shape 01 is excused a missing dimension when its length is typed.
            if (in.dims_mm[i] == 0 && !(in.code == "01" && typed > 0))
                return bad(ColA + i, "الشكل " + in.code + ": البعد " + std::string(1, c) + " غير مذكور");
        }
        const shapes::Result r = shapes::cutting_length(in, s.rule, s.rounding_mm);
        if (!r.ok) return bad(ColShape, r.why);
        v.cutting_length_mm = r.length_mm;
        // An assignment, so warnings of our own must be added after it.
        v.warnings = r.warnings;
        // Code 99 may carry any dimensions of its sketch.
        const std::string used = in.code == "99" ? "ABCDE" : shapes::letters(in.code);
        // A dimension the shape does not use only earns a warning; the mark still counts in the
        // totals.
        for (int i = 0; i < 5; ++i)
            if (in.dims_mm[i] > 0 && used.find(static_cast<char>('A' + i)) == std::string::npos)
                v.warnings.push_back(std::string("البعد ") + letter_name(i) + " لا يستعمله الشكل " + in.code);
    }
    v.ok = true;
    // Both factors are at most 1,000,000, so the product stays within 10^12 and fits. For example,
    // 4 members × 10 bars of 2500 mm give 40 bars and 100 m; at 12 mm under d²/162 that is about
    // 88.9 kg.
    v.bars = member.count * static_cast<long long>(*each);
    v.total_length_m = static_cast<double>(v.bars) * static_cast<double>(v.cutting_length_mm) / 1000.0;
    v.unit_weight = unit_weight(v.diameter_mm, s.weights);
    v.mass_kg = v.total_length_m * v.unit_weight;
    return v;
}

double unit_weight(int d, WeightRule rule) {
    switch (rule) {
    // The slab rule is handed the diameter in centimetres (16 mm goes in as 1.6), the beam rule in
    // millimetres.
    case WeightRule::SlabForm: return slab_unit_weight(d / 10.0, slab_divisor);
    case WeightRule::BeamForm: return beam_unit_weight(d);
    case WeightRule::BS4449:
        switch (d) {
        case 6: return 0.222;
        case 8: return 0.395;
        case 10: return 0.617;
        case 12: return 0.888;
        case 16: return 1.579;
        case 20: return 2.466;
        case 25: return 3.854;
        case 32: return 6.313;
        case 40: return 9.864;
        case 50: return 15.413;
        // For 14 mm: 153.94 mm² × 0.00785 = 1.2084, kept as 1.208.
        default:
            // The standard's rule for its table: the nominal section at
            // 7850 kg/m³, to three decimals.
            return std::round(d * d * std::numbers::pi / 4 * 7.85e-3 * 1000) / 1000;
        }
    case WeightRule::D2Over162: break;
    }
    // The divisor is a double on purpose: in whole numbers 12 mm would give 144 / 162 = 0 instead
    // of 0.889.
    return d * d / 162.0;
}

std::string weight_rule_name(WeightRule rule) {
    switch (rule) {
    case WeightRule::SlabForm: return "وزن المتر بقاعدة نموذج البلاطة";
    case WeightRule::BeamForm: return "وزن المتر بقاعدة نموذج الكمرة";
    case WeightRule::BS4449: return "وزن المتر بالكتل الاسمية في BS 4449";
    case WeightRule::D2Over162: break;
    }
    return "وزن المتر = ق² / 162";
}

std::string length_rule_name(shapes::LengthRule rule) {
    return rule == shapes::LengthRule::PlainSum ? "مجموع الأطوال بدون خصم الثنيات"
                                                : "أطوال القص بمعادلات BS 8666 (بخصم الثنيات)";
}

// A diameter gets a key only from a good mark. The summary's columns and the laps table take their
// diameters from these keys.
ByDiameter member_totals(const Member& member, const Settings& s) {
    ByDiameter t;
    for (const Mark& m : member.marks) {
        const MarkValue v = evaluate(m, member, s);
        if (v.ok) t[v.diameter_mm] += v.mass_kg;
    }
    return t;
}

ByDiameter floor_totals(const Floor& f, const Settings& s) {
    ByDiameter t;
    for (const Member& m : f.members)
        for (const auto& [d, kg] : member_totals(m, s)) t[d] += kg;
    return t;
}

ByDiameter project_totals(const Project& p) {
    ByDiameter t;
    for (const Floor& f : p.floors)
        for (const auto& [d, kg] : floor_totals(f, p.settings)) t[d] += kg;
    return t;
}

double total(const ByDiameter& t) {
    double sum = 0;
    for (const auto& [d, kg] : t) sum += kg;
    return sum;
}

// names and totals must run in parallel, one entry a floor; this is not checked. Floors {12: 100,
// 16: 50} and {12: 30} give columns 12 and 16, rows 150 and 30, column totals 130 and 50, and 180
// in all.
Summary summary(const std::vector<std::string>& names, const std::vector<ByDiameter>& totals) {
    Summary s;
    s.floors = names;
    std::set<int> ds;
    for (const ByDiameter& t : totals)
        for (const auto& [d, kg] : t) ds.insert(d);
    s.diameters.assign(ds.begin(), ds.end());
    s.kg.assign(totals.size(), std::vector<double>(s.diameters.size(), 0.0));
    s.floor_kg.assign(totals.size(), 0.0);
    s.diameter_kg.assign(s.diameters.size(), 0.0);
    for (size_t f = 0; f < totals.size(); ++f)
        for (size_t j = 0; j < s.diameters.size(); ++j) {
            const auto it = totals[f].find(s.diameters[j]);
            // The grid was filled with zeros, so a diameter absent from this floor shows 0.
            if (it == totals[f].end()) continue;
            s.kg[f][j] = it->second;
            s.floor_kg[f] += it->second;
            s.diameter_kg[j] += it->second;
        }
    for (double kg : s.floor_kg) s.total_kg += kg;
    return s;
}

Summary summary(const Project& p) {
    std::vector<std::string> names;
    std::vector<ByDiameter> totals;
    for (const Floor& f : p.floors) {
        names.push_back(f.name);
        // A floor without steel still adds its empty map, which keeps its row in the summary.
        totals.push_back(floor_totals(f, p.settings));
    }
    return summary(names, totals);
}

double lap_mm(const Settings& s, int d) {
    // With 40 diameters and a minimum of 700 mm, a 16 mm bar gets max(640, 700) = 700.
    for (const LapRow& r : s.laps)
        if (r.diameter_mm == d) return std::max(r.diameters * d, r.minimum_mm);
    return 40.0 * d;
}

std::vector<LapLine> laps_table(const Project& p) {
    std::vector<LapLine> out;
    for (const auto& [d, kg] : project_totals(p)) {
        // These defaults must match the 40 d fallback of lap_mm(), or the line would show factors
        // that do not give its lap.
        LapRow row{d, 40, 0};
        for (const LapRow& r : p.settings.laps)
            if (r.diameter_mm == d) row = r;
        out.push_back({d, row.diameters, row.minimum_mm, lap_mm(p.settings, d)});
    }
    return out;
}

std::map<int, cutting::mm> cut_laps(const Project& p) {
    std::map<int, cutting::mm> out;
    auto put = [&](int d) {
        const double lap = lap_mm(p.settings, d);
        // A lap that is not finite is skipped, since converting it to an integer is undefined.
        if (d > 0 && std::isfinite(lap)) out[d] = static_cast<cutting::mm>(std::ceil(lap - 1e-9));
    };
    for (const LapLine& line : laps_table(p)) put(line.diameter_mm);
    // Adds the listed diameters no mark uses. One already put gets the same value again, as
    // lap_mm() depends only on the settings and the diameter.
    for (const LapRow& r : p.settings.laps) put(r.diameter_mm);
    return out;
}

std::vector<cutting::Piece> cut_pieces(const Project& p, const std::vector<int>& floors) {
    std::vector<int> chosen = floors;
    if (chosen.empty())
        for (int i = 0; i < static_cast<int>(p.floors.size()); ++i) chosen.push_back(i);
    std::vector<cutting::Piece> out;
    for (int fi : chosen) {
        // Indexes out of range are passed over, but a floor named twice yields its pieces twice.
        if (fi < 0 || fi >= static_cast<int>(p.floors.size())) continue;
        const Floor& f = p.floors[fi];
        for (const Member& member : f.members) {
            const std::string name = member.name.empty() ? type_name(member.type) : member.name;
            for (const Mark& m : member.marks) {
                const MarkValue v = evaluate(m, member, p.settings);
                // The same test as in member_totals(), so the pieces cover the same marks as the
                // masses.
                if (!v.ok) continue;
                out.push_back({v.diameter_mm, v.cutting_length_mm, v.bars, f.name + " / " + name + " / " + m.mark});
            }
        }
    }
    return out;
}

std::string rows_to_tsv(const std::vector<Mark>& marks) {
    std::vector<csv::Row> rows;
    for (const Mark& m : marks) {
        csv::Row r;
        // Every row gets all its columns, empty ones too, so cells keep their place when pasted.
        for (int c = 0; c < column_count; ++c) r.push_back(cell(m, c));
        rows.push_back(std::move(r));
    }
    return csv::tab_separated(rows);
}

std::vector<Mark> rows_from_tsv(std::string_view text) {
    // Cells split by tabs, rows by line breaks; a cell in quotes (as a
    // spreadsheet copies one holding a line break) is read whole.
    std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Fetched anew for each character, because adding a cell or row below can move the strings
        // in memory.
        std::string& cur = rows.back().back();
        // Inside quotes, tabs and line breaks are plain text; a quote never closed takes in the
        // rest of the text.
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                cur += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cur += c;
            }
        } else if (c == '"' && cur.empty()) {
            // A quote opens a quoted cell only at its start; in 5"x it is kept as a character.
            quoted = true;
        } else if (c == '\t') {
            rows.back().emplace_back();
        } else if (c == '\n' || c == '\r') {
            // CR LF is one break; a lone CR or LF is also one.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            // The new row starts with one empty cell, which back().back() above needs.
            rows.emplace_back(1);
        } else {
            cur += c;
        }
    }
    // Drops only the row opened by the last line break. Empty lines before it stay as blank marks,
    // so the rows after them keep their positions.
    if (rows.size() > 1 && rows.back().size() == 1 && rows.back()[0].empty()) rows.pop_back();
    std::vector<Mark> out;
    for (auto& r : rows) {
        Mark m;
        for (int c = 0; c < column_count && c < static_cast<int>(r.size()); ++c) {
            std::string v = std::move(r[c]);
            // The apostrophe our copy puts before a text a spreadsheet would
            // take for a formula is ours, not the user's.
            if (v.size() > 1 && v[0] == '\'' && std::string_view("=+-@").find(v[1]) != std::string_view::npos) v.erase(0, 1);
            cell(m, c) = std::move(v);
        }
        out.push_back(std::move(m));
    }
    // Empty text gives no rows, whereas a single tab or line break gives one blank mark.
    if (out.size() == 1 && blank(out[0]) && text.empty()) out.clear();
    return out;
}

}  // namespace takeoff
