// Kestrum's main window: the menu that moves between the calculators and the
// credits screen, each a maximised child window.
#pragma once

#include "windows.h"

#include <QMainWindow>
#include <QPointer>

#include <map>

class QAction;
class QMdiArea;
class QMenu;

namespace kestrum {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The start-up step, before the first calculator is shown.
    void load();

    // The beam calculator shown maximised, as at the start of the program.
    void show_start_form();

    // The Reports menu: the calculation sheet of the calculator in front,
    // printed or saved as a PDF file; nothing with none in front.
    void mnuprint_click();
    void mnupdf_click();
    // The calculator in front, if one is.
    QWidget* front_calculator() const;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void make_menus();

    void mnubeam_click();
    void mnucol_click();
    void mnuslab_click();
    void mnucontislab_click();
    void mnuinf_click();
    void mnuexit_click();

    // Shows a child in front with the focus where it was left. Every child
    // is designed to open maximised, and Qt restores a maximised child when
    // another one comes forward, so a shown child is maximised again.
    void show_child(formkit::Child& child);
    // The focus inside the calculator in front, where it was left.
    void settle_focus();
    void settle_caption();
    void note_focus();
    // The control of `form` that last had the focus, if it is still there.
    QWidget* left_focus(const QWidget* form) const;

    const QString own_caption_ = QString::fromUtf8("حساب نسبة حديد التسليح / م3");
    QMdiArea* area_;
    formkit::Child beam_, col_, slab_, contislab_, about_;
    // Qt forgets a form's focus control, or moves it, once another child
    // window takes the focus, so each form's is kept here.
    std::map<const QWidget*, QPointer<QWidget>> last_focus_;
    QAction* mnubeam_ = nullptr;
    QAction* mnucol_ = nullptr;
    QAction* mnuslab_ = nullptr;
    QAction* mnucontislab_ = nullptr;
    QAction* mnuprint_ = nullptr;
    QAction* mnupdf_ = nullptr;
    // The sheet items follow the window in front.
    void settle_reports();
};

// Creates the main window, runs its start-up step, shows it maximised and
// shows the beam calculator maximised inside it. The caller owns it.
MainWindow* start_up();

}  // namespace kestrum
