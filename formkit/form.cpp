/*
 * Turns a table of control descriptions into live Qt widgets and finds them again by name.
 * Form::build walks the rows in order, makes one widget for each, applies font, place, colours and
 * state, and enters it in controls_, where later rows look up their container and callers their
 * controls. Lookups and tab_order therefore work only after build. Shapes and lines paint
 * themselves and are put behind their siblings at the end, while ShapeArray only adds rows for a
 * later build.
 */
#include "form.h"

#include "border.h"
#include "events.h"
#include "tiles.h"
#include "whole_text.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCompleter>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextLayout>

#include <algorithm>
#include <memory>

namespace formkit {

// An index outside 0 to 16 gets the button face colour.
QColor sys_color(int index) {
    // The classic Windows scheme the forms were drawn against.
    switch (index) {
    case 0: return {212, 208, 200};   // scroll bars
    case 1: return {58, 110, 165};    // desktop
    case 2: return {10, 36, 106};     // active title bar
    case 3: return {128, 128, 128};   // inactive title bar
    case 4: return {212, 208, 200};   // menu bar
    case 5: return {255, 255, 255};   // window background
    case 6: return {0, 0, 0};         // window frame
    case 7: return {0, 0, 0};         // menu text
    case 8: return {0, 0, 0};         // window text
    case 9: return {255, 255, 255};   // title bar text
    case 10: return {212, 208, 200};  // active border
    case 11: return {212, 208, 200};  // inactive border
    case 12: return {128, 128, 128};  // application workspace
    case 13: return {10, 36, 106};    // highlight
    case 14: return {255, 255, 255};  // highlight text
    case 15: return {212, 208, 200};  // button face
    case 16: return {128, 128, 128};  // button shadow
    default: return {212, 208, 200};
    }
}

QFont Font::font() const {
    QFont f(QString::fromUtf8(family));
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setUnderline(underline);
    f.setItalic(italic);
    return f;
}

namespace {

// AlignAbsolute keeps left and right as written; without it Qt swaps the two in a right-to-left
// layout. Default aligns to the right, like Right.
Qt::Alignment alignment(Align a, Qt::Alignment vertical) {
    switch (a) {
    case Align::Left: return Qt::AlignLeft | Qt::AlignAbsolute | vertical;
    case Align::Center: return Qt::AlignHCenter | vertical;
    case Align::Right:
    case Align::Default: break;
    }
    return Qt::AlignRight | Qt::AlignAbsolute | vertical;
}

// A rectangle, rounded box or oval drawn over its place; no behaviour.
class ShapeWidget : public QWidget {
public:
    ShapeWidget(QWidget* parent, const ShapeLook& look) : QWidget(parent), look_(look) {
        // Clicks go through to whatever lies beneath, as the shape may cover other widgets.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, look_.kind != ShapeKind::Rectangle);
        const int bw = look_.border_width;
        // The pen straddles the path, so the path is drawn in by half the border to keep all of it
        // inside the widget. With a border of 3 on a widget 100 wide, r runs from 1.5 to 98.5 and
        // the ink from 0 to 100.
        QRectF r = QRectF(rect()).adjusted(bw / 2.0, bw / 2.0, -bw / 2.0, -bw / 2.0);
        auto draw = [&](const QBrush& brush, const QPen& pen) {
            p.setBrush(brush);
            p.setPen(pen);
            // A sixth of the shorter side: a 60 by 30 box gets corners of radius 5.
            const double radius = std::min(r.width(), r.height()) / 6.0;
            switch (look_.kind) {
            case ShapeKind::Rectangle: draw_rectangle(p, r); break;
            case ShapeKind::Rounded: p.drawRoundedRect(r, radius, radius); break;
            case ShapeKind::Oval: p.drawEllipse(r); break;
            }
        };
        // The back colour goes down first and without a border, so that it shows through the gaps
        // of a hatch drawn over it.
        if (look_.back) draw(QBrush(*look_.back), Qt::NoPen);
        Qt::BrushStyle style = Qt::NoBrush;
        switch (look_.fill) {
        case Fill::Transparent: style = Qt::NoBrush; break;
        case Fill::Solid: style = Qt::SolidPattern; break;
        case Fill::Horizontal: style = Qt::HorPattern; break;
        case Fill::Vertical: style = Qt::VerPattern; break;
        case Fill::Upward: style = Qt::BDiagPattern; break;
        case Fill::Downward: style = Qt::FDiagPattern; break;
        case Fill::Cross: style = Qt::CrossPattern; break;
        case Fill::DiagonalCross: style = Qt::DiagCrossPattern; break;
        }
        // Width 0 must become NoPen, since a QPen of width 0 still draws a line one pixel wide.
        // Otherwise QPen's defaults, solid with a bevel join, are kept: draw_rectangle makes its
        // own outline only for those.
        QPen pen = bw > 0 ? QPen(look_.border, bw) : QPen(Qt::NoPen);
        const QBrush fill(look_.fill_color, style);
        // A hatch or a see-through colour is blended, which Qt would hand to
        // its threads (see paint_in_tiles); an opaque colour is simply set.
        // Tiles only where they change no pixel: whole-pixel edges, or an
        // opaque border over the half-pixel ones.
        const bool blended = style != Qt::NoBrush && (style != Qt::SolidPattern || look_.fill_color.alpha() != 255);
        const bool same_pixels = bw % 2 == 0 || look_.border.alpha() == 255;
        if (look_.kind == ShapeKind::Rectangle && blended && same_pixels)
            paint_in_tiles(p, rect(), [&] { draw(fill, pen); });
        else
            draw(fill, pen);
    }
private:
    ShapeLook look_;
};

// A straight line between two points of its container.
class LineWidget : public QWidget {
public:
    LineWidget(QWidget* parent, QPoint a, QPoint b, QColor color, int width)
        : QWidget(parent), color_(color), width_(width) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The margin gives a level or upright line a box with room for its thickness. From (10,20)
        // to (50,20) at width 2 the margin is 3, the box starts at (7,17), and the ends become
        // (3,3) and (43,3) inside it.
        const int pad = width + 1;
        QRect box = QRect(a, b).normalized().adjusted(-pad, -pad, pad, pad);
        setGeometry(box);
        a_ = a - box.topLeft();
        b_ = b - box.topLeft();
    }
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // A flat cap ends the line at its end points; a square one would lengthen it by half its
        // width at both ends.
        p.setPen(QPen(color_, width_, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(a_, b_);
    }
private:
    QPoint a_, b_;
    QColor color_;
    int width_;
};

// Enter or Return on a focused command button presses it, as on Windows.
// The button stays a non-default one: Enter in a box presses nothing.
class EnterPresses : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
        // Enter on the number pad carries KeypadModifier, so that one is masked out; with Ctrl,
        // Shift or Alt held the key goes on to the button as usual.
        if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        // A held key presses once: its repeats are swallowed without a click. The cast relies on
        // the filter being installed on buttons only, as build does.
        if (!k->isAutoRepeat()) static_cast<QAbstractButton*>(o)->click();
        return true;
    }
};

// A push button whose caption wraps onto several lines, spaced by the
// caption font's own line height so that Arabic fallback glyphs do not push
// the lines apart; text() stays the caption as written.
class WrapButton : public QPushButton {
public:
    using QPushButton::QPushButton;
protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        QStyleOptionButton opt;
        initStyleOption(&opt);
        // With the caption taken out, the style draws the button's face alone and the wrapped
        // lines are laid over it below.
        opt.text.clear();
        p.drawControl(QStyle::CE_PushButton, opt);

        const QRectF r = QRectF(rect()).adjusted(4, 2, -4, -2);
        QTextLayout layout(text(), font());
        QTextOption o(Qt::AlignHCenter);
        o.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(o);
        // Lines are placed this far apart whatever height each one reports; a line's own height
        // counts only for the last.
        const qreal step = fontMetrics().height();
        qreal y = 0, last = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(r.width());
            line.setPosition(QPointF(0, y));
            last = line.height();
            y += step;
        }
        layout.endLayout();
        // y has gone one step past the last line, so that step is exchanged for the line's real
        // height. Three lines at step 16 with a last height of 20 give 48 - 16 + 20 = 52.
        const qreal height = y > 0 ? y - step + last : 0;
        // The Active colour is used even while the window is inactive, so the caption changes
        // colour only when the button is disabled.
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                 QPalette::ButtonText));
        // A caption taller than the button gets a negative offset and sticks out equally above and
        // below.
        layout.draw(&p, QPointF(r.left(), r.top() + (r.height() - height) / 2));
    }
};

void set_colors(QWidget* w, const Ctl& c) {
    // With neither colour given the palette is left alone, so that the widget goes on inheriting
    // its parent's.
    if (!c.fg && !c.bg) return;
    QPalette pal = w->palette();
    // Labels, buttons and boxes each read their text colour from a different role, so all three
    // are set; the same goes for the background.
    if (c.fg) {
        pal.setColor(QPalette::WindowText, *c.fg);
        pal.setColor(QPalette::ButtonText, *c.fg);
        pal.setColor(QPalette::Text, *c.fg);
    }
    if (c.bg) {
        pal.setColor(QPalette::Window, *c.bg);
        pal.setColor(QPalette::Button, *c.bg);
        pal.setColor(QPalette::Base, *c.bg);
        // Without this a label would not paint its Window colour at all.
        w->setAutoFillBackground(true);
    }
    w->setPalette(pal);
}

// `placeholder`: the completer editable boxes are made with (see
// ChoiceCombo), made with the first of a form.
ChoiceCombo* make_combo(QWidget* parent, const Ctl& c, const QFont& font,
                        std::unique_ptr<QCompleter>& placeholder) {
    const bool editable = c.kind != Kind::DropList;
    if (editable && !placeholder) placeholder = std::make_unique<QCompleter>();
    auto* box = new ChoiceCombo(parent, font, editable ? placeholder.get() : nullptr);
    // Otherwise Return on a typed text would add it to the list.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(c.items);
    if (editable) {
        box->lineEdit()->setAlignment(alignment(c.align, Qt::AlignVCenter));
        // This comes after addItems, which selects the first item of an empty box and would
        // overwrite the caption.
        box->setEditText(c.caption);
    } else {
        // Undoes the selection addItems made: a drop list starts blank, and its caption is not
        // used.
        box->setCurrentIndex(-1);
    }
    return box;
}

}  // namespace

Form::Form(QWidget* parent) : QWidget(parent) {}

void Form::set_design_size(int w_twips, int h_twips) { resize(px(w_twips), px(h_twips)); }

// A form limited in both directions asks for exactly that limit; with either one left at
// QWIDGETSIZE_MAX, Qt's ordinary hint applies.
QSize Form::sizeHint() const {
    const QSize most = maximumSize();
    if (most.width() < QWIDGETSIZE_MAX && most.height() < QWIDGETSIZE_MAX) return most;
    return QWidget::sizeHint();
}

// Controls without a background of their own inherit this colour. A child widget does not paint
// its Window colour unless the fill is turned on.
void Form::set_background(const QColor& colour) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colour);
    setPalette(pal);
    setAutoFillBackground(true);
}

void ShapeArray::add(int x, int y, int w, int h, const ShapeLook& look) {
    // Rows are named like elements of a control array: with array_ as Box and next_ at 3 the name
    // is Box(3), and next_ moves to 4.
    table_.push_back({.name = QString("%1(%2)").arg(array_).arg(next_++), .kind = Kind::Shape,
                      .x = x, .y = y, .w = w, .h = h, .shape = look});
}

void ShapeArray::shadowed(const ShapeLook& look, const ShapeLook& copy, int x, int y, int w, int h) {
    // The copy lies 120 twips right and down, and goes in first because earlier rows end up
    // further back. Each call thus uses up two numbers of the array.
    add(x + 120, y + 120, w, h, copy);
    add(x, y, w, h, look);
}

void Form::build(const std::vector<Ctl>& table) {
    // Walked backwards at the end, as each lower() sends a widget beneath all its siblings: of
    // rows A and B, B is lowered first and then A, which leaves A at the bottom.
    std::vector<QWidget*> graphics;
    // Lives for this call only. Each editable box lets go of it in its constructor, so none is
    // left pointing at it.
    std::unique_ptr<QCompleter> placeholder;
    for (const Ctl& c : table) {
        QWidget* parent = c.in ? w(QString::fromUtf8(c.in)) : this;
        Q_ASSERT_X(parent, "formkit::Form::build", "container must come before its controls");
        // Where asserts are compiled out, a row with an unknown container lands on the form
        // itself, its position then counted from the form's corner.
        if (!parent) parent = this;
        // The font goes on before any text, so that no text is laid out
        // first in the default font and then again.
        const QFont font = c.font.font();
        QWidget* made = nullptr;
        switch (c.kind) {
        case Kind::Label: {
            auto* l = new QLabel(parent);
            l->setFont(font);
            l->setText(c.caption);
            l->setAlignment(alignment(c.align, Qt::AlignTop));
            l->setWordWrap(c.wrap);
            if (c.border) l->setFrameStyle(QFrame::Box | QFrame::Plain);
            made = l;
            break;
        }
        case Kind::TextBox: {
            auto* e = new QLineEdit(parent);
            e->setFont(font);
            e->setText(c.caption);
            e->setAlignment(alignment(c.align, Qt::AlignVCenter));
            made = e;
            break;
        }
        case Kind::EditBox:
        case Kind::DropList:
        case Kind::DropCombo:
            made = make_combo(parent, c, font, placeholder);
            break;
        case Kind::Button:
        case Kind::Toggle:
        case Kind::Option: {
            auto* b = c.wrap ? new WrapButton(parent) : new QPushButton(parent);
            b->setFont(font);
            b->setText(c.caption);
            // Inside a QDialog push buttons are auto-default unless told otherwise, and Enter in a
            // box would press one.
            b->setAutoDefault(false);
            b->setDefault(false);
            if (c.kind != Kind::Button) b->setCheckable(true);
            else b->installEventFilter(new EnterPresses(b));
            // An option without a group is checked and unchecked on its own, like a toggle.
            if (c.kind == Kind::Option && c.group) {
                const QString g = QString::fromUtf8(c.group);
                // A reference into the map, so that the group made below is stored for the next
                // option. Groups are per form, not per container: options in different frames that
                // name the same group exclude each other.
                QButtonGroup*& bg = groups_[g];
                if (!bg) {
                    bg = new QButtonGroup(this);
                    bg->setObjectName(g);
                    bg->setExclusive(true);
                }
                bg->addButton(b);
            }
            made = b;
            break;
        }
        case Kind::Frame: {
            auto* f = new QFrame(parent);
            if (c.border) f->setFrameStyle(QFrame::Box | QFrame::Plain);
            else f->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
            made = f;
            break;
        }
        case Kind::Shape:
            made = new ShapeWidget(parent, c.shape);
            graphics.push_back(made);
            break;
        case Kind::Line:
            made = new LineWidget(parent, QPoint(px(c.x), px(c.y)), QPoint(px(c.x2), px(c.y2)),
                                  c.line_color, c.line_width);
            graphics.push_back(made);
            break;
        case Kind::Picture: {
            auto* l = new QLabel(parent);
            // Any picture the label is given is stretched to the control's size, without regard to
            // its proportions.
            l->setScaledContents(true);
            made = l;
            break;
        }
        }
        made->setObjectName(c.name);
        // Needed for kinds such as Frame, whose case above sets no font.
        made->setFont(font);
        // A line has already placed itself from its two end points; x, y, w and h would spoil
        // that.
        if (c.kind != Kind::Line) made->setGeometry(px(c.x), px(c.y), px(c.w), px(c.h));
        set_colors(made, c);
        made->setEnabled(c.enabled);
        // Only hiding is spelled out: a child appears along with its parent, but one hidden
        // explicitly stays hidden when the form is shown.
        if (!c.visible) made->setVisible(false);
        if (c.result) keep_whole(made);
        // From here on later rows can name this control as their container.
        controls_.insert(c.name, made);
    }
    // Lightweight graphics stand behind the controls, in the table's order.
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) (*it)->lower();
}

void Form::tab_order(const QStringList& names) {
    for (int i = 1; i < names.size(); ++i) {
        QWidget* a = w(names[i - 1]);
        QWidget* b = w(names[i]);
        // A name not found breaks the chain at that place: in A, X, B with X missing, both pairs
        // are skipped and A is not linked to B.
        if (a && b) QWidget::setTabOrder(a, b);
    }
}

// Gives null for an unknown name. The typed lookups below also give null when the control is of
// another class; label() finds pictures too, and button() finds toggles and options.
QWidget* Form::w(const QString& name) const { return controls_.value(name, nullptr); }
QLineEdit* Form::edit(const QString& name) const { return qobject_cast<QLineEdit*>(w(name)); }
ChoiceCombo* Form::combo(const QString& name) const { return qobject_cast<ChoiceCombo*>(w(name)); }
QLabel* Form::label(const QString& name) const { return qobject_cast<QLabel*>(w(name)); }
QPushButton* Form::button(const QString& name) const { return qobject_cast<QPushButton*>(w(name)); }
QButtonGroup* Form::group(const QString& name) const { return groups_.value(name, nullptr); }

}  // namespace formkit
