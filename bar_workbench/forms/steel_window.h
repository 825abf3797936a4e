// Vardel's main window: the slab and beam forms as child windows, a toolbar
// that switches between them, a status bar of fixed texts, two menus that do
// nothing and the Reports menu.
#pragma once

#include "record_file.h"
#include "windows.h"

#include <QMainWindow>
#include <QPointer>

#include <vector>

class QAction;
class QCloseEvent;
class QMdiArea;
class QMenu;
class QToolBar;

namespace vardel {

class CuttingListDialog;
class ImageList;
class TakeoffWindow;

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

    // The Reports menu: the slab records as a CSV file, the steel by diameter.
    void mnuexport_click();
    void mnusteel_click();
    // The calculation sheet of the form in front, printed or as a PDF file.
    void mnuprint_click();
    void mnupdf_click();
    QWidget* front_form() const;
    void mnucutting_click();  // the cutting list, or the open one brought to the front
    // The cutting list, made once a run and kept while hidden, so that what
    // was gathered in it stays.
    CuttingListDialog* cutting_list();

    // The project menu: the takeoff window is the open project.
    formkit::Child& takeoff() { return takeoff_; }
    TakeoffWindow* takeoff_window() const;
    void mnuprojnew_click();
    void mnuprojopen_click();
    void mnuprojsave_click();
    void mnuprojsaveas_click();
    void mnutakeoff_click();
    void open_recent(int index);
    // A recovery copy left by a run that did not end well, offered once.
    void offer_recovery();

protected:
    // The child forms close first: the slab form writes back its record.
    void closeEvent(QCloseEvent* e) override;

private:
    TakeoffWindow* load_takeoff();
    void show_takeoff();
    void remember_project(const QString& path);
    void show_recent();
    void project_opened(bool open);
    void wire_cutting_list(CuttingListDialog* dialog);

    QMdiArea* area_;
    formkit::Child slab_;
    formkit::Child beam_;
    formkit::DialogSlot summary_;
    QPointer<CuttingListDialog> cutting_;
    formkit::Child takeoff_;
    QMenu* project_menu_ = nullptr;
    std::vector<QAction*> recent_;
    std::vector<QPointer<QAction>> save_actions_;
    std::vector<slabfile::Record> summary_records_;  // what the next steel table counts
};

// Starts the program as main does: the main window, maximised, with its
// Load run, then the slab form loaded (record 1 of all.rnf) and maximised.
SteelWindow* start_up();

}  // namespace vardel
