#include "caption_fit.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace vardel {

namespace {

constexpr double smallest = 8.0;

struct Lines {
    int count = 0;
    double widest = 0;
    double height = 0;
};

// The caption laid out as a label lays it out, with the faces that really
// draw its letters.
Lines lay_out(const QFont& f, const QString& text, int width, bool wrap) {
    QTextLayout layout(text, f);
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    option.setTextDirection(Qt::RightToLeft);
    // Blanks at a line's end take room too: they stand at its left.
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    Lines lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(wrap ? width : 1e6);
        lines.widest = std::max(lines.widest, line.naturalTextWidth());
        lines.height += line.height();
        ++lines.count;
    }
    layout.endLayout();
    return lines;
}

// The quarter-point sizes from `points` down to 8 points: the first at which
// `measure` says the caption fits, else the smallest. Qt draws a size with
// the face of its whole pixel size, so sizes that share one measure alike:
// each pixel size is measured once (a few measurements instead of one a
// quarter point).
template <class Result, class Measure, class Fits>
double walk_down(const QFont& font, Measure measure, Fits fits, Result* taken) {
    QHash<int, Result> measured;
    QFont f = font;
    for (;;) {
        const int pixels = QFontInfo(f).pixelSize();
        auto it = measured.find(pixels);
        if (it == measured.end()) it = measured.insert(pixels, measure(f));
        *taken = *it;
        if (fits(*it) || f.pointSizeF() - 0.25 < smallest) return f.pointSizeF();
        f.setPointSizeF(f.pointSizeF() - 0.25);
    }
}

void fit_label(QLabel* l) {
    const QString text = l->text();
    if (text.isEmpty()) return;
    const int frame = l->frameWidth() * 2;
    const int width = l->width() - frame;
    const bool wrap = l->wordWrap();
    QFont f = l->font();
    // The lines the design height holds at the named face's spacing.
    const int held = std::max(1, (l->height() - frame) / std::max(1, QFontMetrics(f).height()));
    Lines lines;
    const double points = walk_down(
        f, [&](const QFont& g) { return lay_out(g, text, width, wrap); },
        [&](const Lines& at) { return at.widest <= width && at.count <= held; }, &lines);
    if (points != f.pointSizeF()) {
        f.setPointSizeF(points);
        l->setFont(f);
    }
    const int needed = int(std::ceil(lines.height)) + frame;
    if (needed > l->height()) l->resize(l->width(), needed);
}

void fit_button(QPushButton* b) {
    const QString text = b->text();
    if (text.isEmpty()) return;
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = text;
    const int room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b).width();
    QFont f = b->font();
    int advance = 0;
    const double points = walk_down(
        f, [&](const QFont& g) { return QFontMetrics(g).horizontalAdvance(text); },
        [&](int at) { return at <= room; }, &advance);
    if (points != f.pointSizeF()) {
        f.setPointSizeF(points);
        b->setFont(f);
    }
}

}  // namespace

void fit_captions(QWidget* form) {
    for (QLabel* l : form->findChildren<QLabel*>())
        if (l->pixmap().isNull()) fit_label(l);
    for (QPushButton* b : form->findChildren<QPushButton*>()) fit_button(b);
}

}  // namespace vardel
