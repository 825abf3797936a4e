// Child windows of an MDI main window and modeless dialogs: loaded on first
// use, unloaded at once (so a new load starts fresh), as both programs do.
#pragma once

#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

#include <functional>

class QMdiArea;

namespace formkit {

// A subwindow that says at once when it is closed, before its deletion,
// which Qt defers.
class ChildWindow : public QMdiSubWindow {
public:
    using QMdiSubWindow::QMdiSubWindow;
    std::function<void()> on_unload;
protected:
    void closeEvent(QCloseEvent* e) override;
};

// One child form of an MDI main window.
class Child {
public:
    using Factory = std::function<QWidget*()>;
    Child(QMdiArea* area, Factory make, Qt::WindowFlags flags = {});

    bool loaded() const { return !window_.isNull(); }
    QWidget* form() const { return loaded() ? window_->widget() : nullptr; }
    QMdiSubWindow* window() const { return window_.data(); }

    QWidget* load();       // loads it hidden when it is not loaded
    void show();           // loads, shows, in front, with the focus
    void maximise();       // loads; maximised and in front
    void minimise();       // loads; minimised
    void set_enabled();    // loads; nothing else (forms are never disabled)
    void unload();         // asks the form to close, then deletes it at once

private:
    QMdiArea* area_;
    Factory make_;
    Qt::WindowFlags flags_;
    QPointer<ChildWindow> window_;
    QString pending_title_;  // the form's caption until the window first shows
    void give_title();
};

// A fixed-border modeless dialog: no minimise or maximise button, no
// task-bar entry, client area of the given design size in twips.
void style_dialog(QWidget* dialog, int w_twips, int h_twips);
void centre_on_screen(QWidget* w);
// Qt's own dialog buttons (message boxes, the file and print dialogs, any
// QDialogButtonBox) with the room their Arabic captions need: no icon
// (Qt drew the caption of a right-to-left button with an icon against its
// edge, or cut it off), half a line of padding on each side at the least,
// and never narrower than a Windows dialog button. Set once for the
// application, at start, before any widget is made.
void style_qt_dialog_buttons();

// Shows a main window maximised; it also fills the screen where no window
// manager maximises it. Restored, it fits the work area with its frame.
void show_maximised(QWidget* main_window);

// The workspace of a main window scrolls to a child window larger than
// itself (a small screen, a high DPI), with scroll bars as needed, and
// brings the control that takes the focus into view.
void scroll_to_children(QMdiArea* area);
// Scrolls `area` so that `w`, inside one of its child windows, is in view
// as far as the area's size allows.
void bring_into_view(QMdiArea* area, QWidget* w);

// The one copy of a modeless dialog of a form.
class DialogSlot {
public:
    using Factory = std::function<QWidget*()>;
    explicit DialogSlot(Factory make) : make_(std::move(make)) {}
    bool open() const { return !dialog_.isNull() && !closing_; }
    QWidget* dialog() const { return open() ? dialog_.data() : nullptr; }
    // Opens it empty and centred, or brings the open one to the front.
    QWidget* show();
    // Unloads it at once, losing what was typed; nothing when it is closed.
    void close();
private:
    Factory make_;
    QPointer<QWidget> dialog_;
    bool closing_ = false;
};

}  // namespace formkit
