/*
 * Draws a fixed sketch of a beam between two columns, with a text beside it and one button that
 * closes the window. The helpers append control descriptions to one list, table() puts the whole
 * picture together with them, and the constructor passes the list to build(). After that, controls
 * are reached by the names given in the list, so a name changed in table() must be changed in the
 * constructor too.
 */
#include "help_form.h"

#include "events.h"
#include "windows.h"

#include <QLabel>
#include <QPushButton>

namespace vardel {

using formkit::Ctl;
using formkit::Fill;
using formkit::Font;
using formkit::Kind;
using formkit::ShapeLook;

// The blank is measured in the label's present font, so call this after the font is set; the
// constructor does so after build().
void keep_line_ends_inside(QLabel* label) {
    label->setContentsMargins(0, 0, label->fontMetrics().horizontalAdvance(QLatin1Char(' ')) + 1, 0);
}

namespace {

const Font letter_font{"Times New Roman", 12};

// A column: its outline hatched across, and four vertical bars through it.
void column(std::vector<Ctl>& t, const char* shape, int x, int first_bar) {
    // The outline runs from y 1200 to 2655 and the bars from 600 to 2640, so they stand out 600
    // above the column and end 15 short of its foot.
    t.push_back({.name = shape, .kind = Kind::Shape, .x = x, .y = 1200, .w = 375, .h = 1455, .in = "Frame8",
                 .shape = ShapeLook{.fill = Fill::Horizontal}});
    // With x 240 the bars stand at 240, 360, 480 and 600, just inside the outline's right edge at
    // 615. Starting at 5 and 9, the two columns take Line2(5) to Line2(12), which leaves 0 to 4
    // for the bars of the beam.
    for (int i = 0; i < 4; ++i)
        t.push_back({.name = QString("Line2(%1)").arg(first_bar + i), .kind = Kind::Line, .x = x + 120 * i,
                     .y = 600, .in = "Frame8", .x2 = x + 120 * i, .y2 = 2640, .line_width = 2});
}

void bar(std::vector<Ctl>& t, int index, int x1, int y1, int x2, int y2, int width) {
    t.push_back({.name = QString("Line2(%1)").arg(index), .kind = Kind::Line, .x = x1, .y = y1, .in = "Frame8",
                 .x2 = x2, .y2 = y2, .line_width = width});
}

void dimension(std::vector<Ctl>& t, int index, const char* letter, int lx, int ly, int x1, int x2, int y) {
    t.push_back({.name = QString("Label1(%1)").arg(index), .kind = Kind::Label, .x = lx, .y = ly, .w = 375,
                 .h = 375, .caption = letter, .font = letter_font, .in = "Frame8", .align = formkit::Align::Left});
    t.push_back({.name = QString("Line1(%1)").arg(index), .kind = Kind::Line, .x = x1, .y = y, .in = "Frame8",
                 .x2 = x2, .y2 = y});
}

std::vector<Ctl> table() {
    const QString explanation = QStringList{
        "ابعاد الركيزة الحامله للكمرة",
        "",
        "هى بعد العمود الحامل للكمرة فى ",
        "اتجاة بحر الكمرة ( B )",
        "اما بحر الكمرة فهو البعد بين ",
        "العمودين ( L )",
        "",
    }.join('\n');
    std::vector<Ctl> t = {
        {.name = "Frame8", .kind = Kind::Frame, .x = 240, .y = 0, .w = 3615, .h = 3015},
        {.name = "Label2", .kind = Kind::Label, .x = 4080, .y = 480, .w = 2415, .h = 2055,
         .caption = explanation, .font = {"Times New Roman", 9}, .fg = QColor(192, 0, 0), .wrap = true},
        {.name = "Command1", .kind = Kind::Button, .x = 4920, .y = 3000, .w = 975, .h = 375, .caption = "إنهاء",
         .font = {"Times New Roman", 11.25}},
    };
    column(t, "Shape3(1)", 240, 5);
    column(t, "Shape3(0)", 2760, 9);
    // The beam spans x 600 to 2775, so it overlaps both columns by 15 and leaves no gap.
    t.push_back({.name = "Shape2", .kind = Kind::Shape, .x = 600, .y = 1560, .w = 2175, .h = 585, .in = "Frame8",
                 .shape = ShapeLook{.fill = Fill::Vertical, .fill_color = QColor(0, 128, 128),
                                    .border = QColor(128, 0, 128), .border_width = 2}});
    bar(t, 3, 240, 1680, 3120, 1680, 2);  // top bar
    bar(t, 4, 240, 2040, 3120, 2040, 2);  // bottom bar
    bar(t, 1, 720, 1680, 960, 2040, 2);   // the bent-up bar: up at both ends
    bar(t, 0, 720, 2040, 2640, 2040, 2);
    bar(t, 2, 2400, 2040, 2640, 1680, 2);
    // B2 and B1 are drawn 360 long, from the first to the last upright bar of their column; L runs
    // from 720 to 2640, the length of the bent-up bar's bottom piece.
    dimension(t, 2, "B2", 360, 120, 240, 600, 480);
    dimension(t, 1, "B1", 2880, 120, 2760, 3120, 480);
    dimension(t, 0, "L", 1560, 2160, 720, 2640, 2520);
    return t;
}

}  // namespace

HelpForm::HelpForm(QWidget* owner) : formkit::Form(owner) {
    setObjectName("help");
    setWindowTitle("مساعدة ");
    formkit::style_dialog(this, 6705, 3600);
    build(table());
    keep_line_ends_inside(label("Label2"));
    formkit::on_click(button("Command1"), [this] { close(); });
}

}  // namespace vardel
