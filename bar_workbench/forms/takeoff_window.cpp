/*
 * Runs the project window: a tree of floors and members, the marks of the chosen member, a summary
 * and the project's settings, all editing one takeoff::Document. An edit goes from a widget's
 * signal to a call on doc_, whose listener, changed(), refreshes the affected views and arranges
 * the recovery copy. The shared state is floor_ and member_, the current choice with -1 for none,
 * and showing_, raised while code fills widgets so that their signals are not taken for typing.
 * may_close() stands before replacing or closing a project, write_to() saves it, and start() puts
 * a new one in place with its state reset.
 */
#include "takeoff_window.h"

#include "beam_form.h"
#include "caption_fit.h"
#include "csv.h"
#include "cutting_list.h"
#include "events.h"
#include "folders.h"
#include "numtext.h"
#include "output.h"
#include "platform.h"
#include "reports.h"
#include "schedule.h"
#include "settings.h"
#include "takeoff_shape.h"
#include "takeoff_sheets.h"
#include "workbook_import.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <set>

namespace vardel {

using formkit::Align;
using formkit::Ctl;
using formkit::Font;
using formkit::Kind;
using formkit::px;

namespace {

const QString title = "جدول حصر الحديد";
const QString filter = "مشروعات Vardel (*.vardel)";
const QString suffix = ".vardel";
const Font small{.points = 11.25};
const Font grid_font{"Tahoma", 9, false};
constexpr int design_w = 11880, design_h = 7440;

takeoff_window::UnsavedQuestion unsaved_question;
takeoff_window::FileChooser open_chooser, save_chooser;
takeoff_window::RecordChooser record_chooser;
takeoff_window::NameQuestion name_question;
takeoff_window::FloorQuestion floor_question;
// Milliseconds. The constructor hands the value to recovery_ and recover_soon() reads it again for
// its timer, so a change after the window is made reaches just the timer.
int recovery_delay = 3000;
QString app_data;

QString u(const std::string& s) { return QString::fromStdString(s); }
std::string s8(const QString& s) { return s.toStdString(); }

// The position in this list is cast to takeoff::MemberType and back, so the order must stay that
// of the enumeration.
const char* const type_items[] = {"قاعدة", "ميدة / سملة / زنار", "رقبة عمود", "عمود", "كمرة",
                                  "بلاطة", "سلم", "حائط", "أخرى"};
// Read back as numbers by setting_changed(), so each text must be a plain whole number.
const char* const rounding_items[] = {"0", "5", "10", "25", "50", "100"};
// As with the member types, the position is cast to takeoff::WeightRule; a new rule needs its text
// at the matching place.
const char* const weight_items[] = {"مربع القطر ÷ 162", "كما تحسبه نافذة البلاطات", "كما تحسبه نافذة الكمرات",
                                    "الأوزان الاسمية BS 4449"};

QStringList items_of(const char* const* items, int n) {
    QStringList out;
    for (int i = 0; i < n; ++i) out << items[i];
    return out;
}

// Describes the controls as data, in form units. build() makes them, and the rest of the class
// finds them again by the names given here, so a renamed control must be renamed in the lookups
// too.
std::vector<Ctl> table() {
    std::vector<Ctl> t;
    // The tree's commands under it, two in a row, the first on the right.
    struct B { const char* name; const char* caption; };
    const B buttons[] = {{"cmdaddfloor", "دور جديد..."},      {"cmdaddmember", "عضو جديد"},
                         {"cmdrename", "إعادة تسمية..."},     {"cmdcopy", "نسخ..."},
                         {"cmdup", "تحريك لأعلى"},            {"cmddown", "تحريك لأسفل"},
                         {"cmdmove", "نقل إلى دور..."},      {"cmddelete", "حذف..."},
                         {"cmdcsv", "حفظ كملف CSV..."},      {"cmdexcel", "حفظ كملف Excel..."},
                         {"cmdprint", "طباعة..."},            {"cmdpdf", "حفظ كملف PDF..."}};
    // Even indexes go to the right column and each pair moves one row down: index 5 stands at x =
    // 8760 and y = 4380 + 2 × 480 = 5340.
    for (int i = 0; i < static_cast<int>(std::size(buttons)); ++i)
        t.push_back({.name = buttons[i].name, .kind = Kind::Button, .x = i % 2 == 0 ? 10290 : 8760,
                     .y = 4380 + (i / 2) * 480, .w = 1470, .h = 420, .caption = buttons[i].caption, .font = small});

    // The member: its type, name, count and notes above its marks.
    t.push_back({.name = "fraMember", .kind = Kind::Frame, .x = 0, .y = 0, .w = 8460, .h = 6960});
    auto label = [&](const char* name, const char* caption, int x, int y, int w, const char* in) {
        t.push_back({.name = name, .kind = Kind::Label, .x = x, .y = y, .w = w, .h = 360, .caption = caption,
                     .font = small, .in = in});
    };
    label("lbltype", "النوع :", 7620, 120, 780, "fraMember");
    t.push_back({.name = "cbotype", .kind = Kind::DropList, .x = 5220, .y = 90, .w = 2340, .h = 405, .font = small,
                 .in = "fraMember", .items = items_of(type_items, 9)});
    label("lblname", "الاسم :", 4380, 120, 780, "fraMember");
    t.push_back({.name = "txtname", .kind = Kind::TextBox, .x = 2820, .y = 90, .w = 1500, .h = 405, .font = small,
                 .in = "fraMember", .align = Align::Center});
    label("lblcount", "العدد :", 1920, 120, 840, "fraMember");
    t.push_back({.name = "txtcount", .kind = Kind::TextBox, .x = 960, .y = 90, .w = 900, .h = 405, .font = small,
                 .in = "fraMember", .align = Align::Center});
    label("lblnotes", "ملاحظات :", 7260, 600, 1140, "fraMember");
    t.push_back({.name = "txtnotes", .kind = Kind::TextBox, .x = 120, .y = 570, .w = 7080, .h = 405, .font = small,
                 .in = "fraMember"});
    t.push_back({.name = "lblmembertotals", .kind = Kind::Label, .x = 3300, .y = 4500, .w = 5100, .h = 780,
                 .font = small, .in = "fraMember", .wrap = true});
    t.push_back({.name = "lblfloortotals", .kind = Kind::Label, .x = 3300, .y = 5340, .w = 5100, .h = 870,
                 .font = small, .in = "fraMember", .wrap = true});
    t.push_back({.name = "cmdrecords", .kind = Kind::Button, .x = 5580, .y = 6240, .w = 2820, .h = 420,
                 .caption = "إضافة من سجلات البلاطات...", .font = small, .in = "fraMember"});
    t.push_back({.name = "cmdbeam", .kind = Kind::Button, .x = 2700, .y = 6240, .w = 2820, .h = 420,
                 .caption = "إضافة الكمرة المفتوحة", .font = small, .in = "fraMember"});
    t.push_back({.name = "cmdimport", .kind = Kind::Button, .x = 120, .y = 6240, .w = 2520, .h = 420,
                 .caption = "استيراد من ملف CSV...", .font = small, .in = "fraMember"});

    // The project: its lines and settings.
    t.push_back({.name = "fraProject", .kind = Kind::Frame, .x = 0, .y = 0, .w = 8460, .h = 6960});
    const char* lines[][2] = {{"lblprojname", "اسم المشروع :"}, {"lblengineer", "المهندس :"}, {"lblclient", "العميل :"}};
    const char* boxes[] = {"txtprojname", "txtengineer", "txtclient"};
    for (int i = 0; i < 3; ++i) {
        label(lines[i][0], lines[i][1], 6420, 150 + i * 480, 1980, "fraProject");
        t.push_back({.name = boxes[i], .kind = Kind::TextBox, .x = 120, .y = 120 + i * 480, .w = 6240, .h = 405,
                     .font = small, .in = "fraProject"});
    }
    label("lblrounding", "تقريب طول القطع لأعلى ( مم ) :", 4800, 1680, 3600, "fraProject");
    t.push_back({.name = "cborounding", .kind = Kind::DropList, .x = 3480, .y = 1650, .w = 1260, .h = 405,
                 .font = small, .in = "fraProject", .items = items_of(rounding_items, 6)});
    t.push_back({.name = "chkplainsum", .kind = Kind::Toggle, .x = 120, .y = 1650, .w = 3240, .h = 405,
                 .caption = "مجموع الأطوال بدون خصم الثنيات", .font = small, .in = "fraProject"});
    label("lblweights", "وزن المتر الطولى :", 6420, 2190, 1980, "fraProject");
    t.push_back({.name = "cboweights", .kind = Kind::DropList, .x = 3480, .y = 2160, .w = 2880, .h = 405,
                 .font = small, .in = "fraProject", .items = items_of(weight_items, 4)});
    label("lbllaps", "أطوال الوصلات لقائمة القص ( القطر غير المكتوب : 40 قطراً ) :", 120, 2700, 8280, "fraProject");
    return t;
}

// Position and size are in form units and converted here. With a null parent the caller has to
// hand the grid to an owner, as the constructor does by adding the summary as a tab.
QTableWidget* make_grid(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* grid = new QTableWidget(0, 0, parent);
    grid->setObjectName(name);
    grid->setGeometry(px(x), px(y), px(w), px(h));
    grid->setFont(grid_font.font());
    grid->horizontalHeader()->setFont(grid_font.font());
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    grid->setWordWrap(false);
    // Tab goes on to the next control, as in the cutting list: arrows and
    // Enter move between cells, so the keyboard is never caught in a grid.
    grid->setTabKeyNavigation(false);
    return grid;
}

// A cell that is not editable can still be selected.
QTableWidgetItem* cell_item(const QString& text, bool editable) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable) f |= Qt::ItemIsEditable;
    item->setFlags(f);
    return item;
}

QString number(double v, int decimals) { return QString::number(v, 'f', decimals); }

// "قطر 10 : 12.34 كجم ، ..." and the whole.
QString by_diameter_text(const QString& heading, const takeoff::ByDiameter& kg) {
    // With no diameters the text is the heading line alone.
    QStringList parts;
    for (const auto& [d, mass] : kg) parts << QString("قطر %1 : %2").arg(d).arg(takeoff_sheets::kg_text(mass));
    QString t = heading + " : " + takeoff_sheets::kg_text(takeoff::total(kg)) + " كجم";
    if (!parts.isEmpty()) t += "\n" + parts.join(" ، ");
    return t;
}

// A totals label of many diameters is drawn smaller until all its lines
// fit its box (never below 7 points); the tool tip holds the whole text
// whatever size it is drawn at.
void fit_totals(QWidget* w) {
    auto* l = qobject_cast<QLabel*>(w);
    if (!l) return;
    // The label's original font is stored once and each fitting starts from it. Starting from the
    // current font would leave a label small for good after one long text.
    if (!l->property("design_font").isValid()) l->setProperty("design_font", l->font());
    QFont f = l->property("design_font").value<QFont>();
    const QString text = l->text();
    const QRect room = l->contentsRect();
    // Height of the wrapped text at the label's present width, measured in a rectangle too tall to
    // cut anything off.
    const auto needed = [&](const QFont& font) {
        return QFontMetrics(font).boundingRect(QRect(0, 0, room.width(), 1 << 20), Qt::TextWordWrap, text).height();
    };
    // Goes down in quarter points and stops at 7 even when the text still does not fit.
    while (!text.isEmpty() && f.pointSizeF() > 7 && needed(f) > room.height())
        f.setPointSizeF(std::max(7.0, f.pointSizeF() - 0.25));
    if (l->font() != f) l->setFont(f);
    if (l->toolTip() != text) l->setToolTip(text);
}

// The count is added when it is not 1, so four identical members end in "× 4" and a single one
// shows type and name alone.
QString member_caption(const takeoff::Member& m) {
    QString t = u(takeoff::type_name(m.type));
    if (!m.name.empty()) t += " " + u(m.name);
    if (m.count != 1) t += QString(" × %1").arg(m.count);
    return t;
}

// Cancel gives a null string. The callers treat any blank answer as a cancel, so a floor or member
// cannot be given an empty name this way.
QString ask_name(QWidget* parent, const QString& prompt, const QString& suggested) {
    if (name_question) return name_question(parent, prompt, suggested);
    bool ok = false;
    const QString t = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, suggested, &ok);
    return ok ? t : QString();
}

// `start`: the folder the dialog opens in (empty: the current one).
QString choose_open(QWidget* parent, const QString& caption, const QString& file_filter, const QString& start = {}) {
    if (open_chooser) return open_chooser(parent, caption, file_filter, start);
    return QFileDialog::getOpenFileName(parent, caption, start.isEmpty() ? QDir::currentPath() : start, file_filter);
}

QString choose_save(QWidget* parent, const QString& caption, const QString& file_filter, const QString& suggested) {
    if (save_chooser) return save_chooser(parent, caption, file_filter, suggested);
    return QFileDialog::getSaveFileName(parent, caption, suggested, file_filter);
}

// The slab records to add, chosen in a list (every one ticked at first).
std::vector<int> choose_records(QWidget* parent, const QStringList& offered) {
    if (record_chooser) return record_chooser(parent, offered);
    QDialog d(parent);
    d.setObjectName("takeoffrecords");
    d.setWindowTitle("إضافة من سجلات البلاطات");
    auto* layout = new QVBoxLayout(&d);
    auto* list = new QListWidget(&d);
    list->setObjectName("records");
    for (const QString& o : offered) {
        auto* item = new QListWidgetItem(o, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    layout->addWidget(buttons);
    d.resize(px(6000), px(5000));
    if (d.exec() != QDialog::Accepted) return {};
    std::vector<int> out;
    // Numbers count from 1 like the records in the offered texts: the first row ticked gives 1.
    // Cancel gives an empty list, the same as nothing ticked.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked) out.push_back(i + 1);
    return out;
}


}  // namespace

namespace takeoff_window {
void set_unsaved_question(UnsavedQuestion q) { unsaved_question = std::move(q); }
void set_open_chooser(FileChooser f) { open_chooser = std::move(f); }
void set_save_chooser(FileChooser f) { save_chooser = std::move(f); }
void set_record_chooser(RecordChooser f) { record_chooser = std::move(f); }
void set_name_question(NameQuestion f) { name_question = std::move(f); }
void set_floor_question(FloorQuestion f) { floor_question = std::move(f); }
// Call this before the window is made, since recovery_ takes its delay in the constructor.
void set_recovery_delay(int ms) { recovery_delay = ms; }
void set_app_data_folder(const QString& folder) { app_data = folder; }
}  // namespace takeoff_window

// The typed columns up to the length match the document's columns one for one and the remarks
// follow the computed ones. The result -1 means a computed column, which the table uses to refuse
// typing, skip the cell on Enter and give it a grey ground.
int mark_column(int shown) {
    if (shown <= takeoff::ColLength) return shown;
    if (shown == ShownRemarks) return takeoff::ColRemarks;
    return -1;
}

// ---------------------------------------------------------------- marks table

MarksTable::MarksTable(QWidget* parent) : QTableWidget(parent) {
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Enter goes from cell to cell; Tab leaves the table for the commands.
    setTabKeyNavigation(false);
}

// The next cell to type, along the row, then the first of the next row.
void MarksTable::next_cell() {
    int r = currentRow(), c = currentColumn();
    // With no current cell the search starts just before the first one.
    if (r < 0) r = 0, c = -1;
    // Computed columns are skipped: from the typed length the next stop is the remarks, and from
    // the remarks the first cell of the next row. Column 0 can be typed in, so the loop ends.
    do {
        if (++c >= columnCount()) {
            c = 0;
            ++r;
        }
    } while (mark_column(c) < 0);
    // Past the last row the cursor stays in that row, at the column reached after wrapping.
    if (r >= rowCount()) r = rowCount() - 1;
    setCurrentCell(r, c);
}

void MarksTable::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // Enter in a cell commits it and goes on, as Tab does.
    const bool enter = hint == QAbstractItemDelegate::SubmitModelCache;
    // Qt sends this hint for Enter, after the text was committed. By then a mark typed in the last
    // row has been inserted and the table has grown, so next_cell() counts the new row. Other
    // hints, such as that of Tab, go to the base class unchanged.
    QTableWidget::closeEditor(editor, enter ? QAbstractItemDelegate::NoHint : hint);
    if (enter) next_cell();
}

void MarksTable::keyPressEvent(QKeyEvent* e) {
    // While a cell is being edited the keys belong to its text box, so Delete, copy and paste work
    // on the text there and not on whole cells or rows.
    if (state() != EditingState) {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            next_cell();
            return;
        }
        if (e->key() == Qt::Key_Delete && on_delete) {
            on_delete();
            return;
        }
        if (e->matches(QKeySequence::Copy) && on_copy) {
            on_copy();
            return;
        }
        if (e->matches(QKeySequence::Paste) && on_paste) {
            on_paste();
            return;
        }
    }
    QTableWidget::keyPressEvent(e);
}

// ---------------------------------------------------------------- the window

TakeoffWindow::TakeoffWindow(Sources sources, QWidget* parent)
    : formkit::Form(parent),
      sources_(std::move(sources)),
      doc_(std::make_unique<takeoff::Document>()),
      recovery_(s8(app_data_folder()), std::chrono::milliseconds(recovery_delay)) {
    setObjectName("takeoff");
    setWindowTitle(title);
    set_design_size(design_w, design_h);
    // The controls have to exist before the lookups by name further down.
    build(table());
    // The faces found for Times New Roman are wider on some systems.
    fit_captions(this);

    tree_ = new QTreeWidget(this);
    tree_->setObjectName("members");
    tree_->setGeometry(px(8760), px(120), px(3000), px(4620));
    tree_->setHeaderHidden(true);
    tree_->setFont(grid_font.font());
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("tabs");
    tabs_->setGeometry(px(120), px(120), px(8520), px(7200));
    tabs_->setFont(small.font());
    // Both frames were made by build() as children of the window; addTab moves them into the tab
    // widget.
    QWidget* member_page = w("fraMember");
    QWidget* project_page = w("fraProject");
    // First tab, which add_member() brings up by its index 0.
    tabs_->addTab(member_page, "أسياخ العضو");

    marks_ = new MarksTable(member_page);
    marks_->setObjectName("marks");
    marks_->setGeometry(px(120), px(1080), px(8280), px(3300));
    marks_->setFont(grid_font.font());
    marks_->horizontalHeader()->setFont(grid_font.font());
    marks_->verticalHeader()->setDefaultSectionSize(marks_->fontMetrics().height() + 8);
    marks_->setColumnCount(ShownColumns);
    marks_->setHorizontalHeaderLabels({"العلامة", "القطر", "الشكل", "A", "B", "C", "D", "E", "فى العضو",
                                       "الطول المكتوب", "طول القطع", "عدد الأسياخ", "الطول الكلى ( م )", "كجم / م",
                                       "الوزن ( كجم )", "ملاحظات"});
    marks_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Narrow number columns, so that a row shows whole on a common screen.
    const int widths[ShownColumns] = {840, 720, 720, 720, 720, 720, 720, 720, 900, 1200, 1050, 1050, 1500, 900, 1200, 2100};
    for (int c = 0; c < ShownColumns; ++c) marks_->setColumnWidth(c, px(widths[c]));
    marks_->on_delete = [this] { clear_cells(); };
    marks_->on_copy = [this] { copy_rows(); };
    marks_->on_paste = [this] { paste_rows(); };
    // The signal also comes when code changes an item; cell_typed() tells the two apart by
    // showing_.
    connect(marks_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) { cell_typed(item); });
    connect(marks_, &QTableWidget::currentCellChanged, this, [this] { show_shape(); });

    shape_ = new ShapeView(member_page);
    shape_->setObjectName("shape");
    shape_->setGeometry(px(120), px(4500), px(3060), px(1620));

    // Made without a parent, as addTab below takes it over.
    summary_ = make_grid(nullptr, "summary", 0, 0, 8460, 6600);
    summary_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabs_->addTab(summary_, "ملخص المشروع");

    tabs_->addTab(project_page, "بيانات المشروع");
    laps_ = make_grid(project_page, "laps", 120, 3120, 6000, 3300);
    laps_->setColumnCount(3);
    laps_->setHorizontalHeaderLabels({"القطر ( مم )", "الوصلة ( عدد الأقطار )", "أقل طول ( مم )"});
    laps_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    connect(laps_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) { laps_typed(item); });

    recovery_timer_ = new QTimer(this);
    recovery_timer_->setSingleShot(true);
    // The project is gathered when the timer runs out, not when it was started, so the copy holds
    // the latest typing. Nothing is written if it was saved meanwhile.
    formkit::on_timer(recovery_timer_, [this] {
        if (modified()) recovery_.flush(project_to_save());
    });

    // Chosen in the tree: the tree stays as it is (it is in the middle of its own click).
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // Rebuilding the tree changes its current item too, and clearing it can report none;
        // neither is a choice made by the user.
        if (showing_ || !item) return;
        // Each item carries its floor index, and next to it its member index or -1 for the floor
        // itself. The indexes are set afresh by show_tree(), so they hold until the next change of
        // order.
        floor_ = item->data(0, Qt::UserRole).toInt();
        member_ = item->data(0, Qt::UserRole + 1).toInt();
        show_member();
    });
    formkit::on_click(button("cmdaddfloor"), [this] { add_floor(); });
    formkit::on_click(button("cmdaddmember"), [this] { add_member(); });
    formkit::on_click(button("cmdrename"), [this] { rename_item(); });
    formkit::on_click(button("cmdcopy"), [this] { copy_item(); });
    formkit::on_click(button("cmdup"), [this] { move_item(-1); });
    formkit::on_click(button("cmddown"), [this] { move_item(1); });
    formkit::on_click(button("cmdmove"), [this] { move_to_floor(); });
    formkit::on_click(button("cmddelete"), [this] { delete_item(); });
    formkit::on_click(button("cmdrecords"), [this] { add_records(); });
    formkit::on_click(button("cmdbeam"), [this] { add_beam(); });
    formkit::on_click(button("cmdimport"), [this] { import_csv(); });
    button("cmdimport")->setToolTip("يقرأ ملفات CSV ومصنفات Excel ( xlsx ) : القطر والشكل والأبعاد والعدد لكل سطر");
    formkit::on_click(button("cmdprint"), [this] { print_sheets(); });
    formkit::on_click(button("cmdpdf"), [this] { save_pdf(); });
    formkit::on_click(button("cmdcsv"), [this] { save_csv(); });
    formkit::on_click(button("cmdexcel"), [this] {
        save_workbook(this, title, "جدول حصر الحديد.xlsx", workbooks::takeoff(project()));
    });

    // The numbers tell member_field() which box to read: 0 the type, 1 the name, 2 the count, 3
    // the notes.
    formkit::on_click(combo("cbotype"), [this] { member_field(0); });
    connect(edit("txtname"), &QLineEdit::editingFinished, this, [this] { member_field(1); });
    // The count is taken once typed (Enter or leaving it): on the way, "2" of "25" is no count.
    formkit::on_change(edit("txtcount"), [this] { check_count(); });
    connect(edit("txtcount"), &QLineEdit::editingFinished, this, [this] { member_field(2); });
    connect(edit("txtnotes"), &QLineEdit::editingFinished, this, [this] { member_field(3); });
    // Enter goes on from the name to the count, and from there to the marks.
    connect(edit("txtname"), &QLineEdit::returnPressed, this, [this] { formkit::focus(w("txtcount"), true); });
    connect(edit("txtcount"), &QLineEdit::returnPressed, this, [this] {
        marks_->setFocus();
        if (marks_->rowCount() > 0 && marks_->currentRow() < 0) marks_->setCurrentCell(0, 0);
    });
    // The three boxes share code 0 because they are stored together; 1 is the rounding, 2 the
    // length rule and 3 the weight rule.
    for (const char* box : {"txtprojname", "txtengineer", "txtclient"})
        connect(edit(box), &QLineEdit::editingFinished, this, [this] { setting_changed(0); });
    formkit::on_click(combo("cborounding"), [this] { setting_changed(1); });
    formkit::on_click(button("chkplainsum"), [this] { setting_changed(2); });
    formkit::on_click(combo("cboweights"), [this] { setting_changed(3); });

    // Undo and redo wherever the focus is in the window, but inside a box
    // being typed, which undoes its own typing.
    auto shortcut = [this](QKeySequence keys, std::function<void()> fn) {
        // This context limits the keys to focus inside this window, leaving them free for the
        // other child forms.
        auto* s = new QShortcut(keys, this);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, std::move(fn));
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { undo(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Y), [this] { redo(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [this] { redo(); });

    // The keys go from the tree to the member and its marks, then the commands.
    QWidget* order[] = {tree_, w("cbotype"), w("txtname"), w("txtcount"), w("txtnotes"), marks_,
                        w("cmdrecords"), w("cmdbeam"), w("cmdimport"), w("cmdaddfloor"), w("cmdaddmember"),
                        w("cmdrename"), w("cmdcopy"), w("cmdup"), w("cmddown"), w("cmdmove"), w("cmddelete"),
                        w("cmdcsv"), w("cmdexcel"), w("cmdprint"), w("cmdpdf")};
    for (std::size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);

    // Set once the widgets exist, because changed() refreshes them. The start() below then fills
    // the window with an empty project.
    doc_->set_listener([this](const takeoff::Changed& what) { changed(what); });
    start(takeoff::Project{}, QString(), true);
}

TakeoffWindow::~TakeoffWindow() = default;

const takeoff::Project& TakeoffWindow::project() const { return doc_->project(); }
namespace {
// Order counts, and lists of different lengths are unequal. A piece is compared by its diameter,
// length, count and source.
bool same_pieces(const std::vector<cutting::Piece>& a, const std::vector<cutting::Piece>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const cutting::Piece& x, const cutting::Piece& y) {
        return x.diameter_mm == y.diameter_mm && x.length == y.length && x.count == y.count && x.source == y.source;
    });
}
}  // namespace

// The cutting list's pieces are saved with the project: a list changed
// since is a change too (but for a new project nobody has touched yet).
bool TakeoffWindow::modified() const {
    // A recovered project counts as changed even with no edit, since its file does not hold what
    // is shown.
    if (doc_->modified() || recovered_) return true;
    // Without a path and without a single edit, pieces in the cutting list do not by themselves
    // make the project changed.
    if (!held_pieces || (path_.isEmpty() && doc_->changes() == 0)) return false;
    return !same_pieces(held_pieces(), saved_pieces_);
}

// A new project has one floor to start typing in.
static takeoff::Project fresh_project() {
    takeoff::Project p;
    p.floors.push_back({"الأساسات", {}});
    return p;
}

// Replaces the whole project and the state tied to it: path, recovery path, flags, saved pieces
// and choice. It asks nothing, so callers that could drop unsaved work go through may_close()
// first. `saved` is false just for a recovered project.
void TakeoffWindow::start(takeoff::Project project, const QString& path, bool saved) {
    // Applies to a project without a path; one read from a file stays as it was, even with no
    // floors.
    if (project.floors.empty() && path.isEmpty()) project = fresh_project();
    path_ = path;
    recovery_.set_project_path(s8(path_));
    discarded_ = false;
    // A recovered project differs from its file until it is saved.
    recovered_ = !saved;
    // Taken before the project is moved into the document on the next step; modified() compares
    // the cutting list with it.
    saved_pieces_ = project.cutting_pieces;
    doc_->reset(std::move(project));
    // The first floor and its first member are chosen, with -1 where there is none.
    floor_ = doc_->project().floors.empty() ? -1 : 0;
    member_ = floor_ >= 0 && !doc_->project().floors[0].members.empty() ? 0 : -1;
    show_tree();
    show_member();
    show_summary();
    show_settings();
    caption();
    // Last, once saved_pieces_ holds the same list, so that handing the pieces over does not make
    // the new project look changed.
    if (hold_pieces) hold_pieces(doc_->project().cutting_pieces);
}

void TakeoffWindow::caption() {
    // The project's own name comes first, then the file's name without its last extension
    // ("bridge.vardel" gives "bridge"), then the text for a new project.
    QString name = u(project().name);
    if (name.isEmpty()) name = path_.isEmpty() ? "مشروع جديد" : QFileInfo(path_).completeBaseName();
    setWindowTitle(title + " - " + name + (modified() ? " *" : ""));
}

// Pieces held outside the document do not pass through its listener, so the star in the caption
// and the recovery copy are looked after here.
void TakeoffWindow::pieces_changed() {
    caption();
    recover_soon();
}

void TakeoffWindow::showEvent(QShowEvent* e) {
    // The held pieces may have changed while the window was hidden, and the star depends on them.
    formkit::Form::showEvent(e);
    caption();
}

// Every change: the views it touched, the caption, the recovery copy soon.
void TakeoffWindow::changed(const takeoff::Changed& what) {
    using K = takeoff::Changed;
    // An undo may take away what was chosen, or change another member:
    // the choice follows it.
    const takeoff::Project& p = project();
    bool moved = false;
    // following_ is set during undo and redo alone; on ordinary edits the choice stays with the
    // caller. A member moved between floors is followed to `to_floor`. With member 2 of floor 0
    // chosen, undoing an edit in member 0 of floor 1 makes (1, 0) the choice and refreshes every
    // view.
    if (following_ && what.floor >= 0 && what.floor < static_cast<int>(p.floors.size())) {
        const int f = what.kind == K::Members && what.to_floor >= 0 ? what.to_floor : what.floor;
        if (f != floor_ || (what.member >= 0 && what.member != member_)) {
            floor_ = f;
            member_ = what.member;
            moved = true;
        }
    }
    // Keeps the choice inside the lists after a removal. It must come before the views are
    // refreshed, since they index the project with floor_ and member_.
    if (floor_ >= static_cast<int>(p.floors.size())) floor_ = static_cast<int>(p.floors.size()) - 1;
    if (floor_ < 0) member_ = -1;
    else if (member_ >= static_cast<int>(p.floors[floor_].members.size()))
        member_ = static_cast<int>(p.floors[floor_].members.size()) - 1;
    // Another member chosen: every view afresh.
    switch (moved ? K::Whole : what.kind) {
    case K::Cell:
        // Just the one row is refreshed, so the rest of the table and its cursor are left alone.
        // The totals are shown in any case, as the change may belong to another member of the same
        // floor.
        if (what.floor == floor_ && what.member == member_) show_row(what.row);
        show_totals();
        break;
    case K::Rows:
        // In place: the cell being typed may be the one that made the row.
        if (what.floor == floor_ && what.member == member_) show_rows(std::max(0, what.row));
        show_totals();
        show_tree();
        break;
    case K::Member:
        // show_member() ends with the totals itself, so they are called for separately when the
        // change is in another member.
        if (what.floor == floor_ && what.member == member_) show_member();
        else show_totals();
        show_tree();
        break;
    case K::Header:
    case K::Pieces: show_settings(); break;
    default:
        show_tree();
        show_member();
        show_settings();
        break;
    }
    // The summary covers the whole project, so it is rebuilt whatever kind of change came in.
    show_summary();
    caption();
    if (on_change) on_change();
    recover_soon();
}

void TakeoffWindow::undo() {
    // Makes changed() move the choice to what the undo touched. It is switched off right after, so
    // later edits do not move it.
    following_ = true;
    // Refilling the table can lose the current cell, so it is noted before and set again
    // afterwards if the row still exists.
    const int row = marks_->currentRow(), column = marks_->currentColumn();
    doc_->undo();
    following_ = false;
    if (row >= 0 && row < marks_->rowCount()) marks_->setCurrentCell(row, column);
}

void TakeoffWindow::redo() {
    // Works as undo() does: the choice follows the change and the current cell is set again.
    following_ = true;
    const int row = marks_->currentRow(), column = marks_->currentColumn();
    doc_->redo();
    following_ = false;
    if (row >= 0 && row < marks_->rowCount()) marks_->setCurrentCell(row, column);
}

// ---------------------------------------------------------------- tree

void TakeoffWindow::show_tree() {
    // A counter and not a flag, because refills nest: show_member() calls show_row(), which raises
    // and lowers it again without ending the outer guard.
    ++showing_;
    tree_->clear();
    const takeoff::Project& p = project();
    QTreeWidgetItem* current = nullptr;
    for (int f = 0; f < static_cast<int>(p.floors.size()); ++f) {
        auto* fi = new QTreeWidgetItem(tree_, {u(p.floors[f].name)});
        fi->setData(0, Qt::UserRole, f);
        fi->setData(0, Qt::UserRole + 1, -1);
        QFont bold = fi->font(0);
        bold.setBold(true);
        fi->setFont(0, bold);
        // A floor is the current item only when no member is chosen; otherwise the member's item
        // is picked below.
        if (f == floor_ && member_ < 0) current = fi;
        const auto& members = p.floors[f].members;
        for (int m = 0; m < static_cast<int>(members.size()); ++m) {
            auto* mi = new QTreeWidgetItem(fi, {member_caption(members[m])});
            mi->setData(0, Qt::UserRole, f);
            mi->setData(0, Qt::UserRole + 1, m);
            if (f == floor_ && m == member_) current = mi;
        }
    }
    tree_->expandAll();
    if (current) tree_->setCurrentItem(current);
    --showing_;
}

// Takes any indexes and corrects them: a floor out of range becomes the first one, or -1 in an
// empty project, and a member past the end becomes -1, the floor itself. Callers can therefore
// pass the place where something was without checking it again.
void TakeoffWindow::select(int floor, int member) {
    const takeoff::Project& p = project();
    if (floor < 0 || floor >= static_cast<int>(p.floors.size())) floor = p.floors.empty() ? -1 : 0;
    // The floor is tested first, so -1 is never used as an index.
    if (floor < 0 || member >= static_cast<int>(p.floors[floor].members.size())) member = -1;
    floor_ = floor;
    member_ = member;
    show_tree();
    show_member();
}

void TakeoffWindow::add_floor() {
    // A new floor goes right after the chosen one, or first when there is none.
    const int at = floor_ < 0 ? 0 : floor_ + 1;
    const QString name = ask_name(this, "اسم الدور الجديد :", QString("الدور %1").arg(project().floors.size()));
    if (name.trimmed().isEmpty()) return;
    if (doc_->add_floor(at, {s8(name.trimmed()), {}})) select(at, -1);
}

void TakeoffWindow::add_member() {
    if (floor_ < 0) {
        formkit::warn(this, "أضف دوراً أولاً ثم أضف إليه أعضاءه", title);
        return;
    }
    takeoff::Member m;
    // A member is most often of the kind just typed.
    if (member_ >= 0) m.type = project().floors[floor_].members[member_].type;
    // With the floor itself chosen the new member goes to its end, otherwise right after the
    // chosen member.
    const int at = member_ < 0 ? static_cast<int>(project().floors[floor_].members.size()) : member_ + 1;
    if (!doc_->add_member(floor_, at, std::move(m))) return;
    select(floor_, at);
    tabs_->setCurrentIndex(0);
    formkit::focus(w("txtname"), true);
}

void TakeoffWindow::rename_item() {
    if (floor_ < 0) return;
    if (member_ >= 0) {
        const QString name = ask_name(this, "اسم العضو :", u(project().floors[floor_].members[member_].name));
        // No select() is needed: the place does not change, and the tree gets its new text through
        // changed().
        if (!name.isNull() && !name.trimmed().isEmpty()) doc_->rename_member(floor_, member_, s8(name.trimmed()));
        return;
    }
    const QString name = ask_name(this, "اسم الدور :", u(project().floors[floor_].name));
    if (!name.trimmed().isEmpty()) doc_->rename_floor(floor_, s8(name.trimmed()));
}

// A copy goes right after what it copies: a floor copied is how a repeated
// floor is typed.
void TakeoffWindow::copy_item() {
    if (floor_ < 0) return;
    if (member_ >= 0) {
        if (doc_->copy_member(floor_, member_, floor_, member_ + 1)) select(floor_, member_ + 1);
        return;
    }
    const QString name =
        ask_name(this, "اسم الدور المنسوخ :", u(project().floors[floor_].name) + " - نسخة");
    if (name.trimmed().isEmpty()) return;
    if (doc_->copy_floor(floor_, floor_ + 1, s8(name.trimmed()))) select(floor_ + 1, -1);
}

void TakeoffWindow::move_item(int step) {
    if (floor_ < 0) return;
    if (member_ >= 0) {
        // The target is not checked here against the ends of the list; the choice moves along when
        // the document reports the move as done.
        if (doc_->move_member(floor_, member_, floor_, member_ + step)) select(floor_, member_ + step);
        return;
    }
    if (doc_->move_floor(floor_, floor_ + step)) select(floor_ + step, -1);
}

// A member typed on the wrong floor goes to the end of the floor chosen.
void TakeoffWindow::move_to_floor() {
    if (floor_ < 0 || member_ < 0) {
        formkit::warn(this, "اختر العضو الذى تنقله ثم اختر الدور", title);
        return;
    }
    const takeoff::Project& p = project();
    QStringList names;
    // The names are listed in floor order, so the position chosen is the floor's index.
    for (const takeoff::Floor& f : p.floors) names << u(f.name);
    const QString prompt = "نقل العضو «" + member_caption(p.floors[floor_].members[member_]) + "» إلى الدور :";
    int to = -1;
    if (floor_question) {
        to = floor_question(this, prompt, names);
    } else {
        bool ok = false;
        const QString chosen = QInputDialog::getItem(this, title, prompt, names, floor_, false, &ok);
        if (ok) to = static_cast<int>(names.indexOf(chosen));
    }
    if (to < 0 || to >= static_cast<int>(p.floors.size()) || to == floor_) return;
    // The length is read before the move, so it is the index the member will have at the end of
    // the other floor.
    const int at = static_cast<int>(p.floors[to].members.size());
    if (doc_->move_member(floor_, member_, to, at)) select(to, at);
}

void TakeoffWindow::delete_item() {
    if (floor_ < 0) return;
    const takeoff::Floor& f = project().floors[floor_];
    if (member_ >= 0) {
        const takeoff::Member& m = f.members[member_];
        if (!formkit::ask_yes_no(this, "حذف العضو «" + member_caption(m) + "» وأسياخه ( " +
                                            QString::number(m.marks.size()) + " علامة ) ؟",
                                 title))
            return;
        const int at = member_;
        // The size is read after the removal. Deleting the last of three members gives min(2, 1) =
        // 1, its neighbour; deleting the only one gives -1, which chooses the floor.
        if (doc_->remove_member(floor_, at)) select(floor_, std::min(at, static_cast<int>(f.members.size()) - 1));
        return;
    }
    if (!formkit::ask_yes_no(this, "حذف الدور «" + u(f.name) + "» بكل أعضائه ( " + QString::number(f.members.size()) +
                                        " عضواً ) ؟",
                             title))
        return;
    const int at = floor_;
    // The floor that moves into the gap is chosen, or the new last one when the last was deleted;
    // with no floors left the choice is -1.
    if (doc_->remove_floor(at)) select(std::min(at, static_cast<int>(project().floors.size()) - 1), -1);
}

// ---------------------------------------------------------------- member

void TakeoffWindow::show_member() {
    // Refills the member's boxes and its whole table from the document. showing_ is up meanwhile,
    // so filling them does not write anything back.
    ++showing_;
    const takeoff::Project& p = project();
    const bool has = floor_ >= 0 && member_ >= 0;
    w("fraMember")->setEnabled(true);
    // With a floor or nothing chosen there is no member to edit, so its boxes and the table are
    // disabled.
    for (const char* name : {"cbotype", "txtname", "txtcount", "txtnotes"}) w(name)->setEnabled(has);
    marks_->setEnabled(has);
    // Dropping the rows also drops the current cell, so its place is kept for setting it again
    // below.
    const int keep_row = marks_->currentRow(), keep_column = marks_->currentColumn();
    marks_->setRowCount(0);
    if (has) {
        const takeoff::Member& m = p.floors[floor_].members[member_];
        combo("cbotype")->setCurrentIndex(static_cast<int>(m.type));
        formkit::set_text(w("txtname"), u(m.name));
        formkit::set_text(w("txtcount"), QString::number(m.count));
        formkit::set_text(w("txtnotes"), u(m.notes));
        // The red mark is cleared before the rows are shown, because show_row() may put it back
        // when a mark fails on something outside its own cells.
        w("txtcount")->setToolTip(QString());
        w("txtcount")->setStyleSheet(QString());
        // One row more than the marks: typing there starts a new one.
        marks_->setRowCount(static_cast<int>(m.marks.size()) + 1);
        for (int r = 0; r <= static_cast<int>(m.marks.size()); ++r) show_row(r);
        if (keep_row >= 0 && keep_row < marks_->rowCount()) marks_->setCurrentCell(keep_row, std::max(0, keep_column));
    } else {
        combo("cbotype")->setCurrentIndex(-1);
        for (const char* name : {"txtname", "txtcount", "txtnotes"}) formkit::set_text(w(name), QString());
    }
    --showing_;
    show_totals();
    show_shape();
}

void TakeoffWindow::show_rows(int from) {
    if (floor_ < 0 || member_ < 0) return;
    const int count = static_cast<int>(project().floors[floor_].members[member_].marks.size());
    // The row count is set directly instead of emptying the table, so items in the rows that
    // remain are kept. The guard is lowered again here, as show_row() raises its own.
    ++showing_;
    marks_->setRowCount(count + 1);
    --showing_;
    for (int r = from; r <= count; ++r) show_row(r);
    show_shape();
}

void TakeoffWindow::show_row(int row) {
    if (floor_ < 0 || member_ < 0 || row < 0) return;
    const takeoff::Member& m = project().floors[floor_].members[member_];
    ++showing_;
    if (row >= marks_->rowCount()) marks_->setRowCount(row + 1);
    // False for the extra row at the end, which gets empty cells and "*" as its heading.
    const bool real = row < static_cast<int>(m.marks.size());
    takeoff::MarkValue v;
    // The document's computed value of the mark. For the extra row `v` keeps its defaults and is
    // not looked at, as each test of it below also asks for `real`.
    if (real) v = doc_->value(floor_, member_, row);
    for (int c = 0; c < ShownColumns; ++c) {
        const int k = mark_column(c);
        QString text;
        // Typed cells show the mark's text as stored, even when it does not compute; computed
        // cells stay empty until the whole mark is good.
        if (real && k >= 0) text = u(takeoff::cell(m.marks[row], k));
        else if (real && v.ok) {
            switch (c) {
            case ShownCutting: text = QString::number(v.cutting_length_mm); break;
            case ShownBars: text = QString::number(v.bars); break;
            case ShownTotal: text = number(v.total_length_m, 2); break;
            case ShownUnit: text = number(v.unit_weight, 3); break;
            case ShownMass: text = number(v.mass_kg, 2); break;
            }
        }
        QTableWidgetItem* item = marks_->item(row, c);
        if (!item) {
            item = cell_item(text, k >= 0);
            if (k < 0) item->setBackground(formkit::sys_color(15));
            marks_->setItem(row, c, item);
        } else if (item->text() != text) {
            // Set only when it differs, so a refresh does not touch cells that are already right.
            item->setText(text);
        }
        // A bad cell is marked and says why; a short leg only warns.
        const bool bad = real && !v.ok && !v.blank && k >= 0 && k == v.bad_column;
        // Warnings belong to a mark that computes, so they colour the cutting length, while an
        // error colours the typed cell that caused it.
        const bool warned = real && v.ok && !v.warnings.empty() && c == ShownCutting;
        if (k >= 0) item->setBackground(bad ? QColor(255, 200, 200) : QColor(Qt::white));
        else item->setBackground(warned ? QColor(255, 240, 170) : formkit::sys_color(15));
        QString tip;
        if (bad) tip = u(v.why);
        else if (warned) {
            QStringList w;
            for (const std::string& s : v.warnings) w << u(s);
            tip = w.join("\n");
        } else if (real && !v.ok && !v.blank && k < 0) tip = u(v.why);
        // Set even when empty, which removes the tip of an error since put right.
        item->setToolTip(tip);
    }
    // An error that belongs to no column of the mark is shown on the member's count box instead,
    // with its reason as the tip.
    if (real && !v.ok && !v.blank && v.bad_column < 0) {
        w("txtcount")->setToolTip(u(v.why));
        w("txtcount")->setStyleSheet("background: rgb(255,200,200)");
    }
    // An existing heading item gets new text; one is made only where the row has none yet.
    marks_->verticalHeaderItem(row) ? marks_->verticalHeaderItem(row)->setText(real ? QString::number(row + 1) : "*")
                                    : marks_->setVerticalHeaderItem(row, new QTableWidgetItem(real ? QString::number(row + 1) : "*"));
    --showing_;
}

void TakeoffWindow::show_totals() {
    // With no floor there is nothing to weigh, so both labels are emptied. Otherwise the floor's
    // total is shown even when no member is chosen.
    if (floor_ < 0) {
        formkit::set_text(w("lblmembertotals"), QString());
        formkit::set_text(w("lblfloortotals"), QString());
        fit_totals(w("lblmembertotals"));
        fit_totals(w("lblfloortotals"));
        return;
    }
    formkit::set_text(w("lblmembertotals"),
                      member_ >= 0 ? by_diameter_text("وزن العضو", doc_->member_totals(floor_, member_)) : QString());
    formkit::set_text(w("lblfloortotals"),
                      by_diameter_text("وزن الدور «" + u(project().floors[floor_].name) + "»", doc_->floor_totals(floor_)));
    fit_totals(w("lblmembertotals"));
    fit_totals(w("lblfloortotals"));
}

void TakeoffWindow::show_shape() {
    const int row = marks_->currentRow();
    // Stays blank with no member, no current row or the cursor in the extra row, which clears the
    // sketch.
    ShapeSketch s;
    if (floor_ >= 0 && member_ >= 0 && row >= 0) {
        const auto& marks = project().floors[floor_].members[member_].marks;
        if (row < static_cast<int>(marks.size())) {
            const takeoff::Mark& k = marks[row];
            s.code = u(k.shape);
            for (int i = 0; i < 5; ++i) s.dims[i] = u(k.dims[i]);
            s.length = u(k.length);
        }
    }
    shape_->set(s);
}

void TakeoffWindow::cell_typed(QTableWidgetItem* item) {
    // Returns at once while code fills the table; without this, showing a row would write its
    // texts back to the document.
    if (showing_ || floor_ < 0 || member_ < 0) return;
    const int row = item->row(), column = mark_column(item->column());
    if (column < 0) return;
    const std::string text = s8(item->text());
    const int count = static_cast<int>(project().floors[floor_].members[member_].marks.size());
    if (row < count) {
        // When the document does not take the text, the row is shown again from it, so the cell
        // does not keep a text that is not stored.
        if (!doc_->set_cell(floor_, member_, row, column, text)) show_row(row);
        return;
    }
    // Typing in the row after the last starts a new mark.
    if (item->text().trimmed().isEmpty()) return;
    takeoff::Mark k;
    takeoff::cell(k, column) = text;
    // Inserting at `count` appends the mark. The listener then gets a change of rows and gives the
    // table its next empty row.
    doc_->insert_rows(floor_, member_, count, {k});
}

void TakeoffWindow::clear_cells() {
    if (floor_ < 0 || member_ < 0) return;
    const int count = static_cast<int>(project().floors[floor_].members[member_].marks.size());
    // The cells chosen, cleared as one change. (Their cells, first: clearing
    // one refreshes the row's items.)
    std::vector<std::pair<int, int>> cells;
    // Computed cells, the extra row and cells already empty are passed over.
    for (QTableWidgetItem* item : marks_->selectedItems()) {
        const int column = mark_column(item->column());
        if (column >= 0 && item->row() < count && !item->text().isEmpty()) cells.push_back({item->row(), column});
    }
    doc_->begin("مسح الخلايا");
    for (const auto& [row, column] : cells) doc_->set_cell(floor_, member_, row, column, std::string());
    doc_->end();
}

// The rows of the cells chosen, as a spreadsheet takes them.
void TakeoffWindow::copy_rows() {
    if (floor_ < 0 || member_ < 0) return;
    const auto& marks = project().floors[floor_].members[member_].marks;
    // A set gives each row once and in table order, however many of its cells were chosen and in
    // whatever order.
    std::set<int> rows;
    for (const QModelIndex& i : marks_->selectionModel()->selectedIndexes())
        if (i.row() < static_cast<int>(marks.size())) rows.insert(i.row());
    // With no usable cells selected the current row is copied, unless it is the extra one.
    if (rows.empty() && marks_->currentRow() >= 0 && marks_->currentRow() < static_cast<int>(marks.size()))
        rows.insert(marks_->currentRow());
    std::vector<takeoff::Mark> out;
    for (int r : rows) out.push_back(marks[r]);
    if (!out.empty()) QApplication::clipboard()->setText(u(takeoff::rows_to_tsv(out)));
}

// Rows from the clipboard go in before the current row (at the end from
// the new row), as one change.
void TakeoffWindow::paste_rows() {
    if (floor_ < 0 || member_ < 0) return;
    std::vector<takeoff::Mark> rows = takeoff::rows_from_tsv(s8(QApplication::clipboard()->text()));
    // Blank rows, such as empty lines in the copied text, do not become marks.
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const takeoff::Mark& k) { return takeoff::blank(k); }),
               rows.end());
    if (rows.empty()) return;
    const int count = static_cast<int>(project().floors[floor_].members[member_].marks.size());
    // The extra row's index equals `count`, so pasting there appends; without a current row the
    // rows go to the end too.
    int at = marks_->currentRow();
    if (at < 0 || at > count) at = count;
    // Counted before the rows are moved into the document, which may leave the vector empty.
    const int n = static_cast<int>(rows.size());
    // The cursor goes to the row after the pasted ones: three rows pasted at row 2 leave it on row
    // 5.
    if (doc_->insert_rows(floor_, member_, at, std::move(rows))) marks_->setCurrentCell(at + n, 0);
}

// The count box marked while it holds no count of members, saying why.
std::optional<long long> TakeoffWindow::check_count() {
    // An empty result means "do not store", and this also applies while code fills the box.
    if (showing_) return std::nullopt;
    const std::optional<double> v = numtext::strict_number(s8(edit("txtcount")->text()));
    QWidget* box = w("txtcount");
    // A whole number from 1 up to the maximum is accepted; "2.5", "0" and text are not.
    if (!v || *v != std::floor(*v) || *v < 1 || *v > static_cast<double>(takeoff::max_count)) {
        box->setStyleSheet("background: rgb(255,200,200)");
        box->setToolTip(QString("اكتب عدد الأعضاء المتماثلة : عدداً صحيحاً من 1 إلى %1").arg(takeoff::max_count));
        return std::nullopt;
    }
    box->setStyleSheet(QString());
    box->setToolTip(QString());
    return static_cast<long long>(*v);
}

void TakeoffWindow::member_field(int field) {
    if (showing_ || floor_ < 0 || member_ < 0) return;
    const takeoff::Member& m = project().floors[floor_].members[member_];
    // set_member() takes the four fields together, so the present ones are copied first and just
    // the one that was edited is replaced.
    takeoff::MemberType type = m.type;
    std::string name = m.name, notes = m.notes;
    long long count = m.count;
    switch (field) {
    case 0: {
        const int i = combo("cbotype")->currentIndex();
        if (i < 0) return;
        type = static_cast<takeoff::MemberType>(i);
        break;
    }
    case 1: name = s8(edit("txtname")->text().trimmed()); break;
    case 2: {
        const std::optional<long long> v = check_count();
        // A bad count is not stored: the document keeps the old one and the box stays red with the
        // text as typed.
        if (!v) return;
        count = *v;
        break;
    }
    case 3: notes = s8(edit("txtnotes")->text()); break;
    }
    doc_->set_member(floor_, member_, type, name, count, notes);
}

// ---------------------------------------------------------------- summary and settings

void TakeoffWindow::show_summary() {
    // The same rows that are printed and saved, so the screen cannot show other figures. The first
    // row holds the headings and is there even in an empty project.
    const std::vector<csv::Row> rows = takeoff_sheets::summary_rows(project());
    summary_->clear();
    summary_->setColumnCount(static_cast<int>(rows.front().size()));
    QStringList headings;
    for (const std::string& h : rows.front()) headings << u(h);
    summary_->setHorizontalHeaderLabels(headings);
    summary_->setRowCount(static_cast<int>(rows.size()) - 1);
    for (int r = 1; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < static_cast<int>(rows[r].size()); ++c) {
            QTableWidgetItem* item = cell_item(u(rows[r][c]), false);
            // Shades the last two rows and last two columns, the kilogram and tonne totals of
            // summary_rows(). With 5 rows in all, rows 3 and 4 are shaded.
            if (r + 2 >= static_cast<int>(rows.size()) || c + 2 >= static_cast<int>(rows[r].size()))
                item->setBackground(formkit::sys_color(15));
            summary_->setItem(r - 1, c, item);
        }
    summary_->resizeColumnsToContents();
}

void TakeoffWindow::show_settings() {
    ++showing_;
    const takeoff::Project& p = project();
    formkit::set_text(w("txtprojname"), u(p.name));
    formkit::set_text(w("txtengineer"), u(p.engineer));
    formkit::set_text(w("txtclient"), u(p.client));
    const QString rounding = QString::number(p.settings.rounding_mm);
    int ri = combo("cborounding")->findText(rounding);
    // A rounding that is not in the list, as a project file may hold, is added to it, so it is
    // shown as it is.
    if (ri < 0) {
        combo("cborounding")->addItem(rounding);
        ri = combo("cborounding")->count() - 1;
    }
    combo("cborounding")->setCurrentIndex(ri);
    button("chkplainsum")->setChecked(p.settings.rule == shapes::LengthRule::PlainSum);
    combo("cboweights")->setCurrentIndex(static_cast<int>(p.settings.weights));
    // One row more than the laps, left empty for typing the next.
    laps_->setRowCount(static_cast<int>(p.settings.laps.size()) + 1);
    for (int r = 0; r <= static_cast<int>(p.settings.laps.size()); ++r) {
        QString cells[3];
        if (r < static_cast<int>(p.settings.laps.size())) {
            const takeoff::LapRow& l = p.settings.laps[r];
            cells[0] = QString::number(l.diameter_mm);
            cells[1] = QString::number(l.diameters);
            cells[2] = QString::number(l.minimum_mm);
        }
        for (int c = 0; c < 3; ++c) laps_->setItem(r, c, cell_item(cells[c], true));
    }
    --showing_;
}

void TakeoffWindow::setting_changed(int which) {
    // Filling the boxes sends the same signals as the user; those are ignored here.
    if (showing_) return;
    const takeoff::Project& p = project();
    if (which == 0) {
        doc_->set_header(s8(edit("txtprojname")->text().trimmed()), s8(edit("txtengineer")->text().trimmed()),
                         s8(edit("txtclient")->text().trimmed()));
        return;
    }
    // The settings are stored as a whole, so a copy is changed in one place and handed back.
    takeoff::Settings s = p.settings;
    if (which == 1) s.rounding_mm = combo("cborounding")->currentText().toInt();
    if (which == 2) s.rule = button("chkplainsum")->isChecked() ? shapes::LengthRule::PlainSum : shapes::LengthRule::Standard;
    if (which == 3 && combo("cboweights")->currentIndex() >= 0)
        s.weights = static_cast<takeoff::WeightRule>(combo("cboweights")->currentIndex());
    doc_->set_settings(std::move(s));
}

// A laps row takes effect once its three cells read; a row emptied is dropped.
void TakeoffWindow::laps_typed(QTableWidgetItem* item) {
    if (showing_) return;
    std::vector<takeoff::LapRow> laps;
    bool all_good = true;
    // The whole table is read again whichever cell was typed, because the laps are stored as one
    // list.
    for (int r = 0; r < laps_->rowCount(); ++r) {
        QString cells[3];
        bool empty = true;
        for (int c = 0; c < 3; ++c) {
            cells[c] = laps_->item(r, c) ? laps_->item(r, c)->text().trimmed() : QString();
            empty = empty && cells[c].isEmpty();
        }
        // A row with three empty cells adds no lap, which is how one is deleted.
        if (empty) continue;
        const auto d = numtext::strict_number(s8(cells[0]));
        // Blank cells have defaults: a row with 16 alone reads as 16 mm, a lap of 40 diameters and
        // no minimum length. The diameter has no default and must be typed.
        const auto n = cells[1].isEmpty() ? std::optional<double>(40) : numtext::strict_number(s8(cells[1]));
        const auto least = cells[2].isEmpty() ? std::optional<double>(0) : numtext::strict_number(s8(cells[2]));
        const bool good = d && *d == std::floor(*d) && *d >= 1 && *d <= takeoff::max_diameter_mm && n && *n >= 0 &&
                          *n <= 1000 && least && *least >= 0 && *least <= 100000;
        for (int c = 0; c < 3; ++c)
            if (QTableWidgetItem* i = laps_->item(r, c)) {
                // Colouring an item sends itemChanged again; raising the counter keeps this method
                // from calling itself without end.
                ++showing_;
                i->setBackground(good ? QColor(Qt::white) : QColor(255, 200, 200));
                i->setToolTip(good ? QString() : "اكتب القطر بالمليمتر ( 1 إلى 100 ) والوصلة بعدد الأقطار ( 0 إلى 1000 ) "
                                                 "وأقل طول بالمليمتر");
                --showing_;
            }
        if (!good) {
            all_good = false;
            continue;
        }
        laps.push_back({static_cast<int>(*d), *n, *least});
    }
    (void)item;
    // One bad row holds back the whole list, so the stored laps stay as they were until each
    // filled row reads.
    if (!all_good) return;
    takeoff::Settings s = project().settings;
    s.laps = laps;
    // Not taken by the document, the table is filled again from what is stored.
    if (!doc_->set_settings(std::move(s))) show_settings();
}

// ---------------------------------------------------------------- from the forms and files

void TakeoffWindow::add_marks_member(takeoff::MemberType type, const QString& name, std::vector<takeoff::Mark> marks) {
    // With no floor chosen one is added and becomes the choice, so the member has somewhere to go.
    if (floor_ < 0) {
        doc_->add_floor(0, {"الدور الأرضى", {}});
        floor_ = 0;
    }
    takeoff::Member m;
    m.type = type;
    m.name = s8(name);
    m.marks = std::move(marks);
    // Put at the end of the floor and then chosen, so members added one after another keep their
    // order.
    const int at = static_cast<int>(project().floors[floor_].members.size());
    if (doc_->add_member(floor_, at, std::move(m))) select(floor_, at);
}

namespace {
// A piece taken from a form as a mark: straight, its length as the form
// shows it, never rounded again.
takeoff::Mark form_mark(const CutPiece& p, const QString& mark, const QString& shape, const QString& remarks) {
    takeoff::Mark k;
    k.mark = s8(mark);
    k.diameter = std::to_string(p.piece.diameter_mm);
    k.shape = s8(shape);
    k.length = std::to_string(p.piece.length);
    k.bars_each = std::to_string(p.piece.count);
    k.remarks = s8(remarks);
    return k;
}
}  // namespace

void TakeoffWindow::add_records() {
    // Without a record source the snapshot counts as missing and the user gets the same message as
    // for a file that cannot be read.
    const slabfile::Snapshot snap = sources_.records ? sources_.records() : slabfile::Snapshot{slabfile::Snapshot::Missing};
    if (snap.result != slabfile::Snapshot::Read) {
        formkit::warn(this, "تعذرت القراءة من ملف البلاطات all.rnf فى المجلد الحالى", title);
        return;
    }
    QStringList offered;
    for (std::size_t i = 0; i < snap.records.size(); ++i) {
        const slabfile::Record& r = snap.records[i];
        // Numbered from 1 in file order, the same numbers that choose_records() gives back.
        offered << QString("البلاطة %1 : %2 × %3 م").arg(i + 1).arg(u(r[0]).trimmed(), u(r[1]).trimmed());
    }
    if (offered.isEmpty()) {
        formkit::warn(this, "لا سجلات فى ملف البلاطات all.rnf", title);
        return;
    }
    const std::vector<int> chosen = choose_records(this, offered);
    if (chosen.empty()) return;
    // The cutting list's own reading of the records, the ones not chosen
    // left blank so that the numbers stay those of the file.
    std::vector<slabfile::Record> records(snap.records.size());
    for (int n : chosen)
        if (n >= 1 && n <= static_cast<int>(records.size())) records[n - 1] = snap.records[n - 1];
    QStringList notes;
    const std::vector<CutPiece> pieces = slab_pieces(records, notes);
    // Records that were not chosen are blank here and would be reported as empty slabs, so that
    // note is dropped.
    notes.erase(std::remove_if(notes.begin(), notes.end(), [](const QString& n) { return n.startsWith("البلاطات الفارغة"); }),
                notes.end());
    int added = 0;
    doc_->begin("إضافة من سجلات البلاطات");
    for (int n : chosen) {
        // The blank and dash after the number matter: the prefix for slab 1 does not match the
        // pieces of slab 12.
        const QString prefix = QString("البلاطة %1 - ").arg(n);
        std::vector<takeoff::Mark> marks;
        for (const CutPiece& p : pieces)
            if (p.source.startsWith(prefix)) {
                const QString part = p.source.mid(prefix.size());
                marks.push_back(form_mark(p, part == "الفرش" ? "فرش" : "غطاء", QString(), "من سجل البلاطة " + QString::number(n)));
            }
        // A chosen slab that gave no pieces adds no member and is not counted in the message.
        if (marks.empty()) continue;
        add_marks_member(takeoff::MemberType::Slab, QString("بلاطة %1").arg(n), std::move(marks));
        ++added;
    }
    doc_->end();
    // When something was added and there are no notes, the user sees no message.
    if (!notes.isEmpty() || added == 0)
        formkit::warn(this, (added == 0 ? QString("لم يضف شىء") : QString("أضيفت %1 بلاطة").arg(added)) +
                                (notes.isEmpty() ? QString() : "\n" + notes.join("\n")),
                      title);
}

void TakeoffWindow::add_beam() {
    // Either the source or the form it returns can be missing; both lead to the same message.
    const BeamForm* beam = sources_.beam ? sources_.beam() : nullptr;
    if (!beam) {
        formkit::warn(this, "نافذة الكمرات غير مفتوحة : افتحها واكتب الكمرة ثم اضغط «إضافة الكمرة المفتوحة»", title);
        return;
    }
    QStringList notes;
    // Counted among the beams of this floor.
    int beams = 1;
    if (floor_ >= 0)
        for (const takeoff::Member& m : project().floors[floor_].members) beams += m.type == takeoff::MemberType::Beam;
    const std::vector<CutPiece> pieces = beam_pieces(*beam, beams, notes);
    const QString prefix = QString("الكمرة %1 - ").arg(beams);
    std::vector<takeoff::Mark> marks;
    for (const CutPiece& p : pieces) {
        // The part's name is what follows the beam's prefix; a source without that prefix is used
        // whole.
        const QString part = p.source.startsWith(prefix) ? p.source.mid(prefix.size()) : p.source;
        marks.push_back(form_mark(p, part, QString(), "من نافذة الكمرات"));
    }
    if (marks.empty()) {
        formkit::warn(this, "لا أسياخ فى الكمرة المفتوحة" + (notes.isEmpty() ? QString() : "\n" + notes.join("\n")), title);
        return;
    }
    add_marks_member(takeoff::MemberType::Beam, QString("ك%1").arg(beams), std::move(marks));
    if (!notes.isEmpty()) formkit::warn(this, notes.join("\n"), title);
}

void TakeoffWindow::import_csv() {
    // Where schedules were last imported from, as the cutting list's import.
    using formkit::folders::Kind;
    const QString path = choose_open(this, "استيراد جدول الحديد", schedule_filter, formkit::folders::start(Kind::Import));
    if (path.isEmpty()) return;
    // Kept as soon as a file is chosen, so the next dialog starts there even if this file does not
    // read.
    formkit::folders::remember(Kind::Import, path);
    const QString name = QFileInfo(path).fileName();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        formkit::warn(this, "تعذر فتح الملف " + name + "\nلم يستورد شىء", title);
        return;
    }
    // More than 32 MiB is refused before anything is read into memory.
    if (f.size() > 32 * 1024 * 1024) {
        formkit::warn(this, "الملف " + name + " اكبر من ان يستورد\nلم يستورد شىء", title);
        return;
    }
    const QByteArray bytes = f.readAll();
    // A workbook reads as its chosen sheet; nothing when it does not read (the user is told).
    const std::optional<cutting::ReadSchedule> got = read_schedule_rows_bytes(this, bytes, name, title);
    if (!got) return;
    const cutting::ReadSchedule& s = *got;
    // Rows go to their floor and member, made when missing, in one change
    // each; an unnamed floor or member is the chosen one, or one made.
    int rows = 0;
    doc_->begin("استيراد " + s8(name));  // one undo takes the whole file back
    for (const cutting::ScheduleRow& row : s.rows) {
        // Fetched again for each row, since the row before may have added a floor or a member.
        const takeoff::Project& p = project();
        // Because floor_ follows each imported row, a row without a floor goes to the floor of the
        // row before it; the first such row goes to the chosen floor, or to one made for it.
        std::string floor_name = row.floor.empty() ? (floor_ >= 0 ? p.floors[floor_].name : "الدور الأرضى") : row.floor;
        int fi = -1;
        // The search runs to the end, so among floors of the same name the last one is used.
        for (int i = 0; i < static_cast<int>(p.floors.size()); ++i)
            if (p.floors[i].name == floor_name) fi = i;
        if (fi < 0) {
            fi = static_cast<int>(p.floors.size());
            doc_->add_floor(fi, {floor_name, {}});
        }
        const auto& members = project().floors[fi].members;
        std::string member_name = row.member.empty() ? "مستورد" : row.member;
        int mi = -1;
        for (int i = 0; i < static_cast<int>(members.size()); ++i)
            if (members[i].name == member_name) mi = i;
        if (mi < 0) {
            takeoff::Member m;
            m.type = takeoff::type_from_name(member_name);
            m.name = member_name;
            // At least one, as a row may give no count of members. It is set just when the member
            // is made; later rows for the same member leave its count alone.
            m.count = std::max<long long>(1, row.members);
            mi = static_cast<int>(members.size());
            doc_->add_member(fi, mi, std::move(m));
        }
        takeoff::Mark k;
        k.mark = row.mark;
        k.diameter = std::to_string(row.diameter_mm);
        k.shape = row.shape;
        // Dimensions of zero or less stay blank. Twelve significant digits write 250 as "250" and
        // keep decimals without a tail of rounding digits.
        for (int i = 0; i < 5; ++i)
            if (row.dims_mm[i] > 0) k.dims[i] = s8(QString::number(row.dims_mm[i], 'g', 12));
        k.bars_each = std::to_string(row.count);
        // A shape's length comes from its dimensions by the project's rules;
        // a row without a shape or without its dimensions keeps the length it gives.
        const bool no_dims = std::all_of(row.dims_mm.begin(), row.dims_mm.end(), [](double x) { return x <= 0; });
        if (row.shape.empty() || row.shape == "99" || (row.shape == "01" && row.dims_mm[0] <= 0) ||
            (no_dims && row.typed_length > 0))
            k.length = std::to_string(row.typed_length > 0 ? row.typed_length : row.length);
        k.remarks = "من " + s8(name);
        // Read after the member may have been added, so the mark goes to the end of its marks in
        // the file's order.
        const int at = static_cast<int>(project().floors[fi].members[mi].marks.size());
        doc_->insert_rows(fi, mi, at, {k});
        ++rows;
        // Keeps the choice on the row just added, for the rows that follow and for the select()
        // after the loop.
        floor_ = fi;
        member_ = mi;
    }
    doc_->end();
    select(floor_, member_);
    QStringList lines;
    lines << QString("استورد من الملف %1 : %2 سطراً ، ولم يقرأ %3").arg(name).arg(rows).arg(s.bad_count);
    for (const cutting::BadRow& bad : s.bad) lines << "الصف " + QString::number(bad.row) + " : " + u(bad.why);
    // The list of bad rows may be shorter than their count: 120 counted and 100 listed add a line
    // for 20 more.
    if (s.bad_count > static_cast<long long>(s.bad.size()))
        lines << QString("و %1 صفاً آخر لم تقرأ").arg(s.bad_count - static_cast<long long>(s.bad.size()));
    formkit::warn(this, lines.join("\n"), title);
}

// ---------------------------------------------------------------- outputs

void TakeoffWindow::print_sheets() {
    // The sheets are built afresh from the current project, so unsaved edits are printed too.
    if (!sheets::print_document(this, takeoff_sheets::project_sheets(project()), "جدول حصر الحديد.pdf",
                                reports::current_print_setup()))
        formkit::warn(this, "تعذرت الطباعة", title);
}

void TakeoffWindow::save_pdf() {
    QString path = choose_save(this, "حفظ جدول الحديد كملف PDF", "ملفات PDF (*.pdf)", "جدول حصر الحديد.pdf");
    if (path.isEmpty()) return;
    // The extension is added unless it is there in any case of letters, so "plan.PDF" stays and
    // "plan" becomes "plan.pdf".
    if (!path.endsWith(".pdf", Qt::CaseInsensitive)) path += ".pdf";
    sheets::write_pdf(this, takeoff_sheets::project_sheets(project()), path);
}

void TakeoffWindow::save_csv() {
    save_rows(this, title, "جدول حصر الحديد.csv", takeoff_sheets::project_rows(project()));
}

// ---------------------------------------------------------------- the project file

QString TakeoffWindow::app_data_folder() {
    // Used by the constructor for the place of the recovery copies; a folder set beforehand takes
    // precedence over the default one.
    return app_data.isEmpty() ? u(project_file::default_app_data_folder()) : app_data;
}

// A copy of the project with the cutting list's present pieces in it; the document itself is not
// changed. Both saving and the recovery copy use it, so both hold the same content.
takeoff::Project TakeoffWindow::project_to_save() const {
    takeoff::Project p = project();
    if (held_pieces) p.cutting_pieces = held_pieces();
    return p;
}

// The copy is written at most every few seconds; a change that came sooner
// is written when the timer runs out.
void TakeoffWindow::recover_soon() {
    if (!modified()) return;
    recovery_.changed(project_to_save());
    // A timer already running is not started again, so steady typing cannot keep putting the copy
    // off.
    if (recovery_.due() && !recovery_timer_->isActive()) recovery_timer_->start(recovery_delay);
}

bool TakeoffWindow::write_to(const QString& path) {
    // Names refused by project_file and the slab record file are turned down before anything is
    // written.
    const std::string refused = project_file::refused_name(s8(path));
    if (!refused.empty() || is_record_file(path)) {
        formkit::warn(this, refused.empty() ? QString("لا يحفظ المشروع مكان ملف البلاطات : اختر اسماً آخر") : u(refused),
                      title);
        return false;
    }
    // The same snapshot is written and remembered in saved_pieces_ below, so modified() compares
    // later pieces with what the file holds.
    const takeoff::Project p = project_to_save();
    const project_file::Saved saved = project_file::save(s8(path), p);
    // On failure it returns before any state changes: the project still counts as unsaved and
    // keeps its old path and recovery copy.
    if (!saved.ok) {
        formkit::warn(this, "تعذر حفظ المشروع فى الملف " + QFileInfo(path).fileName() + " : " + u(saved.error) +
                                "\nالملف كما كان",
                      title);
        return false;
    }
    saved_pieces_ = p.cutting_pieces;
    // With the project saved its recovery copy is not needed. It is cleared before the new path is
    // set, while recovery_ still has the old one.
    recovery_timer_->stop();
    recovery_.clear();
    path_ = path;
    recovery_.set_project_path(s8(path_));
    doc_->mark_saved();
    recovered_ = false;
    // Comes after the document, the pieces and recovered_ are all marked as saved; earlier the
    // title would still show its star.
    caption();
    if (on_file) on_file(path_);
    return true;
}

bool TakeoffWindow::save() {
    // A project that has no file yet asks for a name first; false can then also mean that the user
    // cancelled.
    if (path_.isEmpty()) return save_as();
    return write_to(path_);
}

bool TakeoffWindow::save_as() {
    QString suggested = path_;
    if (suggested.isEmpty()) suggested = (project().name.empty() ? QString("مشروع") : u(project().name)) + suffix;
    QString path = choose_save(this, "حفظ المشروع باسم", filter, suggested);
    if (path.isEmpty()) return false;
    // A name typed without the extension gets it: "bridge" is saved as "bridge.vardel".
    if (!path.endsWith(suffix, Qt::CaseInsensitive)) path += suffix;
    return write_to(path);
}

bool TakeoffWindow::may_close() {
    // Asked again after the user chose to discard, it answers yes without a second question.
    // open_project() needs this, as open_file() calls it once more.
    if (!modified() || discarded_) return true;
    const QString prompt = "تغير المشروع «" + (project().name.empty() ? QString("مشروع جديد") : u(project().name)) +
                           "» ولم يحفظ : هل تحفظ التغييرات ؟";
    takeoff_window::Unsaved answer;
    if (unsaved_question) answer = unsaved_question(this, prompt);
    else {
        QMessageBox box(QMessageBox::Warning, title, prompt, QMessageBox::NoButton, this);
        QPushButton* save_button = box.addButton("حفظ", QMessageBox::AcceptRole);
        QPushButton* discard = box.addButton("عدم الحفظ", QMessageBox::DestructiveRole);
        QPushButton* cancel = box.addButton("إلغاء", QMessageBox::RejectRole);
        // Enter saves, and Escape or closing the box cancels, so neither loses the changes.
        box.setDefaultButton(save_button);
        box.setEscapeButton(cancel);
        box.exec();
        answer = box.clickedButton() == save_button ? takeoff_window::Unsaved::Save
                 : box.clickedButton() == discard   ? takeoff_window::Unsaved::Discard
                                                    : takeoff_window::Unsaved::Cancel;
    }
    switch (answer) {
    // A save that fails or is cancelled gives false, which keeps the project open.
    case takeoff_window::Unsaved::Save: return save();
    case takeoff_window::Unsaved::Discard: discarded_ = true; return true;
    case takeoff_window::Unsaved::Cancel: return false;
    }
    return false;
}

bool TakeoffWindow::new_project() {
    if (!may_close()) return false;
    // The copy belongs to the project being left, so it goes before start() gives recovery_
    // another path.
    recovery_.clear();
    start(fresh_project(), QString(), true);
    if (on_file) on_file(QString());
    return true;
}

bool TakeoffWindow::open_project() {
    if (!may_close()) return false;
    const QString path = choose_open(this, "فتح مشروع", filter + ";;كل الملفات (*)");
    if (path.isEmpty()) {
        // The project stays open after all, so the earlier answer is withdrawn and the next close
        // asks again.
        discarded_ = false;
        return false;
    }
    return open_file(path);
}

bool TakeoffWindow::open_file(const QString& path) {
    if (!may_close()) return false;
    // Read completely before the present project is touched; if it does not load, that project
    // stays as it was.
    project_file::Loaded loaded = project_file::load(s8(path));
    if (!loaded.ok) {
        discarded_ = false;
        formkit::warn(this, "لم يفتح المشروع " + QFileInfo(path).fileName() + " : " + u(loaded.error), title);
        return false;
    }
    recovery_.clear();
    start(std::move(loaded.project), path, true);
    // Sent after start(), so a listener that looks at the window finds the new project already in
    // place.
    if (on_file) on_file(path_);
    return true;
}

// Starts it as unsaved, so the caption has its star and closing asks, until write_to() succeeds.
// `path` is the file it will be saved to, empty for a project that had none.
void TakeoffWindow::take_recovered(takeoff::Project project, const QString& path) {
    start(std::move(project), path, false);
}

void TakeoffWindow::closeEvent(QCloseEvent* e) {
    // Asked first: on cancel the event is ignored and the window, the timer and the recovery copy
    // are left as they were.
    if (!may_close()) {
        e->ignore();
        return;
    }
    // Dropped by the user: the recovery copy goes too.
    recovery_timer_->stop();
    recovery_.clear();
    formkit::Form::closeEvent(e);
    // Last, when the form has dealt with the event and the recovery copy is gone.
    if (on_close) on_close();
}

// ---------------------------------------------------------------- size

// Larger than its design, the window gives the room to the tree, the marks
// and the summary; the controls beside them keep their places.
void TakeoffWindow::resizeEvent(QResizeEvent* e) {
    formkit::Form::resizeEvent(e);
    // A resize can arrive while the constructor is still making the widgets, when there is nothing
    // to place yet.
    if (!tabs_ || !shape_) return;
    // Never negative: a window smaller than its design keeps the design's places.
    const int dx = std::max(0, width() - px(design_w)), dy = std::max(0, height() - px(design_h));
    // The tree ends at 120 + 4140 = 4260 and the first button starts at 4380; both move down by
    // dy, so the gap between them stays.
    tree_->setGeometry(px(8760) + dx, px(120), px(3000), px(4140) + dy);
    for (QPushButton* b : {button("cmdaddfloor"), button("cmdaddmember"), button("cmdrename"), button("cmdcopy"),
                           button("cmdup"), button("cmddown"), button("cmdmove"), button("cmddelete"),
                           button("cmdcsv"), button("cmdexcel"), button("cmdprint"), button("cmdpdf")}) {
        // The first geometry is kept as a property and each resize shifts from it. Shifting from
        // the present place would add up over several resizes.
        const QVariant design = b->property("design");
        if (!design.isValid()) b->setProperty("design", b->geometry());
        const QRect g = b->property("design").toRect();
        b->setGeometry(g.translated(dx, dy));
    }
    tabs_->setGeometry(px(120), px(120), px(8520) + dx, px(7200) + dy);
    QWidget* page = w("fraMember");
    // Direct children only, so the inner parts of the marks table and the drop lists are left to
    // their own widgets.
    for (QWidget* c : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!c->property("design").isValid()) c->setProperty("design", c->geometry());
        const QRect g = c->property("design").toRect();
        // The limit of 4400 in the tests below lies just under the marks table, which ends at 1080
        // + 3300 = 4380. What stands lower moves down with dy, and what stands above only moves
        // right; the sketch keeps its left edge.
        const bool totals = c == w("lblmembertotals") || c == w("lblfloortotals");
        if (c == marks_) c->setGeometry(g.adjusted(0, 0, dx, dy));
        // The totals take the room the wider window gives beside the shape.
        else if (totals) c->setGeometry(g.adjusted(0, dy, dx, dy));
        else if (g.top() >= px(4400)) c->setGeometry(c == shape_ ? g.translated(0, dy) : g.translated(dx, dy));
        else c->setGeometry(g.translated(dx, 0));
    }
    // The notes box stretches with the row.
    if (QWidget* notes = w("txtnotes")) {
        // Runs after the loop, which stored the design place and moved the box right. From that
        // stored place its left edge now stays and its right edge moves by dx.
        const QRect g = notes->property("design").toRect();
        notes->setGeometry(g.adjusted(0, 0, dx, 0));
    }
    // The labels have a new width and height, so their font is fitted again and can grow back to
    // its design size.
    fit_totals(w("lblmembertotals"));
    fit_totals(w("lblfloortotals"));
}

}  // namespace vardel
