// Rows the calculator forms' tables share: the diameter lists, and the look
// of the two slab forms, which are drawn alike.
#pragma once

#include "form.h"

#include <QRect>
#include <vector>

namespace kestrum {

// The items of every diameter list, in their order.
QStringList diameter_list_items();

namespace slab_rows {

formkit::Ctl label(int index, int x, int y, int w, int h, const char* caption);
// A top heading in dark orange.
formkit::Ctl heading(int index, int x, int y, int w, int h, const char* caption);
formkit::Ctl typing(const char* name, int x, int y, int w = 885, bool enabled = true);
formkit::Ctl diameter_list(const char* name, int x, int y, bool enabled = true);
formkit::Ctl output(const char* name, int x, int y);

struct Box {
    formkit::ShapeKind kind;
    int x, y, w, h;
    QColor colour;
};

// The whole table: the boxes each with its grey copy, a thin outline around
// every caption, a white box behind the calculate button, then the controls.
std::vector<formkit::Ctl> with_decorations(const std::vector<Box>& boxes,
                                           const std::vector<formkit::Ctl>& controls,
                                           QRect behind_button);

}  // namespace slab_rows
}  // namespace kestrum
