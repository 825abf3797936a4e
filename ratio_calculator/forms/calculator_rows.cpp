/*
 * Produces the diameter items for all calculators and the ready-made rows of the slab forms. The
 * small builders fix sizes and fonts, and with_decorations() then puts shapes behind the finished
 * controls, deciding from a row's kind and colour whether it gets an outline.
 */
#include "calculator_rows.h"

#include "bar_unit_weights.h"

namespace kestrum {

using namespace formkit;

QStringList diameter_list_items() {
    QStringList items;
    for (const char* d : diameter_items) items << QString::fromLatin1(d);
    return items;
}

namespace slab_rows {

namespace {
const QColor heading_colour(192, 64, 0);
const QColor grey(128, 128, 128);
}  // namespace

// Leaves fg unset, and with_decorations() takes that as the sign of a caption to outline.
// heading() sets a colour and so gets no outline.
Ctl label(int index, int x, int y, int w, int h, const char* caption) {
    return {.name = QString("Label1(%1)").arg(index), .kind = Kind::Label, .x = x, .y = y, .w = w,
            .h = h, .caption = QString::fromUtf8(caption)};
}

Ctl heading(int index, int x, int y, int w, int h, const char* caption) {
    return {.name = QString("Label1(%1)").arg(index), .kind = Kind::Label, .x = x, .y = y, .w = w,
            .h = h, .caption = QString::fromUtf8(caption),
            .font = {.family = "PT Bold Stars", .points = 15.75}, .align = Align::Center,
            .fg = heading_colour};
}

Ctl typing(const char* name, int x, int y, int w, bool enabled) {
    return {.name = name, .kind = Kind::EditBox, .x = x, .y = y, .w = w, .h = 405, .enabled = enabled};
}

Ctl diameter_list(const char* name, int x, int y, bool enabled) {
    return {.name = name, .kind = Kind::DropList, .x = x, .y = y, .w = 885, .h = 405,
            .items = diameter_list_items(), .enabled = enabled};
}

Ctl output(const char* name, int x, int y) {
    return {.name = name, .kind = Kind::TextBox, .x = x, .y = y, .w = 1000, .h = 400, .align = Align::Center,
            .result = true};
}

std::vector<Ctl> with_decorations(const std::vector<Box>& boxes, const std::vector<Ctl>& controls,
                                  QRect behind_button) {
    std::vector<Ctl> t;
    ShapeArray shapes(t, "Shape1");
    for (const Box& b : boxes)
        shapes.shadowed({.kind = b.kind, .fill = Fill::Solid, .fill_color = b.colour},
                        {.kind = b.kind, .fill = Fill::Solid, .fill_color = grey, .border_width = 0},
                        b.x, b.y, b.w, b.h);
    // The outline reaches 60 twips past the caption at each side and 30 above and below: a caption
    // at 1000, 500 of 2000 by 375 gets one at 940, 470 of 2120 by 435.
    for (const Ctl& c : controls)
        if (c.kind == Kind::Label && !c.fg)
            shapes.add(c.x - 60, c.y - 30, c.w + 120, c.h + 60,
                       {.kind = ShapeKind::Rounded, .border = QColor(0, 0, 128)});
    shapes.add(behind_button.x(), behind_button.y(), behind_button.width(), behind_button.height(),
               {.kind = ShapeKind::Rectangle, .fill = Fill::Solid, .fill_color = Qt::white, .border_width = 0});
    // The controls go in last so that the shapes lie behind them.
    t.insert(t.end(), controls.begin(), controls.end());
    return t;
}

}  // namespace slab_rows
}  // namespace kestrum
