/*
 * Lays out the cantilever slab calculator from a table of controls and runs its one calculation.
 * The constructor builds the controls from that table and ties the button to its handler. A press
 * hands the seven entries as text, together with the kept calculation, to press(), and the
 * returned strings go into the four result boxes. Nothing is parsed or computed here.
 */
#include "contislab_form.h"

#include "calculator_rows.h"
#include "events.h"
#include "pictures.h"

#include <QPushButton>

namespace kestrum {

using namespace formkit;
using namespace slab_rows;

namespace {

// Positions and sizes are design units. The names given here are the keys by which the constructor
// and cmd1_click find the controls, so a renamed control must be renamed there too.
std::vector<Ctl> table() {
    const std::vector<Ctl> controls{
        heading(0, 7920, 660, 3480, 615, "ابعاد البلاطة الكابولية"),
        heading(1, 2280, 660, 3480, 615, "  تسليح البلاطة الكابوليه"),

        typing("Combo1", 7680, 2160, 1000),
        label(2, 8820, 2160, 2520, 405, "الطول         ( بالمتر ) ="),
        typing("Combo2", 7680, 2760, 1000),
        label(3, 8820, 2760, 2520, 405, "العرض       ( بالمتر )  ="),
        typing("Combo3", 7680, 3360, 1000),
        label(4, 8820, 3360, 2520, 405, "  سمك البلاطة ( بالمتر ) ="),

        label(5, 4320, 1800, 2640, 405, "  تسليح الفرش ( الشوك )"),
        typing("Combo4", 4080, 2400, 885),
        label(6, 5100, 2400, 1920, 405, "  عدد الاسياخ / م ="),
        diameter_list("Combo5", 4080, 3120),
        label(7, 5100, 3120, 1920, 405, "   قطر الاسياخ ="),

        label(8, 840, 1800, 2400, 405, "  تسليح الغطاء "),
        typing("Combo6", 600, 2400, 885),
        label(9, 1620, 2400, 1860, 405, "  عدد الاسياخ / م ="),
        diameter_list("Combo7", 600, 3120),
        label(10, 1620, 3120, 1860, 405, "    قطر الاسياخ ="),

        {.name = "cmd1", .kind = Kind::Button, .x = 8640, .y = 4440, .w = 1815, .h = 735,
         .caption = "  نسبة الحديد"},

        output("txt1", 7080, 5760),
        label(11, 8160, 5760, 3240, 400, "  مكعب القطاع الخرسانى للبلاطة ="),
        output("txt2", 7080, 6360),
        label(12, 8160, 6360, 3240, 400, "  نسبة الحديد فى المتر المكعب ="),
        output("txt3", 1440, 5760),
        label(13, 2520, 5760, 3120, 400, "  وزن حديد الشوك فى البلاطة ="),
        output("txt4", 1440, 6360),
        label(14, 2520, 6360, 3120, 400, "  وزن حديد الغطاء فى البلاطة ="),
    };

    // Each oval overhangs its heading evenly: the first heading starts at 7920, 660 and its oval
    // at 7680, 540, which leaves 240 on either side and 120 above and below. The last rectangle
    // has the button's size, moved 120 right and 120 down.
    return slab_rows::with_decorations(
        {
            {ShapeKind::Oval, 7680, 540, 3960, 855, QColor(255, 255, 160)},  // headings
            {ShapeKind::Oval, 2040, 540, 3960, 855, QColor(255, 255, 160)},
            {ShapeKind::Rounded, 7560, 1980, 3960, 1920, QColor(255, 255, 208)},  // dimensions
            {ShapeKind::Rounded, 3960, 1680, 3240, 2040, QColor(208, 255, 208)},  // thorn bars
            {ShapeKind::Rounded, 360, 1680, 3240, 2040, QColor(208, 232, 255)},   // cover bars
            {ShapeKind::Rounded, 480, 5520, 11040, 1440, QColor(224, 255, 255)},  // results
        },
        controls, QRect(8760, 4560, 1815, 735));  // behind cmd1
}

}  // namespace

ContiSlabForm::ContiSlabForm(QWidget* parent) : formkit::Form(parent) {
    setObjectName("contislab");
    setWindowTitle("حساب نسبة الحديد فى البلاطة الكابولية / م3");
    setWindowIcon(pictures::main_icon());
    setLayoutDirection(Qt::RightToLeft);
    set_background(sys_color(15));
    set_design_size(7995, 6270);
    // Comes before tab_order and button(), which look controls up by name.
    build(table());
    tab_order({"Combo1", "Combo2", "Combo3", "Combo4", "Combo5", "Combo6", "Combo7", "cmd1",
               "txt1", "txt2", "txt3", "txt4"});
    on_click(button("cmd1"), [this] { cmd1_click(); });
}

// The entries go over as UTF-8 text, and calc_ goes with them so that values can be kept from one
// press to the next.
void ContiSlabForm::cmd1_click() {
    auto t = [this](const char* name) { return utf8(text(w(name))); };
    const CantileverSlabPress p = press(calc_, {
        .length = t("Combo1"), .width = t("Combo2"), .thickness = t("Combo3"),
        .thorn_count = t("Combo4"), .thorn_diameter = t("Combo5"),
        .cover_count = t("Combo6"), .cover_diameter = t("Combo7"),
    });
    // Any other outcome returns before the first set_text, so the four results of the last
    // computed press stay on show together.
    if (p.outcome != CantileverSlabPress::Outcome::Computed) return;
    set_text(w("txt1"), QString::fromStdString(p.shown.concrete_volume));
    set_text(w("txt2"), QString::fromStdString(p.shown.steel_ratio));
    set_text(w("txt3"), QString::fromStdString(p.shown.thorn_mass));
    set_text(w("txt4"), QString::fromStdString(p.shown.cover_mass));
}

}  // namespace kestrum
