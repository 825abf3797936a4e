/*
 * Builds the main window and routes its commands to two child forms that share one MDI area.
 * Toolbar clicks go through button_click, which brings one form forward and minimises the other.
 * The report commands look up the form they need at the moment of the click and pass it to the
 * export, summary or sheet functions. start_up shows the window, runs load and only then maximises
 * the slab form; closing takes the dialogs down before the forms.
 */
#include "steel_window.h"

#include "beam_form.h"
#include "calculation_sheets.h"
#include "cutting_list.h"
#include "form.h"
#include "output.h"
#include "reports.h"
#include "slab_form.h"
#include "tiles.h"
#include "toolbar_icons.h"
#include "windows.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace vardel {

namespace {
const QString beams = "الكمرات";
const QString slabs = "البلاطات";
}  // namespace

// area_ must stay declared before slab_ and beam_, which receive it here. The summary factory
// reads summary_records_, a member constructed later, so it must not run before the constructor
// body.
SteelWindow::SteelWindow(QWidget* parent)
    : QMainWindow(parent),
      area_(new QMdiArea(this)),
      slab_(area_, [] { return new SlabForm(); }),
      beam_(area_, [] { return new BeamForm(); }),
      summary_([this] { return new SteelSummaryDialog(summary_records_, this); }),
      cutting_([this] {
          // The cutting list gets functions instead of form pointers, so each call looks up the
          // current form, even after one was unloaded and made again. The casts give nullptr when
          // there is no such form.
          return new CuttingListDialog([this] { return records_as_seen(qobject_cast<SlabForm*>(slab_.form())); },
                                       [this] { return qobject_cast<const BeamForm*>(beam_.form()); }, this);
      }) {
    setObjectName("Steel");
    setWindowTitle("الأطوال والأوزان المطلوبة فى المنشآت الخرسانية");
    setWindowIcon(steel_window_icon());
    area_->setObjectName("MDIClient");
    area_->setBackground(formkit::sys_color(12));
    // Without this option Qt maximises the next child activated while the active one is maximised,
    // which would work against the minimising in button_click.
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
    sheets::set_refusal(refuse_record_file);  // a PDF never takes all.rnf's place
    // The signal's own argument is ignored: it is null when the area merely loses its active
    // window, while front_form() goes by stacking order and visibility.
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
    // Keeps a right click from reaching the main window's own popup menu, where the toolbar could
    // be hidden.
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    bar->setStyle(new formkit::TiledToolBarStyle(bar));
    addToolBar(Qt::TopToolBarArea, bar);
    // The image list belongs to the toolbar; no button shows its pictures.
    new ImageList(bar);
    // An empty caption becomes a separator, so indexes 1 and 3 are separators, 2 is beams and 4 is
    // slabs. button_click switches on these numbers, so a change of order here must be made there
    // too.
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
        panel->setFixedWidth(formkit::px(1440));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // AlignAbsolute keeps the text at the left edge even in a right-to-left layout, where
        // AlignLeft alone would mean the right one.
        panel->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
        panel->setFont(formkit::Font{"Tahoma", 8.25, false}.font());  // the status bar face of Windows
        status->addWidget(panel);
    }
    // Qt keeps a few pixels above and below the panels, which a bar of 255
    // twips cannot spare: the panels take its whole height.
    if (auto* box = qobject_cast<QBoxLayout*>(status->layout())) {
        // Runs after the last addWidget, because QStatusBar rebuilds its layout when a widget is
        // added and would bring the gaps back. spacerItem() is null for items that are not gaps.
        for (int i = 0; i < box->count(); ++i)
            if (QSpacerItem* gap = box->itemAt(i)->spacerItem()) gap->changeSize(0, 0);
        // changeSize does not tell the layout, which would otherwise go on using its cached sizes.
        box->invalidate();
    }

    resize(formkit::px(11880), formkit::px(8310));
}

SteelWindow::~SteelWindow() = default;

void SteelWindow::load() {
    slab_.unload();
    beam_.unload();
}

// The other form is minimised even if it was never opened, which loads it. Separators and unknown
// indexes do nothing.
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
    // An empty result leaves a table that is already open as it was.
    auto records = summary_records(this, qobject_cast<SlabForm*>(slab_.form()));
    if (!records) return;
    summary_.close();
    // summary_records_ only hands the records to the dialog factory: the old table is closed first
    // so that show() makes a new one, and the records must be in place before that call.
    summary_records_ = std::move(*records);
    summary_.show();
    summary_records_.clear();
}

// The form on top, whether or not the main window is active.
QWidget* SteelWindow::front_form() const {
    // StackingOrder lists the windows from bottom to top, so the last match is the front one. With
    // the slab form maximised and the beam form minimised this gives the slab form; with both
    // minimised it gives nullptr.
    QMdiSubWindow* front = nullptr;
    for (QMdiSubWindow* w : area_->subWindowList(QMdiArea::StackingOrder))
        if (w->isVisible() && !w->isMinimized()) front = w;
    return front ? front->widget() : nullptr;
}

void SteelWindow::mnuprint_click() {
    QWidget* form = front_form();
    // form may be null here; without a sheet the click does nothing.
    if (auto doc = calculation_sheet(form)) sheets::print(this, *doc, sheet_file_name(form));
}

void SteelWindow::mnupdf_click() {
    QWidget* form = front_form();
    if (auto doc = calculation_sheet(form)) sheets::save_pdf(this, *doc, sheet_file_name(form));
}

// The list keeps what was added to it while it stays open.
void SteelWindow::mnucutting_click() { cutting_.show(); }

// The cutting list reads the forms through its callbacks, so it closes before they do.
void SteelWindow::closeEvent(QCloseEvent* e) {
    summary_.close();
    cutting_.close();
    area_->closeAllSubWindows();
    QMainWindow::closeEvent(e);
}

// The window deletes itself once closed, so the caller must not delete it, and should hold the
// result in a QPointer if it may outlive the window. load() has to come before maximise(), or it
// would unload the slab form just opened.
SteelWindow* start_up() {
    auto* steel = new SteelWindow();
    QApplication::setWindowIcon(steel->windowIcon());
    steel->setAttribute(Qt::WA_DeleteOnClose);
    formkit::show_maximised(steel);
    steel->load();
    steel->slab().maximise();
    return steel;
}

}  // namespace vardel
