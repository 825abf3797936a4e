/*
 * Builds the slab calculator's window from one table of controls and turns a press of its button
 * into results. The constructor lays out the table, links the toggle and the button to their
 * handlers, then sets the toggle to off so that its handler leaves the extra bars' controls
 * disabled. A press hands the texts of the boxes to calc_, which lives between presses, and writes
 * the result boxes and extra masses only when something was computed. Controls are found by name,
 * so a renamed one must change in the table, the tab order and the handlers alike.
 */
#include "slab_form.h"

#include "calculator_rows.h"
#include "events.h"
#include "pictures.h"

#include <QPushButton>

namespace kestrum {

using namespace formkit;
using namespace slab_rows;

namespace {

// The three boxes share one left edge and width: 7680 + 1000 ends at 8680, 140 short of their
// labels at 8820.
Ctl dimension(const char* name, int y) {
    return {.name = name, .kind = Kind::EditBox, .x = 7680, .y = y, .w = 1000, .h = 405};
}

// Each count box is paired with a diameter list, but the numbers run backwards for the extra bars:
// Combo4 and Combo5 hold the bed's count and diameter, Combo11 and Combo10 the extra bed's, Combo9
// and Combo8 the extra cover's. cmd1_click relies on this pairing.
std::vector<Ctl> table() {
    const std::vector<Ctl> controls{
        heading(0, 8040, 420, 3240, 615, "ابعاد البلاطة "),
        heading(1, 2400, 420, 3240, 615, "  تسليح البلاطة "),

        dimension("Combo1", 1800),
        label(2, 8820, 1800, 2520, 405, "الطول         ( بالمتر ) ="),
        dimension("Combo2", 2400),
        label(3, 8820, 2400, 2520, 405, "العرض       ( بالمتر )  ="),
        dimension("Combo3", 3000),
        label(4, 8820, 3000, 2520, 405, "  سمك البلاطة ( بالمتر ) ="),

        label(5, 4440, 1440, 2280, 405, "  تسليح الفرش "),
        typing("Combo4", 4080, 2040),
        label(6, 5100, 2040, 1920, 405, "  عدد الاسياخ / م ="),
        diameter_list("Combo5", 4080, 2760),
        label(7, 5100, 2760, 1920, 405, "   قطر الاسياخ ="),

        label(8, 960, 1440, 2280, 405, "  تسليح الغطاء "),
        typing("Combo6", 720, 2040),
        label(9, 1740, 2040, 1860, 405, "  عدد الاسياخ / م ="),
        diameter_list("Combo7", 720, 2760),
        label(10, 1740, 2760, 1860, 405, "    قطر الاسياخ ="),

        label(11, 4440, 3840, 2280, 405, "  تسليح اضافى للفرش "),
        typing("Combo11", 4200, 4440),
        label(12, 5220, 4440, 1800, 405, "  عدد الاسياخ / م ="),
        diameter_list("Combo10", 4200, 5160),
        label(13, 5220, 5160, 1800, 405, "   قطر الاسياخ ="),

        label(14, 960, 3840, 2280, 405, "  تسليح اضافى الغطاء "),
        typing("Combo9", 720, 4440),
        label(15, 1740, 4440, 1860, 405, "  عدد الاسياخ / م ="),
        diameter_list("Combo8", 720, 5160),
        label(16, 1740, 5160, 1860, 405, "    قطر الاسياخ ="),

        // The extra bars' toggle stands at the greyed value of its design
        // until the form loads.
        {.name = "Check1", .kind = Kind::Toggle, .x = 7440, .y = 4560, .w = 1815, .h = 975,
         .caption = "حالة استخدام حديد اضافى فى البلاطة", .wrap = true},
        {.name = "cmd1", .kind = Kind::Button, .x = 9600, .y = 4680, .w = 1815, .h = 735,
         .caption = "  نسبة الحديد"},

        output("txt1", 7080, 6240),
        label(17, 8160, 6240, 3240, 400, "  مكعب القطاع الخرسانى للبلاطة ="),
        output("txt2", 7080, 6840),
        label(18, 8160, 6840, 3240, 400, "  نسبة الحديد فى المتر المكعب ="),
        output("txt3", 840, 6240),
        label(19, 1920, 6240, 3120, 400, "  وزن حديد الفرش فى البلاطة ="),
        output("txt4", 840, 6840),
        label(20, 1920, 6840, 3120, 400, "  وزن حديد الغطاء فى البلاطة ="),
    };

    // The box behind the button is cmd1's rectangle moved by 120 both ways, 9600 to 9720 and 4680
    // to 4800, so it shows past two of the button's edges. Move the two together.
    return slab_rows::with_decorations(
        {
            {ShapeKind::Oval, 7800, 300, 3720, 855, QColor(255, 255, 160)},  // headings
            {ShapeKind::Oval, 2160, 300, 3720, 855, QColor(255, 255, 160)},
            {ShapeKind::Rounded, 7560, 1620, 3960, 1920, QColor(255, 255, 208)},  // dimensions
            {ShapeKind::Rounded, 3960, 1320, 3240, 2040, QColor(208, 255, 208)},  // bed bars
            {ShapeKind::Rounded, 480, 1320, 3240, 2040, QColor(208, 232, 255)},   // cover bars
            {ShapeKind::Rounded, 3960, 3720, 3240, 2040, QColor(255, 224, 224)},  // extra bed bars
            {ShapeKind::Rounded, 480, 3720, 3240, 2040, QColor(232, 216, 255)},   // extra cover bars
            {ShapeKind::Rounded, 480, 6000, 11040, 1440, QColor(224, 255, 255)},  // results
        },
        controls, QRect(9720, 4800, 1815, 735));  // behind cmd1
}

}  // namespace

SlabForm::SlabForm(QWidget* parent) : formkit::Form(parent) {
    setObjectName("slab");
    setWindowTitle("حساب نسبة الحديد فى البلاطة / م3");
    setWindowIcon(pictures::main_icon());
    setLayoutDirection(Qt::RightToLeft);
    set_background(sys_color(15));
    set_design_size(8685, 6270);
    build(table());
    tab_order({"Combo1", "Combo2", "Combo3", "Combo4", "Combo5", "Combo6", "Combo7", "cmd1", "Check1",
               "Combo11", "Combo10", "Combo9", "Combo8", "txt1", "txt2", "txt3", "txt4"});

    QPushButton* check1 = button("Check1");
    set_toggle_value(check1, 2);  // its design value, before it has a handler
    // Must stay between the two value changes. Linked before the first, the handler would run for
    // both, and the second flip would undo the first, leaving the extra controls enabled with the
    // toggle off.
    on_click(check1, [this] { check1_click(); });
    on_click(button("cmd1"), [this] { cmd1_click(); });

    // Load: from the design's greyed value to off, whose Click disables the
    // four extra controls.
    set_toggle_value(check1, 0);
}

// Flips the controls without reading the toggle, so it must run once per change of Check1: they
// start enabled, the run at load disables them, the next enables them.
void SlabForm::check1_click() {
    for (const char* name : {"Combo8", "Combo9", "Combo10", "Combo11"}) {
        QWidget* c = w(name);
        // isEnabledTo(this) gives the control's state apart from the form's own. With isEnabled(),
        // a disabled form would make every control read as disabled.
        c->setEnabled(!c->isEnabledTo(this));
    }
}

void SlabForm::cmd1_click() {
    auto t = [this](const char* name) { return utf8(text(w(name))); };
    const SlabPress p = press(calc_, {
        .length = t("Combo1"), .width = t("Combo2"), .thickness = t("Combo3"),
        .bed_count = t("Combo4"), .bed_diameter = t("Combo5"),
        .cover_count = t("Combo6"), .cover_diameter = t("Combo7"),
        .extra_bed_count = t("Combo11"), .extra_bed_diameter = t("Combo10"),
        .extra_cover_count = t("Combo9"), .extra_cover_diameter = t("Combo8"),
        .extra_bars_on = toggle_value(button("Check1")) == 1,
    });
    // Results and extra_ stay as they were together, so the extra masses still belong to the ratio
    // on show.
    if (p.outcome != SlabPress::Outcome::Computed) return;
    set_text(w("txt1"), QString::fromStdString(p.shown.concrete_volume));
    set_text(w("txt2"), QString::fromStdString(p.shown.steel_ratio));
    set_text(w("txt3"), QString::fromStdString(p.shown.bed_mass));
    set_text(w("txt4"), QString::fromStdString(p.shown.cover_mass));
    // Emptied first, so a press with the extra bars off does not keep the masses of an earlier
    // one.
    extra_ = {};
    if (calc_.extra_bars_on)
        extra_ = {QString::fromStdString(ratio::shown_direct(calc_.extra_bed_mass)),
                  QString::fromStdString(ratio::shown_direct(calc_.extra_cover_mass))};
}

}  // namespace kestrum
