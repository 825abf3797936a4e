#include "windows.h"

#include "form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QScreen>

namespace formkit {

void ChildWindow::closeEvent(QCloseEvent* e) {
    QMdiSubWindow::closeEvent(e);
    if (e->isAccepted() && on_unload) on_unload();
}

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
        // window that was never shown normal.
        const QSize design = form->size();
        QObject::connect(sub, &QMdiSubWindow::windowStateChanged, sub,
                         [sub, design](Qt::WindowStates before, Qt::WindowStates now) {
                             const Qt::WindowStates special = Qt::WindowMaximized | Qt::WindowMinimized;
                             if ((now & special) || !(before & special)) return;
                             const QMargins m = sub->contentsMargins();
                             sub->setGeometry(0, 0, design.width() + m.left() + m.right(),
                                              design.height() + m.top() + m.bottom());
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
    window_->widget()->setWindowTitle(pending_title_);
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
    if (QScreen* screen = main_window->screen() ? main_window->screen() : QGuiApplication::primaryScreen())
        main_window->setGeometry(screen->availableGeometry());
    main_window->showMaximized();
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
