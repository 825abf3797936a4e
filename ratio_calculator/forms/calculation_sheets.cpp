/*
 * Turns a calculator form into a printable document by reading back what its controls show. The
 * form's object name and the state of its toggle choose a `Layout`, which lists control names
 * only; the `sheets` functions then take that list and the form to make the tables of inputs,
 * results and unit weights. The names must match those in each form's own table, since the
 * compiler cannot check them.
 */
#include "calculation_sheets.h"

#include "bar_unit_weights.h"
#include "events.h"
#include "form.h"
#include "form_sheet.h"
#include "slab_form.h"

#include <QPushButton>

#include <cmath>
#include <limits>

namespace kestrum {

using sheets::Group;
using sheets::Pair;
using sheets::UnitWeight;

namespace {

const QString program = "حساب نسبة حديد التسليح / م3 - برنامج Kestrum";

// The table's weight of a diameter, as the calculators look it up; the
// column in three decimals, the table's finest (1.04 as 1.040).
QString table_weight(const QString& diameter) {
    // The lookup leaves the slot untouched on a miss, so NaN, which no table row holds, marks one.
    // "16" gives "1.580"; "14" is not in the table and gives an empty string.
    double slot = std::numeric_limits<double>::quiet_NaN();
    lookup_unit_weight(formkit::utf8(diameter), slot);
    return std::isnan(slot) ? QString() : QString::number(slot, 'f', 3);
}

bool toggle_on(const formkit::Form& f, const char* name) { return formkit::toggle_value(f.button(name)) == 1; }

// The control names that make up one sheet: input groups as a heading with pairs of caption and
// box, results as such pairs, and for each bar group its heading with the list that holds its
// diameter.
struct Layout {
    std::vector<Group> inputs;
    std::vector<Pair> results;
    std::vector<UnitWeight> bars;
};

// Groups run bottom, bent, top, stirrups, as the form numbers their headings, so the box numbers
// run 6, 5, 4, 7. The hidden total mass in txt8 is not listed.
Layout beam() {
    return {
        .inputs = {{"Label1(0)", {{"Label1(2)", "txt1"}, {"Label1(3)", "txt2"}, {"Label1(4)", "txt3"}}},
                   {"Label1(5)", {{"Label1(9)", "txt6"}, {"Label1(10)", "Combo3"}}},
                   {"Label1(6)", {{"Label1(11)", "txt5"}, {"Label1(12)", "Combo2"}}},
                   {"Label1(7)", {{"Label1(13)", "txt4"}, {"Label1(14)", "Combo1"}}},
                   {"Label1(8)", {{"Label1(15)", "txt7"}, {"Label1(16)", "Combo4"}}}},
        .results = {{"Label1(17)", "txt9"}, {"Label1(18)", "txt10"}, {"Label1(19)", "lbl3"},
                    {"Label1(20)", "lbl4"}, {"Label1(21)", "lbl1"}, {"Label1(22)", "lbl2"}},
        .bars = {{"Label1(5)", "Combo3"}, {"Label1(6)", "Combo2"}, {"Label1(7)", "Combo1"}, {"Label1(8)", "Combo4"}},
    };
}

// The second diameter applies only with the toggle on.
Layout column(bool second) {
    Layout l{
        .inputs = {{"Label1", {{"Label3", "txt1"}, {"Label4", "txt2"}, {"Label5", "txt3"}}},
                   {"Label6", {{"Label7", "txt5"}, {"Label8", "Combo2"}}}},
        .results = {{"Label17", "txt9"}, {"Label18", "txt10"}, {"Label19", "lbl3"},
                    {"Label20", "lbl4"}, {"Label21", "lbl1"}, {"Label22", "lbl2"}},
        .bars = {{"Label6", "Combo2"}},
    };
    // Added before the stirrups, so that the second group follows the main bars in both the inputs
    // and the unit weights.
    if (second) {
        l.inputs.push_back({"Label11", {{"Label12", "txt4"}, {"Label13", "Combo1"}}});
        l.bars.push_back({"Label11", "Combo1"});
    }
    l.inputs.push_back({"Label14", {{"Label15", "txt6"}, {"Label16", "Combo4"}}});
    l.bars.push_back({"Label14", "Combo4"});
    return l;
}

// The extra bars apply only with the toggle on.
Layout slab(bool extra) {
    Layout l{
        .inputs = {{"Label1(0)", {{"Label1(2)", "Combo1"}, {"Label1(3)", "Combo2"}, {"Label1(4)", "Combo3"}}},
                   {"Label1(5)", {{"Label1(6)", "Combo4"}, {"Label1(7)", "Combo5"}}},
                   {"Label1(8)", {{"Label1(9)", "Combo6"}, {"Label1(10)", "Combo7"}}}},
        .results = {{"Label1(17)", "txt1"}, {"Label1(18)", "txt2"}, {"Label1(19)", "txt3"}, {"Label1(20)", "txt4"}},
        .bars = {{"Label1(5)", "Combo5"}, {"Label1(8)", "Combo7"}},
    };
    // In each extra group the count is the higher-numbered list and the diameter the lower,
    // Combo11 then Combo10; the unit weights must name the diameter, Combo10 and Combo8.
    if (extra) {
        l.inputs.push_back({"Label1(11)", {{"Label1(12)", "Combo11"}, {"Label1(13)", "Combo10"}}});
        l.inputs.push_back({"Label1(14)", {{"Label1(15)", "Combo9"}, {"Label1(16)", "Combo8"}}});
        l.bars.push_back({"Label1(11)", "Combo10"});
        l.bars.push_back({"Label1(14)", "Combo8"});
    }
    return l;
}

// The inputs have the same names as the slab's, but here Label1(11) to Label1(14) caption the
// results, while on the slab they belong to the extra bars; the two layouts cannot be swapped.
Layout cantilever_slab() {
    return {
        .inputs = {{"Label1(0)", {{"Label1(2)", "Combo1"}, {"Label1(3)", "Combo2"}, {"Label1(4)", "Combo3"}}},
                   {"Label1(5)", {{"Label1(6)", "Combo4"}, {"Label1(7)", "Combo5"}}},
                   {"Label1(8)", {{"Label1(9)", "Combo6"}, {"Label1(10)", "Combo7"}}}},
        .results = {{"Label1(11)", "txt1"}, {"Label1(12)", "txt2"}, {"Label1(13)", "txt3"}, {"Label1(14)", "txt4"}},
        .bars = {{"Label1(5)", "Combo5"}, {"Label1(8)", "Combo7"}},
    };
}

// Chooses the layout by object name, and gives none for a form that is not a calculator. The
// toggle is read only for the two forms whose layout depends on it; the beam form has no Check1.
std::optional<Layout> layout_of(const formkit::Form& f) {
    const QString name = f.objectName();
    if (name == "beam") return beam();
    if (name == "col") return column(toggle_on(f, "Check1"));
    if (name == "slab") return slab(toggle_on(f, "Check1"));
    if (name == "contislab") return cantilever_slab();
    return std::nullopt;
}

}  // namespace

// Gives no document for a null widget, for one that is not a `Form`, or for a form without a
// layout. The toggle is read at the time of the call.
std::optional<sheets::Document> calculation_sheet(const QWidget* widget) {
    const auto* f = qobject_cast<const formkit::Form*>(widget);
    if (!f) return std::nullopt;
    const std::optional<Layout> l = layout_of(*f);
    if (!l) return std::nullopt;
    // Held in a variable of its own, because rows may still be added before it is moved into the
    // document.
    sheets::Table results = sheets::results(*f, l->results);
    // The extra layers count in the slab's ratio without a box of their
    // own: their masses of the same calculation go under the results, so
    // that the masses shown give the ratio shown.
    if (const auto* s = qobject_cast<const SlabForm*>(f); s && !s->extra_masses().bed.isEmpty()) {
        results.rows.push_back({"وزن حديد التسليح الاضافى للفرش فى البلاطة", s->extra_masses().bed.trimmed()});
        results.rows.push_back({"وزن حديد التسليح الاضافى للغطاء فى البلاطة", s->extra_masses().cover.trimmed()});
    }
    sheets::Document doc = sheets::form_document(
        *f, program,
        {sheets::inputs(*f, l->inputs), std::move(results), sheets::unit_weights(*f, l->bars, table_weight)});
    // With the toggle on, its caption goes into the document's lines as well, so the sheet says
    // which option its extra groups come from.
    const QString name = f->objectName();
    if (name == "col" && toggle_on(*f, "Check1")) doc.lines << sheets::clean_caption(f->button("Check1")->text());
    if (name == "slab" && toggle_on(*f, "Check1")) doc.lines << sheets::clean_caption(f->button("Check1")->text());
    return doc;
}

// Suggests a file name from the object name alone. A null form or an unknown name gets the general
// one, so the result is never empty, even where `calculation_sheet` gives no document.
QString sheet_file_name(const QWidget* form) {
    const QString name = form ? form->objectName() : QString();
    if (name == "beam") return "حساب كمرة.pdf";
    if (name == "col") return "حساب عمود.pdf";
    if (name == "slab") return "حساب بلاطة.pdf";
    if (name == "contislab") return "حساب بلاطة كابولية.pdf";
    return "حساب.pdf";
}

}  // namespace kestrum
