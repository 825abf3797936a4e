#include "whole_text.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>

#include <cmath>

namespace formkit {

namespace {

// Beside a box kept whole: its own font, and the refit when it is first
// laid out or resized.
class WholeText : public QObject {
public:
    WholeText(QWidget* target, QFont design) : QObject(target), target_(target), design_(std::move(design)) {
        setObjectName(name);
        target->installEventFilter(this);
    }
    static constexpr const char* name = "formkit-whole-text";
    void fit();
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize || e->type() == QEvent::Show) fit();
        return false;
    }
private:
    QWidget* target_;
    QFont design_;
};

// The widget that draws the text: an editable combo box's line edit.
QWidget* drawer(QWidget* box) {
    if (auto* c = qobject_cast<QComboBox*>(box)) return c->lineEdit();
    return box;
}

QString drawn_text(const QWidget* w) {
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    return {};
}

WholeText* keeper(QWidget* box) {
    QWidget* w = drawer(box);
    // (Found by its name: it has no meta-object of its own to be cast to.)
    QObject* k = w ? w->findChild<QObject*>(WholeText::name, Qt::FindDirectChildrenOnly) : nullptr;
    return static_cast<WholeText*>(k);
}

void WholeText::fit() {
    const QString text = drawn_text(target_);
    const int room = text_room(target_);
    double points = design_.pointSizeF();
    if (room > 0 && !text.isEmpty()) {
        const qreal full = text_width(design_, text);
        if (full > room) {
            // From the proportional size down, in quarter points.
            points = std::max(smallest_result_points, std::floor(points * room / full * 4) / 4);
            QFont f = design_;
            f.setPointSizeF(points);
            while (points > smallest_result_points && text_width(f, text) > room) {
                points = std::max(smallest_result_points, points - 0.25);
                f.setPointSizeF(points);
            }
        }
    }
    QFont f = design_;
    f.setPointSizeF(points);
    if (target_->font() != f) target_->setFont(f);
    const bool cut = room > 0 && !text.isEmpty() && text_width(f, text) > room;
    const QString tip = cut ? text : QString();
    if (target_->toolTip() != tip) target_->setToolTip(tip);
    // What does not fit at the smallest size shows from its first digit.
    if (auto* e = qobject_cast<QLineEdit*>(target_); e && cut && !e->hasFocus()) e->setCursorPosition(0);
}

}  // namespace

qreal text_width(const QFont& font, const QString& text) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal widest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(1e6);
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return widest;
}

int text_room(const QWidget* box) {
    const QWidget* w = drawer(const_cast<QWidget*>(box));
    if (auto* e = qobject_cast<const QLineEdit*>(w)) {
        // As QLineEdit lays its text out: the style's contents rectangle,
        // less the text margins, two pixels each side, and the cursor.
        QStyleOptionFrame o;
        o.initFrom(e);
        o.rect = e->rect();
        o.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, e) : 0;
        o.midLineWidth = 0;
        o.state |= QStyle::State_Sunken;
        o.features = QStyleOptionFrame::None;
        const QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &o, e).marginsRemoved(e->textMargins());
        return r.width() - 2 * 2 - 1;
    }
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        int room = l->contentsRect().width() - 2 * l->margin();
        int indent = l->indent();
        // Qt's own indent of a framed label: half an x.
        if (indent < 0) indent = l->frameWidth() > 0 ? l->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
        if (l->alignment() & (Qt::AlignLeft | Qt::AlignRight)) room -= indent;
        return room;
    }
    return 0;
}

void keep_whole(QWidget* box) {
    QWidget* w = drawer(box);
    if (!w || keeper(box)) return;
    auto* k = new WholeText(w, w->font());
    if (auto* e = qobject_cast<QLineEdit*>(w)) QObject::connect(e, &QLineEdit::textChanged, k, [k] { k->fit(); });
    k->fit();
}

void refit(QWidget* box) {
    if (WholeText* k = keeper(box)) k->fit();
}

}  // namespace formkit
