/*
 * Turns slab records into a table of bar length and steel mass per diameter. summarise hands each
 * record that is not blank to slab_steel, which parses the texts, runs SlabBarCalculation and
 * returns up to two bar groups; these are added up in a map keyed by diameter, and summary_rows
 * turns the result into text. Masses become whole hundredths per slab before they are added, while
 * lengths stay in metres until a diameter's sum is complete.
 */
#include "steel_summary.h"

#include "bar_unit_weight.h"
#include "numtext.h"
#include "slab_bar_calculation.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <set>

namespace slabcalc {

namespace {

// Beyond this a slab's mass or bar length is no real slab, and sums of the
// largest file the reports read stay exact in 64 bits.
constexpr double largest = 1e11;

// Positions in a record, in the order of its boxes. Index 2, the thickness, is absent because the
// steel mass does not depend on it. Mass is an output box: it is compared with the recomputation,
// never used as an input.
enum Field { Length = 0, Mass = 9, Width = 1, BedCount = 3, BedDiameter = 4, CoverCount = 5, CoverDiameter = 6,
             BedBarLength = 7, CoverBarLength = 8 };

// A value in hundredths as the picture rounds it (15 significant digits,
// halves away from zero), so the sums are of what a user reads.
long long to_hundredths(double value) {
    const std::string text = numtext::picture(value, 0);
    long long whole = 0;
    bool negative = false;
    // Skipping the point turns the digits into hundredths, which holds only while the picture has
    // two decimals: "-1.25" gives -125. A text without digits gives 0.
    for (char c : text) {
        if (c == '-') negative = true;
        else if (c >= '0' && c <= '9') whole = whole * 10 + (c - '0');
    }
    return negative ? -whole : whole;
}

// The limit itself is excluded. A value that passes stays within 1e13 hundredths, which fits a
// long long.
bool in_range(double v) { return std::isfinite(v) && std::fabs(v) < largest; }

}  // namespace

std::optional<SlabSteel> slab_steel(const slabfile::Record& r, SkippedSlab* why) {
    // The record number stays 0 here, since only summarise knows the position in the list.
    auto unread = [&](int field) -> std::optional<SlabSteel> {
        if (why) *why = {0, field, r[field]};
        return std::nullopt;
    };
    auto read = [&](int field, double& out) {
        const std::optional<double> v = numtext::strict_number(r[field]);
        if (!v) return false;
        out = *v;
        return true;
    };

    SlabBarCalculation c;
    // The order of the reads decides which box is reported when several are unreadable: sides and
    // counts first, then diameters, then bar lengths.
    for (auto [field, out] : {std::pair{Length, &c.length}, {Width, &c.width}, {BedCount, &c.bed_count},
                              {CoverCount, &c.cover_count}})
        if (!read(field, *out)) return unread(field);
    // A group without bars needs neither a diameter nor a bar length.
    const bool bed_bars = c.bed_count * c.length != 0;
    const bool cover_bars = c.cover_count * c.width != 0;
    double bed_mm = 0, cover_mm = 0;
    if (bed_bars && !read(BedDiameter, bed_mm)) return unread(BedDiameter);
    if (cover_bars && !read(CoverDiameter, cover_mm)) return unread(CoverDiameter);
    if (bed_bars && !read(BedBarLength, c.bed_bar_length)) return unread(BedBarLength);
    if (cover_bars && !read(CoverBarLength, c.cover_bar_length)) return unread(CoverBarLength);
    if (!bed_bars) c.bed_count = 0;
    if (!cover_bars) c.cover_count = 0;
    // The record holds millimetres and the calculation wants centimetres: 16 becomes 1.6. The
    // millimetre value is kept for the group, where it serves as the key of the sums.
    c.bed_diameter_cm = bed_mm / 10;
    c.cover_diameter_cm = cover_mm / 10;

    // The slab form's recomputation, whole and for each group alone (the
    // other group's count 0 adds exact zeros).
    auto mass_of = [&](bool bed, bool cover) {
        SlabBarCalculation g = c;
        if (!bed) g.bed_count = 0;
        if (!cover) g.cover_count = 0;
        g.compute_weights(slab_divisor);
        return g.total_weight;
    };
    // Each bar counts half with its bar length and half with 1.05 times its
    // side, as the mass does.
    const double bed_length =
        c.bed_count * c.length * (c.bed_bar_length * 0.5 + simply_supported_bar_length(c.length) * 0.5);
    // With a count of 10, a width of 4 and a bar length of 5, this is 40 * (2.5 + 2.1) = 184 m.
    const double cover_length =
        c.cover_count * c.width * (c.cover_bar_length * 0.5 + simply_supported_bar_length(c.width) * 0.5);
    const double total = mass_of(true, true), bed = mass_of(true, false), cover = mass_of(false, true);
    // This must come before to_hundredths, whose integer could overflow on a huge value. One bad
    // result skips the whole slab, so no half of it reaches the sums.
    for (double v : {total, bed, cover, bed_length, cover_length})
        if (!in_range(v)) {
            if (why) *why = {0, -1, {}};
            return std::nullopt;
        }

    SlabSteel s;
    s.mass_hundredths = to_hundredths(total);
    long long bed_h = to_hundredths(bed), cover_h = to_hundredths(cover);
    // Rounded apart, the two groups can miss the shown mass by a hundredth:
    // it goes to the group whose rounding went furthest the other way.
    if (const long long missing = s.mass_hundredths - bed_h - cover_h; missing != 0) {
        // Masses 1.004 and 2.003 round to 100 and 200, but their total 3.007 rounds to 301. The
        // gaps are 0.4 and 0.3, so the bed group takes the missing 1; a tie goes to the bed too.
        const double bed_gap = bed * 100 - static_cast<double>(bed_h);
        const double cover_gap = cover * 100 - static_cast<double>(cover_h);
        const bool to_bed = cover_bars ? (missing > 0 ? bed_gap >= cover_gap : bed_gap <= cover_gap) : true;
        (to_bed && bed_bars ? bed_h : cover_h) += missing;
    }
    if (bed_bars) s.groups.push_back({bed_mm, bed_length, bed_h});
    if (cover_bars) s.groups.push_back({cover_mm, cover_length, cover_h});
    return s;
}

// Each record ends up in exactly one place: listed as blank, listed as skipped, or counted in
// slabs. A counted one may also be listed in other_mass, and its recomputed mass is still the one
// added.
SteelSummary summarise(const std::vector<slabfile::Record>& records) {
    struct Sum {
        long long slabs = 0;
        double length = 0;
        long long mass = 0;
    };
    // The map's ordering puts the smallest diameter first in the rows.
    std::map<double, Sum> by_diameter;
    SteelSummary out;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const slabfile::Record& r = records[i];
        const long long number = static_cast<long long>(i) + 1;
        if (slabfile::is_blank(r)) {
            out.blank.push_back(number);
            continue;
        }
        SkippedSlab why;
        const std::optional<SlabSteel> s = slab_steel(r, &why);
        if (!s) {
            why.record = number;
            out.skipped.push_back(std::move(why));
            continue;
        }
        ++out.slabs;
        // Both sides are compared in hundredths, so a stored 133.081 agrees with 13308. A stored
        // text that is no number, or is out of range, is not reported.
        if (const auto stored = numtext::strict_number(r[Mass]);
            stored && in_range(*stored) && to_hundredths(*stored) != s->mass_hundredths)
            out.other_mass.push_back({number, r[Mass], s->mass_hundredths});
        // Bed and cover bars of the same diameter add both lengths and masses to one row, but the
        // slab counts there once.
        std::set<double> used;
        for (const BarGroup& g : s->groups) {
            Sum& sum = by_diameter[g.diameter_mm];
            if (used.insert(g.diameter_mm).second) ++sum.slabs;
            sum.length += g.length_m;
            sum.mass += g.mass_hundredths;
        }
    }
    for (const auto& [mm, sum] : by_diameter) {
        // The length is rounded once per row and the total adds the rounded rows: two rows of
        // 1.004 m give 2.00, not 2.01.
        DiameterTotal row{mm, sum.slabs, to_hundredths(sum.length), sum.mass};
        out.length_hundredths += row.length_hundredths;
        out.mass_hundredths += row.mass_hundredths;
        out.rows.push_back(row);
    }
    return out;
}

std::string hundredths_text(long long hundredths) {
    const bool negative = hundredths < 0;
    // Negating as unsigned also works for the lowest long long, whose positive value has no signed
    // form.
    const unsigned long long v = negative ? 0ULL - static_cast<unsigned long long>(hundredths)
                                          : static_cast<unsigned long long>(hundredths);
    std::string cents = std::to_string(v % 100);
    // Without the padding, 12305 would read "123.5" instead of "123.05".
    if (cents.size() < 2) cents.insert(cents.begin(), '0');
    return (negative ? "-" : "") + std::to_string(v / 100) + "." + cents;
}

std::string diameter_text(double mm) {
    if (mm == 0) return "0";  // never "-0"
    char buf[32];
    // to_chars writes no terminating zero, so the string ends at res.ptr. The shortest form of a
    // double needs at most 24 characters.
    const auto res = std::to_chars(buf, buf + sizeof buf, mm);
    return std::string(buf, res.ptr);
}

std::vector<csv::Row> summary_rows(const SteelSummary& s) {
    std::vector<csv::Row> rows;
    rows.push_back({"القطر ( مم )", "عدد البلاطات", "طول الاسياخ ( بالمتر )", "وزن الحديد ( بالكجم )"});
    for (const DiameterTotal& d : s.rows)
        rows.push_back({diameter_text(d.diameter_mm), std::to_string(d.slabs), hundredths_text(d.length_hundredths),
                        hundredths_text(d.mass_hundredths)});
    // The slab total is not the sum of its column: a slab with 12 and 16 mm bars counts in both
    // rows but once here, and a slab without bars appears only here.
    rows.push_back({"الاجمالى", std::to_string(s.slabs), hundredths_text(s.length_hundredths),
                    hundredths_text(s.mass_hundredths)});
    return rows;
}

}  // namespace slabcalc
