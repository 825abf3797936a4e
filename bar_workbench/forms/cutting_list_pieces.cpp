// The pieces of the slab records and of the beam form, counted as the forms
// weigh their bars; what is left out is said.
#include "cutting_list.h"

#include "beam_form.h"
#include "cutting_list_sheet.h"
#include "events.h"
#include "numtext.h"
#include "slab_export.h"
#include "steel_summary.h"

#include <algorithm>
#include <cmath>

namespace vardel {

using cutting::mm;
using cutting_rows::s8;
using cutting_rows::u;

namespace {

// Beyond these a piece is no real bar: the counts and lengths stay far from
// the engine's integer limits.
constexpr double most_bars = 1e9;
constexpr double longest_m = 1e6;

// A count of bars that should come out whole: 1.1 × 10 is 11, not 12.
long long whole_up(double x) {
    const double r = std::round(x);
    if (std::fabs(x - r) <= 1e-9 * std::max(1.0, std::fabs(x))) return static_cast<long long>(r);
    return static_cast<long long>(std::ceil(x));
}

// Why a box does not give what it should, for a note.
QString box_fault(const QString& box, const std::string& text, const QString& wanted) {
    const QString shown = QString::fromUtf8(text.c_str()).trimmed();
    if (shown.isEmpty()) return "خانة «" + box + "» فارغة";
    return "خانة «" + box + "» فيها «" + shown + "» و" + wanted;
}

// One group of bars: `count` × `per` pieces (rounded up) of one diameter
// and bar length. A group without bars is no piece and no note.
struct BarGroup {
    QString source;
    const std::string& count;
    const std::string* per;  // the side the bars are counted along, or none
    QString count_box, per_box;
    const std::string& diameter;
    const std::string& length;
    QString length_box;
};

void add_group(const BarGroup& g, std::vector<CutPiece>& out, QStringList& notes) {
    auto note = [&](const QString& why) { notes << g.source + " لم تضف : " + why; };
    if (QString::fromUtf8(g.count.c_str()).trimmed().isEmpty()) return;
    const std::optional<double> count = numtext::strict_number(g.count);
    if (!count) return note(box_fault(g.count_box, g.count, "ليس رقماً"));
    double per = 1;
    if (g.per) {
        const std::optional<double> v = numtext::strict_number(*g.per);
        if (!v) return note(box_fault(g.per_box, *g.per, "ليس رقماً"));
        per = *v;
    }
    const double bars = *count * per;
    if (bars == 0) return;
    if (!std::isfinite(bars) || bars < 0) return note("عدد أسياخها " + u(numtext::picture(bars, 0)) + " ليس موجباً");
    if (bars > most_bars) return note("عدد أسياخها اكبر من ان يقص");
    const std::optional<double> d = numtext::strict_number(g.diameter);
    if (!d || *d != std::floor(*d) || *d < 1 || *d > 100)
        return note(box_fault("قطر السيخ", g.diameter, "ليس قطراً صحيحاً بالمليمتر"));
    const std::optional<double> length = numtext::strict_number(g.length);
    if (!length) return note(box_fault(g.length_box, g.length, "ليس رقماً"));
    const mm length_mm = std::llround(std::clamp(*length, -longest_m, longest_m) * 1000);
    if (*length > longest_m) return note("خانة «" + g.length_box + "» اطول من ان يقص");
    if (length_mm <= 0) return note(box_fault(g.length_box, g.length, "ليس طولاً موجباً"));
    out.push_back({{static_cast<int>(*d), length_mm, whole_up(bars), s8(g.source)}, g.source});
}

enum Field { Length = 0, Width = 1, BedCount = 3, BedDiameter = 4, CoverCount = 5, CoverDiameter = 6,
             BedBarLength = 7, CoverBarLength = 8 };

QString heading(int field) { return u(slabfile::record_headings()[static_cast<std::size_t>(field)]); }

}  // namespace

std::vector<CutPiece> slab_pieces(const std::vector<slabfile::Record>& records, QStringList& notes) {
    std::vector<CutPiece> out;
    QStringList blank;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const slabfile::Record& r = records[i];
        const long long number = static_cast<long long>(i) + 1;
        if (std::all_of(r.begin(), r.end(), [](const std::string& t) { return t.empty(); })) {
            blank << QString::number(number);
            continue;
        }
        // A record the steel summary leaves out is left out here, for the same reason.
        slabcalc::SkippedSlab why;
        const QString slab = "البلاطة رقم " + QString::number(number);
        if (!slabcalc::slab_steel(r, &why)) {
            if (why.field < 0) notes << slab + " لم تضف : نتائجها اكبر من ان تجمع";
            else notes << slab + " لم تضف : " + box_fault(heading(why.field), why.text, "ليس رقماً");
            continue;
        }
        const QString name = "البلاطة " + QString::number(number);
        add_group({name + " - الفرش", r[BedCount], &r[Length], heading(BedCount), heading(Length), r[BedDiameter],
                   r[BedBarLength], heading(BedBarLength)},
                  out, notes);
        add_group({name + " - الغطاء", r[CoverCount], &r[Width], heading(CoverCount), heading(Width),
                   r[CoverDiameter], r[CoverBarLength], heading(CoverBarLength)},
                  out, notes);
    }
    if (!blank.isEmpty()) notes << "البلاطات الفارغة رقم : " + blank.join(" ، ");
    return out;
}

std::vector<CutPiece> beam_pieces(const BeamForm& beam, int group, QStringList& notes) {
    const BeamBoxes b = beam.boxes();
    const std::string stirrup_length = formkit::utf8(formkit::text(beam.w("Combo17")));
    const QString name = "الكمرة " + QString::number(group) + " - ";
    const QString count = "عدد الاسياخ", length = "الطول ( بالمتر )";
    const QString straight = "طول السيخ العدل", bent = "طول السيخ المكسح";
    std::vector<CutPiece> out;
    // The top bars take the straight bar length, as the beam form weighs them.
    add_group({name + "عدل", b.straight_count, nullptr, count, {}, b.straight_diameter, b.straight_bar_length,
               straight},
              out, notes);
    add_group({name + "مكسح", b.bent_count, nullptr, count, {}, b.bent_diameter, b.bent_bar_length, bent}, out,
              notes);
    add_group({name + "علوى", b.top_count, nullptr, count, {}, b.top_diameter, b.straight_bar_length, straight},
              out, notes);
    add_group({name + "كانات", b.stirrup_count, &b.length, "عدد الكانات فى المتر", length, b.stirrup_diameter,
               stirrup_length, "طول سيخ الكانات"},
              out, notes);
    return out;
}

}  // namespace vardel
