/*
 * Lays out the beam form from a table of controls and keeps its results in step with its inputs. A
 * change or click takes all input boxes as texts through boxes(), lets calc_ work on them, and
 * writes the returned texts back. Bar lengths are both results and inputs: writing them raises
 * changes that lead on to the masses. The continuity options either compute the lengths directly
 * or open a dialog that supplies them. Controls are found by name, so the table must be built
 * before anything is wired or resized.
 */
#include "beam_form.h"

#include "beam_dialogs.h"
#include "caption_fit.h"
#include "events.h"
#include "help_form.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vardel {

using formkit::Align;
using formkit::Ctl;
using formkit::Font;
using formkit::Kind;

namespace {

const Font box_font{"Times New Roman", 12};
const Font diameter_font{"Times New Roman", 11.25};
const Font label12{"Times New Roman", 12};
const Font label11{"Times New Roman", 11.25};
const Font heading{"Times New Roman", 14.25};
const Font link_font{"Tahoma", 8.25, true, true};
const Font command_font{"Tahoma", 8.25, false};

// Shared by the four diameter boxes that bar_group makes.
const QStringList diameters = {"8", "10", "12", "16", "19", "22", "25", "28", "32", "38"};

// One bar group of the reinforcement frame: heading, count and diameter,
// each box with its label on the right.
void bar_group(std::vector<Ctl>& t, int x, int label, const char* caption, const char* count,
               const char* diameter) {
    // One group uses three label numbers, four apart, because four groups are interleaved. With
    // label 9 to 12 the headings take 9 to 12, the count labels 13 to 16 and the diameter labels
    // 17 to 20, so the result rows can start at 21. A fifth group would collide with these
    // numbers.
    t.push_back({.name = QString("Label1(%1)").arg(label), .kind = Kind::Label, .x = x, .y = 720, .w = 2535,
                 .h = 405, .caption = caption, .font = label11, .in = "Frame3", .align = Align::Center});
    t.push_back({.name = count, .kind = Kind::EditBox, .x = x + 120, .y = 1200, .w = 855, .h = 405,
                 .font = box_font, .in = "Frame3"});
    // The label starts 60 units after its box, which ends at x + 975, and ends at x + 2535, flush
    // with the group's heading.
    t.push_back({.name = QString("Label1(%1)").arg(label + 4), .kind = Kind::Label, .x = x + 1035, .y = 1200,
                 .w = 1500, .h = 405, .caption = " عدد الاسياخ = ", .font = label11, .in = "Frame3"});
    t.push_back({.name = diameter, .kind = Kind::DropCombo, .x = x + 120, .y = 1800, .w = 855, .h = 405,
                 .caption = "10", .font = diameter_font, .in = "Frame3", .items = diameters});
    t.push_back({.name = QString("Label1(%1)").arg(label + 8), .kind = Kind::Label, .x = x + 1035, .y = 1800,
                 .w = 1500, .h = 405, .caption = " قطر السيخ  = ", .font = label11, .in = "Frame3"});
}

// A box of the lower frames, row 0, 1 or 2, with its label on its right.
void result_row(std::vector<Ctl>& t, const char* frame, int frame_w, Kind kind, const char* box, int row,
                int box_w, int label, const char* caption) {
    // Rows start at 150, 750 and 1350. A box is 405 high, so the last one ends at 1755, inside the
    // frame height of 1935.
    const int y = 150 + 600 * row;
    t.push_back({.name = box, .kind = kind, .x = 60, .y = y, .w = box_w, .h = 405, .font = box_font,
                 .in = frame, .result = true});
    // The width is what remains up to 15 units before the frame's right edge. With box_w 900 the
    // label starts at 975, so it is 2625 wide in a frame of 3615 and 2265 wide in one of 3255.
    t.push_back({.name = QString("Label1(%1)").arg(label), .kind = Kind::Label, .x = box_w + 75, .y = y,
                 .w = frame_w - 15 - (box_w + 75), .h = 405, .caption = caption, .font = label11, .in = frame});
}

// Every box of the lower frames holds a 5-digit mass with its blanks, in
// whichever face draws its digits: the boxes grow to the right inside their
// frames, and each label keeps its right edge, a little smaller where its
// caption would not fit the rest.
void widen_result_boxes(formkit::Form* f) {
    // These pairs repeat the box names and label numbers given to result_row in table(). A result
    // row added there needs an entry here too, or its box keeps the design width.
    const char* const rows[][2] = {
        {"Combo6", "Label1(21)"}, {"Combo11", "Label1(22)"}, {"Combo17", "Label1(23)"},
        {"Combo18", "Label1(24)"}, {"Combo19", "Label1(25)"}, {"Combo12", "Label1(26)"},
        {"txt1", "Label1(27)"},   {"txt2", "Label1(28)"},
    };
    for (const auto& [box, caption] : rows) {
        QWidget* b = f->w(box);
        QLabel* l = f->label(caption);
        // The frame, the text margins and the cursor of a line edit.
        const int need = b->fontMetrics().horizontalAdvance(" 99999.99 ") + 12;
        // Boxes are only ever widened; one that already has room stays as it is, along with its
        // label.
        if (b->width() >= need) continue;
        // The right edge and the gap are taken before the box is resized, since the old box width
        // is needed for the gap. For example, a box at 4 with width 60 and a label from 65 to 240
        // give a gap of 1; with need 80 the label moves to 85 and becomes 155 wide, still ending
        // at 240.
        const int right = l->x() + l->width();
        const int gap = l->x() - (b->x() + b->width());
        b->resize(need, b->height());
        const int x = b->x() + need + gap;
        l->setGeometry(x, l->y(), right - x, l->height());
    }
    // Runs after the loop because the captions must be fitted to the label widths that are left.
    for (const char* frame : {"Frame5", "Frame7", "Frame6"}) fit_captions(f->w(frame));
}

// A control with .in is placed relative to that frame, one without it relative to the form. In
// this table each frame comes before the controls that name it.
std::vector<Ctl> table() {
    std::vector<Ctl> t = {
        // Beam dimensions.
        {.name = "Frame4", .kind = Kind::Frame, .x = 7320, .y = 0, .w = 3495, .h = 2535},
        {.name = "Label1(0)", .kind = Kind::Label, .x = 120, .y = 90, .w = 3255, .h = 510,
         .caption = " أبعاد الكمرة", .font = heading, .in = "Frame4", .align = Align::Center},
        {.name = "Combo1", .kind = Kind::EditBox, .x = 240, .y = 720, .w = 975, .h = 405, .font = box_font,
         .in = "Frame4"},
        {.name = "Label1(1)", .kind = Kind::Label, .x = 1320, .y = 720, .w = 2055, .h = 420,
         .caption = " الطول   ( بالمتر )  = ", .font = label12, .in = "Frame4"},
        {.name = "Combo2", .kind = Kind::EditBox, .x = 240, .y = 1320, .w = 975, .h = 405, .font = box_font,
         .in = "Frame4"},
        {.name = "Label1(2)", .kind = Kind::Label, .x = 1320, .y = 1320, .w = 2055, .h = 420,
         .caption = " العرض ( بالمتر )  = ", .font = label12, .in = "Frame4"},
        {.name = "Combo3", .kind = Kind::EditBox, .x = 240, .y = 1920, .w = 975, .h = 405, .font = box_font,
         .in = "Frame4"},
        {.name = "Label1(3)", .kind = Kind::Label, .x = 1320, .y = 1920, .w = 2055, .h = 420,
         .caption = " الارتفاع ( بالمتر )  = ", .font = label12, .in = "Frame4"},

        // Continuity.
        {.name = "Frame2", .kind = Kind::Frame, .x = 120, .y = 0, .w = 3135, .h = 2535},
        {.name = "Label1(4)", .kind = Kind::Label, .x = 120, .y = 135, .w = 2895, .h = 420,
         .caption = "  استمرارية الكمرة", .font = label12, .in = "Frame2", .align = Align::Center},
        {.name = "opt(0)", .kind = Kind::Option, .x = 120, .y = 720, .w = 2895, .h = 495,
         .caption = "كمرة بسيطة الارتكاز", .font = label11, .in = "Frame2", .group = "opt"},
        {.name = "opt(1)", .kind = Kind::Option, .x = 120, .y = 1320, .w = 2895, .h = 495,
         .caption = "كمرة مستمرة من ناحية واحدة", .font = label11, .in = "Frame2", .group = "opt"},
        {.name = "opt(2)", .kind = Kind::Option, .x = 120, .y = 1920, .w = 2895, .h = 495,
         .caption = "كمرة مستمرة من كلا الجانبين", .font = label11, .in = "Frame2", .group = "opt"},

        // Supports and the help link.
        {.name = "Frame1", .kind = Kind::Frame, .x = 3360, .y = 0, .w = 3855, .h = 2535},
        {.name = "Label1(5)", .kind = Kind::Label, .x = 120, .y = 135, .w = 3615, .h = 420,
         .caption = " أبعاد الركيزة الحامله للكمرة", .font = label12, .in = "Frame1", .align = Align::Center},
        {.name = "Combo13", .kind = Kind::EditBox, .x = 240, .y = 810, .w = 975, .h = 405, .font = box_font,
         .in = "Frame1"},
        {.name = "Label1(6)", .kind = Kind::Label, .x = 1320, .y = 600, .w = 2415, .h = 840,
         .caption = "  بعد الركيزة الاولى ( B1)(بالمتر)= ", .font = label12, .in = "Frame1", .wrap = true},
        {.name = "Combo14", .kind = Kind::EditBox, .x = 240, .y = 1710, .w = 975, .h = 405, .font = box_font,
         .in = "Frame1"},
        {.name = "Label1(7)", .kind = Kind::Label, .x = 1320, .y = 1500, .w = 2415, .h = 840,
         .caption = "  بعد الركيزة الثانية ( B2)(بالمتر)=", .font = label12, .in = "Frame1", .wrap = true},
        {.name = "Label2", .kind = Kind::Label, .x = 240, .y = 2190, .w = 975, .h = 285, .caption = "مساعده",
         .font = link_font, .in = "Frame1", .align = Align::Center, .fg = QColor(192, 0, 0)},

        // Reinforcement: four groups from right to left.
        {.name = "Frame3", .kind = Kind::Frame, .x = 120, .y = 2520, .w = 10695, .h = 2655},
        {.name = "Label1(8)", .kind = Kind::Label, .x = 120, .y = 90, .w = 10455, .h = 510,
         .caption = "   تسليح الكمرة  ", .font = heading, .in = "Frame3", .align = Align::Center},
    };
    // Groups are 2640 apart, 2535 for the group and 105 between neighbours. The rightmost ends at
    // 8040 + 2535 = 10575, within the frame's 10695.
    bar_group(t, 8040, 9, " تسليح عدل ", "Combo4", "Combo5");
    bar_group(t, 5400, 10, "  تسليح مكسح ", "Combo7", "Combo8");
    bar_group(t, 2760, 11, "  تسليح علوى", "Combo9", "Combo10");
    bar_group(t, 120, 12, " الكانات", "Combo16", "Combo15");

    // Bar lengths, masses and the concrete.
    t.push_back({.name = "Frame5", .kind = Kind::Frame, .x = 7200, .y = 5160, .w = 3615, .h = 1935});
    result_row(t, "Frame5", 3615, Kind::EditBox, "Combo6", 0, 900, 21, " طول السيخ العدل ( بالمتر ) = ");
    result_row(t, "Frame5", 3615, Kind::EditBox, "Combo11", 1, 900, 22, " طول السيخ المكسح( بالمتر )= ");
    result_row(t, "Frame5", 3615, Kind::EditBox, "Combo17", 2, 900, 23, " طول سيخ الكانات ( بالمتر ) = ");
    t.push_back({.name = "Frame7", .kind = Kind::Frame, .x = 3480, .y = 5160, .w = 3615, .h = 1935});
    result_row(t, "Frame7", 3615, Kind::EditBox, "Combo18", 0, 900, 24, "  وزن حديد التسليح (بالكجم) =");
    result_row(t, "Frame7", 3615, Kind::EditBox, "Combo19", 1, 900, 25, "  وزن حديد الكانات (بالكجم) =");
    // The rule lies between the second row, which ends at 750 + 405 = 1155, and the third, which
    // starts at 1350, so it sets the total off from the two masses above it.
    t.push_back({.name = "Line1", .kind = Kind::Line, .x = 120, .y = 1260, .in = "Frame7", .x2 = 3495,
                 .y2 = 1260, .line_width = 2});
    result_row(t, "Frame7", 3615, Kind::EditBox, "Combo12", 2, 900, 26, "  وزن الحديد الكلى (بالكجم) =");
    t.push_back({.name = "Frame6", .kind = Kind::Frame, .x = 120, .y = 5160, .w = 3255, .h = 1935});
    // These two are text boxes, and the constructor connects no change handler to them: they show
    // results without starting a computation.
    result_row(t, "Frame6", 3255, Kind::TextBox, "txt1", 0, 900, 27, "  مكعب خرسانة الكمرة   = ");
    result_row(t, "Frame6", 3255, Kind::TextBox, "txt2", 1, 900, 28, " نسبة الحديد فى الكمرة = ");

    // Record commands, which do nothing on this form.
    const char* names[] = {"cmdadd", "cmdnext", "cmdprevious", "cmddel", "cmdexit"};
    const char* captions[] = {"اضافة", "التالى", "السابق", "حذف", "خروج"};
    // names and captions are matched by index, so both arrays and the bound of 5 have to change
    // together.
    for (int i = 0; i < 5; ++i)
        t.push_back({.name = names[i], .kind = Kind::Button, .x = 10920, .y = 600 + 720 * i, .w = 855,
                     .h = 375, .caption = captions[i], .font = label11});
    // The two computations; cmd2 comes later in the table and so lies on top.
    t.push_back({.name = "cmd1", .kind = Kind::Button, .x = 240, .y = 7680, .w = 1215, .h = 495,
                 .caption = "Command1", .font = command_font});
    // cmd1 spans 240 to 1455 and cmd2 120 to 1335, so a strip 120 wide at the right of cmd1 stays
    // uncovered.
    t.push_back({.name = "cmd2", .kind = Kind::Button, .x = 120, .y = 7680, .w = 1215, .h = 495,
                 .caption = "Command1", .font = command_font});
    return t;
}

}  // namespace

// The dialogs are handed over as factory lambdas, not as finished objects. The lambdas capture
// this, so they must not be used beyond the life of the form.
BeamForm::BeamForm(QWidget* parent)
    : formkit::Form(parent),
      lb1_([this] { return new Lb1Dialog(this); }),
      lb11_([this] { return new Lb11Dialog(this); }),
      help_([this] { return new HelpForm(this); }) {
    setObjectName("beam");
    setWindowTitle("الكمـــــــرات");
    // Has to enclose the outermost controls: the record buttons end at 10920 + 855 = 11775, and
    // cmd1 and cmd2 end at 7680 + 495 = 8175.
    set_design_size(11880, 8310);
    build(table());
    tab_order({"Combo1", "Combo2", "Combo3", "Combo13", "Combo14", "opt(0)", "opt(1)", "opt(2)",
               "Combo4", "Combo5", "Combo7", "Combo8", "Combo9", "Combo10", "Combo16", "Combo15",
               "Combo6", "Combo11", "Combo12", "txt1", "txt2", "cmd1", "cmd2", "Combo17", "Combo18",
               "Combo19", "cmdexit", "cmddel", "cmdprevious", "cmdnext", "cmdadd"});
    // Whoever gives the form the focus gives it to the length box.
    setFocusProxy(w("Combo1"));
    // The result boxes have no list to drop down; without the empty arrow a
    // result and its caption both fit on one line of their narrow frames.
    for (const char* b : {"Combo6", "Combo11", "Combo17", "Combo18", "Combo19", "Combo12"})
        w(b)->setStyleSheet("QComboBox { padding: 1px 0px; }"
                            "QComboBox::drop-down { width: 0px; border: 0px; }"
                            "QComboBox::down-arrow { image: none; width: 0px; }");

    // Must follow build(), as it looks up the boxes by name and measures the text in their fonts.
    widen_result_boxes(this);

    label("Label2")->setCursor(Qt::WhatsThisCursor);
    // These two labels are the ones the table marks with wrap.
    keep_line_ends_inside(label("Label1(6)"));
    keep_line_ends_inside(label("Label1(7)"));

    using formkit::on_change;
    using formkit::on_click;
    // A changed dimension leads to the weights only. Combo6 and Combo11 keep their text until a
    // support box, opt(0), cmd1 or one of the dialogs rewrites them.
    for (const char* dim : {"Combo1", "Combo2", "Combo3"})
        on_change(combo(dim), [this] {
            // Checks all three boxes, not just the changed one, so while a new beam is being
            // entered nothing is computed until length, width and height each hold some text.
            for (const char* d : {"Combo1", "Combo2", "Combo3"})
                if (formkit::text(w(d)).isEmpty()) return;
            compute_weights();
        });
    // No call to compute_weights is needed here: the lengths land in Combo6 and Combo11, whose
    // change handlers below do that.
    for (const char* b : {"Combo13", "Combo14"}) on_change(combo(b), [this] { compute_bar_lengths(); });
    // Combo6 and Combo11 are listed so that lengths typed by hand, computed or sent by a dialog
    // all reach the masses. Combo12 is itself a result, so a total typed over it is replaced by
    // the computed one.
    for (const char* b : {"Combo4", "Combo7", "Combo9", "Combo16", "Combo6", "Combo11", "Combo12"})
        on_change(combo(b), [this] { compute_weights(); });
    // The diameter boxes react to a change and to a click alike. An action that raises both simply
    // computes twice from the same boxes.
    for (const char* b : {"Combo5", "Combo8", "Combo10", "Combo15"}) {
        on_change(combo(b), [this] { compute_weights(); });
        on_click(combo(b), [this] { compute_weights(); });
    }
    for (const char* o : {"opt(0)", "opt(1)", "opt(2)"}) on_click(button(o), [this] { updatelabel(); });
    on_click(button("cmd1"), [this] { compute_bar_lengths(); });
    on_click(button("cmd2"), [this] { compute_weights(); });
    on_click(label("Label2"), [this] { help_.show(); });
}

// Gives one snapshot of the inputs as UTF-8 text, with no parsing or checking, so empty or
// malformed entries reach the calculation as they stand. The masses, the total, the stirrup
// length, the volume and the ratio are left out, which keeps those results from feeding back as
// inputs.
BeamBoxes BeamForm::boxes() const {
    auto t = [this](const char* name) { return formkit::utf8(formkit::text(w(name))); };
    BeamBoxes b;
    b.length = t("Combo1");
    b.width = t("Combo2");
    b.height = t("Combo3");
    b.support_b1 = t("Combo13");
    b.support_b2 = t("Combo14");
    b.straight_count = t("Combo4");
    b.straight_diameter = t("Combo5");
    b.bent_count = t("Combo7");
    b.bent_diameter = t("Combo8");
    b.top_count = t("Combo9");
    b.top_diameter = t("Combo10");
    // The order is reversed against the other groups: here the higher number, Combo16, is the
    // count and Combo15 the diameter.
    b.stirrup_count = t("Combo16");
    b.stirrup_diameter = t("Combo15");
    // Read from the boxes and not from the last computation, so a length the user or a dialog put
    // there is the one that counts.
    b.straight_bar_length = t("Combo6");
    b.bent_bar_length = t("Combo11");
    return b;
}

void BeamForm::write(const char* box, const std::string& text) {
    formkit::set_text(w(box), QString::fromStdString(text));
}

// Each write raises the box's change, so the masses follow each length.
void BeamForm::compute_bar_lengths() {
    // Both lengths are computed and held locally before the first write, so the recomputation set
    // off by writing Combo6 cannot alter what goes into Combo11.
    const BarLengthTexts lengths = calc_.compute_bar_lengths(boxes());
    // After this write the masses may briefly combine the new straight length with the old bent
    // one; the change of Combo11 brings them up to date.
    write("Combo6", lengths.straight);
    write("Combo11", lengths.bent);
}

void BeamForm::compute_weights() {
    // The results are held locally because the write to Combo12 can re-enter this method. If the
    // total goes from 100 to 120, the inner run writes 120 again, which is no change, so the
    // nesting ends there and the outer run finishes its last two writes.
    const WeightTexts shown = calc_.compute_weights(boxes());
    write("Combo18", shown.main_mass);
    write("Combo19", shown.stirrup_mass);
    write("txt1", shown.concrete_volume);
    write("Combo12", shown.total_mass);  // a changed total recomputes once more, to the same texts
    write("Combo17", shown.stirrup_length);
    // Reads the volume back from txt1, so txt1 must be written first; otherwise the ratio would be
    // worked out from the previous volume.
    write("txt2", calc_.update_steel_ratio(formkit::utf8(formkit::text(w("txt1")))));
}

// Acts on the option that is checked at the moment of the click. Only the first option computes at
// once; the other two open a dialog, and the lengths stay as they are until its OK.
void BeamForm::updatelabel() {
    // With no option checked i ends at 3 and the switch does nothing. The bound is tested first,
    // so opt(3), which the table does not contain, is never looked up.
    int i = 0;
    while (i < 3 && !button(QString("opt(%1)").arg(i))->isChecked()) ++i;
    switch (i) {
    case 0: compute_bar_lengths(); break;
    // Both dialogs write Combo11, so showing one closes the other and only the dialog that fits
    // the chosen option is left to supply the length.
    case 1: lb1_.show(); lb11_.close(); break;
    case 2: lb11_.show(); lb1_.close(); break;
    default: break;
    }
}

}  // namespace vardel
