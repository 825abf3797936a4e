// The steel takeoff of a whole building: floors in order, each with its
// members, each member with its bar marks. What the user typed is kept as
// typed (texts); lengths, counts and masses are derived, never stored.
#pragma once

#include "cutting.h"
#include "shapes.h"

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace takeoff {

enum class MemberType { Footing, TieBeam, NeckColumn, Column, Beam, Slab, Stair, Wall, Other };
inline constexpr int member_type_count = 9;

// "قاعدة", "ميدة / سملة / زنار", "رقبة عمود", "عمود", "كمرة", "بلاطة", "سلم", "حائط", "أخرى"
std::string type_name(MemberType);
// The type a name stands for: its caption, or one of the three names of a
// tie beam alone ("ميدة", "سملة", "زنار"), or the English word ("footing",
// "tie beam", ...); Other when none fits.
MemberType type_from_name(std::string_view name);

// One bar mark, as typed. `length` is the typed cutting length in mm: for
// code 99, for 01 without A, for a shape code without any dimension, and for
// a mark without a shape code (a bar taken from a form keeps the length the
// form shows, never rounded).
struct Mark {
    std::string mark, diameter, shape, remarks;
    std::array<std::string, 5> dims;  // A..E in mm
    std::string bars_each, length;
    bool operator==(const Mark&) const = default;
};

// The columns of a mark, in the order of the marks table and of the
// tab-separated rows copied to and from a spreadsheet.
enum Column { ColMark, ColDiameter, ColShape, ColA, ColB, ColC, ColD, ColE, ColBarsEach, ColLength, ColRemarks };
inline constexpr int column_count = 11;
const std::string& cell(const Mark&, int column);
std::string& cell(Mark&, int column);
bool blank(const Mark&);  // every cell empty or blanks

struct Member {
    MemberType type = MemberType::Other;
    std::string name;
    long long count = 1;  // identical members
    std::string notes;
    std::vector<Mark> marks;
    bool operator==(const Member&) const = default;
};

struct Floor {
    std::string name;
    std::vector<Member> members;
    bool operator==(const Floor&) const = default;
};

enum class WeightRule { D2Over162, SlabForm, BeamForm, BS4449 };

// The lap of a joint for one diameter: `diameters` × d, at least `minimum_mm`.
struct LapRow {
    int diameter_mm = 0;
    double diameters = 40;
    double minimum_mm = 0;
    bool operator==(const LapRow&) const = default;
};

struct Settings {
    int rounding_mm = 25;  // cutting lengths up to the next step; 0: exact (to 1 mm up)
    shapes::LengthRule rule = shapes::LengthRule::Standard;
    WeightRule weights = WeightRule::D2Over162;
    std::vector<LapRow> laps;  // diameters not listed: 40 d
    bool operator==(const Settings&) const = default;
};

struct Project {
    std::string name, engineer, client;
    Settings settings;
    std::vector<Floor> floors;
    std::vector<cutting::Piece> cutting_pieces;  // what the cutting list held
};
bool operator==(const Project&, const Project&);
bool same_pieces(const std::vector<cutting::Piece>&, const std::vector<cutting::Piece>&);

// Limits of what a mark may say (beyond them the cell is bad).
inline constexpr int max_diameter_mm = 100;
inline constexpr long long max_count = 1000000;  // members, bars in each

// What a mark comes to. A bad cell: ok is false, `why` says it (Arabic),
// `bad_column` is its column (-1: the member's count), and no total counts
// the mark. A blank row is not ok, has no why and is counted nowhere.
struct MarkValue {
    bool ok = false;
    bool blank = false;
    std::string why;
    int bad_column = -1;
    std::vector<std::string> warnings;  // Arabic: a leg shorter than the standard allows
    int diameter_mm = 0;
    long long cutting_length_mm = 0;
    long long bars = 0;         // members × bars in each
    double total_length_m = 0;
    double unit_weight = 0;     // kg/m
    double mass_kg = 0;
};

MarkValue evaluate(const Mark&, const Member&, const Settings&);

// kg per metre of a bar: d²/162, the slab form's or the beam form's rule, or
// the nominal masses of BS 4449 (its table; other sizes by 7850 kg/m³).
double unit_weight(int diameter_mm, WeightRule);
// "ق²/162", ... : how the sheets name the rule.
std::string weight_rule_name(WeightRule);
std::string length_rule_name(shapes::LengthRule);

using ByDiameter = std::map<int, double>;  // kg by diameter (mm)
ByDiameter member_totals(const Member&, const Settings&);
ByDiameter floor_totals(const Floor&, const Settings&);
ByDiameter project_totals(const Project&);
double total(const ByDiameter&);

// Floors × diameters, kg. Every floor has its row (in order), every diameter
// with steel anywhere its column (smallest first).
struct Summary {
    std::vector<std::string> floors;
    std::vector<int> diameters;
    std::vector<std::vector<double>> kg;  // [floor][diameter]
    std::vector<double> floor_kg;         // row totals
    std::vector<double> diameter_kg;      // column totals
    double total_kg = 0;
};
Summary summary(const Project&);
// The same from floor totals already known.
Summary summary(const std::vector<std::string>& floor_names, const std::vector<ByDiameter>& floor_totals);

// The lap of one joint of a diameter by the project's laps table.
double lap_mm(const Settings&, int diameter_mm);
struct LapLine { int diameter_mm; double diameters, minimum_mm, lap_mm; };
// One line for each diameter the project uses, smallest first.
std::vector<LapLine> laps_table(const Project&);
// The same for the cutting engine, whole mm (up, never shorter than the
// table asks): each diameter the project uses or its table lists.
std::map<int, cutting::mm> cut_laps(const Project&);

// The cutting list's pieces of the chosen floors (indexes; empty: every
// floor): each good mark `bars` × its cutting length, with its source
// "floor / member / mark". Pieces longer than the stock are left whole: the
// cutting engine splits them.
std::vector<cutting::Piece> cut_pieces(const Project&, const std::vector<int>& floors);

// Rows as tab-separated text (a line each, the columns in Column order), as
// a spreadsheet copies them, and back: missing trailing cells are empty,
// extra ones dropped, a trailing line break ignored.
std::string rows_to_tsv(const std::vector<Mark>&);
std::vector<Mark> rows_from_tsv(std::string_view text);

}  // namespace takeoff
