// Vardel's main window: the slab and beam forms as child windows, a toolbar
// that switches between them, a status bar of fixed texts and two menus.
#pragma once

#include "windows.h"

#include <QMainWindow>

class QCloseEvent;
class QMdiArea;
class QToolBar;

namespace vardel {

class ImageList;

class SteelWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit SteelWindow(QWidget* parent = nullptr);
    ~SteelWindow() override;

    void load();                   // Load: unloads both child forms
    void button_click(int index);  // ButtonClick of Toolbar1, by the button's index

    formkit::Child& slab() { return slab_; }
    formkit::Child& beam() { return beam_; }
    QMdiArea* area() const { return area_; }

protected:
    // The child forms close first: the slab form writes back its record.
    void closeEvent(QCloseEvent* e) override;

private:
    QMdiArea* area_;
    formkit::Child slab_;
    formkit::Child beam_;
};

// Starts the program as main does: the main window, maximised, with its
// Load run, then the slab form loaded (record 1 of all.rnf) and maximised.
SteelWindow* start_up();

}  // namespace vardel
