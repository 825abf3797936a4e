// Result boxes that show their whole value: a text wider than its box is
// drawn in a smaller size of the same face, never cut off at one end. The
// box keeps its place and size, and its own size comes back once the text
// fits again.
#pragma once

#include <QFont>
#include <QString>

class QWidget;

namespace formkit {

// Smallest size a result is drawn in, points; a text still wider at this
// size (some thirteen digits and more in the narrowest boxes) shows from its
// first digit and gives the whole text as its tool tip.
constexpr double smallest_result_points = 4.0;

// Keeps the text of a text box, an editable combo box or a label whole from
// now on, whoever writes it (the program, the user typing, a record).
void keep_whole(QWidget* box);
// Fits the box's text now; nothing for a box not kept whole.
void refit(QWidget* box);

// The room a box gives its text, in pixels: the width Qt draws its text
// in (for a text box or an editable combo box, without its margins and the
// cursor's pixel).
int text_room(const QWidget* box);
// The width Qt lays `text` out in, with `font`, trailing blanks included.
qreal text_width(const QFont& font, const QString& text);

}  // namespace formkit
