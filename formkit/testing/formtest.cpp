/*
 * Plays a user's part for form tests: it looks controls up by object name, sends them key and
 * mouse events, scrolls to them, and then reads back what the widget draws. The larger steps rest
 * on smaller ones: retyping clears and then types, scrolling asks after each click whether the
 * control is in view, and the check of result boxes asks which characters are cut off. A failed
 * lookup throws, whereas a failed QVERIFY or QCOMPARE in a helper returns from that helper alone,
 * so the calling test runs on. The message recorder and the temporary directory change state
 * outside themselves for as long as they live.
 */
#include "formtest.h"

#include "events.h"
#include "translations.h"
#include "whole_text.h"

#include <QAbstractItemView>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

namespace formtest {

void prepare() {
    formkit::prepare_application();
    formkit::install_qt_arabic();
}

// findChild searches only below its object, so `root` itself is compared first; isWidgetType is
// what makes the static_cast valid. Without a root the top-level windows are gone through, hidden
// ones too, and the first match wins, so a name used in two windows needs a root.
QWidget* try_find(const QString& name, QObject* root) {
    if (root) {
        if (root->objectName() == name && root->isWidgetType()) return static_cast<QWidget*>(root);
        return root->findChild<QWidget*>(name);
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == name) return top;
        if (QWidget* w = top->findChild<QWidget*>(name)) return w;
    }
    return nullptr;
}

QWidget* find_widget(const QString& name, QObject* root) {
    QWidget* w = try_find(name, root);
    if (!w) throw std::runtime_error("no control named " + name.toStdString());
    return w;
}

// A window that is not active within two seconds only brings a warning: the test goes on, and
// checks that depend on focus may then fail later.
void activate(QWidget* window) {
    window->show();
    QApplication::setActiveWindow(window);
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window, 2000))
        qWarning("window %s did not become active", qPrintable(window->objectName()));
}

static QWidget* key_target(QWidget* box) {
    return box;
}

// A line edit that gains focus by Tab selects what it holds, so the first character replaces the
// old text. One that already has the focus gets no new focus event, and the characters go in at
// its cursor.
void type(QWidget* box, const QString& text) {
    box->setFocus(Qt::TabFocusReason);
    QWidget* target = key_target(box);
    for (QChar ch : text) {
        const QString s(ch);
        // QTest::keyClicks works from Latin key codes, so a character from 128 up, such as U+0633,
        // is sent as a hand-made press and release with key 0 that carry the character as their
        // text.
        if (ch.unicode() < 128) {
            QTest::keyClicks(target, s);
        } else {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, s);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, s);
            QApplication::sendEvent(target, &press);
            QApplication::sendEvent(target, &release);
        }
    }
}

void clear(QWidget* box) {
    box->setFocus(Qt::TabFocusReason);
    QWidget* target = key_target(box);
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_Delete);
}

void retype(QWidget* box, const QString& text) {
    clear(box);
    type(box, text);
}

// The ancestor test has to come first, because mapTo needs `view` to be a parent of `w`. A control
// larger than the viewport is never in view.
bool in_view(QAbstractScrollArea* area, const QWidget* w) {
    QWidget* view = area->viewport();
    return view->isAncestorOf(w) && view->rect().contains(QRect(w->mapTo(view, QPoint(0, 0)), w->size()));
}

// Looks again after each click, up and down before sideways, and gives up after 400 clicks. With a
// viewport 300 high, a control from 500 to 539 has its bottom beyond 299, so the vertical bar is
// paged forward until the control is inside.
bool scroll_to(QAbstractScrollArea* area, const QWidget* w) {
    QWidget* view = area->viewport();
    if (!view->isAncestorOf(w)) return false;
    // A click in the groove of a bar, beside its slider on the side of `w`:
    // one page that way.
    // Once a page overshoots (the control passed from one side of the view
    // to the other), a line at a time, as the arrows of the bar step.
    bool lines = false;
    // The way of the last click: 1 down, -1 up, 2 right, -2 left, 0 before the first. Any change
    // of way turns on line steps, also the change from up and down to sideways, and they stay on
    // for the rest of the call.
    int last_way = 0;
    const auto page = [&lines](QScrollBar* bar, bool forward) {
        QStyleOptionSlider o;
        o.initFrom(bar);
        o.subControls = QStyle::SC_All;
        o.orientation = bar->orientation();
        o.minimum = bar->minimum();
        o.maximum = bar->maximum();
        o.sliderPosition = o.sliderValue = bar->value();
        o.singleStep = bar->singleStep();
        o.pageStep = bar->pageStep();
        o.upsideDown = bar->invertedAppearance();  // right to left, the style mirrors it
        if (bar->orientation() == Qt::Horizontal) o.state |= QStyle::State_Horizontal;
        const QStyle::SubControl part = lines ? (forward ? QStyle::SC_ScrollBarAddLine : QStyle::SC_ScrollBarSubLine)
                                              : (forward ? QStyle::SC_ScrollBarAddPage : QStyle::SC_ScrollBarSubPage);
        const QRect groove = bar->style()->subControlRect(QStyle::CC_ScrollBar, &o, part, bar);
        // With the slider at the end of its range there is no groove left on that side, so there
        // is nothing to click.
        if (groove.isEmpty()) return false;
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, groove.center());
        return true;
    };
    for (int clicks = 0; clicks < 400 && !in_view(area, w); ++clicks) {
        const QRect r(w->mapTo(view, QPoint(0, 0)), w->size());
        const QRect seen = view->rect();
        QScrollBar* h = area->horizontalScrollBar();
        QScrollBar* v = area->verticalScrollBar();
        bool moved = false;
        const auto turned = [&](int way) {
            if (last_way != 0 && way != last_way) lines = true;
            last_way = way;
        };
        if (r.top() < seen.top() || r.bottom() > seen.bottom()) {
            turned(r.bottom() > seen.bottom() ? 1 : -1);
            moved = v->isVisible() && page(v, r.bottom() > seen.bottom());
        } else if (r.left() < seen.left() || r.right() > seen.right()) {
            turned(r.right() > seen.right() ? 2 : -2);
            // The add page stands on the right left to right, on the left right to left.
            moved = h->isVisible() && page(h, (r.right() > seen.right()) != h->isRightToLeft());
        }
        // A hidden bar or an empty groove would give the same answer next time, so the loop ends
        // here instead of using up its clicks.
        if (!moved) break;
    }
    return in_view(area, w);
}

// The place and font are taken before the first value is written, and every value is compared with
// them. The order of `values` matters: the closing check wants the original font back, so a list
// that ends with a shrunken value fails.
void check_whole_values(QWidget* box, QWidget* drawn, const QStringList& values, const QString& widest,
                        const QString& where) {
    const QRect place = box->geometry();
    const QFont own = drawn->font();
    for (const QString& value : values) {
        formkit::set_text(box, value);
        const QString what = QString("%1 \"%2\"").arg(where, value);
        QCOMPARE(formkit::text(box), value);
        if (const QString cut = cut_off(box); !cut.isEmpty()) {
            QVERIFY2(value == widest, qPrintable(what + ": " + cut));
            auto* e = qobject_cast<QLineEdit*>(drawn);
            QVERIFY2(e, qPrintable(what + ": " + cut));
            QCOMPARE(drawn->font().pointSizeF(), formkit::smallest_result_points);
            QCOMPARE(drawn->toolTip(), value);
            // One pixel inside the left edge must be cursor position 0, which means the text
            // starts at its first character.
            QCOMPARE(e->cursorPositionAt({e->contentsRect().left() + 1, e->contentsRect().center().y()}), 0);
        }
        QCOMPARE(box->geometry(), place);
        QCOMPARE(drawn->font().family(), own.family());
        QCOMPARE(drawn->font().bold(), own.bold());
        QVERIFY2(drawn->font().pointSizeF() <= own.pointSizeF(), qPrintable(what));
    }
    QCOMPARE(drawn->font(), own);
}

// An editable combo box is judged by its line edit. One without a line edit gets the closing
// message, which callers see as a fault.
QString cut_off(QWidget* box) {
    if (auto* c = qobject_cast<QComboBox*>(box); c && c->lineEdit()) box = c->lineEdit();
    box->grab();  // a text box works out its scrolling as it paints
    if (auto* e = qobject_cast<QLineEdit*>(box)) {
        // A text box scrolls to keep its cursor in view, so where the cursor
        // stands says nothing: ask which characters its edges show, as the
        // box stands (the cursor where the program left it).
        const QRect inside = e->contentsRect();
        const int y = inside.center().y(), length = int(e->text().size());
        // The cursor positions nearest the two edges. For whole text they are 0 and the length; a
        // text of 10 characters scrolled by 3 gives 3 and 10 and is reported.
        const int from = e->cursorPositionAt({inside.left() + 1, y});
        const int to = e->cursorPositionAt({inside.right() - 1, y});
        if (from > 0 || to < length) return QString("characters %1 to %2 of %3 shown").arg(from).arg(to).arg(length);
        return {};
    }
    if (auto* l = qobject_cast<QLabel*>(box)) {
        const int width = QFontMetrics(l->font()).horizontalAdvance(l->text());
        if (width > l->contentsRect().width())
            return QString("text %1 wide in %2").arg(width).arg(l->contentsRect().width());
        return {};
    }
    return "not a text box or label";
}

void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

// An item that is not in the list throws before the popup opens, so no open list is left behind.
void choose(QComboBox* box, const QString& item) {
    const int row = box->findText(item);
    if (row < 0) throw std::runtime_error("no item " + item.toStdString() + " in " + box->objectName().toStdString());
    box->showPopup();
    QAbstractItemView* view = box->view();
    (void)QTest::qWaitForWindowExposed(view->window(), 1000);
    const QModelIndex index = view->model()->index(row, box->modelColumn(), view->rootIndex());
    view->scrollTo(index);
    // An item can be drawn wider than a narrow list's viewport: click inside it.
    const QPoint at = view->visualRect(index).intersected(view->viewport()->rect()).center();
    // The pointer travels to the item before the press, as a user's does.
    QTest::mouseMove(view->viewport(), at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    if (view->isVisible()) box->hidePopup();
}

QString text(const QWidget* w) { return formkit::text(w); }

// The responder holds `this`, so the object has to stay where it is while it is installed. With
// `answers` holding one false, the first box gets false and the second true.
Messages::Messages() {
    formkit::set_message_responder([this](const formkit::Message& m) {
        seen.append(m);
        return answers.isEmpty() ? true : answers.takeFirst();
    });
}

// Leaves an empty responder, not the one that was set before, so of two nested recorders the outer
// one stops recording once the inner one ends.
Messages::~Messages() { formkit::set_message_responder({}); }

InTempDir::InTempDir() : before_(QDir::currentPath()) {
    if (!dir_.isValid() || !QDir::setCurrent(dir_.path()))
        throw std::runtime_error("cannot enter a temporary directory");
}

// The body runs before the members are destroyed, so the process has left the directory by the
// time dir_ removes it.
InTempDir::~InTempDir() { QDir::setCurrent(before_); }

bool screenshot(QWidget* w, const QString& file) {
    return w->grab().save(file);
}

// Goes through the sizes in order and reports the first fault. availableSizes is asked first
// because an icon can scale a larger picture down to a size it does not have.
QString icon_fault(const QIcon& icon, const QString& name) {
    if (icon.isNull()) return "no icon";
    for (int size : {16, 32, 48, 64, 128, 256}) {
        if (!icon.availableSizes().contains(QSize(size, size))) return QString("no %1 px picture").arg(size);
        const QImage img = icon.pixmap(QSize(size, size)).toImage();
        if (img.size() != QSize(size, size)) return QString("the %1 px picture is %2 px").arg(size).arg(img.width());
        int opaque = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) opaque += qAlpha(img.pixel(x, y)) > 128;
        // At least an eighth of the pixels must be more than half opaque: 32 of the 256 at 16 px.
        if (opaque < size * size / 8) return QString("the %1 px picture is blank").arg(size);
        const QString png = QString(FORMTEST_ICON_DIR "/%1/%2.png").arg(name).arg(size);
        const QImage rendered(png);
        if (rendered.isNull()) return "cannot read " + png;
        // Images of different formats compare unequal, so both are brought to one format first.
        if (img.convertToFormat(QImage::Format_ARGB32) != rendered.convertToFormat(QImage::Format_ARGB32))
            return QString("the %1 px picture is not %2").arg(size).arg(png);
    }
    return {};
}

}  // namespace formtest
