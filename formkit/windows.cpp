#include "windows.h"

#include "form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QLayout>
#include <QMdiArea>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>

#include <algorithm>

namespace formkit {

void ChildWindow::closeEvent(QCloseEvent* e) {
    QMdiSubWindow::closeEvent(e);
    if (e->isAccepted() && on_unload) on_unload();
}

namespace {
// Where the area's scrolling puts the corner of its contents in its view
// (right to left, its horizontal bar runs the other way).
QPoint scrolled_origin(QMdiArea* area) {
    if (!area) return {};
    // A hidden bar scrolls nothing, whatever value Qt left it at.
    const auto value = [area](QScrollBar* bar) { return bar->isVisibleTo(area) ? bar->value() : 0; };
    const int h = value(area->horizontalScrollBar());
    return {area->isRightToLeft() ? h : -h, -value(area->verticalScrollBar())};
}
}  // namespace

Child::Child(QMdiArea* area, Factory make, Qt::WindowFlags flags)
    : area_(area), make_(std::move(make)), flags_(flags) {}

QWidget* Child::load() {
    if (!loaded()) {
        QWidget* form = make_();
        auto* sub = new ChildWindow(area_, flags_);
        // The caption comes once the window shows: Qt measures a child's
        // caption for its title bar at every step of adding and showing it,
        // and shaping an Arabic caption ninety times was a twentieth of the
        // start-up.
        pending_title_ = form->windowTitle();
        form->setWindowTitle(QString());
        sub->setWidget(form);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowIcon(form->windowIcon());
        area_->addSubWindow(sub);
        window_ = sub;
        sub->on_unload = [this, sub] {
            if (window_ == sub) window_ = nullptr;
        };
        // Restored from maximised or minimised, a child gets its form's
        // design size, in view at the corner, not the sliver Qt gives a
        // window that was never shown normal. Maximised, it is never
        // smaller than that size: on an area too small for it (a small
        // screen, a high DPI) the area scrolls to it rather than cutting
        // the form off.
        const QSize design = form->size();
        // Some forms hold controls beyond their design size, which they
        // show maximised on a large screen.
        const QRect controls = form->childrenRect();
        const QSize whole = design.expandedTo(QSize(controls.right() + 1, controls.bottom() + 1));
        // Maximised in a larger area, the form keeps that size and the
        // window's layout centres it (an Arabic reader starts on the right,
        // where a form against the left edge left the window empty); the
        // places inside the form stay as they are. Around it, the form's
        // own colour.
        form->setMaximumSize(whole);
        if (QLayout* l = sub->layout()) l->setAlignment(form, Qt::AlignCenter);
        if (form->autoFillBackground()) {
            QPalette pal = sub->palette();
            pal.setColor(QPalette::Window, form->palette().color(QPalette::Window));
            sub->setPalette(pal);
            sub->setAutoFillBackground(true);
        }
        QObject::connect(sub, &QMdiSubWindow::windowStateChanged, sub,
                         [sub, design, whole](Qt::WindowStates before, Qt::WindowStates now) {
                             const QMargins m = sub->contentsMargins();
                             // (Qt also tells of a change to a maximised window's
                             // activation with the states before it was maximised.)
                             QWidget* form = sub->widget();
                             if (sub->isMaximized()) {
                                 if (form) form->setMinimumSize(whole);
                                 sub->setMinimumSize(whole.grownBy(m));
                                 // Centred at once, not at the next layout pass.
                                 if (QLayout* l = sub->layout()) l->activate();
                                 // Qt puts it at the corner of the area as it
                                 // stands; scrolled, at the corner of what it scrolls.
                                 sub->move(scrolled_origin(sub->mdiArea()));
                                 return;
                             }
                             if (form) form->setMinimumSize(0, 0);
                             sub->setMinimumSize(0, 0);
                             const Qt::WindowStates special = Qt::WindowMaximized | Qt::WindowMinimized;
                             if ((now & special) || !(before & special)) return;
                             sub->setGeometry(QRect(scrolled_origin(sub->mdiArea()), design.grownBy(m)));
                         });
    }
    return window_->widget();
}

void Child::show() {
    load();
    if (!window_->isVisible()) window_->show();
    window_->raise();
    area_->setActiveSubWindow(window_);
    window_->widget()->setFocus();
    give_title();
}

void Child::maximise() {
    load();
    window_->showMaximized();
    window_->raise();
    area_->setActiveSubWindow(window_);
    give_title();
}

void Child::minimise() {
    load();
    window_->showMinimized();
    give_title();
}

void Child::give_title() {
    if (pending_title_.isNull()) return;
    // A caption the form took since it was made (a file opened into it
    // before it showed) is newer than the one kept.
    if (window_->widget()->windowTitle().isEmpty()) window_->widget()->setWindowTitle(pending_title_);
    pending_title_ = QString();
}

void Child::set_enabled() { load(); }

void Child::unload() {
    if (!loaded()) return;
    ChildWindow* sub = window_;
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    if (!sub->close()) {
        sub->setAttribute(Qt::WA_DeleteOnClose);
        return;
    }
    window_ = nullptr;
    delete sub;
}

namespace {
class DialogButtonStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 0;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget) const override {
        QSize size = QProxyStyle::sizeFromContents(type, option, contents, widget);
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (type != CT_PushButton || !button || !widget ||
            !qobject_cast<const QDialogButtonBox*>(widget->parentWidget()))
            return size;
        QString text = button->text;
        static const QRegularExpression access_key(QStringLiteral("&(?!&)"));
        text.remove(access_key);  // the access key's mark is not drawn
        const QFontMetrics& fm = button->fontMetrics;
        // Arabic marks may reach beyond the advance of their letters.
        const int drawn = std::max(fm.horizontalAdvance(text), fm.boundingRect(text).width());
        const int icon = button->icon.isNull() ? 0 : button->iconSize.width() + fm.height() / 2;
        const int windows_width = 75 * widget->logicalDpiX() / 96;
        size.setWidth(std::max({size.width(), drawn + icon + 2 * fm.height(), windows_width}));
        return size;
    }
};
}  // namespace

void style_qt_dialog_buttons() { QApplication::setStyle(new DialogButtonStyle); }

void style_dialog(QWidget* dialog, int w_twips, int h_twips) {
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint);
    dialog->setFixedSize(px(w_twips), px(h_twips));
}

void centre_on_screen(QWidget* w) {
    QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect area = screen->availableGeometry();
    QSize size = w->frameGeometry().size();
    w->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

void show_maximised(QWidget* main_window) {
    if (QScreen* screen = main_window->screen() ? main_window->screen() : QGuiApplication::primaryScreen()) {
        // The geometry is the client area's: the frame, which a native
        // window knows once it is made (on Windows; a window manager that
        // adds its frame later keeps the window on the screen itself), comes
        // off the work area, or a restored window would be too tall for it.
        main_window->winId();
        const QWindow* native = main_window->windowHandle();
        const QMargins frame = native ? native->frameMargins() : QMargins();
        main_window->setGeometry(screen->availableGeometry().marginsRemoved(frame));
    }
    main_window->showMaximized();
}

void bring_into_view(QMdiArea* area, QWidget* w) {
    QWidget* view = area->viewport();
    if (!w || !view->isAncestorOf(w)) return;
    const QRect r(w->mapTo(view, QPoint(0, 0)), w->size());
    const QRect seen = view->rect();
    // How far the contents must move, left and up, to show it; its left
    // and top edges first where it is larger than the view.
    int dx = 0, dy = 0;
    if (r.right() > seen.right()) dx = r.right() - seen.right();
    if (r.left() - dx < seen.left()) dx = r.left() - seen.left();
    if (r.bottom() > seen.bottom()) dy = r.bottom() - seen.bottom();
    if (r.top() - dy < seen.top()) dy = r.top() - seen.top();
    // Right to left, the area's horizontal bar runs the other way.
    QScrollBar* h = area->horizontalScrollBar();
    h->setValue(h->value() + (area->isRightToLeft() ? -dx : dx));
    QScrollBar* v = area->verticalScrollBar();
    v->setValue(v->value() + dy);
}

namespace {
// A smaller area keeps the control with the focus in view.
class KeepFocusInView : public QObject {
public:
    explicit KeepFocusInView(QMdiArea* area) : QObject(area), area_(area) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize) bring_into_view(area_, QApplication::focusWidget());
        return false;
    }
private:
    QMdiArea* area_;
};
}  // namespace

void scroll_to_children(QMdiArea* area) {
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QObject::connect(qApp, &QApplication::focusChanged, area,
                     [area](QWidget*, QWidget* now) { bring_into_view(area, now); });
    area->viewport()->installEventFilter(new KeepFocusInView(area));
    // A maximised child stays at the corner of what the area scrolls, also
    // when Qt shows or hides a bar (right to left, the vertical bar stands
    // on the left) or narrows the range after the child was placed.
    const auto settle = [area] {
        for (QMdiSubWindow* sub : area->subWindowList())
            if (sub->isMaximized()) sub->move(scrolled_origin(area));
    };
    for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
        QObject::connect(bar, &QScrollBar::rangeChanged, area, settle);
        QObject::connect(bar, &QScrollBar::valueChanged, area, settle);
    }
}

namespace {
// Tells the slot when the user closes the dialog by its close box.
class CloseWatch : public QObject {
public:
    CloseWatch(QWidget* dialog, bool* closing) : QObject(dialog), closing_(closing) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Close && e->isAccepted()) {
            *closing_ = true;
            static_cast<QWidget*>(o)->deleteLater();
        }
        return false;
    }
private:
    bool* closing_;
};
}  // namespace

QWidget* DialogSlot::show() {
    if (!open()) {
        QWidget* d = make_();
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        dialog_ = d;
        closing_ = false;
        d->installEventFilter(new CloseWatch(d, &closing_));
        d->show();
        centre_on_screen(d);
    } else {
        dialog_->show();
        dialog_->raise();
        dialog_->activateWindow();
    }
    return dialog_;
}

void DialogSlot::close() {
    if (dialog_.isNull()) return;
    QWidget* d = dialog_;
    dialog_ = nullptr;
    closing_ = false;
    delete d;
}

}  // namespace formkit
