/*
 * Describes the beam form as one table of controls placed in twips, builds it, and runs a
 * calculation on each press of the button. A press gathers the texts of the input boxes and lists,
 * hands them to the shared `press` together with the form's kept `calc_`, and then writes results,
 * leaves the screen as it is, or refuses a bad count. Controls are found by name throughout, and
 * caption names come from the order in which they are added, so the order of the table is part of
 * its meaning.
 */
#include "beam_form.h"

#include "calculator_rows.h"
#include "events.h"
#include "pictures.h"
#include "platform.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kestrum {

using formkit::Align;
using formkit::Ctl;
using formkit::Fill;
using formkit::Font;
using formkit::Kind;
using formkit::ShapeKind;
using formkit::ShapeLook;

namespace {

const Font box_font{.points = 12};
const Font list_font{.points = 11.25};
const Font caption_font{.points = 12};
const Font small_caption_font{.points = 11.25};
const Font dimensions_heading{.family = "PT Bold Heading", .points = 14.25};
const Font reinforcement_heading{.family = "PT Bold Heading", .points = 12};

const QColor shadow_grey(128, 128, 128);
const QColor white(255, 255, 255);
const QColor dimensions_colour(0, 96, 128);
const QColor reinforcement_colour(128, 24, 24);
const QColor group_colour(255, 248, 220);
const QColor group_caption_colour(176, 208, 240);
const QColor results_colour(232, 240, 216);
const QColor caption_ink(0, 0, 96);

// A coloured rounded box and, behind it, its grey or white copy 120 twips
// lower and to the right.
void boxed(formkit::ShapeArray& shapes, int x, int y, int w, int h, QColor colour, QColor copy) {
    // The border follows the fill: `darker(130)` divides the brightness by 1.3, so a white copy,
    // brightness 255, gets a light grey edge of about 196.
    auto look = [](QColor c) {
        return ShapeLook{.kind = ShapeKind::Rounded, .fill = Fill::Solid, .fill_color = c, .border = c.darker(130)};
    };
    shapes.shadowed(look(colour), look(copy), x, y, w, h);
}

// Adds a horizontal line from `x` to `x2`; both ends take the same `y`. The caller's counter `n`
// numbers the names, Line1(0), Line1(1) and so on, and goes up by one with each call.
void line(std::vector<Ctl>& t, int& n, int x, int y, int x2, QColor colour = QColor(96, 96, 96)) {
    t.push_back({.name = QString("Line1(%1)").arg(n++), .kind = Kind::Line, .x = x, .y = y,
                 .x2 = x2, .y2 = y, .line_color = colour});
}

QString u(const char* s) { return QString::fromUtf8(s); }

// Lists the form's controls: shapes and lines first, then captions, then the boxes, lists and
// button. The helper lambdas append to `t`, so a line that adjusts `t.back()` or `t.end()[-1]`
// must directly follow the call that added the entry.
std::vector<Ctl> table() {
    std::vector<Ctl> t;
    // `cap` numbers the captions in the order they are added. `refuse_count` and the printed
    // sheet's layout name captions by these numbers, so a caption inserted in the middle shifts
    // every later name and must be followed by changes in both places.
    int ln = 0, cap = 0;
    formkit::ShapeArray shape(t, "Shape1");
    auto caption = [&](int x, int y, int w, int h, const char* text, Font font = caption_font,
                       Align align = Align::Right, bool wrap = false) {
        t.push_back({.name = QString("Label1(%1)").arg(cap++), .kind = Kind::Label, .x = x, .y = y,
                     .w = w, .h = h, .caption = u(text), .font = font, .align = align,
                     .fg = caption_ink, .wrap = wrap});
    };

    // Dimensions at the top right.
    boxed(shape, 8520, 360, 2880, 735, dimensions_colour, shadow_grey);
    boxed(shape, 7920, 1320, 3720, 2040, group_colour, shadow_grey);
    // Reinforcement on the left: the heading and four boxes.
    boxed(shape, 2160, 360, 2880, 735, reinforcement_colour, shadow_grey);
    // Each group is given by the top left corner of its 3240 by 2040 box, and its other parts are
    // offsets from there. The heading strip starts 600 in and is 2040 wide, which leaves 600 on
    // the right as well: for the group at x 3720 it runs from 4320 to 6360 inside a box that ends
    // at 6960.
    struct Group { int x, y; const char* caption; };
    const Group groups[] = {
        {3720, 1320, "الحديد السفلى"}, {360, 1320, "الحديد المكسح"},
        {3720, 3720, "الحديد العلوى"}, {360, 3720, "الكانات"},
    };
    for (const Group& g : groups) {
        boxed(shape, g.x, g.y, 3240, 2040, group_colour, shadow_grey);
        boxed(shape, g.x + 600, g.y + 90, 2040, 450, group_caption_colour, shadow_grey);
    }
    // The results along the bottom.
    boxed(shape, 120, 6240, 11640, 1920, results_colour, white);
    // The shadow of Command1: the same 2175 by 735 size, placed 120 twips right of and below the
    // button at 8520, 4320.
    t.push_back({.name = "Shape2", .kind = Kind::Shape, .x = 8640, .y = 4440, .w = 2175, .h = 735,
                 .shape = ShapeLook{.fill = Fill::Solid, .fill_color = shadow_grey, .border_width = 0}});

    line(t, ln, 8760, 990, 11160, white);
    line(t, ln, 8040, 2040, 11520);
    line(t, ln, 8040, 2640, 11520);
    line(t, ln, 2400, 990, 4800, white);
    for (const Group& g : groups) {
        line(t, ln, g.x + 240, g.y + 660, g.x + 3000);
        line(t, ln, g.x + 240, g.y + 1320, g.x + 3000);
    }
    line(t, ln, 240, 7080, 11640);

    caption(8640, 420, 2640, 540, "ابعاد الكمرة", dimensions_heading, Align::Center);
    // Recolours the heading just added, since `caption` gives every label the dark blue ink.
    t.back().fg = white;
    caption(2280, 420, 2640, 540, "حديد التسليح", reinforcement_heading, Align::Center);
    t.back().fg = formkit::sys_color(14);
    caption(9300, 1575, 2220, 375, "الطول  (  بالمتر  )");
    caption(9300, 2175, 2220, 375, "العرض  (  بالمتر  )");
    caption(9300, 2775, 2220, 375, "  الارتفاع   (  بالمتر)");
    // These become Label1(5) to Label1(8) in the order of `groups`: bottom, bent, top, stirrups.
    // That is not the order of `BeamCount`, which starts with the top bars.
    for (const Group& g : groups) caption(g.x + 600, g.y + 120, 2040, 400, g.caption, caption_font, Align::Center);
    // Label1(9) to Label1(16) go in pairs, count then diameter, through the same four groups; the
    // top bars, third in `groups`, therefore have 13 and 14.
    caption(4800, 2055, 1920, 375, "عدد الاسياخ ", small_caption_font);
    caption(4800, 2790, 1920, 375, "   قطر الاسياخ ", small_caption_font);
    caption(1440, 2055, 1920, 375, "عدد الاسياخ", small_caption_font);
    caption(1440, 2790, 1920, 375, "  قطر الاسياخ", small_caption_font);
    caption(4800, 4455, 1920, 375, "عدد الاسياخ", small_caption_font);
    caption(4800, 5190, 1920, 375, "قطر الاسياخ", small_caption_font);
    caption(1440, 4455, 1920, 375, "عدد الاسياخ", small_caption_font);
    caption(1440, 5190, 1920, 375, "قطر الاسياخ", small_caption_font);
    caption(8910, 6330, 2790, 660, "القطاع الخرسانى بالمتر المكعب =", small_caption_font, Align::Right, true);
    // The no-break spaces keep the bracketed words and the unit from being split where this
    // caption wraps.
    caption(8910, 7140, 2790, 780, "نسبة حديد الكمرة (\u00a0تسليح\u00a0+\u00a0كانات\u00a0) بالكجم\u00a0/\u00a0م3\u00a0=",
            small_caption_font, Align::Right, true);
    caption(5340, 6330, 2520, 660, "نسبة حديد الكانات فى الكمرة (\u00a0بالكجم\u00a0/\u00a0م3\u00a0) =", small_caption_font,
            Align::Right, true);
    caption(5340, 7140, 2520, 660, "نسبة حديد تسليح الكمرة (\u00a0بالكجم\u00a0/\u00a0م3\u00a0) =", small_caption_font,
            Align::Right, true);
    caption(1740, 6330, 2040, 660, "  وزن الكانات فى الكمرة ( بالكجم  ) =", small_caption_font, Align::Right,
            true);
    caption(1740, 7140, 2040, 660, "  وزن حديد تسليح الكمرة ( بالكجم ) =", small_caption_font, Align::Right,
            true);

    auto box = [&](const char* name, int x, int y, int w, int h) {
        t.push_back({.name = name, .kind = Kind::TextBox, .x = x, .y = y, .w = w, .h = h, .font = box_font});
    };
    auto list = [&](const char* name, int x, int y) {
        t.push_back({.name = name, .kind = Kind::DropList, .x = x, .y = y, .w = 795, .h = 375,
                     .font = list_font, .items = diameter_list_items()});
    };
    // The numbers in the names do not follow the screen: txt4 and Combo1 belong to the top bars,
    // txt5 and Combo2 to the bent, txt6 and Combo3 to the bottom, txt7 and Combo4 to the stirrups.
    // `calculate` relies on this pairing.
    box("txt1", 8160, 1560, 1000, 350);
    box("txt2", 8160, 2160, 1000, 350);
    box("txt3", 8160, 2760, 1000, 350);
    box("txt6", 3960, 2040, 720, 315);
    list("Combo3", 3960, 2760);
    box("txt5", 600, 2040, 720, 315);
    list("Combo2", 600, 2760);
    box("txt4", 3960, 4440, 720, 315);
    list("Combo1", 3960, 5160);
    box("txt7", 600, 4440, 720, 315);
    list("Combo4", 600, 5160);
    t.push_back({.name = "Command1", .kind = Kind::Button, .x = 8520, .y = 4320, .w = 2175, .h = 735,
                 .caption = u("حساب نسبة الحديد"), .font = caption_font});
    box("txt9", 7920, 6360, 960, 400);
    box("txt10", 7920, 7200, 960, 400);
    // Marks txt9 and txt10, the two entries just added, as results; `box` itself leaves the flag
    // unset because it also makes the input boxes.
    t.end()[-2].result = t.end()[-1].result = true;
    auto result = [&](const char* name, int x, int y, int w) {
        t.push_back({.name = name, .kind = Kind::Label, .x = x, .y = y, .w = w, .h = 375, .font = box_font,
                     .bg = white, .border = true, .result = true});
    };
    result("lbl3", 3840, 6480, 1455);
    result("lbl4", 3840, 7200, 1455);
    result("lbl1", 240, 6480, 1455);
    // Narrower than lbl1 but ending at the same right edge: 480 + 1215 and 240 + 1455 both give
    // 1695.
    result("lbl2", 480, 7320, 1215);
    // Hidden, yet `calculate` writes the total mass here and `refuse_count` clears it, so the name
    // has to stay in the table.
    t.push_back({.name = "txt8", .kind = Kind::TextBox, .x = 10440, .y = 5640, .w = 1320, .h = 400,
                 .caption = "Text8", .font = box_font, .visible = false});
    return t;
}

}  // namespace

BeamForm::BeamForm(QWidget* parent) : formkit::Form(parent) {
    // The object name is the key by which the calculation sheet picks this form's layout and file
    // name; changing it here alone would leave the beam without a sheet.
    setObjectName("beam");
    setWindowTitle(u("حساب نسبة حديد الكمرات /م3"));
    setWindowIcon(pictures::beam_icon());
    set_design_size(11880, 8310);
    set_background(formkit::sys_color(10));

    // The controls must exist before the tab order and the click handler look them up by name.
    build(table());
    tab_order({"txt1", "txt2", "txt3", "txt6", "Combo3", "txt5", "Combo2", "txt4", "Combo1", "txt7",
               "Combo4", "Command1", "txt9", "txt10"});
    formkit::on_click(button("Command1"), [this] { calculate(); });
}

// Runs one press from texts to screen. `calc_` is passed by reference and outlives the press, so
// values it keeps from earlier presses can enter this one.
void BeamForm::calculate() {
    using formkit::text;
    using formkit::utf8;
    const BeamTexts texts{
        .length = utf8(text(w("txt1"))), .width = utf8(text(w("txt2"))), .height = utf8(text(w("txt3"))),
        .top_count = utf8(text(w("txt4"))), .bent_count = utf8(text(w("txt5"))),
        .bottom_count = utf8(text(w("txt6"))), .stirrup_count = utf8(text(w("txt7"))),
        .top_diameter = utf8(text(w("Combo1"))), .bent_diameter = utf8(text(w("Combo2"))),
        .bottom_diameter = utf8(text(w("Combo3"))), .stirrup_diameter = utf8(text(w("Combo4"))),
    };
    const BeamPress p = press(calc_, texts);
    switch (p.outcome) {
    case BeamPress::Outcome::MissingInput:
        // The results of the last press stay on the screen, and no message is shown.
        return;
    case BeamPress::Outcome::BadCount:
        refuse_count(p.bad_count);
        return;
    case BeamPress::Outcome::Computed:
        break;
    }
    const BeamShown& s = p.shown;
    // The pointers refer to strings inside `p`, which lives to the end of the function, so nothing
    // is copied before the texts are set.
    const std::pair<const char*, const std::string*> results[] = {
        {"lbl1", &s.stirrup_mass}, {"lbl2", &s.reinforcement_mass},
        {"lbl3", &s.stirrup_ratio}, {"lbl4", &s.reinforcement_ratio},
        {"txt8", &s.total_mass}, {"txt9", &s.concrete_volume}, {"txt10", &s.steel_ratio},
    };
    for (const auto& [name, value] : results) formkit::set_text(w(name), QString::fromStdString(*value));
}

// Clears the seven result controls, moves the focus to the offending box and names it in a
// warning. The typed text is left in the box, where it can be corrected.
void BeamForm::refuse_count(BeamCount which) {
    // The box, its caption and the heading of its group, by count.
    struct Box { const char* name; const char* caption; const char* group; };
    // Indexed by the value of `BeamCount`, so the rows must stay in the order Top, Bent, Bottom,
    // Stirrups. Top, value 0, gives txt4 with its count caption 13 and group heading 7.
    const Box boxes[] = {{"txt4", "Label1(13)", "Label1(7)"}, {"txt5", "Label1(11)", "Label1(6)"},
                         {"txt6", "Label1(9)", "Label1(5)"}, {"txt7", "Label1(15)", "Label1(8)"}};
    const Box& b = boxes[int(which)];
    // Results of an earlier press would read as this one's.
    for (const char* name : {"lbl1", "lbl2", "lbl3", "lbl4", "txt8", "txt9", "txt10"})
        formkit::set_text(w(name), QString());
    QWidget* box = w(b.name);
    formkit::focus(box, true);
    QString typed = formkit::text(box).trimmed();
    // Keeps a long entry from stretching the message: 30 characters become the first 24 and an
    // ellipsis.
    if (typed.size() > 24) typed = typed.left(24) + QChar(0x2026);
    // `simplified` drops the blanks that pad some captions on the form, so that they read well
    // within a sentence.
    const auto caption = [this](const char* name) { return label(name)->text().simplified(); };
    formkit::warn(this,
                  caption(b.caption) + " فى " + caption(b.group) + " «" + typed + "» ليس عدداً صحيحاً\n" +
                      "يكتب العدد بالأرقام وحدها ، مثل 3 او 2.5",
                  windowTitle());
}

}  // namespace kestrum
