/*
 * Describes the slab and beam windows as printable calculation sheets by pairing caption names
 * with box names and letting the sheets helpers read both from the live form. calculation_sheet
 * picks the builder for the window it is given, and each builder returns a document of inputs,
 * results and unit weights. Two further functions supply the offered PDF name and the refusal text
 * for a path that belongs to the slab records. Nothing is stored here, so a sheet shows the boxes
 * as they stand at the call.
 */
#include "calculation_sheets.h"

#include "bar_unit_weight.h"
#include "form_sheet.h"
#include "numtext.h"
#include "events.h"
#include "record_file.h"
#include "reports.h"
#include "slab_form.h"

#include <QFileInfo>

namespace vardel {

using sheets::Group;
using sheets::Pair;
using sheets::UnitWeight;

namespace {

const QString program = "الأطوال والأوزان المطلوبة فى المنشآت الخرسانية - برنامج Vardel";

double diameter(const QString& text) { return numtext::leading_number(formkit::utf8(text)); }

QString kg_per_m(double w) { return QString::number(w, 'f', 3); }

sheets::Document slab(const SlabForm& f) {
    // A pair with a null caption has no text of its own; the group's caption stands for it.
    const std::vector<Group> inputs{
        {"Label1(0)", {{"Label1(1)", "Combo1"}, {"Label1(2)", "Combo2"}, {"Label1(3)", "Combo3"}}},
        {"Label1(11)", {{"Label1(5)", "Combo7"}, {"Label1(6)", "Combo8"}}},
        {"Label1(10)", {{"Label1(7)", "Combo9"}, {"Label1(9)", "Combo10"}}},
        {"Label1(4)", {{nullptr, "opt"}}},
        {"Label1(8)", {{nullptr, "opt1"}}},
    };
    const std::vector<Pair> results{{"Label1(12)", "Combo4"}, {"Label1(13)", "Combo5"}, {"Label1(14)", "Combo6"},
                                    {"Label1(15)", "txt1"}, {"Label1(16)", "txt2"}};
    const std::vector<UnitWeight> bars{{"Label1(11)", "Combo8"}, {"Label1(10)", "Combo10"}};
    sheets::Document doc = sheets::form_document(
        f, program,
        {sheets::inputs(f, inputs), sheets::results(f, results),
         sheets::unit_weights(f, bars, [](const QString& d) {
             // The slab rule takes a tenth of the number in the box: 16 goes in as 1.6. The beam
             // rule below takes 16 itself, so the two calls cannot be swapped.
             return kg_per_m(slab_unit_weight(diameter(d) / 10, slab_divisor));
         })});
    doc.lines << "البلاطة رقم " + QString::number(f.current_record());
    return doc;
}

// Boxes are found by name, so the base form type is enough; the caller must have checked that this
// is the beam form.
sheets::Document beam(const formkit::Form& f) {
    const std::vector<Group> inputs{
        {"Label1(0)", {{"Label1(1)", "Combo1"}, {"Label1(2)", "Combo2"}, {"Label1(3)", "Combo3"}}},
        {"Label1(4)", {{nullptr, "opt"}}},
        {"Label1(5)", {{"Label1(6)", "Combo13"}, {"Label1(7)", "Combo14"}}},
        {"Label1(9)", {{"Label1(13)", "Combo4"}, {"Label1(17)", "Combo5"}}},
        {"Label1(10)", {{"Label1(14)", "Combo7"}, {"Label1(18)", "Combo8"}}},
        {"Label1(11)", {{"Label1(15)", "Combo9"}, {"Label1(19)", "Combo10"}}},
        {"Label1(12)", {{"Label1(16)", "Combo16"}, {"Label1(20)", "Combo15"}}},
    };
    const std::vector<Pair> results{{"Label1(21)", "Combo6"}, {"Label1(22)", "Combo11"}, {"Label1(23)", "Combo17"},
                                    {"Label1(24)", "Combo18"}, {"Label1(25)", "Combo19"}, {"Label1(26)", "Combo12"},
                                    {"Label1(27)", "txt1"}, {"Label1(28)", "txt2"}};
    const std::vector<UnitWeight> bars{
        {"Label1(9)", "Combo5"}, {"Label1(10)", "Combo8"}, {"Label1(11)", "Combo10"}, {"Label1(12)", "Combo15"}};
    return sheets::form_document(f, program,
                                 {sheets::inputs(f, inputs), sheets::results(f, results),
                                  sheets::unit_weights(f, bars, [](const QString& d) {
                                      return kg_per_m(beam_unit_weight(diameter(d)));
                                  })});
}

}  // namespace

// A null pointer fails both casts and gives no sheet, as any other window does.
std::optional<sheets::Document> calculation_sheet(const QWidget* form) {
    if (const auto* s = qobject_cast<const SlabForm*>(form)) return slab(*s);
    const auto* f = qobject_cast<const formkit::Form*>(form);
    if (f && f->objectName() == "beam") return beam(*f);
    return std::nullopt;
}

// An empty result means the path may be written; otherwise the text is the message to show.
QString refuse_record_file(const QString& path) {
    if (!is_record_file(path)) return {};
    return "لا يكتب الحساب مكان ملف البلاطات " + QFileInfo(path).fileName() + "\nلم يكتب شىء";
}

QString sheet_file_name(const QWidget* form) {
    if (const auto* s = qobject_cast<const SlabForm*>(form))
        return "حساب البلاطة " + QString::number(s->current_record()) + ".pdf";
    // Whatever is not a slab form gets the beam's name, a null pointer included.
    return "حساب الكمرة.pdf";
}

}  // namespace vardel
