// The steel to order for the slabs of all.rnf, by bar diameter. Each slab's
// bars are weighed by the slab form's own recomputation, so the masses of
// one slab's diameters add up to the steel mass that slab shows; all sums
// are taken in hundredths, as shown, so the table adds up as read.
#pragma once

#include "csv.h"
#include "record_file.h"

#include <optional>
#include <string>
#include <vector>

namespace slabcalc {

// One group of a slab's bars (the bed or the cover bars).
struct BarGroup {
    double diameter_mm = 0;
    double length_m = 0;          // all its bars, by the mix of the two estimates
    long long mass_hundredths = 0;  // kg × 100
};

// The steel of one slab record: its steel mass as the slab form shows it
// (in hundredths) and the groups that carry bars (none, one or two).
struct SlabSteel {
    long long mass_hundredths = 0;
    std::vector<BarGroup> groups;
};

// Why a record was not counted: the first box it needs that does not read
// as a number (field index of the record), or a result too large to add.
struct SkippedSlab {
    long long record = 0;
    int field = -1;  // -1: a result out of range
    std::string text;
};

// The slab's steel, or nothing (with `why` filled) when a box it needs is
// not a number. Length, width and both counts are needed; the diameter and
// bar length of a group only when it has bars. Numbers are read strictly:
// nothing is guessed from a text like "12mm" or an empty box.
std::optional<SlabSteel> slab_steel(const slabfile::Record& r, SkippedSlab* why = nullptr);

struct DiameterTotal {
    double diameter_mm = 0;
    long long slabs = 0;
    long long length_hundredths = 0;  // m × 100
    long long mass_hundredths = 0;    // kg × 100
};

// A counted record whose stored steel mass is another number than its
// recomputation (an output typed over, or a diameter typed but never
// chosen, which recomputes nothing).
struct OtherMass {
    long long record = 0;
    std::string stored;
    long long computed_hundredths = 0;
};

struct SteelSummary {
    std::vector<DiameterTotal> rows;  // by diameter, smallest first
    long long slabs = 0;              // records counted
    long long length_hundredths = 0;  // the sums of the rows
    long long mass_hundredths = 0;
    std::vector<SkippedSlab> skipped;
    std::vector<long long> blank;     // records with all twelve boxes empty
    std::vector<OtherMass> other_mass;
};

// Record n of the list is record n of the file.
SteelSummary summarise(const std::vector<slabfile::Record>& records);

// 12345 as "123.45", -5 as "-0.05".
std::string hundredths_text(long long hundredths);
// A diameter in its shortest text: 10 as "10", 12.5 as "12.5".
std::string diameter_text(double mm);

// The table as text: a heading row, a row per diameter, the total row.
std::vector<csv::Row> summary_rows(const SteelSummary& s);

}  // namespace slabcalc
