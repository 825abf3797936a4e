#include "mdi_form.h"

#include "about_form.h"
#include "beam_form.h"
#include "calculation_sheets.h"
#include "col_form.h"
#include "contislab_form.h"
#include "folders.h"
#include "form.h"
#include "output.h"
#include "pictures.h"
#include "slab_form.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QMenuBar>

namespace kestrum {

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// The menu bar is the only way between the calculators: their windows have
// no buttons of their own, so one cannot be closed, minimised or restored.
constexpr Qt::WindowFlags calculator_flags = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
// The credits screen has no caption and cannot be moved.
constexpr Qt::WindowFlags credits_flags = Qt::SubWindow | Qt::FramelessWindowHint;

// The workspace of the main window. Qt's own Ctrl+Tab between child windows
// would bring a calculator forward behind the menu's back, so the keys go
// to the controls instead.
class Workspace : public QMdiArea {
public:
    // False lets the key go on to the control it was meant for. Presses and releases are both kept
    // from QMdiArea, and other events still get its normal handling.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) return false;
        return QMdiArea::eventFilter(o, e);
    }
};

// The first control a user can reach with Tab inside a form.
QWidget* first_focus(QWidget* form) {
    // Qt's focus chain is a ring that runs through the whole window, so the walk stops on coming
    // back to the form and skips widgets outside it. isVisibleTo asks whether a control would show
    // once the form does, so the search also works before the form is on screen.
    for (QWidget* w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain())
        if (form->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            w->isVisibleTo(form))
            return w;
    // Null when nothing in the form takes Tab; the callers then focus the form itself.
    return nullptr;
}

}  // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent),
      area_(new Workspace),
      beam_(area_, [] { return new BeamForm(); }, calculator_flags),
      col_(area_, [] { return new ColForm(); }, calculator_flags),
      slab_(area_, [] { return new SlabForm(); }, calculator_flags),
      contislab_(area_, [] { return new ContiSlabForm(); }, calculator_flags),
      about_(area_, [] { return new AboutForm(); }, credits_flags) {
    setObjectName("MDIForm1");
    // Its PDFs go to Documents\Kestrum, never to the program's own folder.
    formkit::folders::start_in_documents("Kestrum");
    setWindowTitle(own_caption_);
    setWindowIcon(pictures::main_icon());
    area_->setObjectName("MDIClient");
    area_->setBackground(formkit::sys_color(12));
    formkit::scroll_to_children(area_);
    setCentralWidget(area_);
    make_menus();
    connect(area_, &QMdiArea::subWindowActivated, this, [this] { settle_reports(); });
    resize(formkit::px(7170), formkit::px(4845));
}

// The workspace outlives this window's own part: QWidget's destructor hides
// and deletes it, and the child in front going away tells of a new active
// child. Its signals must no longer reach a window that is half gone.
MainWindow::~MainWindow() { disconnect(area_, nullptr, this, nullptr); }

// Builds the menu bar through three local helpers. Only the actions whose enabled state changes
// later are kept in members.
void MainWindow::make_menus() {
    auto menu = [this](const char* name, const char* caption, bool enabled) {
        QMenu* m = menuBar()->addMenu(u(caption));
        m->setObjectName(name);
        m->menuAction()->setEnabled(enabled);
        m->setEnabled(enabled);
        return m;
    };
    // A null `keys` leaves the item without a shortcut, and a null `handler` leaves it
    // unconnected. The handler is captured by value because the action fires long after this
    // function has returned.
    auto item = [this](QMenu* m, const char* name, const char* caption, const char* keys,
                       void (MainWindow::*handler)()) {
        QAction* a = m->addAction(u(caption));
        a->setObjectName(name);
        if (keys) a->setShortcut(QKeySequence(QString::fromLatin1(keys)));
        if (handler) connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return a;
    };
    auto separator = [](QMenu* m, const char* name) { m->addSeparator()->setObjectName(name); };

    QMenu* file = menu("mnufile", "&مــــلف", true);
    item(file, "mnuopen", "&فتــــــح", "Ctrl+O", nullptr);
    separator(file, "mnusep1");
    mnubeam_ = item(file, "mnubeam", "ال&كمـــــرات", "Ctrl+B", &MainWindow::mnubeam_click);
    separator(file, "mnusep2");
    mnucol_ = item(file, "mnucol", "الا&عمـــــدة", "Ctrl+G", &MainWindow::mnucol_click);
    separator(file, "mnusep3");
    mnuslab_ = item(file, "mnuslab", "البلاطــــات             ", "Ctrl+K", &MainWindow::mnuslab_click);
    separator(file, "mnusep4");
    mnucontislab_ = item(file, "mnucontislab", "البلاطات الكابولية", "Ctrl+I", &MainWindow::mnucontislab_click);
    separator(file, "mnusep5");
    item(file, "mnuexit", "خـ&ـــــــروج", nullptr, &MainWindow::mnuexit_click);
    menu("mnuedit", "&تحـــرير", false);
    menu("mnuview", "&عــــرض", false);
    menu("mnuformat", "&تنسيـــق", false);
    menu("mnutools", "ادوات", false);
    QMenu* help = menu("mnuhelp", "م&ســاعدة        ", true);
    item(help, "mnuinf", "حول البرنامج          ", nullptr, &MainWindow::mnuinf_click);
    QMenu* reports = menu("mnureports", "تقارير", true);
    mnuprint_ = item(reports, "mnuprint", "طباعة الحساب...", "Ctrl+P", &MainWindow::mnuprint_click);
    mnupdf_ = item(reports, "mnupdf", "حفظ الحساب كملف PDF...", nullptr, &MainWindow::mnupdf_click);
    // Gives the two report items their first state, before any window has been activated.
    settle_reports();
}

// The window on top, whether or not the main window is active (Qt knows
// no current child window before it first is).
QWidget* MainWindow::front_calculator() const {
    // StackingOrder lists the windows from bottom to top, so the last one that is visible and not
    // minimised is the one in front.
    QMdiSubWindow* front = nullptr;
    for (QMdiSubWindow* w : area_->subWindowList(QMdiArea::StackingOrder))
        if (w->isVisible() && !w->isMinimized()) front = w;
    if (!front) return nullptr;
    // about_ is left out on purpose of the test: with the credits screen in front the answer is
    // null, and the report items go grey. loaded() is asked before the child's window or form is
    // used.
    for (const formkit::Child* c : {&beam_, &col_, &slab_, &contislab_})
        if (c->loaded() && c->window() == front) return c->form();
    return nullptr;
}

void MainWindow::settle_reports() {
    const bool calculator = front_calculator() != nullptr;
    mnuprint_->setEnabled(calculator);
    mnupdf_->setEnabled(calculator);
}

// Printing goes ahead only if calculation_sheet returns a sheet. The form is fetched once, so the
// sheet and its file name belong to the same calculator.
void MainWindow::mnuprint_click() {
    QWidget* form = front_calculator();
    if (auto doc = calculation_sheet(form)) sheets::print(this, *doc, sheet_file_name(form));
}

void MainWindow::mnupdf_click() {
    QWidget* form = front_calculator();
    if (auto doc = calculation_sheet(form)) sheets::save_pdf(this, *doc, sheet_file_name(form));
}

// The beam item is disabled because show_start_form brings up that calculator next. A disabled
// action also ignores its shortcut.
void MainWindow::load() {
    slab_.unload();
    contislab_.unload();
    col_.unload();
    mnubeam_->setEnabled(false);
}

void MainWindow::show_start_form() {
    beam_.maximise();
    settle_focus();
}

// The caption of a maximised child in front joins the main window's, as Qt
// does, though Qt puts the plain one back when a window is added or removed
// behind the one in front.
void MainWindow::settle_caption() {
    // The title is put together from own_caption_ each time and not from the present title, so
    // child names cannot pile up. An untitled, unmaximised or absent front window gives the plain
    // caption.
    QMdiSubWindow* front = area_->activeSubWindow();
    const bool named = front && front->isMaximized() && !front->windowTitle().isEmpty();
    setWindowTitle(named ? own_caption_ + " - [" + front->windowTitle() + "]" : own_caption_);
}

// Where the user leaves a form: noted when a menu item is chosen, before Qt
// moves the focus on its way to another child window.
void MainWindow::note_focus() {
    // isAncestorOf is false for the form itself, so only a control inside a form is noted. When
    // the focus is elsewhere, the earlier notes stand.
    QWidget* now = QApplication::focusWidget();
    for (const formkit::Child* c : {&beam_, &col_, &slab_, &contislab_, &about_})
        if (now && c->loaded() && c->form()->isAncestorOf(now)) last_focus_[c->form()] = now;
}

// An entry may outlive its control. The QPointer turns null when the control is destroyed, and the
// ancestor test turns down a control that is no longer inside this form.
QWidget* MainWindow::left_focus(const QWidget* form) const {
    const auto it = last_focus_.find(form);
    if (it == last_focus_.end() || !it->second || !form->isAncestorOf(it->second)) return nullptr;
    return it->second;
}

// Whether the child is fresh, and which control it was left at, are read before show(), which may
// load the form and move the focus.
void MainWindow::show_child(formkit::Child& child) {
    const bool fresh = !child.loaded();
    QWidget* last = fresh ? nullptr : left_focus(child.form());
    child.show();
    if (fresh || !child.window()->isMaximized()) child.maximise();
    QWidget* form = child.form();
    // The remembered control is checked against the form again, since show() and maximise() have
    // run in between. Without one, the first Tab control gets the focus.
    QWidget* target = last && last != form && form->isAncestorOf(last) ? last : first_focus(form);
    (target ? target : form)->setFocus(Qt::OtherFocusReason);
}

// Safe to repeat: focus already inside the front form is left where it is. Caption and report
// items are settled first, so they are right even when no window is active and the function
// returns early.
void MainWindow::settle_focus() {
    settle_caption();
    settle_reports();
    QMdiSubWindow* front = area_->activeSubWindow();
    if (!front || !front->widget()) return;
    QWidget* form = front->widget();
    QWidget* now = QApplication::focusWidget();
    if (now && (now == form || form->isAncestorOf(now))) return;
    QWidget* target = left_focus(form);
    if (!target) target = first_focus(form);
    (target ? target : form)->setFocus(Qt::OtherFocusReason);
}

// settle_focus comes last because unloading the credits screen can change the caption and the
// focus after show_child has set them.
void MainWindow::mnubeam_click() {
    note_focus();
    show_child(beam_);
    beam_.maximise();
    about_.unload();
    slab_.set_enabled();
    mnucol_->setEnabled(true);
    mnubeam_->setEnabled(false);
    mnuslab_->setEnabled(true);
    mnucontislab_->setEnabled(true);
    settle_focus();
}

void MainWindow::mnucol_click() {
    note_focus();
    mnucontislab_->setEnabled(true);
    mnubeam_->setEnabled(true);
    mnucol_->setEnabled(false);
    mnuslab_->setEnabled(true);
    show_child(col_);
    slab_.set_enabled();
    col_.maximise();
    about_.unload();
    settle_focus();
}

void MainWindow::mnuslab_click() {
    note_focus();
    mnuslab_->setEnabled(false);
    mnucontislab_->setEnabled(true);
    mnubeam_->setEnabled(true);
    mnucol_->setEnabled(true);
    show_child(slab_);
    slab_.maximise();
    settle_focus();
}

void MainWindow::mnucontislab_click() {
    note_focus();
    contislab_.maximise();
    mnucontislab_->setEnabled(false);
    mnubeam_->setEnabled(true);
    mnuslab_->setEnabled(true);
    mnucol_->setEnabled(true);
    slab_.set_enabled();
    show_child(contislab_);
    about_.unload();
    settle_focus();
}

// The calculators are unloaded before the credits screen comes up. None of them is then the
// current one, so all four items end up enabled.
void MainWindow::mnuinf_click() {
    note_focus();
    col_.unload();
    beam_.unload();
    slab_.unload();
    contislab_.unload();
    show_child(about_);
    mnuslab_->setEnabled(true);
    mnucontislab_->setEnabled(true);
    mnubeam_->setEnabled(true);
    mnucol_->setEnabled(true);
    settle_focus();
}

void MainWindow::mnuexit_click() {
    // At once: no question, and no child window is asked.
    QCoreApplication::exit(0);
}

// The child windows are closed first, while the main window still stands.
void MainWindow::closeEvent(QCloseEvent* e) {
    area_->closeAllSubWindows();
    QMainWindow::closeEvent(e);
}

// The main window is shown before the first calculator because front_calculator counts only
// visible windows, and a child is not visible inside a hidden parent. In the other order,
// settle_reports would find no calculator and leave the report items disabled.
MainWindow* start_up() {
    auto* main = new MainWindow;
    main->load();
    formkit::show_maximised(main);
    main->show_start_form();
    return main;
}

}  // namespace kestrum
