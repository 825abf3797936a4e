/*
 * Builds the column calculator window and computes volume, masses and steel ratios for a column
 * with one or two bar diameters. table() supplies the rows, and the constructor builds them,
 * adjusts alignments and connects the two buttons. Check1 switches the second-diameter controls on
 * or off, and its state goes into the calculation as a flag when Command1 is pressed. calc_ is
 * passed to each calculation, and results are written back only when one succeeds.
 */
#include "col_form.h"

#include "calculator_rows.h"
#include "events.h"
#include "pictures.h"

#include <QLabel>
#include <QPushButton>

namespace kestrum {

using namespace formkit;

namespace {

const Font box_font{};                                   // Times New Roman 12 bold
const Font list_font{.points = 11.25};
const Font caption_font{.points = 12};
const Font small_caption_font{.points = 11.25};
const Font diameter_caption_font{.family = "Courier New", .points = 11.25};

// grey is for the copies behind the rounded boxes; the darker shadow is for the plates behind the
// two buttons.
const QColor grey(128, 128, 128);
const QColor shadow(64, 64, 64);

// The rows of the form, decorations first so that they lie behind.
std::vector<Ctl> table() {
    // Filled in two stages: the helpers below push shapes and lines straight into t, and the
    // controls are collected apart and appended at the end.
    std::vector<Ctl> t;
    int line1 = 0;
    formkit::ShapeArray shape1(t, "Shape1");
    // A coloured rounded box with its grey copy.
    auto boxed = [&](int x, int y, int w, int h, QColor colour) {
        shape1.shadowed({.kind = ShapeKind::Rounded, .fill = Fill::Solid, .fill_color = colour},
                        {.kind = ShapeKind::Rounded, .fill = Fill::Solid, .fill_color = grey, .border_width = 0},
                        x, y, w, h);
    };
    // Takes both end points, so it draws the horizontal rules as well as the two upright ones. The
    // shared counter makes the first call Line1(0), and a rule added in the middle renumbers those
    // after it.
    auto line = [&](int x, int y, int x2, int y2, QColor colour = Qt::black) {
        t.push_back({.name = QString("Line1(%1)").arg(line1++), .kind = Kind::Line, .x = x, .y = y,
                     .x2 = x2, .y2 = y2, .line_color = colour});
    };
    // The index is given by the caller, not counted, so each call needs one of its own to keep the
    // Shape2 names unique.
    auto plain_box = [&](int index, int x, int y, int w, int h) {
        t.push_back({.name = QString("Shape2(%1)").arg(index), .kind = Kind::Shape,
                     .x = x, .y = y, .w = w, .h = h,
                     .shape = {.kind = ShapeKind::Rectangle, .fill = Fill::Solid, .fill_color = shadow,
                               .border_width = 0}});
    };

    boxed(8160, 240, 3360, 855, QColor(0, 128, 128));    // heading of the dimensions
    boxed(1800, 240, 3600, 735, QColor(0, 0, 128));      // heading of the bars
    boxed(7920, 1560, 3720, 1920, QColor(255, 255, 192));  // dimensions
    // The main bars stand to the right of the second diameter, which puts them first for a reader
    // of Arabic.
    boxed(4200, 1440, 2880, 1860, QColor(192, 255, 255));  // main bars
    boxed(480, 1440, 2880, 1860, QColor(255, 224, 192));   // second diameter
    boxed(480, 3960, 3120, 1800, QColor(224, 224, 255));   // stirrups
    boxed(120, 6000, 11640, 2190, QColor(192, 224, 192));  // results
    // Each plate sits 120 twips right of and below its button, which leaves a shadow at two edges:
    // Command1 is at 8640, 4440 and its plate at 8760, 4560. A button that moves or changes size
    // needs the same change here.
    plain_box(0, 8760, 4560, 2175, 735);                   // behind Command1
    plain_box(1, 4200, 4320, 2775, 1335);                  // behind Check1

    line(8400, 1200, 11280, 1200);                         // under the headings
    line(2040, 1080, 5160, 1080);
    // The rules fall in the gaps between rows: the length box ends at 1800 + 350 = 2150 and the
    // width box starts at 2400, with the rule at 2280.
    line(8040, 2280, 11520, 2280);                         // between the rows
    line(8040, 2880, 11520, 2880);
    // Separates the count from the diameter in the main group: the box ends at 2040 + 315 = 2355
    // and the list starts at 2760.
    line(4320, 2580, 6960, 2580);
    line(600, 2580, 3240, 2580);
    line(600, 5040, 3480, 5040);
    line(240, 7080, 11640, 7080);
    // Together with the rule at 7080 the two upright rules divide the results into six cells:
    // masses on the left, the separate ratios in the middle, volume and total ratio on the right.
    line(3780, 6120, 3780, 8040);
    line(7860, 6120, 7860, 8040);

    // Names are written out here, not counted, so a row can move without renaming others. They are
    // used by the constructor, the click handlers and column() in calculation_sheets.cpp. txt4 and
    // Combo1 start disabled, and check1_click() builds on that by flipping whatever state it
    // finds. txt8 is hidden but still receives the total mass, so it has to stay while
    // command1_click() names it.
    const std::vector<Ctl> controls{
        // Headings
        {.name = "Label1", .kind = Kind::Label, .x = 8280, .y = 360, .w = 3120, .h = 615,
         .caption = "أبعـــــــــاد العمـــــود", .font = {.family = "PT Bold Heading", .points = 14.25},
         .align = Align::Center, .fg = QColor(255, 255, 255)},
        {.name = "Label2", .kind = Kind::Label, .x = 1920, .y = 330, .w = 3360, .h = 555,
         .caption = "حديــــــــد التسليــح", .font = {.family = "PT Bold Heading", .points = 12},
         .align = Align::Center, .fg = sys_color(14)},

        // Dimensions
        {.name = "txt1", .kind = Kind::TextBox, .x = 8160, .y = 1800, .w = 1000, .h = 350, .font = box_font},
        {.name = "Label3", .kind = Kind::Label, .x = 9300, .y = 1800, .w = 2160, .h = 350,
         .caption = "الطول  (  بالمتر  )", .font = caption_font},
        {.name = "txt2", .kind = Kind::TextBox, .x = 8160, .y = 2400, .w = 1000, .h = 350, .font = box_font},
        {.name = "Label4", .kind = Kind::Label, .x = 9300, .y = 2400, .w = 2160, .h = 350,
         .caption = "العرض  (  بالمتر  )", .font = caption_font},
        {.name = "txt3", .kind = Kind::TextBox, .x = 8160, .y = 3000, .w = 1000, .h = 350, .font = box_font},
        {.name = "Label5", .kind = Kind::Label, .x = 9300, .y = 3000, .w = 2160, .h = 350,
         .caption = "  الارتفاع   (  بالمتر)", .font = caption_font},

        // Main bars
        {.name = "Label6", .kind = Kind::Label, .x = 4320, .y = 1530, .w = 2640, .h = 375,
         .caption = "   تسليح العمود", .font = caption_font, .align = Align::Center},
        {.name = "txt5", .kind = Kind::TextBox, .x = 4440, .y = 2040, .w = 840, .h = 315, .font = box_font},
        {.name = "Label7", .kind = Kind::Label, .x = 5400, .y = 2040, .w = 1560, .h = 315,
         .caption = "عدد الاسياخ", .font = caption_font},
        {.name = "Combo2", .kind = Kind::DropList, .x = 4440, .y = 2760, .w = 800, .h = 375,
         .font = list_font, .items = diameter_list_items()},
        {.name = "Label8", .kind = Kind::Label, .x = 5400, .y = 2760, .w = 1560, .h = 375,
         .caption = "قطر الاسياخ", .font = diameter_caption_font},

        // The two "+" between the groups
        {.name = "Label9", .kind = Kind::Label, .x = 3600, .y = 1980, .w = 480, .h = 435,
         .caption = "+", .font = caption_font, .align = Align::Center},
        {.name = "Label10", .kind = Kind::Label, .x = 3600, .y = 2730, .w = 480, .h = 435,
         .caption = "+", .font = caption_font, .align = Align::Center},

        // Second diameter
        {.name = "Label11", .kind = Kind::Label, .x = 600, .y = 1530, .w = 2640, .h = 375,
         .caption = "    تسليح العمود ؟؟؟؟", .font = caption_font, .align = Align::Center},
        {.name = "txt4", .kind = Kind::TextBox, .x = 720, .y = 2040, .w = 840, .h = 315, .font = box_font,
         .enabled = false},
        {.name = "Label12", .kind = Kind::Label, .x = 1680, .y = 2040, .w = 1560, .h = 315,
         .caption = "عدد الاسياخ", .font = caption_font},
        {.name = "Combo1", .kind = Kind::DropList, .x = 720, .y = 2760, .w = 795, .h = 375,
         .font = list_font, .items = diameter_list_items(), .enabled = false},
        {.name = "Label13", .kind = Kind::Label, .x = 1680, .y = 2760, .w = 1560, .h = 375,
         .caption = "قطر الاسياخ", .font = diameter_caption_font},

        // Stirrups
        {.name = "Label14", .kind = Kind::Label, .x = 600, .y = 4050, .w = 2880, .h = 375,
         .caption = "الكانات", .font = caption_font, .align = Align::Center},
        {.name = "txt6", .kind = Kind::TextBox, .x = 960, .y = 4560, .w = 720, .h = 315, .font = box_font},
        {.name = "Label15", .kind = Kind::Label, .x = 1800, .y = 4560, .w = 1680, .h = 315,
         .caption = "عدد الاسياخ", .font = caption_font},
        {.name = "Combo4", .kind = Kind::DropList, .x = 840, .y = 5280, .w = 800, .h = 375,
         .font = list_font, .items = diameter_list_items()},
        {.name = "Label16", .kind = Kind::Label, .x = 1800, .y = 5280, .w = 1680, .h = 375,
         .caption = "قطر الاسياخ", .font = diameter_caption_font},

        {.name = "Check1", .kind = Kind::Toggle, .x = 4080, .y = 4200, .w = 2775, .h = 1335,
         .caption = "فى حاله استخدام اقطار مختلفه فى العمود الواحد", .font = {.points = 14.25},
         .bg = sys_color(4), .wrap = true},
        {.name = "Command1", .kind = Kind::Button, .x = 8640, .y = 4440, .w = 2175, .h = 735,
         .caption = "حساب نسبة الحديد", .font = caption_font},
        {.name = "txt8", .kind = Kind::TextBox, .x = 7680, .y = 5400, .w = 1320, .h = 400,
         .caption = "Text8", .font = box_font, .visible = false},

        // Results
        {.name = "txt9", .kind = Kind::TextBox, .x = 7920, .y = 6360, .w = 960, .h = 400, .font = box_font,
         .result = true},
        {.name = "Label17", .kind = Kind::Label, .x = 8900, .y = 6060, .w = 2800, .h = 990,
         .caption = "القطاع الخرسانى بالمتر المكعب =", .font = small_caption_font, .wrap = true},
        {.name = "txt10", .kind = Kind::TextBox, .x = 7920, .y = 7200, .w = 960, .h = 400, .font = box_font,
         .result = true},
        {.name = "Label18", .kind = Kind::Label, .x = 8900, .y = 7110, .w = 2800, .h = 1050,
         .caption = "نسبة الحديد فى العمود ( حديد التسليح + الكانات ) بالكجم / م3 =",
         .font = small_caption_font, .wrap = true},
        {.name = "lbl3", .kind = Kind::Label, .x = 3840, .y = 6360, .w = 1095, .h = 495,
         .font = caption_font, .align = Align::Center, .bg = QColor(255, 255, 255), .border = true, .result = true},
        // Blanks inside the brackets do not break, so a bracket stays whole
        // on its line.
        {.name = "Label19", .kind = Kind::Label, .x = 5040, .y = 6060, .w = 2760, .h = 990,
         .caption = "نسبة حديد الكانات فى العمود (\u00a0بالكجم\u00a0/\u00a0م3\u00a0) =", .font = small_caption_font,
         .wrap = true},
        {.name = "lbl4", .kind = Kind::Label, .x = 3840, .y = 7200, .w = 1095, .h = 495,
         .font = caption_font, .align = Align::Center, .bg = QColor(255, 255, 255), .border = true, .result = true},
        {.name = "Label20", .kind = Kind::Label, .x = 5040, .y = 7110, .w = 2760, .h = 1050,
         .caption = "نسبة حديد تسليح العمود (\u00a0بالكجم\u00a0/\u00a0م3\u00a0) =", .font = small_caption_font,
         .wrap = true},
        {.name = "lbl1", .kind = Kind::Label, .x = 360, .y = 6480, .w = 1215, .h = 495,
         .font = caption_font, .align = Align::Center, .bg = QColor(255, 255, 255), .border = true, .result = true},
        {.name = "Label21", .kind = Kind::Label, .x = 1680, .y = 6060, .w = 2040, .h = 990,
         .caption = "  وزن الكانات فى العمود ( بالكجم  ) =", .font = small_caption_font, .wrap = true},
        {.name = "lbl2", .kind = Kind::Label, .x = 360, .y = 7320, .w = 1215, .h = 495,
         .font = caption_font, .align = Align::Center, .bg = QColor(255, 255, 255), .border = true, .result = true},
        {.name = "Label22", .kind = Kind::Label, .x = 1680, .y = 7110, .w = 2040, .h = 1050,
         .caption = "  وزن حديد تسليح العمود ( بالكجم ) =", .font = small_caption_font, .wrap = true},
    };
    // Appending the controls after every shape and line keeps them on top; in the other order the
    // filled boxes would cover them.
    t.insert(t.end(), controls.begin(), controls.end());
    return t;
}

}  // namespace

// The name "col" is what calculation_sheets.cpp looks for to choose the layout and the file name.
// Everything from the alignments down refers to controls by name, so it has to come after build().
ColForm::ColForm(QWidget* parent) : formkit::Form(parent) {
    setObjectName("col");
    setWindowTitle("حساب نسبة الحديد فى الاعمدة / م3");
    setWindowIcon(pictures::main_icon());
    // In a right-to-left window Qt swaps plain left and right alignment. That is why the result
    // captions below add AlignAbsolute to AlignRight: without it their text would go to the left,
    // away from the edge it should keep to.
    setLayoutDirection(Qt::RightToLeft);
    set_background(sys_color(15));
    set_design_size(11880, 8310);
    build(table());
    // AlignCenter centres in both directions, so the figures stand in the middle of their bordered
    // boxes in height too.
    for (const char* name : {"lbl1", "lbl2", "lbl3", "lbl4"}) label(name)->setAlignment(Qt::AlignCenter);
    // The result captions stand level with their boxes, on one line or two.
    for (int i = 17; i <= 22; ++i)
        label(QString("Label%1").arg(i))->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    // Check1 and the second-diameter controls come after Command1, so the usual single-diameter
    // entry runs from txt1 to the button without passing them. Tab skips txt4 and Combo1 while
    // they are disabled. The hidden txt8 is not listed.
    tab_order({"txt1", "txt2", "txt3", "txt5", "Combo2", "txt6", "Combo4", "Command1", "Check1", "txt4",
               "Combo1", "txt9", "txt10"});

    // The two handlers work apart: a click on Check1 changes only which controls accept input and
    // starts no calculation, so results already shown stay until Command1 is pressed.
    on_click(button("Check1"), [this] { check1_click(); });
    on_click(button("Command1"), [this] { command1_click(); });
}

// The toggle's value is not read here. The controls agree with it only because they start disabled
// and change once per click, so other code that enables them or sets the toggle has to keep both
// in step.
void ColForm::check1_click() {
    // Each click turns the two second-diameter controls the other way.
    for (const char* name : {"txt4", "Combo1"}) {
        QWidget* c = w(name);
        // isEnabledTo(this) asks for the state below the form and ignores whether the form itself
        // is disabled. isEnabled() would report false for both controls in a disabled form, and
        // the flip would then go wrong.
        c->setEnabled(!c->isEnabledTo(this));
    }
}

// Reads the inputs afresh at each press, passes them to press() with calc_, and shows the outcome.
void ColForm::command1_click() {
    auto t = [this](const char* name) { return utf8(text(w(name))); };
    // The numbers run crosswise: the main bars are txt5 with Combo2, the second diameter txt4 with
    // Combo1. The second pair is read even while disabled, and text may still stand there after
    // the toggle is switched off, so different_diameters has to tell the calculation whether it
    // counts.
    const ColumnPress p = press(calc_, {
        .length = t("txt1"), .width = t("txt2"), .height = t("txt3"),
        .main_count = t("txt5"), .second_count = t("txt4"), .stirrup_count = t("txt6"),
        .main_diameter = t("Combo2"), .second_diameter = t("Combo1"), .stirrup_diameter = t("Combo4"),
        .different_diameters = toggle_value(button("Check1")) == 1,
    });
    // Any other outcome leaves the window as it was, with the results of an earlier press still
    // showing.
    if (p.outcome != ColumnPress::Outcome::Computed) return;
    // Pairs each control with a string inside p, which outlives the loop below. lbl1 and lbl3 are
    // the stirrups, lbl2 and lbl4 the bars, with masses in the first two and ratios in the others.
    const std::pair<const char*, const std::string*> shown[] = {
        {"lbl1", &p.shown.stirrup_mass},   {"lbl2", &p.shown.reinforcement_mass},
        {"lbl3", &p.shown.stirrup_ratio},  {"lbl4", &p.shown.reinforcement_ratio},
        {"txt8", &p.shown.total_mass},     {"txt9", &p.shown.concrete_volume},
        {"txt10", &p.shown.steel_ratio},
    };
    // set_text() serves labels and text boxes alike here, so one loop covers both kinds of result
    // control.
    for (const auto& [name, value] : shown) set_text(w(name), QString::fromStdString(*value));
}

}  // namespace kestrum
