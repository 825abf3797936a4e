/*
 * Builds the main window, an MDI workspace with menus, toolbar and status bar, and routes clicks
 * to the slab, beam and takeoff forms inside it and to the summary and cutting list dialogs. Forms
 * are looked up at the moment of use, so a closed one reads as null rather than as a stale
 * pointer. Loading a project creates the takeoff window, hooks it to the recent list, the save
 * actions and the cutting list, and only then shows it. The cutting list and the project may
 * appear in either order, and whichever comes second ties the two together. start_up() makes the
 * window, puts the slab form forward and offers autosaved projects for recovery.
 */
#include "steel_window.h"

#include "beam_form.h"
#include "calculation_sheets.h"
#include "cutting_list.h"
#include "form.h"
#include "output.h"
#include "platform.h"
#include "project_file.h"
#include "reports.h"
#include "settings.h"
#include "slab_form.h"
#include "takeoff_window.h"
#include "tiles.h"
#include "toolbar_icons.h"
#include "windows.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace vardel {

namespace {
// Shared by the file menu and the toolbar, so both show the same captions.
const QString beams = "الكمرات";
const QString slabs = "البلاطات";
}  // namespace

// The lambdas are factories that run later, when a form is wanted. The takeoff's inner lambdas ask
// slab_ and beam_ on each call, so they follow a form that was closed and opened again. area_ is
// passed to the others here, so it has to be declared ahead of them in the class.
SteelWindow::SteelWindow(QWidget* parent)
    : QMainWindow(parent),
      area_(new QMdiArea(this)),
      slab_(area_, [] { return new SlabForm(); }),
      beam_(area_, [] { return new BeamForm(); }),
      summary_([this] { return new SteelSummaryDialog(summary_records_, this); }),
      takeoff_(area_, [this] { return new TakeoffWindow({[this] { return records_as_seen(qobject_cast<SlabForm*>(slab_.form())); },
                                                         [this] { return qobject_cast<const BeamForm*>(beam_.form()); }}); }) {
    setObjectName("Steel");
    setWindowTitle("الأطوال والأوزان المطلوبة فى المنشآت الخرسانية");
    setWindowIcon(steel_window_icon());
    area_->setObjectName("MDIClient");
    area_->setBackground(formkit::sys_color(12));
    // Without this, activating another child while the current one is maximised would maximise
    // that one too.
    area_->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    formkit::scroll_to_children(area_);
    setCentralWidget(area_);

    QMenu* file = menuBar()->addMenu("ملف");
    file->setObjectName("mnufile");
    file->addAction(slabs)->setObjectName("mnuslab");
    file->addAction(beams)->setObjectName("mnubeam");
    menuBar()->addMenu("تحرير")->setObjectName("mnuedit");
    QMenu* reports = menuBar()->addMenu("تقارير");
    reports->setObjectName("mnureports");
    QAction* exporting = reports->addAction("تصدير البلاطات إلى ملف...");
    exporting->setObjectName("mnuexport");
    connect(exporting, &QAction::triggered, this, [this] { mnuexport_click(); });
    QAction* exporting_book = reports->addAction("تصدير البلاطات إلى ملف Excel...");
    exporting_book->setObjectName("mnuexportxlsx");
    // The slab form is looked up at each click, not captured once, because it can be closed and
    // made again while the menu lives on.
    connect(exporting_book, &QAction::triggered, this,
            [this] { export_slabs_workbook(this, qobject_cast<SlabForm*>(slab_.form())); });
    QAction* steel = reports->addAction("كميات الحديد حسب القطر");
    steel->setObjectName("mnusteel");
    connect(steel, &QAction::triggered, this, [this] { mnusteel_click(); });
    QAction* cutting = reports->addAction("قائمة القص وطلب الحديد...");
    cutting->setObjectName("mnucutting");
    connect(cutting, &QAction::triggered, this, [this] { mnucutting_click(); });
    // The calculation sheet of the form in front.
    QAction* printing = reports->addAction("طباعة الحساب...");
    printing->setObjectName("mnuprint");
    connect(printing, &QAction::triggered, this, [this] { mnuprint_click(); });
    QAction* pdf = reports->addAction("حفظ الحساب كملف PDF...");
    pdf->setObjectName("mnupdf");
    connect(pdf, &QAction::triggered, this, [this] { mnupdf_click(); });
    // The project: the takeoff window and its file.
    project_menu_ = menuBar()->addMenu("المشروع");
    project_menu_->setObjectName("mnuproject");
    // Pairs each project action with its handler as a member pointer, so one loop can build and
    // connect them all.
    struct Item { const char* name; const char* caption; void (SteelWindow::*click)(); };
    const Item items[] = {{"mnuprojnew", "مشروع جديد", &SteelWindow::mnuprojnew_click},
                          {"mnuprojopen", "فتح مشروع...", &SteelWindow::mnuprojopen_click},
                          {"mnuprojsave", "حفظ المشروع", &SteelWindow::mnuprojsave_click},
                          {"mnuprojsaveas", "حفظ المشروع باسم...", &SteelWindow::mnuprojsaveas_click}};
    for (const Item& item : items) {
        QAction* a = project_menu_->addAction(item.caption);
        a->setObjectName(item.name);
        // The handler is copied into the lambda, because items is gone once the constructor
        // returns.
        connect(a, &QAction::triggered, this, [this, click = item.click] { (this->*click)(); });
    }
    // Found by object name, so the loop above must have named the actions first.
    findChild<QAction*>("mnuprojsave")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    save_actions_ = {findChild<QAction*>("mnuprojsave"), findChild<QAction*>("mnuprojsaveas")};
    project_menu_->addSeparator();
    // Makes the entries that show_recent() fills. It indexes recent_ from 0 to recent_count - 1,
    // so this bound and recent_count must stay equal.
    for (int i = 0; i < 4; ++i) {
        QAction* a = project_menu_->addAction(QString());
        a->setObjectName(QString("mnurecent(%1)").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { open_recent(i); });
        recent_.push_back(a);
    }
    project_menu_->addSeparator();
    QAction* takeoff = project_menu_->addAction("جدول حصر الحديد");
    takeoff->setObjectName("mnutakeoff");
    connect(takeoff, &QAction::triggered, this, [this] { mnutakeoff_click(); });
    // Needs recent_ filled, so it comes after the loop above.
    show_recent();
    // Saving stays disabled until load_takeoff() makes a project window.
    project_opened(false);

    sheets::set_refusal(refuse_record_file);  // a PDF never takes all.rnf's place
    // The signal's own argument is ignored, as it is null when no child is active. The state comes
    // from front_form(), the same test that printing and PDF use to pick their form.
    connect(area_, &QMdiArea::subWindowActivated, this, [printing, pdf, this] {
        const bool front = front_form() != nullptr;
        printing->setEnabled(front);
        pdf->setEnabled(front);
    });

    auto* bar = new QToolBar(this);
    bar->setObjectName("Toolbar1");
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setFixedHeight(formkit::px(420));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    bar->setStyle(new formkit::TiledToolBarStyle(bar));
    addToolBar(Qt::TopToolBarArea, bar);
    // The image list belongs to the toolbar; no button shows its pictures.
    new ImageList(bar);
    // An empty caption becomes a separator, but it still uses up an index. The buttons therefore
    // sit at 2 (beams) and 4 (slabs), the cases button_click() handles; moving an entry means
    // changing them as well.
    const QString captions[] = {QString(), beams, QString(), slabs};
    for (int index = 1; index <= 4; ++index) {
        QAction* a = captions[index - 1].isEmpty() ? bar->addSeparator() : bar->addAction(captions[index - 1]);
        a->setObjectName(QString("Toolbar1(%1)").arg(index));
        // The toolbar's click carries the button: here, its index.
        connect(a, &QAction::triggered, this, [this, index] { button_click(index); });
    }

    QStatusBar* status = statusBar();
    status->setObjectName("StatusBar1");
    status->setSizeGripEnabled(false);
    status->setFixedHeight(formkit::px(255));
    int n = 1;
    for (const char* caption : {"Status :", "Time : ", "Date :", "Inf :"}) {
        auto* panel = new QLabel(caption, status);
        panel->setObjectName(QString("StatusBar1(%1)").arg(n++));
        // 1440 twips make one inch.
        panel->setFixedWidth(formkit::px(1440));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // AlignAbsolute keeps the text on the left even under a right-to-left layout, where plain
        // AlignLeft would be mirrored.
        panel->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
        panel->setFont(formkit::Font{"Tahoma", 8.25, false}.font());  // the status bar face of Windows
        status->addWidget(panel);
    }
    // Qt keeps a few pixels above and below the panels, which a bar of 255
    // twips cannot spare: the panels take its whole height.
    if (auto* box = qobject_cast<QBoxLayout*>(status->layout())) {
        for (int i = 0; i < box->count(); ++i)
            if (QSpacerItem* gap = box->itemAt(i)->spacerItem()) gap->changeSize(0, 0);
        // A spacer's new size takes effect only once the layout is told to work out its geometry
        // again.
        box->invalidate();
    }

    resize(formkit::px(11880), formkit::px(8310));
}

// The workspace goes with the window's children, after its members: the
// windows leaving it on the way must not call back into this window.
SteelWindow::~SteelWindow() { disconnect(area_, nullptr, this, nullptr); }

// Unloads the slab and beam forms. start_up() calls it before it brings the slab form forward.
void SteelWindow::load() {
    slab_.unload();
    beam_.unload();
}

// Brings one of the two forms to the front, maximised, and minimises the other. Indices 1 and 3
// are the separators and fall through to default.
void SteelWindow::button_click(int index) {
    switch (index) {
    case 2:
        beam_.show();
        beam_.maximise();
        slab_.minimise();
        area_->setActiveSubWindow(beam_.window());  // minimising activated the other one
        break;
    case 4:
        slab_.show();
        slab_.maximise();
        beam_.minimise();
        area_->setActiveSubWindow(slab_.window());
        break;
    default: break;
    }
}

void SteelWindow::mnuexport_click() { export_slabs(this, qobject_cast<SlabForm*>(slab_.form())); }

// Each choice counts the records afresh: an open table is replaced.
void SteelWindow::mnusteel_click() {
    // No result means there is nothing to show, and a table that is already open stays as it was.
    auto records = summary_records(this, qobject_cast<SlabForm*>(slab_.form()));
    if (!records) return;
    summary_.close();
    // The summary factory takes no arguments and reads this member, so it must be filled before
    // show() and is needed only until then.
    summary_records_ = std::move(*records);
    summary_.show();
    summary_records_.clear();
}

// The form on top, whether or not the main window is active.
QWidget* SteelWindow::front_form() const {
    QMdiSubWindow* front = nullptr;
    // StackingOrder lists the windows from bottom to top, so the last one that passes the test is
    // the topmost. Hidden and minimised windows do not count; if none is left the result is null.
    for (QMdiSubWindow* w : area_->subWindowList(QMdiArea::StackingOrder))
        if (w->isVisible() && !w->isMinimized()) front = w;
    return front ? front->widget() : nullptr;
}

void SteelWindow::mnuprint_click() {
    QWidget* form = front_form();
    // The takeoff in front prints its schedule and summary.
    if (auto* t = qobject_cast<TakeoffWindow*>(form)) return t->print_sheets();
    // With no calculation sheet for the form in front, nothing is printed.
    if (auto doc = calculation_sheet(form)) sheets::print(this, *doc, sheet_file_name(form));
}

// Chooses its source as mnuprint_click() does: the takeoff writes its own PDF, other forms go
// through calculation_sheet().
void SteelWindow::mnupdf_click() {
    QWidget* form = front_form();
    if (auto* t = qobject_cast<TakeoffWindow*>(form)) return t->save_pdf();
    if (auto doc = calculation_sheet(form)) sheets::save_pdf(this, *doc, sheet_file_name(form));
}

// Makes the dialog on first use and hands back the same one afterwards.
CuttingListDialog* SteelWindow::cutting_list() {
    if (!cutting_) {
        cutting_ = new CuttingListDialog([this] { return records_as_seen(qobject_cast<SlabForm*>(slab_.form())); },
                                         [this] { return qobject_cast<const BeamForm*>(beam_.form()); }, this);
        // Ties the new list to a project that is already open. With none open this does nothing,
        // and load_takeoff() does the wiring later.
        wire_cutting_list(cutting_);
    }
    return cutting_;
}

// The list keeps what was added to it while Vardel runs.
void SteelWindow::mnucutting_click() { cutting_list()->bring_up(); }

void SteelWindow::closeEvent(QCloseEvent* e) {
    // Unsaved changes of the project are asked about before anything closes.
    if (TakeoffWindow* t = takeoff_window(); t && !t->may_close()) {
        // Ignoring the event keeps the main window open, with every form and dialog untouched.
        e->ignore();
        return;
    }
    // The takeoff goes before the cutting list is deleted, since its on_close hook reaches for
    // that dialog. The remaining children, the slab form with its edited record among them, are
    // closed before the base class handles the event.
    takeoff_.unload();
    summary_.close();
    delete cutting_.data();
    area_->closeAllSubWindows();
    QMainWindow::closeEvent(e);
}

// ---------------------------------------------------------------- the project

TakeoffWindow* SteelWindow::takeoff_window() const { return qobject_cast<TakeoffWindow*>(takeoff_.form()); }

// Returns the open takeoff window, or makes one and sets its hooks. The early return means the
// hooks are set once per window. It does not bring the window forward; show_takeoff() does.
TakeoffWindow* SteelWindow::load_takeoff() {
    if (TakeoffWindow* t = takeoff_window()) return t;
    auto* t = qobject_cast<TakeoffWindow*>(takeoff_.load());
    t->on_file = [this](const QString& path) {
        // An empty path, a project without a file, adds nothing to the recent list.
        if (!path.isEmpty()) remember_project(path);
    };
    // Must follow takeoff_.load(), because wire_cutting_list() looks the window up itself. It
    // returns at once if no cutting list has been made.
    wire_cutting_list(cutting_);
    // Closed, the project is no source of pieces any more.
    t->on_close = [this] {
        project_opened(false);
        if (cutting_) cutting_->set_project_source({});
    };
    project_opened(true);
    return t;
}

void SteelWindow::show_takeoff() {
    load_takeoff();
    takeoff_.maximise();
}

void SteelWindow::project_opened(bool open) {
    // (Also while the window is being taken down, its menus perhaps gone.)
    for (const QPointer<QAction>& a : save_actions_)
        if (a) a->setEnabled(open);
}

// With a project open, the window itself decides whether it may be replaced, and a false result
// leaves everything as it is. With none open, a freshly loaded window serves as the new project.
void SteelWindow::mnuprojnew_click() {
    if (TakeoffWindow* t = takeoff_window()) {
        if (t->new_project()) show_takeoff();
        return;
    }
    show_takeoff();
}

void SteelWindow::mnuprojopen_click() {
    // Read before load_takeoff(), which would make the answer true every time. If opening fails, a
    // window made just for this attempt is unloaded again, while one that was already there stays.
    const bool was_open = takeoff_.loaded();
    TakeoffWindow* t = load_takeoff();
    if (t->open_project()) show_takeoff();
    else if (!was_open) takeoff_.unload();
}

void SteelWindow::mnuprojsave_click() {
    if (TakeoffWindow* t = takeoff_window()) t->save();
}

void SteelWindow::mnuprojsaveas_click() {
    if (TakeoffWindow* t = takeoff_window()) t->save_as();
}

void SteelWindow::mnutakeoff_click() { show_takeoff(); }

namespace {
constexpr int recent_count = 4;
// Newest first. A missing setting gives an empty list.
QStringList recent_projects() { return formkit::settings()->value("takeoff/recent").toStringList(); }
}  // namespace

// Moves the path to the top of the stored list. With a, b, c, d stored, remembering c gives c, a,
// b, d, and remembering e after that gives e, c, a, b, dropping d.
void SteelWindow::remember_project(const QString& path) {
    QStringList list = recent_projects();
    // Made absolute so that a relative and a full path to one file do not become two entries.
    const QString full = QFileInfo(path).absoluteFilePath();
    list.removeAll(full);
    list.prepend(full);
    while (list.size() > recent_count) list.removeLast();
    formkit::settings()->setValue("takeoff/recent", list);
    show_recent();
}

void SteelWindow::show_recent() {
    const QStringList list = recent_projects();
    for (int i = 0; i < recent_count; ++i) {
        QAction* a = recent_[static_cast<std::size_t>(i)];
        a->setVisible(i < list.size());
        // Entries past the end of the list are only hidden; their old text does not matter.
        if (i >= list.size()) continue;
        // The number after & becomes the keyboard mnemonic: the first entry for tower.dat reads
        // "&1 tower.dat". The file name is put in last, so a %1 inside it is not taken for a
        // placeholder.
        a->setText(QString("&%1 %2").arg(i + 1).arg(QFileInfo(list[i]).fileName()));
        a->setToolTip(list[i]);
        a->setStatusTip(list[i]);
    }
}

void SteelWindow::open_recent(int index) {
    const QStringList list = recent_projects();
    if (index < 0 || index >= list.size()) return;
    // As in mnuprojopen_click(), a window made only for a file that then fails to open is unloaded
    // again.
    const bool was_open = takeoff_.loaded();
    TakeoffWindow* t = load_takeoff();
    if (t->open_file(list[index])) show_takeoff();
    else if (!was_open) takeoff_.unload();
}

// Goes through the autosaved copies found and asks about each in turn, until one is restored or
// none is left.
void SteelWindow::offer_recovery() {
    std::vector<std::string> recent;
    for (const QString& path : recent_projects()) recent.push_back(path.toStdString());
    const QString title = "جدول حصر الحديد";
    for (const project_file::Found& found :
         project_file::find_recoveries(TakeoffWindow::app_data_folder().toStdString(), recent)) {
        const QString original = QString::fromStdString(found.project_path);
        // An empty original path marks a project that was never saved under a name, so it is shown
        // as a new project.
        const QString name = original.isEmpty() ? QString("مشروع جديد") : QFileInfo(original).fileName();
        if (!formkit::ask_yes_no(this, "وجدت نسخة محفوظة تلقائياً من المشروع «" + name +
                                           "» فيها تغييرات لم تحفظ قبل أن يغلق البرنامج : هل تستعيدها ؟",
                                 title)) {
            // Declining discards the copy, so it is not offered again. A copy that fails to load
            // is kept, and the warning below says where it is.
            project_file::discard_recovery(found.recovery_path);
            continue;
        }
        project_file::Loaded loaded = project_file::load_recovery(found.recovery_path);
        if (!loaded.ok) {
            formkit::warn(this, "تعذرت استعادة المشروع «" + name + "» : " + QString::fromStdString(loaded.error) +
                                    "\nالنسخة باقية فى الملف " + QString::fromStdString(found.recovery_path),
                          title);
            continue;
        }
        // The original path goes along with the project, so the window knows which file the
        // recovered data belongs to.
        load_takeoff()->take_recovered(std::move(loaded.project), original);
        show_takeoff();
        // One project at a time: the other copies wait for the next start.
        return;
    }
}

// The cutting list and the open project: the project's marks as a source of
// pieces, the pieces the list holds saved with the project and put back
// when one is opened. A list made after the project opened gets its pieces.
void SteelWindow::wire_cutting_list(CuttingListDialog* dialog) {
    TakeoffWindow* t = takeoff_window();
    // Both sides must exist. The two callers, cutting_list() and load_takeoff(), cover either
    // order of creation.
    if (!dialog || !t) return;
    // The dialog can outlive the takeoff window, so its callbacks hold a guarded pointer that
    // turns null when the window is destroyed, and then answer with empty results.
    QPointer<TakeoffWindow> window = t;
    // The callbacks give, in order, the floor names, the pieces of the chosen floors, a notice
    // back to the project that the held pieces changed, and the laps.
    dialog->set_project_source(
        {[window] {
             std::vector<QString> names;
             if (window)
                 for (const takeoff::Floor& f : window->project().floors) names.push_back(QString::fromStdString(f.name));
             return names;
         },
         [window](const std::vector<int>& floors) {
             return window ? takeoff::cut_pieces(window->project(), floors) : std::vector<cutting::Piece>{};
         },
         [window] {
             if (window) window->pieces_changed();
         },
         [window] { return window ? takeoff::cut_laps(window->project()) : std::map<int, cutting::mm>{}; }});
    QPointer<CuttingListDialog> list = dialog;
    // A project without stored pieces leaves the list's current ones alone instead of clearing
    // them.
    if (!t->project().cutting_pieces.empty()) dialog->hold_pieces(t->project().cutting_pieces);
    // If the dialog is gone, the pieces stored in the project are returned, so saving does not
    // lose them.
    t->held_pieces = [list, window] {
        if (list) return list->held_pieces();
        return window ? window->project().cutting_pieces : std::vector<cutting::Piece>{};
    };
    t->hold_pieces = [list](std::vector<cutting::Piece> pieces) {
        if (list) list->hold_pieces(std::move(pieces));
    };
    t->on_change = [list] {
        if (list) list->project_changed();
    };
}

SteelWindow* start_up() {
    auto* steel = new SteelWindow();
    QApplication::setWindowIcon(steel->windowIcon());
    // Qt deletes the window when it closes, so the caller must neither delete the returned pointer
    // nor use it after that.
    steel->setAttribute(Qt::WA_DeleteOnClose);
    formkit::show_maximised(steel);
    steel->load();
    steel->slab().maximise();
    // Comes last, so that its questions appear over a window that is already on screen.
    steel->offer_recovery();
    return steel;
}

}  // namespace vardel
