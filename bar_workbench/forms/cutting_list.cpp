/*
 * Gathers bar pieces from the slab records, the open beam form, imported schedules and the project
 * into one list, and plans how to cut them from stock bars and remnants. The boxes and small
 * tables are read into one settings value; start() checks it and hands copies of pieces and
 * settings to a worker thread. A timer polls that worker, joins it when it is done and passes the
 * result on to be shown. Editing the settings or the pieces drops the plan, so the output buttons
 * work from a plan that matches the window. The worker writes into a shared Job, which must be
 * joined before it is freed.
 */
#include "cutting_list.h"

#include "beam_form.h"
#include "caption_fit.h"
#include "cutting_list_sheet.h"
#include "events.h"
#include "folders.h"
#include "numtext.h"
#include "output.h"
#include "platform.h"
#include "reports.h"
#include "schedule.h"
#include "settings.h"
#include "slab_export.h"
#include "steel_summary.h"
#include "workbook_import.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>
#include <QTextDocument>
#include <QTextOption>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace vardel {

using cutting_rows::isolated;
using cutting_rows::s8;
using cutting_rows::u;
using formkit::Align;
using formkit::Ctl;
using formkit::Font;
using formkit::Kind;
using formkit::px;
using cutting::mm;

namespace {

const QString title = "قائمة القص وطلب الحديد";
// Added to the end of a warning that stops planning. It starts with a line break, so it stands on
// a line of its own under the fault.
const QString no_plan = "\nلم تحسب خطة";
const Font box{};  // Times New Roman 12 pt bold, as the slab form
const Font small{.points = 11.25};

// In bytes: 32 × 1024 × 1024 = 33554432. import_file() hands it to the file layer and reports a
// larger file as too large to import.
constexpr qint64 largest_file = 32 * 1024 * 1024;

// Replacements set from outside through the cutting_list functions. While one is empty its
// ordinary counterpart is used: Qt's file dialog, the usual settings store, cutting::plan and
// choose_floors(). They are shared by all dialogs of the process.
cutting_list::OpenChooser open_chooser;
QString settings_file;
cutting_list::Planner planner;
cutting_list::FloorChooser floor_chooser;

using cutting::metres;
// The same text is shown to the user and put into boxes and cells that in_range() later reads
// back, so whatever metres() writes has to stay readable as a plain number.
QString qmetres(mm v) { return u(metres(v)); }

// Opens a store for one use and gives it to the caller. QSettings writes out what was changed when
// it is destroyed, so the values reach the disk at the end of the function that asked for the
// store.
std::unique_ptr<QSettings> settings_store() {
    if (!settings_file.isEmpty()) return formkit::settings_at(settings_file);
    return formkit::settings();
}

// A setting read from a box: the text as a number in [low, high], whole
// where it must be.
struct SettingBox {
    // The name of the control: table() creates the box under it and read_settings() finds the box
    // by it.
    const char* name;
    QString caption;  // the box, as the messages name it
    QString wanted;
    // Both ends are allowed values, in the unit the user types, which is metres for the offcut and
    // not millimetres.
    double low, high;
    bool whole;
};
// The order matters. read_settings() takes entry 0 as the lap, 1 as the kerf and 2 as the shortest
// offcut, and table() pairs the same positions with its own lists of labels and label names.
const SettingBox setting_boxes[] = {
    {"txtlap", "طول الوصلة", "اكتب عدداً صحيحاً من الأقطار من 0 إلى 1000", 0, 1000, true},
    {"txtkerf", "فاقد القطع", "اكتب عدداً صحيحاً من المليمترات من 0 إلى 100", 0, 100, true},
    {"txtoffcut", "أقصر باقٍ يحفظ", "اكتب طولاً بالمتر من 0 إلى 1000", 0, 1000, false},
};


// Design size of the dialog's body, in twips. Narrower, its rows wrap or
// stack down to the narrowest width, below which it scrolls sideways.
constexpr int body_w = 13500, body_h = 12300;
// In pixels, unlike body_w and body_h, which are twips and go through px().
constexpr int narrowest_px = 520;

QString count_of(long long n, const cutting::Noun& noun) { return u(cutting::counted(n, noun)); }

// The small tables of stock lengths and remnants: their columns, what each
// cell must hold, and whether a blank cell is allowed.
struct Column {
    QString heading;
    QString wanted;
    double low, high;
    // A blank cell that is allowed reaches the reader as -1. That works as a mark because no
    // column's range goes below 0.
    bool whole, blank_ok;
};
// read_settings() reads these by position: length, number on hand, price. A row "12", blank, blank
// becomes 12000 mm, -1 for no limit and 0 for no price. The heading is also quoted in the message
// about a bad cell.
const Column stock_columns[] = {
    {"الطول ( م )", "اكتب طولاً بالمتر من 1 إلى 1000", 1, 1000, false, false},
    {"العدد المتاح", "اكتب عدداً صحيحاً من 1 إلى مليار ، أو اتركها فارغة : بلا حد", 1, 1e9, true, true},
    {"سعر الطن", "اكتب سعراً من 0 إلى 10000000 ، أو اتركها فارغة", 0, 1e7, false, true},
};
// Read by position as diameter, length, count. The lowest length, 0.001 m, is 1 mm, so a length
// that passes the check does not round to 0 mm.
const Column remnant_columns[] = {
    {"القطر ( مم )", "اكتب قطراً صحيحاً بالمليمتر من 1 إلى 100", 1, 100, true, false},
    {"الطول ( م )", "اكتب طولاً بالمتر أكبر من 0 وحتى 1000", 0.001, 1000, false, false},
    {"العدد", "اكتب عدداً صحيحاً من 1 إلى مليار", 1, 1e9, true, false},
};

std::vector<Ctl> table() {
    std::vector<Ctl> t;
    t.push_back({.name = "frmbody", .kind = Kind::Frame, .x = 0, .y = 0, .w = body_w, .h = body_h});
    // Puts a control inside frmbody. The constructor hands that one frame to the scroll area and
    // records design sizes for its direct children, so a control outside it would neither scroll
    // nor have a size for lay_out() to use.
    auto in_body = [&](Ctl c) {
        c.in = "frmbody";
        t.push_back(std::move(c));
    };
    // One row of three settings, each box with its label on its right.
    const char* labels[] = {" طول الوصلة ( بعدد الأقطار ) = ", " فاقد القطع ( بالمليمتر ) = ",
                            " أقصر باقٍ يحفظ ( بالمتر ) = "};
    const char* names[] = {"lbllap", "lblkerf", "lbloffcut"};
    // The right edges are 13380, 8910 and 4440. In the last group the label starts at 4440 - 3240
    // = 1200 and the box at 1200 - 1080 = 120, the left margin; the box is 1020 wide, which leaves
    // 60 between it and its label.
    for (int i = 0; i < 3; ++i) {
        const int right = 13380 - i * 4470;
        in_body({.name = names[i], .kind = Kind::Label, .x = right - 3240, .y = 120, .w = 3240, .h = 405,
                 .caption = labels[i], .font = small});
        in_body({.name = setting_boxes[i].name, .kind = Kind::TextBox, .x = right - 3240 - 1080, .y = 120, .w = 1020,
                 .h = 405, .font = box, .align = Align::Center});
    }
    in_body({.name = "lblstocks", .kind = Kind::Label, .x = 6840, .y = 600, .w = 6540, .h = 330,
             .caption = "أطوال السيخ التجارى ( العدد الفارغ : بلا حد ، السعر للمقارنة بين الأطوال ) :", .font = small});
    in_body({.name = "lblremnants", .kind = Kind::Label, .x = 120, .y = 600, .w = 6540, .h = 330,
             .caption = "البواقى فى المخزون ( تستعمل قبل الأسياخ الجديدة ) :", .font = small});
    in_body({.name = "cmdaddstock", .kind = Kind::Button, .x = 11580, .y = 2430, .w = 1800, .h = 405,
             .caption = "إضافة طول", .font = small});
    in_body({.name = "cmddelstock", .kind = Kind::Button, .x = 9720, .y = 2430, .w = 1800, .h = 405,
             .caption = "حذف طول", .font = small});
    in_body({.name = "cmdaddremnant", .kind = Kind::Button, .x = 5040, .y = 2430, .w = 1620, .h = 405,
             .caption = "إضافة باقٍ", .font = small});
    in_body({.name = "cmddelremnant", .kind = Kind::Button, .x = 3480, .y = 2430, .w = 1500, .h = 405,
             .caption = "حذف باقٍ", .font = small});
    in_body({.name = "cmdkeep", .kind = Kind::Button, .x = 120, .y = 2430, .w = 2940, .h = 405,
             .caption = "إضافة البواقي إلى المخزون", .font = small, .enabled = false});
    in_body({.name = "lblrule", .kind = Kind::Label, .x = 120, .y = 2940, .w = 13260, .h = 330,
             .caption = "من كل بلاطة كما يحسب وزنها : الفرش عدد الاسياخ × الطول سيخاً ( يقرب لأعلى ) "
                        "بطول سيخ الفرش ، والغطاء عدد الاسياخ × العرض بطول سيخ الغطاء",
             .font = small});
    in_body({.name = "lblwhy", .kind = Kind::Label, .x = 120, .y = 5760, .w = 13260, .h = 330,
             .caption = "أطوال القائمة غير أطوال «كميات الحديد حسب القطر» : ذلك الجدول يزن كل بلاطة كما يزنها "
                        "نموذج البلاطات ( متوسط الأسياخ كما تظهر و 1.05 × البحر ) ، والقائمة تقص الأسياخ كما تظهر",
             .font = small});
    // Right to left: the first button stands on the right.
    const struct { const char* name; const char* caption; int w; } sources[] = {
        {"cmdslabs", "قراءة البلاطات من جديد", 2220}, {"cmdbeam", "إضافة الكمرة المفتوحة", 2040},
        {"cmdimport", "استيراد...", 1260},  {"cmdproject", "من المشروع...", 1500},
        {"cmdremove", "حذف المختار", 1620},            {"cmdsources", "حذف مصدر...", 1740},
        {"cmdclear", "مسح القائمة", 1680},
    };
    // Each button ends where the running edge stands, then the edge moves left by its width and a
    // gap of 60. The first starts at 13380 - 2220 = 11160 and the second ends at 11100.
    int right = 13380;
    for (const auto& s : sources) {
        // The project button starts disabled, because there is nothing to take from until
        // set_project_source() supplies both the floors and the pieces.
        in_body({.name = s.name, .kind = Kind::Button, .x = right - s.w, .y = 6150, .w = s.w, .h = 450,
                 .caption = s.caption, .enabled = std::string_view(s.name) != "cmdproject"});
        right -= s.w + 60;
    }
    in_body({.name = "cmdplan", .kind = Kind::Button, .x = 11280, .y = 6690, .w = 2100, .h = 450,
             .caption = "احسب خطة القص"});
    in_body({.name = "cmdcancel", .kind = Kind::Button, .x = 120, .y = 6690, .w = 1800, .h = 450,
             .caption = "إيقاف الحساب", .enabled = false});
    in_body({.name = "lblstatus", .kind = Kind::Label, .x = 5040, .y = 7200, .w = 8340, .h = 330, .font = small});
    in_body({.name = "lblpieces", .kind = Kind::Label, .x = 120, .y = 7200, .w = 4800, .h = 330, .font = small});
    in_body({.name = "cmdcopy", .kind = Kind::Button, .x = 11580, .y = 11700, .w = 1800, .h = 495,
             .caption = "نسخ الخطة", .enabled = false});
    in_body({.name = "cmdsave", .kind = Kind::Button, .x = 9660, .y = 11700, .w = 1800, .h = 495,
             .caption = "حفظ كملف CSV...", .enabled = false});
    in_body({.name = "cmdexcel", .kind = Kind::Button, .x = 7560, .y = 11700, .w = 2040, .h = 495,
             .caption = "حفظ كملف Excel...", .enabled = false});
    in_body({.name = "cmdprint", .kind = Kind::Button, .x = 5700, .y = 11700, .w = 1800, .h = 495,
             .caption = "طباعة...", .enabled = false});
    in_body({.name = "cmdclose", .kind = Kind::Button, .x = 120, .y = 11700, .w = 1800, .h = 495,
             .caption = "اغلاق"});
    return t;
}

// A table of the dialog, read only; Tab enters and leaves it in one press,
// the arrows move inside it.
template <class Table>
Table* make_table(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* grid = new Table(parent);
    grid->setObjectName(name);
    grid->setGeometry(px(x), px(y), px(w), px(h));
    grid->setFont(box.font());
    grid->horizontalHeader()->setFont(small.font());
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setWordWrap(false);
    grid->setTabKeyNavigation(false);
    // The row height comes from the font in use, so a taller substitute face is not cut. It has to
    // follow setFont(), and it relies on word wrap being off, since a row has room for one line.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    return grid;
}

// Tab in a cell being typed keeps what was typed and leaves the table, as
// Tab on the table does: the table stays one stop of the dialog.
class LeaveOnTab : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base class would answer Tab by opening the next cell. Here the text is committed first,
    // because closing the editor alone would discard it, and then the key is sent again to the
    // table, which passes the focus on since its own Tab navigation is off. Returning true keeps
    // the base class from handling the key a second time.
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* editor = qobject_cast<QWidget*>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
                auto* view = qobject_cast<QWidget*>(parent());
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                if (view) {
                    QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers());
                    QApplication::sendEvent(view, &again);
                }
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }
};

// A small table the user types into: typing, F2 or a double click opens a
// cell; coming to the table by Tab opens none.
QTableWidget* make_entry_table(QWidget* parent, const char* name, int x, int y, int w, int h,
                               const Column (&columns)[3]) {
    auto* grid = make_table<QTableWidget>(parent, name, x, y, w, h);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                          QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // The table is passed as the delegate's parent because LeaveOnTab finds the view to forward
    // Tab to through parent().
    grid->setItemDelegate(new LeaveOnTab(grid));
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setColumnCount(3);
    QStringList headings;
    for (const Column& c : columns) headings << c.heading;
    grid->setHorizontalHeaderLabels(headings);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return grid;
}

// A cell nobody has filled has no item at all and reads as empty text, the same as a cell of
// blanks.
QString cell_text(const QTableWidget* t, int row, int column) {
    const QTableWidgetItem* i = t->item(row, column);
    return i ? i->text().trimmed() : QString();
}

// The table takes ownership of the new item and deletes the one it replaces. Setting an item makes
// the table emit itemChanged, which the constructor connects to setting_edited(), so code that
// fills several cells blocks the table's signals first.
void set_cell(QTableWidget* t, int row, int column, const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    t->setItem(row, column, item);
}

// Cells missing from the list become empty ones, so an empty list adds a blank row. The add
// buttons use this, and read_settings() skips a row left blank.
void add_row(QTableWidget* t, const QStringList& cells) {
    const int r = t->rowCount();
    t->insertRow(r);
    for (int c = 0; c < 3; ++c) set_cell(t, r, c, cells.value(c));
}

// Rows into a table: the first row is the headings; with `total`, the last
// row is shaded.
void fill(QTableWidget* grid, const std::vector<csv::Row>& rows, bool total) {
    // With rows of headings, two diameters and a total, the table gets three rows: source row r
    // goes to table row r - 1, and the total, r = 3, is the shaded one. A source row shorter than
    // the headings leaves its last cells without items. An empty list removes the rows but not the
    // columns, which is why forget_plan() also sets the column count to 0.
    grid->clearContents();
    grid->setRowCount(0);
    if (rows.empty()) return;
    const int columns = static_cast<int>(rows.front().size());
    grid->setColumnCount(columns);
    QStringList headings;
    for (const std::string& h : rows.front()) headings << u(h);
    grid->setHorizontalHeaderLabels(headings);
    grid->setRowCount(static_cast<int>(rows.size()) - 1);
    for (int r = 1; r < static_cast<int>(rows.size()); ++r) {
        const bool shaded = total && r + 1 == static_cast<int>(rows.size());
        for (int c = 0; c < columns && c < static_cast<int>(rows[r].size()); ++c) {
            auto* item = new QTableWidgetItem(u(rows[r][c]));
            // Numbers read left to right; centred they stand alike in either direction.
            item->setTextAlignment(Qt::AlignCenter);
            if (shaded) item->setBackground(formkit::sys_color(15));
            grid->setItem(r - 1, c, item);
        }
    }
}

// A box of Arabic lines: each on the right, read right to left.
QPlainTextEdit* make_text_box(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* t = new QPlainTextEdit(parent);
    t->setObjectName(name);
    t->setGeometry(px(x), px(y), px(w), px(h));
    t->setFont(small.font());
    t->setReadOnly(true);
    t->setTabChangesFocus(true);
    QTextOption option = t->document()->defaultTextOption();
    // In right-to-left text Qt mirrors left and right alignment. AlignAbsolute turns the mirroring
    // off, so right means the right edge of the box.
    option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    option.setTextDirection(Qt::RightToLeft);
    t->document()->setDefaultTextOption(option);
    return t;
}

// A line of Latin letters and numbers keeps its order inside right-to-left text.
const QString left_to_right = QString(QChar(0x200E));

// The longest stock length.
mm longest_stock(const cutting::Settings& s) {
    // Once there are stock rows the single length s.stock is ignored and the search starts from 0.
    // That length counts only when the table gave no rows.
    mm longest = s.stocks.empty() ? s.stock : 0;
    for (const cutting::Stock& k : s.stocks) longest = std::max(longest, k.length);
    return longest;
}

// "13.50 م : سيخ كامل 12.00 + باقٍ 2.14 ، وصلة 0.64"; nothing for a piece that is not split.
QString split_of(int diameter_mm, mm length, const cutting::Settings& s) {
    // In the example above, 13.50 - 12.00 leaves 1.50 m, and the 0.64 m lap is added to it to give
    // the 2.14 m offcut piece. A piece exactly as long as the bar is not split and gives an empty
    // text.
    const mm stock = cutting::split_length(s);
    if (length <= stock) return {};
    return u(cutting::split_text(cutting::split(length, stock, cutting::lap_of(s, diameter_mm)), stock));
}

}  // namespace

// The pieces table over the list: rows are made only as they are drawn, so
// a setting edit costs the rows in view, not the rows of the list.
class PieceModel : public QAbstractTableModel {
public:
    // The list is held by reference and not copied. After any change to it reset() has to be
    // called, or the view goes on asking for rows as they were numbered before.
    PieceModel(const cutting::PieceList& list, QObject* parent) : QAbstractTableModel(parent), list_(list) {}
    int rowCount(const QModelIndex& parent) const override {
        // A valid parent is a cell, and cells have no rows beneath them. The count is capped
        // because Qt numbers rows with an int while the list counts with size_t.
        return parent.isValid() ? 0 : static_cast<int>(std::min<std::size_t>(list_.rows(), INT_MAX));
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 5; }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        static const char* headings[] = {"المصدر", "القطر ( مم )", "الطول ( م )", "العدد", "التقسيم"};
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 5) return QString(headings[section]);
        return {};
    }
    // Text is built for the one cell asked for. A grouped list has a row for each diameter and
    // length, so the source column then shows how many lines the group covers instead of a source
    // name. The tool tip gives the same text as the cell, which lets a cut-off entry be read in
    // full. Without valid settings the split column stays empty.
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
        const auto r = static_cast<std::size_t>(index.row());
        int diameter = 0;
        mm length = 0;
        long long count = 0;
        QString source;
        if (list_.grouped()) {
            if (r >= list_.groups().size()) return {};
            const cutting::Group& g = list_.groups()[r];
            diameter = g.diameter_mm, length = g.length, count = g.count;
            source = count_of(g.lines, cutting::lines_noun);
        } else {
            if (r >= list_.lines().size()) return {};
            const cutting::Piece& p = list_.lines()[r].piece;
            diameter = p.diameter_mm, length = p.length, count = p.count;
            source = u(p.source);
        }
        switch (index.column()) {
        case 0: return QChar(0x200F) + source;  // a file name first still reads from the right
        case 1: return QString::number(diameter);
        case 2: return qmetres(length);
        case 3: return QString::number(count);
        case 4: return settings_ ? split_of(diameter, length, *settings_) : QString();
        }
        return {};
    }
    // Call it after the list has changed. It also clears the table's selection, so row numbers
    // chosen earlier must not be used afterwards.
    void reset() {
        beginResetModel();
        endResetModel();
    }
    // Laps and stock lengths affect only the split column, so only column 4 is announced and the
    // selection and scroll position stay. With no rows there is no last index to name, hence the
    // test.
    void set_settings(std::optional<cutting::Settings> s) {
        settings_ = std::move(s);
        if (rowCount({}) > 0) emit dataChanged(index(0, 4), index(rowCount({}) - 1, 4));
    }

private:
    const cutting::PieceList& list_;
    std::optional<cutting::Settings> settings_;
};

namespace cutting_list {
void set_open_chooser(OpenChooser chooser) { open_chooser = std::move(chooser); }
void set_floor_chooser(FloorChooser chooser) { floor_chooser = std::move(chooser); }
void use_settings_file(const QString& path) { settings_file = path; }
void set_planner(Planner p) { planner = std::move(p); }

// Gives positions in `floors`, in their order. A cancelled dialog gives nullopt, while accepting
// with no floor ticked gives an empty vector; take_project() answers the two differently, silently
// for the first and with a status line for the second.
std::optional<std::vector<int>> choose_floors(QWidget* parent, const std::vector<QString>& floors) {
    QDialog dialog(parent);
    dialog.setObjectName("floors");
    dialog.setWindowTitle("الأدوار المأخوذة من المشروع");
    dialog.setFont(box.font());
    auto* layout = new QVBoxLayout(&dialog);
    auto* all = new QCheckBox("كل الأدوار", &dialog);
    all->setObjectName("chkall");
    all->setChecked(true);
    auto* list = new QListWidget(&dialog);
    list->setObjectName("lstfloors");
    for (const QString& f : floors) {
        auto* item = new QListWidgetItem(f, list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    list->setEnabled(false);
    QObject::connect(all, &QCheckBox::toggled, list, [list](bool on) { list->setEnabled(!on); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("cmdok");
    buttons->button(QDialogButtonBox::Ok)->setText("أخذ");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cmdno");
    buttons->button(QDialogButtonBox::Cancel)->setText("إلغاء");
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(all);
    layout->addWidget(list);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    std::vector<int> chosen;
    // The box for all floors outranks the single ticks. Its list is disabled while it is on, but
    // keeps its ticks, so they count again once the box is cleared.
    for (int i = 0; i < list->count(); ++i)
        if (all->isChecked() || list->item(i)->checkState() == Qt::Checked) chosen.push_back(i);
    return chosen;
}
}  // namespace cutting_list

// Shared by the window and the worker. The atomics may be read and written while the worker runs.
// `fault` and `result` are plain values: the worker fills them before it sets `done`, and the
// window reads them after joining. The worker holds a bare pointer to the Job, so it must be
// joined before the Job is freed.
struct CuttingListDialog::Job {
    std::atomic<double> progress{0};
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    // Touched by the window's thread alone. It lets poll() discard a plan that was finished in the
    // moment between the user's request to stop and the engine's next look at `cancel`.
    bool asked_to_stop = false;
    std::string fault;  // what check() found in the pieces and settings
    cutting::Result result;
    std::thread thread;
};

CuttingListDialog::CuttingListDialog(std::function<slabfile::Snapshot()> records,
                                     std::function<const BeamForm*()> beam, QWidget* parent)
    : formkit::Form(parent), records_(std::move(records)), beam_(std::move(beam)) {
    setObjectName("cuttinglist");
    setWindowTitle(title);
    // Resizable: on a small screen or at a high DPI it opens smaller and scrolls.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    build(table());
    // The faces found for Times New Roman are wider on some systems.
    fit_captions(this);
    auto* body = qobject_cast<QFrame*>(w("frmbody"));
    body->setFrameStyle(QFrame::NoFrame);
    body->setFixedSize(px(body_w), px(body_h));

    stocks_ = make_entry_table(body, "stocks", 6840, 960, 6540, 1410, stock_columns);
    remnants_ = make_entry_table(body, "remnants", 120, 960, 6540, 1410, remnant_columns);

    model_ = new PieceModel(list_, this);
    pieces_table_ = make_table<QTableView>(body, "pieces", 4560, 3300, 8820, 2400);
    pieces_table_->setModel(model_);
    pieces_table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Fixed widths: fitting the columns to their contents reads every row.
    QHeaderView* header = pieces_table_->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    const int widths[] = {0, 72, 72, 56, 200};
    for (int c = 1; c < 5; ++c) header->resizeSection(c, widths[c]);

    notes_box_ = make_text_box(body, "skipped", 120, 3300, 4320, 2400);

    progress_ = new QProgressBar(body);
    progress_->setObjectName("progress");
    progress_->setGeometry(px(2040), px(6735), px(9120), px(360));
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_->setFont(small.font());

    results_ = make_table<QTableWidget>(body, "results", 120, 7590, 13260, 2340);
    results_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    results_->horizontalHeader()->setStretchLastSection(true);

    patterns_ = make_text_box(body, "patterns", 4560, 9990, 8820, 1620);
    order_ = make_text_box(body, "order", 120, 9990, 4320, 1620);

    // Every control keeps its design size; lay_out() places them.
    for (QWidget* c : body->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) c->setProperty("design", c->size());
    // Word wrap is needed for lay_out(), which asks these labels for their height at a given
    // width; a label without wrapping has no such height to give.
    for (const char* name : {"lblrule", "lblwhy", "lblstocks", "lblremnants"}) label(name)->setWordWrap(true);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName("scroll");
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setWidget(body);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_);
    // Resizes of the scroll area reach eventFilter(), which lays the body out again. The filter is
    // installed before the resize below, so the first size is caught as well.
    scroll_->installEventFilter(this);
    resize(px(body_w), px(body_h));
    setMinimumSize(320, 240);
    // The control that takes the focus is scrolled into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && scroll_->widget()->isAncestorOf(now)) keep_in_view(now);
    });

    sources_menu_ = new QMenu(this);
    sources_menu_->setObjectName("mnusources");

    timer_ = new QTimer(this);
    // In milliseconds, so at most about 25 looks a second at the running job.
    timer_->setInterval(40);
    formkit::on_timer(timer_, [this] { poll(); });

    // The remembered values go in before the change handlers are connected, so filling the boxes
    // does not count as the user's edit. For the same reason the model has to be given its
    // settings by hand further down.
    restore_settings();
    for (const SettingBox& s : setting_boxes) {
        formkit::on_change(edit(s.name), [this] { setting_edited(); });
        connect(edit(s.name), &QLineEdit::returnPressed, this, [this] { start(); });
    }
    for (QTableWidget* t : {stocks_, remnants_}) {
        connect(t, &QTableWidget::itemChanged, this, [this] { setting_edited(); });
    }
    model_->set_settings(read_settings(false));

    read_records(false);

    // The order is a chain: each call starts from the control the call before ended with, and the
    // tables and text boxes are linked in between the named controls. A control added to the
    // dialog has to be linked in at its place, with both neighbours adjusted.
    tab_order({"txtlap", "txtkerf", "txtoffcut"});
    QWidget::setTabOrder(w("txtoffcut"), stocks_);
    QWidget::setTabOrder(stocks_, w("cmdaddstock"));
    tab_order({"cmdaddstock", "cmddelstock"});
    QWidget::setTabOrder(w("cmddelstock"), remnants_);
    QWidget::setTabOrder(remnants_, w("cmdaddremnant"));
    tab_order({"cmdaddremnant", "cmddelremnant", "cmdkeep"});
    QWidget::setTabOrder(w("cmdkeep"), pieces_table_);
    QWidget::setTabOrder(pieces_table_, w("cmdslabs"));
    tab_order({"cmdslabs", "cmdbeam", "cmdimport", "cmdproject", "cmdremove", "cmdsources", "cmdclear", "cmdplan",
               "cmdcancel"});
    QWidget::setTabOrder(w("cmdcancel"), results_);
    QWidget::setTabOrder(results_, patterns_);
    QWidget::setTabOrder(patterns_, order_);
    QWidget::setTabOrder(order_, w("cmdcopy"));
    tab_order({"cmdcopy", "cmdsave", "cmdexcel", "cmdprint", "cmdclose"});
    QWidget::setTabOrder(w("cmdclose"), notes_box_);

    formkit::on_click(button("cmdaddstock"), [this] {
        add_row(stocks_, {});
        stocks_->setCurrentCell(stocks_->rowCount() - 1, 0);
        formkit::focus(stocks_);
    });
    // Removing a row does not emit itemChanged, so the edit has to be reported by hand for the old
    // plan to be dropped.
    formkit::on_click(button("cmddelstock"), [this] {
        if (stocks_->currentRow() >= 0) stocks_->removeRow(stocks_->currentRow());
        setting_edited();
    });
    formkit::on_click(button("cmdaddremnant"), [this] {
        add_row(remnants_, {});
        remnants_->setCurrentCell(remnants_->rowCount() - 1, 0);
        formkit::focus(remnants_);
    });
    formkit::on_click(button("cmddelremnant"), [this] {
        if (remnants_->currentRow() >= 0) remnants_->removeRow(remnants_->currentRow());
        setting_edited();
    });
    formkit::on_click(button("cmdkeep"), [this] { keep_offcuts(); });
    formkit::on_click(button("cmdslabs"), [this] { read_records(false); });
    formkit::on_click(button("cmdbeam"), [this] { add_beam(); });
    button("cmdimport")->setToolTip("استيراد جدول قطع من ملف CSV أو نص ، أو من مصنف Excel ( .xlsx )");
    formkit::on_click(button("cmdimport"), [this] { import_file(); });
    formkit::on_click(button("cmdproject"), [this] { take_project(); });
    formkit::on_click(button("cmdremove"), [this] { remove_chosen(); });
    // The menu is filled at each click, because the sources and their line counts may have changed
    // since it was last open.
    formkit::on_click(button("cmdsources"), [this] {
        fill_sources_menu();
        QPushButton* b = button("cmdsources");
        sources_menu_->popup(b->mapToGlobal(QPoint(b->width(), b->height())));
    });
    formkit::on_click(button("cmdclear"), [this] { clear_pieces(); });
    formkit::on_click(button("cmdplan"), [this] { start(); });
    formkit::on_click(button("cmdcancel"), [this] { cancel(); });
    formkit::on_click(button("cmdcopy"), [this] { QApplication::clipboard()->setText(u(csv::tab_separated(plan_rows()))); });
    formkit::on_click(button("cmdsave"), [this] { save_rows(this, title, "قائمة القص.csv", plan_rows()); });
    // The workbook gets the pieces and settings stored by start(), which are the ones the plan was
    // made from, and not whatever the list and boxes hold now.
    formkit::on_click(button("cmdexcel"), [this] {
        if (plan_)
            save_workbook(this, title, "قائمة القص.xlsx", workbooks::cutting_list(*plan_, planned_pieces_, planned_with_));
    });
    formkit::on_click(button("cmdprint"), [this] { sheets::print(this, sheet_document(sheet()), "قائمة القص.pdf"); });
    formkit::on_click(button("cmdclose"), [this] { close(); });
    // Escape goes through close() like the button, so closeEvent() remembers the settings and
    // stops a running calculation.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, [this] { close(); });
    formkit::focus(w("txtlap"), true);
}

// Also when the main window unloads the dialog without closing it.
CuttingListDialog::~CuttingListDialog() {
    remember_settings();
    // The engine stops at its next look at the flag.
    if (job_) {
        // The flag has to be set before the join, or the window would wait for the whole
        // calculation. Destroying a std::thread that was not joined ends the program.
        job_->cancel = true;
        job_->thread.join();
    }
}

// The first call sizes and centres the window on its parent's screen. A later call on a hidden
// window reads the slab records again but keeps the plan if they are the same. On a window already
// in view it just raises it.
void CuttingListDialog::bring_up() {
    const bool first = !placed_;
    if (!placed_) {
        placed_ = true;
        if (parentWidget() && parentWidget()->screen()) setScreen(parentWidget()->screen());
        // The body at its design size plus room for both scroll bars, so a bar that appears does
        // not take width or height from the design.
        const QSize wanted(px(body_w) + scroll_->verticalScrollBar()->sizeHint().width() + 2,
                           px(body_h) + scroll_->horizontalScrollBar()->sizeHint().height() + 2);
        resize(wanted);
        fit_in_work_area(true);
    } else if (!isVisible()) {
        read_records(true);
    }
    show();
    raise();
    activateWindow();
    // The frame is known once the window is shown (later still under some window managers).
    if (first) {
        fit_in_work_area(false);
        QTimer::singleShot(0, this, [this] { fit_in_work_area(false); });
    }
}

// QScrollArea::ensureWidgetVisible takes the horizontal bar's value for a
// place from the left, which right to left it is not.
void CuttingListDialog::keep_in_view(QWidget* w) {
    QWidget* view = scroll_->viewport();
    const QRect r(w->mapTo(view, QPoint(0, 0)), w->size());
    const QRect seen = view->rect().marginsRemoved(QMargins(8, 8, 8, 8));
    // Gives how far to scroll along one axis, 0 when the control is already in view. With a view
    // 400 pixels high the seen part runs from 8 to 391: a control at 420 to 449 gives 449 - 391 =
    // 58, and one starting at -20 gives -28. A control larger than the view is aligned by its
    // start.
    auto shift = [](int low, int high, int seen_low, int seen_high) {
        if (high - low > seen_high - seen_low || low < seen_low) return low - seen_low;
        if (high > seen_high) return high - seen_high;
        return 0;
    };
    const int dx = shift(r.left(), r.right(), seen.left(), seen.right());
    const int dy = shift(r.top(), r.bottom(), seen.top(), seen.bottom());
    QScrollBar* h = scroll_->horizontalScrollBar();
    h->setValue(h->value() + (scroll_->isRightToLeft() ? -dx : dx));
    scroll_->verticalScrollBar()->setValue(scroll_->verticalScrollBar()->value() + dy);
}

// The resize is passed on after fit_body(), so the scroll area still adjusts its own viewport and
// bars.
bool CuttingListDialog::eventFilter(QObject* watched, QEvent* e) {
    if (watched == scroll_ && e->type() == QEvent::Resize) fit_body();
    return formkit::Form::eventFilter(watched, e);
}

// The layout depends on the width, and the width depends on whether the layout is tall enough to
// need a vertical bar. So it is laid out once at full width and, if too tall, once more with the
// bar's width taken off, since narrower rows may wrap into more lines. `fitting_` keeps a resize
// that arrives meanwhile from starting the work again.
void CuttingListDialog::fit_body() {
    if (fitting_) return;
    fitting_ = true;
    QWidget* body = scroll_->widget();
    const int seen = scroll_->width() - 2 * scroll_->frameWidth();
    int width = std::max(narrowest_px, seen);
    int height = lay_out(width);
    // Taller than the view: the vertical bar takes its room.
    if (height > scroll_->height() - 2 * scroll_->frameWidth()) {
        width = std::max(narrowest_px, seen - scroll_->verticalScrollBar()->sizeHint().width());
        height = lay_out(width);
    }
    body->setFixedSize(width, height);
    fitting_ = false;
}

// Places each control of the body for the given width and returns the height used, with y running
// down from block to block. It can be called twice in a row by fit_body(), so sizes are taken from
// the "design" property and not from the control's present geometry, which the call before has
// changed.
int CuttingListDialog::lay_out(int width) {
    const int margin = px(120), gap = px(60), line_gap = px(90);
    const int right = width - margin, inner = width - 2 * margin;
    auto design = [](QWidget* c) { return c->property("design").toSize(); };
    // Right to left: a control is placed by its right edge.
    auto put = [](QWidget* c, int right_edge, int y, int w, int h) { c->setGeometry(right_edge - w, y, w, h); };
    // Groups of controls side by side from the right, a group moving to a
    // new line when it does not fit; each control at its design size.
    // Gives the top of what follows.
    auto flow = [&](const std::vector<std::vector<QWidget*>>& groups, int y, int from_right, int room,
                    int spacing) {
        // With a gap of 4, a spacing of 20 and a room of 500, a label of 200 with a box of 80
        // takes 284. A second such group would need 284 + 20 + 284 = 588, so it starts a new line.
        // The first group of a line is placed even if it is wider than the room, which keeps a
        // narrow window from adding empty lines.
        int x = from_right, line_h = 0;
        for (const std::vector<QWidget*>& g : groups) {
            int gw = 0;
            for (QWidget* c : g) gw += design(c).width() + (gw ? gap : 0);
            if (x != from_right && from_right - x + spacing + gw > room) {
                y += line_h + line_gap;
                x = from_right;
                line_h = 0;
            } else if (x != from_right) {
                x -= spacing;
            }
            for (QWidget* c : g) {
                const QSize d = design(c);
                put(c, x, y, d.width(), d.height());
                x -= d.width() + gap;
                line_h = std::max(line_h, d.height());
            }
            // Takes back the gap added after the group's last control, so x is the group's true
            // left edge and the next width test comes out right.
            x += gap;
        }
        return y + line_h + line_gap;
    };
    // A label across the given width, as many lines as its words need.
    auto wrapped = [&](QLabel* l, int y, int from_right, int w) {
        const int h = std::max(design(l).height(), l->heightForWidth(w));
        put(l, from_right, y, w, h);
        return y + h + px(30);
    };
    // Two boxes side by side, the first on the right taking `share` of the width.
    auto pair = [&](QWidget* first, QWidget* second, int y, double share) {
        // The second box gets what is left after rounding, so the two fill the width exactly: with
        // an inner width of 1000, a gap of 4 and a share of 0.67 they are 667 and 329 wide. Both
        // take the height of the first.
        const int a = static_cast<int>((inner - gap) * share);
        const int h = design(first).height();
        put(first, right, y, a, h);
        put(second, right - a - gap, y, inner - gap - a, h);
        return y + h + line_gap;
    };

    int y = margin;
    // The three settings, each box with its label on its right.
    std::vector<std::vector<QWidget*>> settings;
    for (const char* name : {"lbllap", "lblkerf", "lbloffcut"}) {
        QLabel* l = label(name);
        // Narrows the label to its caption so the box stands close to the words. The result is
        // written back as the new design size, so this step can only shrink a label;
        // show_lap_source() widens it again when it changes the caption.
        l->setProperty("design", QSize(std::min(design(l).width(), l->sizeHint().width() + 4), design(l).height()));
    }
    settings.push_back({w("lbllap"), w("txtlap")});
    settings.push_back({w("lblkerf"), w("txtkerf")});
    settings.push_back({w("lbloffcut"), w("txtoffcut")});
    y = flow(settings, y, right, inner, px(300));

    // The stock lengths and the remnants: side by side, or one above the other when narrow.
    const int half = (inner - px(120)) / 2;
    // Side by side needs at least this width for each column; below it the remnants go under the
    // stock lengths.
    const bool side_by_side = half >= px(5400);
    // Side by side, both tables start below the taller heading.
    int headings = 0;
    if (side_by_side)
        for (QLabel* l : {label("lblstocks"), label("lblremnants")}) headings = std::max(headings, l->heightForWidth(half));
    auto column = [&](QLabel* heading, QTableWidget* t, const std::vector<std::vector<QWidget*>>& buttons, int y0,
                      int from_right, int w) {
        // The heading may wrap to a different number of lines in each column. Starting both tables
        // below the taller heading keeps them level; when stacked, `headings` is 0 and the label's
        // own height decides.
        int yy = std::max(wrapped(heading, y0, from_right, w), y0 + headings + px(30));
        put(t, from_right, yy, w, design(t).height());
        yy += design(t).height() + px(60);
        return flow(buttons, yy, from_right, w, gap);
    };
    const std::vector<std::vector<QWidget*>> stock_buttons{{w("cmdaddstock")}, {w("cmddelstock")}};
    const std::vector<std::vector<QWidget*>> remnant_buttons{{w("cmdaddremnant")}, {w("cmddelremnant")}, {w("cmdkeep")}};
    if (side_by_side) {
        const int a = column(label("lblstocks"), stocks_, stock_buttons, y, right, half);
        // The left column gets what is left of the width and not a second `half`, so an odd pixel
        // lost in the division is not left as a gap at the margin. The lower of the two ends then
        // sets the start of the next block.
        const int b = column(label("lblremnants"), remnants_, remnant_buttons, y, right - half - px(120), inner - half - px(120));
        y = std::max(a, b);
    } else {
        y = column(label("lblstocks"), stocks_, stock_buttons, y, right, inner);
        y = column(label("lblremnants"), remnants_, remnant_buttons, y, right, inner);
    }
    y = wrapped(label("lblrule"), y, right, inner);
    // The pieces on the right, the notes beside them.
    const int pieces_before = pieces_table_->width();
    y = pair(pieces_table_, notes_box_, y, 0.67);
    // The split column gives way to the sources when the table narrows.
    if (pieces_table_->width() != pieces_before)
        pieces_table_->horizontalHeader()->resizeSection(4, std::clamp(pieces_table_->width() / 3, 120, 200));
    y = wrapped(label("lblwhy"), y, right, inner);
    std::vector<std::vector<QWidget*>> sources;
    for (const char* name : {"cmdslabs", "cmdbeam", "cmdimport", "cmdproject", "cmdremove", "cmdsources", "cmdclear"})
        sources.push_back({w(name)});
    y = flow(sources, y, right, inner, gap);
    // The plan button, the progress across, the cancel button on the left.
    {
        QWidget* plan = w("cmdplan");
        QWidget* stop = w("cmdcancel");
        const int h = design(plan).height();
        put(plan, right, y, design(plan).width(), h);
        put(stop, margin + design(stop).width(), y, design(stop).width(), h);
        // What remains between the two buttons after a space of 120 twips on each side. On a
        // narrow window it may fall below 0, so the bar's width is held at 0.
        const int room = inner - design(plan).width() - design(stop).width() - 2 * px(120);
        put(progress_, right - design(plan).width() - px(120), y + (h - design(progress_).height()) / 2, std::max(room, 0),
            design(progress_).height());
        y += h + px(60);
    }
    {
        QWidget* pieces = w("lblpieces");
        const int pw = std::min(design(pieces).width(), inner / 3);
        put(w("lblstatus"), right, y, inner - pw - gap, design(pieces).height());
        put(pieces, margin + pw, y, pw, design(pieces).height());
        y += design(pieces).height() + px(60);
    }
    put(results_, right, y, inner, design(results_).height());
    y += design(results_).height() + px(60);
    y = pair(patterns_, order_, y, 0.67);
    // The plan's buttons from the right, closing on the left of their line.
    std::vector<std::vector<QWidget*>> outputs;
    for (const char* name : {"cmdcopy", "cmdsave", "cmdexcel", "cmdprint"}) outputs.push_back({w(name)});
    QWidget* close_button = w("cmdclose");
    const int before = y;
    y = flow(outputs, y, right, inner - design(close_button).width() - px(180), gap);
    // The close button stands level with the last line of the others. With buttons 33 high, a line
    // gap of 6 and a start at 1000, one line returns 1039 and gives 1000; two lines return 1078
    // and give 1039. Taking the larger of this and the start keeps a taller close button from
    // rising into the block above.
    const int last_line = y - line_gap - design(close_button).height();
    put(close_button, margin + design(close_button).width(), std::max(before, last_line), design(close_button).width(),
        design(close_button).height());
    // The last block added a line gap below itself, which is replaced here by the bottom margin.
    return y - line_gap + margin;
}

// Shrinks and moves the window so that its frame lies within the screen's available area. The
// frame's thickness is the difference between the frame and inner rectangles; before the window is
// shown the two may be equal, which is why bring_up() calls this again afterwards.
void CuttingListDialog::fit_in_work_area(bool centre) {
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QRect frame = frameGeometry(), inner = geometry();
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                           frame.bottom() - inner.bottom());
    const QRect room = area.marginsRemoved(margins);
    // The minimum size is applied last, so on a screen smaller than it the window keeps the
    // minimum and runs past the work area.
    const QSize size = this->size().boundedTo(room.size()).expandedTo(minimumSize());
    if (size != this->size()) resize(size);
    QPoint at = centre ? room.center() - QPoint(size.width() / 2, size.height() / 2) : pos() + QPoint(margins.left(), margins.top());
    // The title bar never above or beside the work area.
    at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - size.width() + 1)));
    // std::clamp needs its upper bound not to lie below the lower one. For a window larger than
    // the room the bound would fall below the top edge, so it is raised to it and the window
    // starts at the top.
    at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - size.height() + 1)));
    // move() places the frame, while `at` is the corner of the inner area, so the frame's margins
    // come off again.
    move(at - QPoint(margins.left(), margins.top()));
}

void CuttingListDialog::closeEvent(QCloseEvent* e) {
    remember_settings();  // a list opened again at once reads them
    stop_engine();
    // Hidden, not unloaded: what was gathered stays for the next opening.
    formkit::Form::closeEvent(e);
}

// Unlike cancel(), this waits for the worker and throws its result away at once, so the caller may
// go on to change the list or close the window. The wait lasts until the engine next looks at the
// flag. The join has to come before the reset, because the worker writes into the Job.
void CuttingListDialog::stop_engine() {
    if (!job_) return;
    job_->cancel = true;
    job_->thread.join();
    job_.reset();
    timer_->stop();
    set_running(false);
    progress_->setValue(0);
    say("أوقف الحساب : لا خطة");
}

void CuttingListDialog::say(const QString& status) {
    formkit::set_text(label("lblstatus"), status);
    // The status line has a fixed height and may be cut off, so the full text is in the tool tip
    // too.
    label("lblstatus")->setToolTip(status);
}

// Replaces the slab part of the list with what the record file holds now; pieces from other
// sources stay. A failed read puts its reason in the notes and leaves the slab part empty.
void CuttingListDialog::read_records(bool keep_plan_if_same) {
    const slabfile::Snapshot records = records_ ? records_() : slabfile::Snapshot{slabfile::Snapshot::Missing};
    record_notes_.clear();
    std::vector<CutPiece> slabs;
    using slabfile::Snapshot;
    switch (records.result) {
    case Snapshot::Read: slabs = slab_pieces(records.records, record_notes_); break;
    case Snapshot::Missing: record_notes_ << "لا توجد بلاطات : الملف all.rnf غير موجود فى المجلد الحالى"; break;
    case Snapshot::TooLarge: record_notes_ << "ملف البلاطات all.rnf اكبر من ان يقرأ كله"; break;
    case Snapshot::Unreadable:
        record_notes_ << QString("تعذرت القراءة من ملف البلاطات all.rnf") +
                             (records.error == EACCES || records.error == EPERM ? " : لا يسمح بقراءته" : "");
        break;
    }
    std::vector<cutting::Piece> pieces;
    for (CutPiece& p : slabs) pieces.push_back(std::move(p.piece));
    // The same slabs as before leave a plan standing (the dialog opened again).
    std::vector<cutting::Piece> before;
    for (const cutting::Line& l : list_.lines())
        if (const cutting::Source* s = list_.source(l.source); s && s->origin == cutting::Origin::Records)
            before.push_back(l.piece);
    auto same = [](const cutting::Piece& a, const cutting::Piece& b) {
        return a.diameter_mm == b.diameter_mm && a.length == b.length && a.count == b.count && a.source == b.source;
    };
    // Compared before the pieces are moved into the list on the next line. The order and the
    // number of pieces count too, so a slab line the user had removed makes the two differ and
    // drops the plan.
    const bool unchanged = std::equal(before.begin(), before.end(), pieces.begin(), pieces.end(), same);
    list_.set_records(std::move(pieces));
    if (!(keep_plan_if_same && unchanged)) forget_plan();
    pieces_changed();
}

// Brings the views in line with the list after a change. It leaves the plan alone, so a caller
// that really changed the pieces calls forget_plan() as well. The laps are looked at again because
// adding or removing project pieces decides whose laps apply. The owner of the project is told
// last, when held_pieces() already gives the new list.
void CuttingListDialog::pieces_changed() {
    model_->reset();
    formkit::set_text(label("lblpieces"),
                      QString("عدد السطور : %1 ، عدد القطع : %2").arg(list_.lines().size()).arg(list_.total_count()));
    label("lblpieces")->setToolTip(list_.grouped() ? "القائمة كبيرة : تعرض سطراً لكل قطر وطول" : QString());
    show_notes();
    show_lap_source();
    if (project_.changed) project_.changed();
}

void CuttingListDialog::show_notes() {
    // The slab notes are written afresh at each reading of the records, while those from beams and
    // imports pile up until the list is cleared or replaced, so the two are kept apart and joined
    // here.
    const QStringList all = record_notes_ + notes_;
    notes_box_->setPlainText(all.isEmpty() ? "لا ملاحظات" : cutting_rows::right_to_left_lines(all));
}

void CuttingListDialog::add_beam() {
    const BeamForm* beam = beam_ ? beam_() : nullptr;
    if (!beam) {
        formkit::warn(this, "نافذة الكمرات غير مفتوحة : افتحها واكتب الكمرة ثم اضغط «إضافة الكمرة المفتوحة»", title);
        return;
    }
    QStringList notes;
    // The number goes into the pieces' names and the source's name, so a form added twice gives
    // two sources that can be told apart. It is taken before add_source(). A form without bars
    // returns before that point, though its notes are kept.
    const int number = list_.beams_added() + 1;
    std::vector<CutPiece> more = beam_pieces(*beam, number, notes);
    notes_ << notes;
    if (more.empty()) {
        say("لا أسياخ فى الكمرة المفتوحة");
        show_notes();
        return;
    }
    const int source = list_.add_source(cutting::Origin::Beam, s8("الكمرة " + QString::number(number)));
    std::vector<cutting::Piece> pieces;
    for (CutPiece& p : more) pieces.push_back(std::move(p.piece));
    // Counted here because the next line moves the pieces away.
    const std::size_t lines = pieces.size();
    list_.add(source, std::move(pieces));
    forget_plan();
    pieces_changed();
    say(QString("أضيفت الكمرة %1 : %2").arg(number).arg(count_of(static_cast<long long>(lines), cutting::lines_noun)));
}

void CuttingListDialog::import_file() {
    const QString dialog_title = "استيراد جدول القطع";
    QString path;
    using formkit::folders::Kind;
    const QString start = formkit::folders::start(Kind::Import);
    if (open_chooser) path = open_chooser(this, dialog_title, start);
    else
        path = QFileDialog::getOpenFileName(this, dialog_title, start, schedule_filter);
    if (path.isEmpty()) return;
    formkit::folders::remember(Kind::Import, path);
    const QString name = QFileInfo(path).fileName();
    // The same file twice would count its pieces twice: the user says.
    const QFileInfo info(path);
    // The canonical path follows links, so one file reached by two paths has one key. It is empty
    // when the path cannot be resolved, and the absolute path is used then.
    const QString key = info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    const std::optional<int> earlier = list_.source_with_key(s8(key));
    if (earlier && !formkit::ask_yes_no(this,
                                        "الملف " + isolated(name) +
                                            " مستورد من قبل\nهل تضع ما فيه الآن مكان ما استورد منه من قبل ؟",
                                        title)) {
        say("لم يستورد الملف " + isolated(name) + " مرة أخرى");
        return;
    }
    // By the file layer's rules: a FIFO or a device is never waited on.
    const fileio::Read read = fileio::read_whole(sheets::native_path(path), largest_file);
    if (read.step == fileio::Read::Open) {
        formkit::warn(this, "تعذر فتح الملف " + name +
                                (read.error == fileio::not_a_regular_file ? QString(" : ليس ملفاً عادياً") : QString()) +
                                "\nلم يستورد شىء",
                      title);
        return;
    }
    if (read.step == fileio::Read::Large) {
        formkit::warn(this, "الملف " + name + " اكبر من ان يستورد\nلم يستورد شىء", title);
        return;
    }
    if (!read) {
        formkit::warn(this, "تعذرت القراءة من الملف " + name + "\nلم يستورد شىء", title);
        return;
    }
    std::optional<cutting::Schedule> got = read_schedule_bytes(this, QByteArray::fromStdString(read.bytes), name, title);
    if (!got) return;
    cutting::Schedule& s = *got;
    for (const cutting::BadRow& bad : s.bad)
        notes_ << isolated(name) + " الصف " + QString::number(bad.row) + " لم يستورد : " + u(bad.why);
    // Beyond the rows listed, only how many.
    if (s.bad_count > static_cast<long long>(s.bad.size()))
        notes_ << isolated(name) + " : " + u(cutting::bad_row_lines(s.bad, s.bad_count).back());
    // Each piece named by its file, in place: a large file is held once.
    const std::string prefix = s8(name) + " : ";
    // A piece's own source text stays behind the file name: "a.csv : B1" for a piece named B1 in
    // a.csv.
    for (cutting::Piece& p : s.pieces) p.source.insert(0, prefix);
    std::vector<cutting::Piece> more = std::move(s.pieces);
    // Both counts are taken before the pieces are moved into the list, since the closing status
    // line still needs them.
    const long long rows_read = static_cast<long long>(more.size()), bad = s.bad_count;
    if (more.empty() && s.bad.empty()) formkit::warn(this, "لا صفوف فى الملف " + name + "\nلم يستورد شىء", title);
    // What the file gave earlier is removed only now, after the new content was read. A file that
    // could not be opened or read returned above and left the earlier pieces in the list.
    if (earlier) {
        list_.remove_source(*earlier);
        forget_plan();
    }
    if (!more.empty()) {
        const int source = list_.add_source(cutting::Origin::File, s8(name), s8(key));
        list_.add(source, std::move(more));
        forget_plan();
    }
    pieces_changed();
    // The summary stays until the next action.
    say("استورد من الملف " + isolated(name) + " : " + count_of(rows_read, cutting::lines_noun) +
        (bad > 0 ? " ، ولم يقرأ " + count_of(bad, cutting::lines_noun) : QString()));
}

// Taking from the project needs both the floors and the pieces functions; laps and changed may be
// left empty and are tested where they are used. If a calculation is running the button stays off,
// and set_running() turns it on at the end.
void CuttingListDialog::set_project_source(ProjectSource s) {
    project_ = std::move(s);
    button("cmdproject")->setEnabled(project_.floors && project_.pieces && !job_);
    show_lap_source();
}

// The project's pieces (taken from its floors or kept with it) are joined
// by the project's laps; pieces from elsewhere alone, by the lap box.
bool CuttingListDialog::project_laps_apply() const {
    if (!project_.laps) return false;
    for (const cutting::Source& s : list_.sources())
        if (s.origin == cutting::Origin::Project || s.origin == cutting::Origin::Held) return true;
    return false;
}

// Called after each change of the list, so it compares with the state stored on the label and
// redoes the caption and layout only when the state really switches. A label without the property
// counts as showing the plain caption, which is how it starts.
void CuttingListDialog::show_lap_source() {
    const bool project = project_laps_apply();
    QLabel* l = label("lbllap");
    if (l->property("project_laps").toBool() != project) {
        formkit::set_text(l, project ? " الوصلات من جدول المشروع ، وغيرها = " : " طول الوصلة ( بعدد الأقطار ) = ");
        l->setProperty("project_laps", project);
        // The layout narrows a label to its caption: room for the new one.
        const QSize design = l->property("design").toSize();
        // lay_out() may have narrowed the label to the caption before and never widens one, so the
        // design width is raised here before the layout runs.
        l->setProperty("design", QSize(std::max(design.width(), l->sizeHint().width() + 4), design.height()));
        fit_body();
    }
    QString tip;
    if (project) {
        QStringList laps;
        for (const auto& [d, lap] : project_.laps()) laps << QString("Ø%1 : %2 م").arg(d).arg(qmetres(lap));
        tip = "الوصلات من جدول المشروع : " + laps.join(" ، ") + "\nوالأقطار الأخرى بعدد الأقطار المكتوب هنا";
    }
    label("lbllap")->setToolTip(tip);
    w("txtlap")->setToolTip(tip);
    // The laps that apply may have changed, and with them how long pieces are split.
    model_->set_settings(read_settings(false));
}

void CuttingListDialog::take_project() {
    if (!project_.floors || !project_.pieces) return;
    const std::vector<QString> floors = project_.floors();
    if (floors.empty()) {
        formkit::warn(this, "لا أدوار فى المشروع : أضف دوراً وأعضاءه ثم خذ منه", title);
        return;
    }
    const std::optional<std::vector<int>> chosen =
        floor_chooser ? floor_chooser(this, floors) : cutting_list::choose_floors(this, floors);
    if (!chosen) return;
    if (chosen->empty()) {
        say("لم يختر دور : لم يؤخذ شىء من المشروع");
        return;
    }
    std::vector<cutting::Piece> pieces = project_.pieces(*chosen);
    QStringList names;
    for (int i : *chosen)
        if (i >= 0 && static_cast<std::size_t>(i) < floors.size()) names << floors[static_cast<std::size_t>(i)];
    const QString which = chosen->size() == floors.size() ? QString("كل الأدوار") : names.join(" ، ");
    // Returns before the earlier project pieces are removed, so a choice of floors without bars
    // leaves the list and its plan as they were.
    if (pieces.empty()) {
        say("لا أسياخ فى " + which);
        return;
    }
    // The project taken again replaces what it gave before.
    list_.remove_origin(cutting::Origin::Project);
    // Counted before the pieces are moved into the list.
    const long long lines = static_cast<long long>(pieces.size());
    const int source = list_.add_source(cutting::Origin::Project, s8("المشروع : " + which));
    list_.add(source, std::move(pieces));
    forget_plan();
    pieces_changed();
    say("أخذ من المشروع ( " + which + " ) : " + count_of(lines, cutting::lines_noun));
}

// The slab pieces are left out because they are read again from the record file; hold_pieces()
// takes the same list back.
std::vector<cutting::Piece> CuttingListDialog::held_pieces() const { return list_.pieces_except_records(); }

// Puts a project's stored pieces in place of those from beams, files and the project. The
// calculation is stopped first, so no plan of the old pieces can arrive afterwards. The slab
// pieces are not touched.
void CuttingListDialog::hold_pieces(std::vector<cutting::Piece> pieces) {
    stop_engine();
    for (const cutting::Source& s : list_.removable_sources()) list_.remove_source(s.id);
    notes_.clear();
    if (!pieces.empty()) {
        // The stored pieces come back as one source, whatever they came from, so they are removed
        // together in the sources menu. Their origin also makes the project's laps apply to them.
        const int source = list_.add_source(cutting::Origin::Held, "قائمة المشروع");
        list_.add(source, std::move(pieces));
    }
    forget_plan();
    pieces_changed();
}

void CuttingListDialog::remove_chosen() {
    std::vector<std::size_t> rows;
    for (const QModelIndex& i : pieces_table_->selectionModel()->selectedRows())
        rows.push_back(static_cast<std::size_t>(i.row()));
    if (rows.empty()) {
        say("اختر من جدول القطع السطور التى تحذف");
        return;
    }
    // In a grouped list one chosen row stands for many lines, so the number removed is found from
    // the line counts before and after, not from the number of rows chosen.
    const long long before = static_cast<long long>(list_.lines().size());
    list_.remove_rows(std::move(rows));
    forget_plan();
    pieces_changed();
    say("حذف من القائمة " + count_of(before - static_cast<long long>(list_.lines().size()), cutting::lines_noun));
}

void CuttingListDialog::fill_sources_menu() {
    sources_menu_->clear();
    const std::vector<cutting::Source> sources = list_.removable_sources();
    if (sources.empty()) {
        QAction* none = sources_menu_->addAction("لا ملفات ولا كمرات فى القائمة");
        none->setObjectName("mnusource(0)");
        none->setEnabled(false);
        return;
    }
    int k = 0;
    for (const cutting::Source& s : sources) {
        long long lines = 0;
        for (const cutting::Line& l : list_.lines()) lines += l.source == s.id;
        QAction* a = sources_menu_->addAction("حذف " + isolated(u(s.name)) + " ( " + count_of(lines, cutting::lines_noun) + " )");
        a->setObjectName(QString("mnusource(%1)").arg(k++));
        // The id is copied into the action, because the local list that `s` refers to is gone by
        // the time the user clicks.
        const int id = s.id;
        connect(a, &QAction::triggered, this, [this, id] { remove_source(id); });
    }
}

void CuttingListDialog::remove_source(int id) {
    const cutting::Source* s = list_.source(id);
    // The menu may still be open when the source has gone or a calculation has started, so both
    // are checked at the click.
    if (!s || job_) return;
    // The name is copied first, because `s` points to the source that is about to be removed.
    const QString name = u(s->name);
    list_.remove_source(id);
    forget_plan();
    pieces_changed();
    say("حذف من القائمة : " + isolated(name));
}

void CuttingListDialog::clear_pieces() {
    if (list_.empty() && notes_.isEmpty()) return;
    if (!formkit::ask_yes_no(this,
                             "هل تمسح القائمة كلها ( " + count_of(static_cast<long long>(list_.lines().size()),
                                                                 cutting::lines_noun) +
                                 " ) ؟\nالبلاطات تقرأ من جديد بزر «قراءة البلاطات من جديد»",
                             title))
        return;
    list_.clear();
    record_notes_.clear();
    notes_.clear();
    forget_plan();
    pieces_changed();
    say("");
}

// Runs at each keystroke, so the settings are read without messages: a half-typed number just
// empties the split column until it reads again.
void CuttingListDialog::setting_edited() {
    forget_plan(true);
    model_->set_settings(read_settings(false));
}

namespace {

// A number from a cell or box, in [low, high] and whole where it must be.
std::optional<double> in_range(const QString& text, double low, double high, bool whole) {
    // With limits 0 to 100 and whole numbers only, "12" passes while "12.5", "101" and an empty
    // text give nullopt. Both limits are themselves allowed.
    const std::optional<double> v = numtext::strict_number(s8(text));
    if (!v || *v < low || *v > high || (whole && *v != std::floor(*v))) return std::nullopt;
    return v;
}

}  // namespace

// Reads the three boxes and then the two tables, stopping at the first fault. With `tell` it names
// that fault and moves the focus to it, so the user meets one message at a time; without it the
// result is just nullopt. Lengths are typed in metres and leave here in millimetres.
std::optional<cutting::Settings> CuttingListDialog::read_settings(bool tell) {
    double values[3] = {};
    for (int i = 0; i < 3; ++i) {
        const SettingBox& s = setting_boxes[i];
        const QString text = formkit::text(w(s.name));
        const std::optional<double> v = in_range(text, s.low, s.high, s.whole);
        if (!v) {
            if (tell) {
                const QString shown = text.trimmed();
                formkit::warn(this,
                              "خانة «" + s.caption + "» " + (shown.isEmpty() ? "فارغة" : "فيها «" + shown + "»") +
                                  " : " + s.wanted + no_plan,
                              title);
                formkit::focus(w(s.name), true);
            }
            return std::nullopt;
        }
        values[i] = *v;
    }
    cutting::Settings settings;
    settings.lap_diameters = static_cast<int>(values[0]);
    if (project_laps_apply()) settings.lap_mm_by_diameter = project_.laps();
    settings.kerf = static_cast<mm>(values[1]);
    // Rounded and not cut off, because a decimal length is rarely exact in binary: 1.005 × 1000
    // comes out just under 1005, and a plain cast would give 1004 mm.
    settings.keep_offcut = std::llround(values[2] * 1000);

    // The small tables: blank rows are left out; a bad cell is said with its row.
    auto read_table = [&](QTableWidget* t, const Column (&columns)[3], const QString& what,
                          auto&& take) -> bool {
        for (int r = 0; r < t->rowCount(); ++r) {
            QString cells[3];
            for (int c = 0; c < 3; ++c) cells[c] = cell_text(t, r, c);
            if (cells[0].isEmpty() && cells[1].isEmpty() && cells[2].isEmpty()) continue;
            // -1 stays in place for a cell left blank where that is allowed; a cell that was read
            // overwrites it with a value of 0 or more.
            double v[3] = {-1, -1, -1};
            for (int c = 0; c < 3; ++c) {
                const Column& col = columns[c];
                if (cells[c].isEmpty() && col.blank_ok) continue;
                const std::optional<double> x = in_range(cells[c], col.low, col.high, col.whole);
                if (!x) {
                    if (tell) {
                        formkit::warn(this,
                                      "«" + col.heading + "» فى الصف " + QString::number(r + 1) + " من " + what + " " +
                                          (cells[c].isEmpty() ? "فارغ" : "فيه «" + cells[c] + "»") + " : " +
                                          col.wanted + no_plan,
                                      title);
                        t->setCurrentCell(r, c);
                        formkit::focus(t);
                    }
                    return false;
                }
                v[c] = *x;
            }
            take(v);
        }
        return true;
    };
    std::vector<cutting::Stock> stocks;
    // A blank number on hand becomes -1, meaning no limit, and a blank price becomes 0, the same
    // as a typed 0.
    if (!read_table(stocks_, stock_columns, "أطوال السيخ التجارى", [&](const double* v) {
            stocks.push_back({std::llround(v[0] * 1000), v[1] < 0 ? -1 : static_cast<long long>(v[1]),
                              v[2] < 0 ? 0 : v[2]});
        }))
        return std::nullopt;
    if (stocks.empty()) {
        if (tell) {
            formkit::warn(this, "لا طول للسيخ التجارى : اكتب طولاً فى جدول أطوال السيخ التجارى" + no_plan, title);
            formkit::focus(stocks_);
        }
        return std::nullopt;
    }
    std::vector<cutting::Remnant> remnants;
    if (!read_table(remnants_, remnant_columns, "البواقى فى المخزون", [&](const double* v) {
            remnants.push_back({static_cast<int>(v[0]), std::llround(v[1] * 1000), static_cast<long long>(v[2])});
        }))
        return std::nullopt;
    settings.stocks = std::move(stocks);
    settings.remnants = std::move(remnants);
    // Set after the rows are in place, since longest_stock() looks at them: 12000 for rows of 9000
    // and 12000. remember_settings() stores it as the length to fall back on when no stored row
    // can be read.
    settings.stock = longest_stock(settings);
    return settings;
}

// Settings that do not read as a whole are not written, so a half-typed box on closing leaves the
// last good values in the store.
void CuttingListDialog::remember_settings() {
    const std::optional<cutting::Settings> s = read_settings(false);
    if (!s) return;
    const auto store = settings_store();
    store->setValue("cutting_list/stock_mm", static_cast<qlonglong>(s->stock));
    store->setValue("cutting_list/lap_diameters", s->lap_diameters);
    store->setValue("cutting_list/kerf_mm", static_cast<qlonglong>(s->kerf));
    store->setValue("cutting_list/offcut_mm", static_cast<qlonglong>(s->keep_offcut));
    // "12000:-1:0;9000:40:950" (length, count on hand, price); "16:3500:2;..." (diameter, length, count).
    QStringList stocks, remnants;
    for (const cutting::Stock& k : s->stocks)
        stocks << QString("%1:%2:%3").arg(k.length).arg(k.on_hand).arg(QString::number(k.price_per_tonne, 'g', 15));
    for (const cutting::Remnant& r : s->remnants) remnants << QString("%1:%2:%3").arg(r.diameter_mm).arg(r.length).arg(r.count);
    store->setValue("cutting_list/stocks", stocks.join(";"));
    store->setValue("cutting_list/remnants", remnants.join(";"));
}

void CuttingListDialog::restore_settings() {
    // The settings remembered, each where it reads as one.
    const auto store = settings_store();
    // Gives the stored number, or the fallback when the key is absent, is not a number or lies
    // outside the limits. The limits are in stored units, so the offcut's 1000 m is 1000000 mm
    // here.
    auto remembered = [&](const char* key, long long fallback, long long low, long long high) {
        bool ok = false;
        const long long v = store->value(QString("cutting_list/") + key).toLongLong(&ok);
        return ok && v >= low && v <= high ? v : fallback;
    };
    const cutting::Settings defaults;
    formkit::set_text(w("txtlap"), QString::number(remembered("lap_diameters", defaults.lap_diameters, 0, 1000)));
    formkit::set_text(w("txtkerf"), QString::number(remembered("kerf_mm", defaults.kerf, 0, 100)));
    formkit::set_text(w("txtoffcut"), qmetres(remembered("offcut_mm", defaults.keep_offcut, 0, 1000000)));
    // Rows of whole numbers separated by ':' and ';'; a row that does not read is left out.
    auto rows = [&](const char* key) {
        std::vector<QStringList> out;
        for (const QString& row : store->value(QString("cutting_list/") + key).toString().split(';', Qt::SkipEmptyParts))
            out.push_back(row.split(':'));
        return out;
    };
    // Keeps the filling of the tables from being reported as edits, one for each cell.
    const QSignalBlocker quiet_stocks(stocks_), quiet_remnants(remnants_);
    for (const QStringList& r : rows("stocks")) {
        if (r.size() != 3) continue;
        bool a = false, b = false, c = false;
        const long long length = r[0].toLongLong(&a), on_hand = r[1].toLongLong(&b);
        const double price = r[2].toDouble(&c);
        // These limits match the ones the tables accept, so a restored row also passes
        // read_settings(). A number on hand of -1 is the mark for no limit and is shown as a
        // blank, while 0 is refused. The price test is written as a negated range so that it also
        // turns away a value that is not a number.
        if (!a || !b || !c || length < 1000 || length > 1000000 || on_hand < -1 || on_hand == 0 || on_hand > 1000000000 ||
            !(price >= 0 && price <= 1e7))
            continue;
        add_row(stocks_, {qmetres(length), on_hand < 0 ? QString() : QString::number(on_hand),
                          price > 0 ? QString::number(price, 'g', 15) : QString()});
    }
    // With no usable row the table starts with one length, the stored longest or the default,
    // because a plan cannot be made without any.
    if (stocks_->rowCount() == 0)
        add_row(stocks_, {qmetres(remembered("stock_mm", defaults.stock, 1000, 1000000)), {}, {}});
    for (const QStringList& r : rows("remnants")) {
        if (r.size() != 3) continue;
        bool a = false, b = false, c = false;
        const long long d = r[0].toLongLong(&a), length = r[1].toLongLong(&b), count = r[2].toLongLong(&c);
        if (!a || !b || !c || d < 1 || d > 100 || length < 1 || length > 1000000 || count < 1 || count > 1000000000)
            continue;
        add_row(remnants_, {QString::number(d), qmetres(length), QString::number(count)});
    }
}

void CuttingListDialog::keep_offcuts() {
    if (!plan_) return;
    // What the plan cut from the remnants leaves them; what it keeps joins them.
    auto find_row = [this](int d, mm length) {
        for (int r = 0; r < remnants_->rowCount(); ++r) {
            const std::optional<double> rd = in_range(cell_text(remnants_, r, 0), 1, 100, true);
            const std::optional<double> rl = in_range(cell_text(remnants_, r, 1), 0.001, 1000, false);
            if (rd && rl && static_cast<int>(*rd) == d && std::llround(*rl * 1000) == length) return r;
        }
        return -1;
    };
    long long added = 0, taken = 0;
    {
        // Essential here: a reported cell change would run setting_edited(), which resets plan_
        // while these loops are still walking through it.
        const QSignalBlocker quiet(remnants_);
        for (const cutting::DiameterPlan& d : plan_->diameters) {
            for (const cutting::Remnant& used : d.remnants_used) {
                const int r = find_row(d.diameter_mm, used.length);
                if (r < 0) continue;
                // With 5 in the table and 2 used, 3 are left; when none are left the row goes.
                const long long left = cell_text(remnants_, r, 2).toLongLong() - used.count;
                taken += used.count;
                if (left > 0) set_cell(remnants_, r, 2, QString::number(left));
                else remnants_->removeRow(r);
            }
            for (const auto& [length, count] : d.kept_by_length) {
                const int r = find_row(d.diameter_mm, length);
                added += count;
                if (r >= 0) set_cell(remnants_, r, 2, QString::number(cell_text(remnants_, r, 2).toLongLong() + count));
                else add_row(remnants_, {QString::number(d.diameter_mm), qmetres(length), QString::number(count)});
            }
        }
    }
    remember_settings();
    // Drops the plan, which disables this button, so the same offcuts cannot be added twice. It
    // also writes its own status line, so the summary has to come after it.
    setting_edited();
    say("أضيفت إلى المخزون " + count_of(added, cutting::offcuts_noun) +
        (taken > 0 ? " ، وأخذ منه ما استعملته الخطة : " + count_of(taken, cutting::offcuts_noun) : QString()));
}

void CuttingListDialog::start() {
    // Enter in a settings box comes here too, even while the plan button is disabled, so a second
    // run has to be refused here.
    if (job_) return;
    const std::optional<cutting::Settings> settings = read_settings(true);
    if (!settings) return;
    if (list_.empty()) {
        formkit::warn(this, "لا قطع للقص : أضف بلاطات أو الكمرة المفتوحة أو ملفاً" + no_plan, title);
        return;
    }
    remember_settings();
    forget_plan();
    // Copies of what is about to be planned. show_plan() and the workbook read these, so they
    // agree with the plan whatever the boxes hold by then.
    planned_with_ = *settings;
    planned_pieces_ = list_.pieces();  // the workbook's pieces sheet is what was planned
    job_ = std::make_unique<Job>();
    Job* job = job_.get();
    const cutting_list::Planner engine = planner ? planner : cutting_list::Planner(&cutting::plan);
    // The work that grows with the rows, the check too, is done on the worker.
    job->thread = std::thread([job, engine, pieces = list_.pieces(), s = *settings] {
        // An exception that left the thread's function would end the program, so each one is
        // turned into an error text that finish() shows. The engine comes from outside and may
        // throw anything.
        try {
            job->fault = cutting::check(pieces, s);
            if (job->fault.empty()) {
                cutting::Control control;
                control.progress = [job](double done) { job->progress = done; };
                control.cancel = &job->cancel;
                job->result = engine(pieces, s, control);
            }
        } catch (const std::bad_alloc&) {
            job->result = {};
            job->result.error = "نفدت الذاكرة اثناء الحساب";
        } catch (...) {
            job->result = {};
            job->result.error = "تعذر حساب الخطة";
        }
        // Has to be the last thing the worker does: once poll() sees it, it joins and then takes
        // the results.
        job->done = true;
    });
    set_running(true);
    say("جار الحساب...");
    timer_->start();
}

// Just asks. The worker goes on until the engine looks at the flag, and poll() then joins it,
// frees the Job and reports the stop, so the window stays responsive meanwhile.
void CuttingListDialog::cancel() {
    if (!job_) return;
    job_->asked_to_stop = true;
    job_->cancel = true;
    say("جار الإيقاف...");
}

// Runs on the window's thread at each tick. The join is short because `done` is the worker's last
// step. The results are moved out before the Job is freed, and the controls are released before
// any message box opens. A fault is reported ahead of a stop, and a stop ahead of a finished plan.
void CuttingListDialog::poll() {
    if (!job_) {
        timer_->stop();
        return;
    }
    progress_->setValue(static_cast<int>(std::clamp(job_->progress.load(), 0.0, 1.0) * 100));
    if (!job_->done) return;
    timer_->stop();
    job_->thread.join();
    const bool stopped = job_->asked_to_stop;
    const std::string fault = std::move(job_->fault);
    cutting::Result result = std::move(job_->result);
    job_.reset();
    set_running(false);
    if (!fault.empty()) {
        progress_->setValue(0);
        // One fault a line; a schedule of thousands of rows could fill the screen.
        QStringList faults = u(fault).split('\n', Qt::SkipEmptyParts);
        // With 25 faults the first 10 are listed and a last line says that there are 15 more.
        if (faults.size() > 10) {
            const qsizetype more = faults.size() - 10;
            faults = faults.mid(0, 10);
            faults << QString("و %1 غيرها").arg(more);
        }
        say(faults.value(0));
        formkit::warn(this, faults.join("\n") + no_plan, title);
        return;
    }
    if (stopped || result.cancelled) {
        progress_->setValue(0);
        say("أوقف الحساب : لا خطة");
        return;
    }
    finish(std::move(result));
}

void CuttingListDialog::finish(cutting::Result result) {
    if (!result.error.empty()) {
        progress_->setValue(0);
        say(u(result.error));
        formkit::warn(this, u(result.error) + no_plan, title);
        return;
    }
    progress_->setValue(100);
    plan_ = std::move(result.plan);
    show_plan();
}

// Told the state by its caller and does not look at job_, because at the end of a run the Job has
// already been freed. The output buttons also need a plan: poll() calls this before finish()
// stores one, so show_plan() enables them afterwards.
void CuttingListDialog::set_running(bool on) {
    button("cmdplan")->setEnabled(!on);
    button("cmdcancel")->setEnabled(on);
    for (const char* name : {"cmdslabs", "cmdbeam", "cmdimport", "cmdclear", "cmdremove", "cmdsources",
                             "cmdaddstock", "cmddelstock", "cmdaddremnant", "cmddelremnant"})
        button(name)->setEnabled(!on);
    button("cmdproject")->setEnabled(!on && project_.floors && project_.pieces);
    for (const SettingBox& s : setting_boxes) edit(s.name)->setReadOnly(on);
    for (QTableWidget* t : {stocks_, remnants_})
        t->setEditTriggers(on ? QAbstractItemView::NoEditTriggers : QAbstractItemView::AllEditTriggers);
    for (const char* name : {"cmdcopy", "cmdsave", "cmdexcel", "cmdprint", "cmdkeep"}) button(name)->setEnabled(!on && plan_);
    if (on) progress_->setValue(0);
}

// Clears the plan and what shows it. The message about changed settings is given only when there
// was a plan to lose, so typing into the boxes before the first calculation leaves the status line
// alone.
void CuttingListDialog::forget_plan(bool tell) {
    const bool had = plan_.has_value();
    plan_.reset();
    fill(results_, {}, false);
    results_->setColumnCount(0);
    patterns_->clear();
    order_->clear();
    for (const char* name : {"cmdcopy", "cmdsave", "cmdexcel", "cmdprint", "cmdkeep"}) button(name)->setEnabled(false);
    if (had) progress_->setValue(0);
    if (had && tell) say("تغيرت الاعدادات : احسب الخطة من جديد");
}

void CuttingListDialog::show_plan() {
    if (!plan_) return;
    std::vector<csv::Row> rows = cutting_rows::result_rows(*plan_);
    // The offcuts' lengths in full in the tool tip; the cell keeps the table narrow.
    const int lengths = cutting_rows::offcut_lengths_column;
    // Holds the full text for each source row with the headings at 0, hence the + 1 when the tool
    // tips are set from table rows. A text over 48 characters is cut to 46 plus a blank and an
    // ellipsis, 48 again.
    std::vector<QString> whole;
    for (csv::Row& r : rows) {
        whole.push_back(r.size() > static_cast<std::size_t>(lengths) ? u(r[lengths]) : QString());
        if (whole.back().size() > 48) r[lengths] = s8(whole.back().left(46) + " …");
    }
    fill(results_, rows, true);
    for (int r = 0; r < results_->rowCount(); ++r)
        if (QTableWidgetItem* item = results_->item(r, lengths))
            item->setToolTip(whole[static_cast<std::size_t>(r) + 1]);

    const bool several = planned_with_.stocks.size() > 1;
    QStringList lines;
    long long bars = 0, bound = 0;
    bool limited = false;
    for (const cutting::DiameterPlan& d : plan_->diameters) {
        bars += d.bars;
        bound += d.lower_bound;
        limited = limited || d.limited;
        lines << QString("القطر %1 مم : %2 ، الحد الأدنى %3").arg(d.diameter_mm).arg(count_of(d.bars, cutting::bars_noun)).arg(d.lower_bound);
        for (const cutting::Pattern& p : d.patterns) {
            // A bar's length is named when it comes from a remnant or when there was more than one
            // stock length to choose from. With a single stock length it would say the same on
            // each line, so it is left out.
            QString bar = p.from_remnant ? "من باقٍ " + qmetres(p.stock_length)
                                         : several ? "بطول " + qmetres(p.stock_length) : QString();
            lines << QString("    %1%2 : %3 ، الباقى %4")
                         .arg(count_of(p.bars, cutting::bars_noun), bar.isEmpty() ? QString() : " " + bar,
                              u(cutting::describe(p)), qmetres(p.offcut));
        }
        if (d.kept_count > 0) lines << "    البواقى المحفوظة : " + u(cutting_rows::kept_text(d));
        if (d.limited) lines << "    قطع البحث عند حد الوقت : قد توجد خطة بأسياخ أقل";
    }
    patterns_->setPlainText(cutting_rows::right_to_left_lines(lines));
    QStringList order;
    for (const std::string& line : cutting_rows::order_lines(*plan_)) {
        const QString l = u(line);
        // Without a mark the first letters would decide a line's direction. Lines that open with
        // an Arabic word get a right-to-left mark, the others a left-to-right one, so the numbers
        // and diameters keep their order.
        order << (l.startsWith("من") ? QChar(0x200F) + l : left_to_right + l);
    }
    order_->setPlainText(order.join("\n"));
    // Totals over the diameters: 42 bars against a lower bound of 40 are reported as 2 above it,
    // and nothing is added when the two are equal. One diameter whose search reached the time
    // limit is enough for the last remark.
    say(QString("الخطة : %1 ، والحد الأدنى %2").arg(count_of(bars, cutting::bars_noun)).arg(bound) +
        (bars > bound ? QString(" ، فوق الحد %1").arg(bars - bound) : QString()) +
        (limited ? QString(" ، قطع البحث عند حد الوقت") : QString()));
    for (const char* name : {"cmdcopy", "cmdsave", "cmdexcel", "cmdprint", "cmdkeep"}) button(name)->setEnabled(true);
}

}  // namespace vardel
