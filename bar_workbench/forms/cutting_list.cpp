#include "cutting_list.h"

#include "beam_form.h"
#include "caption_fit.h"
#include "events.h"
#include "numtext.h"
#include "platform.h"
#include "output.h"
#include "reports.h"
#include "schedule.h"
#include "settings.h"
#include "slab_export.h"
#include "steel_summary.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace vardel {

using formkit::Align;
using formkit::Ctl;
using formkit::Font;
using formkit::Kind;
using formkit::px;
using cutting::mm;

namespace {

const QString title = "قائمة القص وطلب الحديد";
const QString no_plan = "\nلم تحسب خطة";
const Font box{};  // Times New Roman 12 pt bold, as the slab form
const Font small{.points = 11.25};

// Beyond these a piece is no real bar: the counts and lengths stay far from
// the engine's integer limits.
constexpr double most_bars = 1e9;
constexpr double longest_m = 1e6;
constexpr qint64 largest_file = 32 * 1024 * 1024;

cutting_list::OpenChooser open_chooser;
QString settings_file;
cutting_list::Planner planner;

QString u(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string s8(const QString& s) { return s.toUtf8().toStdString(); }

using cutting::metres;
QString qmetres(mm v) { return u(metres(v)); }

// The stock length in its shortest text: 12, 12.5.
std::string short_metres(mm v) {
    std::string t = metres(v);
    while (t.back() == '0') t.pop_back();
    if (t.back() == '.') t.pop_back();
    return t;
}

long long hundredths(double v) { return std::llround(v * 100); }
std::string percent(double v) { return slabcalc::hundredths_text(hundredths(v)); }

// A count of bars that should come out whole: 1.1 × 10 is 11, not 12.
long long whole_up(double x) {
    const double r = std::round(x);
    if (std::fabs(x - r) <= 1e-9 * std::max(1.0, std::fabs(x))) return static_cast<long long>(r);
    return static_cast<long long>(std::ceil(x));
}

// Why a box does not give what it should, for a note.
QString box_fault(const QString& box, const std::string& text, const QString& wanted) {
    const QString shown = QString::fromUtf8(text.c_str()).trimmed();
    if (shown.isEmpty()) return "خانة «" + box + "» فارغة";
    return "خانة «" + box + "» فيها «" + shown + "» و" + wanted;
}

// One group of bars: `count` × `per` pieces (rounded up) of one diameter
// and bar length. A group without bars is no piece and no note.
struct Group {
    QString source;
    const std::string& count;
    const std::string* per;  // the side the bars are counted along, or none
    QString count_box, per_box;
    const std::string& diameter;
    const std::string& length;
    QString length_box;
};

void add_group(const Group& g, std::vector<CutPiece>& out, QStringList& notes) {
    auto note = [&](const QString& why) { notes << g.source + " لم تضف : " + why; };
    if (QString::fromUtf8(g.count.c_str()).trimmed().isEmpty()) return;
    const std::optional<double> count = numtext::strict_number(g.count);
    if (!count) return note(box_fault(g.count_box, g.count, "ليس رقماً"));
    double per = 1;
    if (g.per) {
        const std::optional<double> v = numtext::strict_number(*g.per);
        if (!v) return note(box_fault(g.per_box, *g.per, "ليس رقماً"));
        per = *v;
    }
    const double bars = *count * per;
    if (bars == 0) return;
    if (!std::isfinite(bars) || bars < 0) return note("عدد أسياخها " + u(numtext::picture(bars, 0)) + " ليس موجباً");
    if (bars > most_bars) return note("عدد أسياخها اكبر من ان يقص");
    const std::optional<double> d = numtext::strict_number(g.diameter);
    if (!d || *d != std::floor(*d) || *d < 1 || *d > 100)
        return note(box_fault("قطر السيخ", g.diameter, "ليس قطراً صحيحاً بالمليمتر"));
    const std::optional<double> length = numtext::strict_number(g.length);
    if (!length) return note(box_fault(g.length_box, g.length, "ليس رقماً"));
    const mm length_mm = std::llround(std::clamp(*length, -longest_m, longest_m) * 1000);
    if (*length > longest_m) return note("خانة «" + g.length_box + "» اطول من ان يقص");
    if (length_mm <= 0) return note(box_fault(g.length_box, g.length, "ليس طولاً موجباً"));
    out.push_back({{static_cast<int>(*d), length_mm, whole_up(bars), s8(g.source)}, g.source});
}

enum Field { Length = 0, Width = 1, BedCount = 3, BedDiameter = 4, CoverCount = 5, CoverDiameter = 6,
             BedBarLength = 7, CoverBarLength = 8 };

QString heading(int field) { return u(slabfile::record_headings()[static_cast<std::size_t>(field)]); }

std::unique_ptr<QSettings> settings_store() {
    if (!settings_file.isEmpty()) return std::make_unique<QSettings>(settings_file, QSettings::IniFormat);
    return formkit::settings();
}

// A setting read from a box: the text as a number in [low, high], whole
// where it must be.
struct SettingBox {
    const char* name;
    QString caption;  // the box, as the messages name it
    QString wanted;
    double low, high;
    bool whole;
};
const SettingBox setting_boxes[] = {
    {"txtstock", "طول السيخ التجارى", "اكتب طولاً بالمتر من 1 إلى 1000", 1, 1000, false},
    {"txtlap", "طول الوصلة", "اكتب عدداً صحيحاً من الأقطار من 0 إلى 1000", 0, 1000, true},
    {"txtkerf", "فاقد القطع", "اكتب عدداً صحيحاً من المليمترات من 0 إلى 100", 0, 100, true},
    {"txtoffcut", "أقصر باقٍ يحفظ", "اكتب طولاً بالمتر من 0 إلى 1000", 0, 1000, false},
};

std::vector<Ctl> table() {
    std::vector<Ctl> t;
    // Two rows of two settings, each box with its label on its right.
    const char* labels[] = {" طول السيخ التجارى ( بالمتر ) = ", " طول الوصلة ( بعدد الأقطار ) = ",
                            " فاقد القطع ( بالمليمتر ) = ", " أقصر باقٍ يحفظ ( بالمتر ) = "};
    const char* names[] = {"lblstock", "lbllap", "lblkerf", "lbloffcut"};
    for (int i = 0; i < 4; ++i) {
        const int right = i % 2 == 0 ? 13380 : 6690, y = i < 2 ? 120 : 600;
        t.push_back({.name = names[i], .kind = Kind::Label, .x = right - 3600, .y = y, .w = 3600, .h = 405,
                     .caption = labels[i], .font = small});
        t.push_back({.name = setting_boxes[i].name, .kind = Kind::TextBox, .x = right - 3600 - 1080, .y = y,
                     .w = 1020, .h = 405, .font = box, .align = Align::Center});
    }
    t.push_back({.name = "lblrule", .kind = Kind::Label, .x = 120, .y = 1080, .w = 13260, .h = 330,
                 .caption = "من كل بلاطة كما يحسب وزنها : الفرش عدد الاسياخ × الطول سيخاً ( يقرب لأعلى ) "
                            "بطول سيخ الفرش ، والغطاء عدد الاسياخ × العرض بطول سيخ الغطاء",
                 .font = small});
    // Right to left: the first button stands on the right.
    t.push_back({.name = "cmdslabs", .kind = Kind::Button, .x = 10680, .y = 3900, .w = 2700, .h = 450,
                 .caption = "قراءة البلاطات من جديد"});
    t.push_back({.name = "cmdbeam", .kind = Kind::Button, .x = 7860, .y = 3900, .w = 2700, .h = 450,
                 .caption = "إضافة الكمرة المفتوحة"});
    t.push_back({.name = "cmdimport", .kind = Kind::Button, .x = 5040, .y = 3900, .w = 2700, .h = 450,
                 .caption = "استيراد من ملف CSV..."});
    t.push_back({.name = "cmdclear", .kind = Kind::Button, .x = 3120, .y = 3900, .w = 1800, .h = 450,
                 .caption = "مسح القائمة"});
    t.push_back({.name = "cmdplan", .kind = Kind::Button, .x = 11280, .y = 4500, .w = 2100, .h = 450,
                 .caption = "احسب خطة القص"});
    t.push_back({.name = "cmdcancel", .kind = Kind::Button, .x = 120, .y = 4500, .w = 1800, .h = 450,
                 .caption = "إيقاف الحساب", .enabled = false});
    t.push_back({.name = "lblstatus", .kind = Kind::Label, .x = 5040, .y = 5010, .w = 8340, .h = 330,
                 .font = small});
    t.push_back({.name = "lblpieces", .kind = Kind::Label, .x = 120, .y = 5010, .w = 4800, .h = 330,
                 .font = small});
    t.push_back({.name = "cmdcopy", .kind = Kind::Button, .x = 11580, .y = 9540, .w = 1800, .h = 495,
                 .caption = "نسخ الخطة", .enabled = false});
    t.push_back({.name = "cmdsave", .kind = Kind::Button, .x = 9660, .y = 9540, .w = 1800, .h = 495,
                 .caption = "حفظ كملف CSV...", .enabled = false});
    t.push_back({.name = "cmdprint", .kind = Kind::Button, .x = 7740, .y = 9540, .w = 1800, .h = 495,
                 .caption = "طباعة...", .enabled = false});
    t.push_back({.name = "cmdclose", .kind = Kind::Button, .x = 120, .y = 9540, .w = 1800, .h = 495,
                 .caption = "اغلاق"});
    return t;
}

QTableWidget* make_table(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* grid = new QTableWidget(0, 0, parent);
    grid->setObjectName(name);
    grid->setGeometry(px(x), px(y), px(w), px(h));
    grid->setFont(box.font());
    grid->horizontalHeader()->setFont(small.font());
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setWordWrap(false);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    return grid;
}

// Rows into a table: the first row is the headings; with `total`, the last
// row is shaded.
void fill(QTableWidget* grid, const std::vector<csv::Row>& rows, bool total) {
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

// Per diameter: what the bars bought weigh, in hundredths of kg.
long long mass_hundredths(const cutting::DiameterPlan& d) { return hundredths(d.mass_kg); }
long long tonne_hundredths(long long kg_hundredths) { return std::llround(static_cast<double>(kg_hundredths) / 1000); }

std::string cuts_text(const cutting::Pattern& p) { return cutting::describe(p); }

// The offcuts kept, longest first: "7.72 ، 4 × 1.30".
std::string kept_text(const cutting::DiameterPlan& d) {
    std::string t;
    for (const auto& [length, count] : d.kept_by_length) {
        if (!t.empty()) t += " ، ";
        if (count > 1) t += std::to_string(count) + " × ";
        t += metres(length);
    }
    return t;
}

// A line of Latin letters and numbers keeps its order inside right-to-left text.
const QString left_to_right = QString(QChar(0x200E));

}  // namespace

namespace cutting_list {
void set_open_chooser(OpenChooser chooser) { open_chooser = std::move(chooser); }
void use_settings_file(const QString& path) { settings_file = path; }
void set_planner(Planner p) { planner = std::move(p); }
}  // namespace cutting_list

std::vector<CutPiece> slab_pieces(const std::vector<slabfile::Record>& records, QStringList& notes) {
    std::vector<CutPiece> out;
    QStringList blank;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const slabfile::Record& r = records[i];
        const long long number = static_cast<long long>(i) + 1;
        if (std::all_of(r.begin(), r.end(), [](const std::string& t) { return t.empty(); })) {
            blank << QString::number(number);
            continue;
        }
        // A record the steel summary leaves out is left out here, for the same reason.
        slabcalc::SkippedSlab why;
        const QString slab = "البلاطة رقم " + QString::number(number);
        if (!slabcalc::slab_steel(r, &why)) {
            if (why.field < 0) notes << slab + " لم تضف : نتائجها اكبر من ان تجمع";
            else notes << slab + " لم تضف : " + box_fault(heading(why.field), why.text, "ليس رقماً");
            continue;
        }
        const QString name = "البلاطة " + QString::number(number);
        add_group({name + " - الفرش", r[BedCount], &r[Length], heading(BedCount), heading(Length), r[BedDiameter],
                   r[BedBarLength], heading(BedBarLength)},
                  out, notes);
        add_group({name + " - الغطاء", r[CoverCount], &r[Width], heading(CoverCount), heading(Width),
                   r[CoverDiameter], r[CoverBarLength], heading(CoverBarLength)},
                  out, notes);
    }
    if (!blank.isEmpty()) notes << "البلاطات الفارغة رقم : " + blank.join(" ، ");
    return out;
}

std::vector<CutPiece> beam_pieces(const BeamForm& beam, int group, QStringList& notes) {
    const BeamBoxes b = beam.boxes();
    const std::string stirrup_length = formkit::utf8(formkit::text(beam.w("Combo17")));
    const QString name = "الكمرة " + QString::number(group) + " - ";
    const QString count = "عدد الاسياخ", length = "الطول ( بالمتر )";
    const QString straight = "طول السيخ العدل", bent = "طول السيخ المكسح";
    std::vector<CutPiece> out;
    // The top bars take the straight bar length, as the beam form weighs them.
    add_group({name + "عدل", b.straight_count, nullptr, count, {}, b.straight_diameter, b.straight_bar_length,
               straight},
              out, notes);
    add_group({name + "مكسح", b.bent_count, nullptr, count, {}, b.bent_diameter, b.bent_bar_length, bent}, out,
              notes);
    add_group({name + "علوى", b.top_count, nullptr, count, {}, b.top_diameter, b.straight_bar_length, straight},
              out, notes);
    add_group({name + "كانات", b.stirrup_count, &b.length, "عدد الكانات فى المتر", length, b.stirrup_diameter,
               stirrup_length, "طول سيخ الكانات"},
              out, notes);
    return out;
}

sheets::Document sheet_document(const PrintSheet& sheet) {
    sheets::Document doc{.program = "الأطوال والأوزان المطلوبة فى المنشآت الخرسانية - برنامج Vardel",
                         .title = sheet.title,
                         .made = QDateTime::currentDateTime()};
    for (std::size_t k = 0; k < sheet.parts.size(); ++k) {
        const PrintSheet::Part& part = sheet.parts[k];
        sheets::Table t{.lines = part.lines, .total_last = part.total_row};
        // Every part but the first opens with its heading.
        if (k > 0 && !t.lines.isEmpty()) t.heading = sheets::clean_caption(t.lines.takeFirst());
        for (std::size_t r = 0; r < part.table.size(); ++r) {
            QStringList cells;
            for (const std::string& c : part.table[r]) cells << u(c);
            if (r == 0) t.columns = cells;
            else t.rows.push_back(cells);
        }
        doc.tables.push_back(std::move(t));
    }
    return doc;
}

struct CuttingListDialog::Job {
    std::atomic<double> progress{0};
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    bool asked_to_stop = false;
    cutting::Result result;
    std::thread thread;
};

CuttingListDialog::CuttingListDialog(std::function<slabfile::Snapshot()> records,
                                     std::function<const BeamForm*()> beam, QWidget* parent)
    : formkit::Form(parent), records_(std::move(records)), beam_(std::move(beam)) {
    setObjectName("cuttinglist");
    setWindowTitle(title);
    formkit::style_dialog(this, 13500, 10140);
    build(table());
    // The faces found for Times New Roman are wider on some systems.
    fit_captions(this);

    pieces_table_ = make_table(this, "pieces", 4560, 1440, 8820, 2400);
    fill(pieces_table_, {{"المصدر", "القطر ( مم )", "الطول ( م )", "العدد", "التقسيم"}}, false);
    pieces_table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    pieces_table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);

    notes_box_ = new QPlainTextEdit(this);
    notes_box_->setObjectName("skipped");
    notes_box_->setGeometry(px(120), px(1440), px(4320), px(2400));
    notes_box_->setFont(small.font());
    notes_box_->setReadOnly(true);

    progress_ = new QProgressBar(this);
    progress_->setObjectName("progress");
    progress_->setGeometry(px(2040), px(4545), px(9120), px(360));
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_->setFont(small.font());

    results_ = make_table(this, "results", 120, 5400, 13260, 2340);
    results_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    results_->horizontalHeader()->setStretchLastSection(true);

    patterns_ = new QPlainTextEdit(this);
    patterns_->setObjectName("patterns");
    patterns_->setGeometry(px(4560), px(7800), px(8820), px(1620));
    patterns_->setFont(small.font());
    patterns_->setReadOnly(true);

    order_ = new QPlainTextEdit(this);
    order_->setObjectName("order");
    order_->setGeometry(px(120), px(7800), px(4320), px(1620));
    order_->setFont(small.font());
    order_->setReadOnly(true);

    timer_ = new QTimer(this);
    timer_->setInterval(40);
    formkit::on_timer(timer_, [this] { poll(); });

    // The settings remembered, each where it reads as one.
    const auto store = settings_store();
    auto remembered = [&](const char* key, long long fallback, long long low, long long high) {
        bool ok = false;
        const long long v = store->value(QString("cutting_list/") + key).toLongLong(&ok);
        return ok && v >= low && v <= high ? v : fallback;
    };
    const cutting::Settings defaults;
    formkit::set_text(w("txtstock"), qmetres(remembered("stock_mm", defaults.stock, 1000, 1000000)));
    formkit::set_text(w("txtlap"), QString::number(remembered("lap_diameters", defaults.lap_diameters, 0, 1000)));
    formkit::set_text(w("txtkerf"), QString::number(remembered("kerf_mm", defaults.kerf, 0, 100)));
    formkit::set_text(w("txtoffcut"), qmetres(remembered("offcut_mm", defaults.keep_offcut, 0, 1000000)));
    for (const SettingBox& s : setting_boxes)
        formkit::on_change(edit(s.name), [this] {
            forget_plan();
            show_splits();
        });

    read_records();

    tab_order({"txtstock", "txtlap", "txtkerf", "txtoffcut"});
    QWidget::setTabOrder(w("txtoffcut"), pieces_table_);
    QWidget::setTabOrder(pieces_table_, w("cmdslabs"));
    tab_order({"cmdslabs", "cmdbeam", "cmdimport", "cmdclear", "cmdplan", "cmdcancel"});
    QWidget::setTabOrder(w("cmdcancel"), results_);
    QWidget::setTabOrder(results_, patterns_);
    QWidget::setTabOrder(patterns_, order_);
    QWidget::setTabOrder(order_, w("cmdcopy"));
    tab_order({"cmdcopy", "cmdsave", "cmdprint", "cmdclose"});
    QWidget::setTabOrder(w("cmdclose"), notes_box_);

    formkit::on_click(button("cmdslabs"), [this] { read_records(); });
    formkit::on_click(button("cmdbeam"), [this] { add_beam(); });
    formkit::on_click(button("cmdimport"), [this] { import_file(); });
    formkit::on_click(button("cmdclear"), [this] { clear_pieces(); });
    formkit::on_click(button("cmdplan"), [this] { start(); });
    formkit::on_click(button("cmdcancel"), [this] { cancel(); });
    formkit::on_click(button("cmdcopy"), [this] { QApplication::clipboard()->setText(u(csv::tab_separated(plan_rows()))); });
    formkit::on_click(button("cmdsave"), [this] { save_rows(this, title, "قائمة القص.csv", plan_rows()); });
    formkit::on_click(button("cmdprint"), [this] {
        if (!sheets::print_document(this, sheet_document(sheet()), "قائمة القص.pdf", reports::current_print_setup()))
            formkit::warn(this, "تعذرت الطباعة", title);
    });
    formkit::on_click(button("cmdclose"), [this] { close(); });
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, [this] { close(); });
    formkit::focus(w("txtstock"), true);
}

// Also when the main window unloads the dialog without closing it.
CuttingListDialog::~CuttingListDialog() {
    remember_settings();
    // The engine stops at its next look at the flag.
    if (job_) {
        job_->cancel = true;
        job_->thread.join();
    }
}

void CuttingListDialog::closeEvent(QCloseEvent* e) {
    remember_settings();  // a list opened again at once reads them
    if (job_) {
        job_->cancel = true;
        job_->thread.join();
        job_.reset();
    }
    formkit::Form::closeEvent(e);
}

void CuttingListDialog::read_records() {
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
    // The slabs first, as the file numbers them; then the rest as added.
    for (CutPiece& p : slabs) p.from_records = true;
    for (CutPiece& p : pieces_)
        if (!p.from_records) slabs.push_back(std::move(p));
    pieces_ = std::move(slabs);
    forget_plan();
    add_pieces({});
}

void CuttingListDialog::add_pieces(std::vector<CutPiece> more) {
    if (!more.empty()) forget_plan();
    for (CutPiece& p : more) pieces_.push_back(std::move(p));
    long long count = 0;
    for (const CutPiece& p : pieces_) count += p.piece.count;
    std::vector<csv::Row> rows{{"المصدر", "القطر ( مم )", "الطول ( م )", "العدد", "التقسيم"}};
    for (const CutPiece& p : pieces_)
        rows.push_back({s8(p.source), std::to_string(p.piece.diameter_mm), metres(p.piece.length),
                        std::to_string(p.piece.count), {}});
    fill(pieces_table_, rows, false);
    show_splits();
    formkit::set_text(label("lblpieces"), QString("عدد السطور : %1 ، عدد القطع : %2").arg(pieces_.size()).arg(count));
    show_notes();
}

void CuttingListDialog::show_notes() {
    const QStringList all = record_notes_ + notes_;
    notes_box_->setPlainText(all.isEmpty() ? "لا ملاحظات" : all.join("\n"));
}

void CuttingListDialog::add_beam() {
    const BeamForm* beam = beam_ ? beam_() : nullptr;
    if (!beam) {
        formkit::warn(this, "نافذة الكمرات غير مفتوحة : افتحها واكتب الكمرة ثم اضغط «إضافة الكمرة المفتوحة»", title);
        return;
    }
    QStringList notes;
    std::vector<CutPiece> more = beam_pieces(*beam, beams_added_ + 1, notes);
    notes_ << notes;
    if (more.empty()) {
        formkit::set_text(label("lblstatus"), "لا أسياخ فى الكمرة المفتوحة");
        show_notes();
        return;
    }
    ++beams_added_;
    formkit::set_text(label("lblstatus"),
                      QString("أضيفت الكمرة %1 : %2 سطراً").arg(beams_added_).arg(more.size()));
    add_pieces(std::move(more));
}

void CuttingListDialog::import_file() {
    const QString dialog_title = "استيراد جدول القطع";
    QString path;
    if (open_chooser) path = open_chooser(this, dialog_title);
    else
        path = QFileDialog::getOpenFileName(this, dialog_title, QDir::currentPath(),
                                            "ملفات CSV (*.csv *.txt);;كل الملفات (*)");
    if (path.isEmpty()) return;
    const QString name = QFileInfo(path).fileName();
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
    const cutting::Schedule s = cutting::read_schedule(read.bytes);
    for (const cutting::BadRow& bad : s.bad)
        notes_ << name + " الصف " + QString::number(bad.row) + " لم يستورد : " + u(bad.why);
    std::vector<CutPiece> more;
    for (const cutting::Piece& p : s.pieces) {
        CutPiece c{p, name + " : " + u(p.source)};
        c.piece.source = s8(c.source);
        more.push_back(std::move(c));
    }
    formkit::set_text(label("lblstatus"), QString("استورد من الملف %1 : %2 سطراً ، ولم يقرأ %3")
                                              .arg(name)
                                              .arg(more.size())
                                              .arg(s.bad.size()));
    if (more.empty() && s.bad.empty()) formkit::warn(this, "لا صفوف فى الملف " + name + "\nلم يستورد شىء", title);
    add_pieces(std::move(more));
}

void CuttingListDialog::clear_pieces() {
    pieces_.clear();
    record_notes_.clear();
    notes_.clear();
    beams_added_ = 0;
    forget_plan();
    add_pieces({});
    formkit::set_text(label("lblstatus"), "");
}

std::optional<cutting::Settings> CuttingListDialog::read_settings(bool tell) {
    double values[4] = {};
    for (int i = 0; i < 4; ++i) {
        const SettingBox& s = setting_boxes[i];
        const std::string text = formkit::utf8(formkit::text(w(s.name)));
        const std::optional<double> v = numtext::strict_number(text);
        if (!v || *v < s.low || *v > s.high || (s.whole && *v != std::floor(*v))) {
            if (tell) {
                const QString shown = QString::fromUtf8(text.c_str()).trimmed();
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
    settings.stock = std::llround(values[0] * 1000);
    settings.lap_diameters = static_cast<int>(values[1]);
    settings.kerf = static_cast<mm>(values[2]);
    settings.keep_offcut = std::llround(values[3] * 1000);
    return settings;
}

void CuttingListDialog::remember_settings() {
    const std::optional<cutting::Settings> s = read_settings(false);
    if (!s) return;
    const auto store = settings_store();
    store->setValue("cutting_list/stock_mm", static_cast<qlonglong>(s->stock));
    store->setValue("cutting_list/lap_diameters", s->lap_diameters);
    store->setValue("cutting_list/kerf_mm", static_cast<qlonglong>(s->kerf));
    store->setValue("cutting_list/offcut_mm", static_cast<qlonglong>(s->keep_offcut));
}

void CuttingListDialog::start() {
    if (job_) return;
    const std::optional<cutting::Settings> settings = read_settings(true);
    if (!settings) return;
    if (pieces_.empty()) {
        formkit::warn(this, "لا قطع للقص : أضف بلاطات أو الكمرة المفتوحة أو ملفاً" + no_plan, title);
        return;
    }
    std::vector<cutting::Piece> pieces;
    pieces.reserve(pieces_.size());
    for (const CutPiece& p : pieces_) pieces.push_back(p.piece);
    if (const std::string fault = cutting::check(pieces, *settings); !fault.empty()) {
        forget_plan();
        // One fault a line; a schedule of thousands of rows could fill the screen.
        QStringList faults = u(fault).split('\n', Qt::SkipEmptyParts);
        if (faults.size() > 10) {
            const qsizetype more = faults.size() - 10;
            faults = faults.mid(0, 10);
            faults << QString("و %1 غيرها").arg(more);
        }
        formkit::warn(this, faults.join("\n") + no_plan, title);
        formkit::set_text(label("lblstatus"), faults.value(0));
        return;
    }
    remember_settings();
    forget_plan();
    planned_with_ = *settings;
    job_ = std::make_unique<Job>();
    Job* job = job_.get();
    const cutting_list::Planner engine = planner ? planner : cutting_list::Planner(&cutting::plan);
    job->thread = std::thread([job, engine, pieces = std::move(pieces), s = *settings] {
        cutting::Control control;
        control.progress = [job](double done) { job->progress = done; };
        control.cancel = &job->cancel;
        try {
            job->result = engine(pieces, s, control);
        } catch (const std::bad_alloc&) {
            job->result = {};
            job->result.error = "نفدت الذاكرة اثناء الحساب";
        } catch (...) {
            job->result = {};
            job->result.error = "تعذر حساب الخطة";
        }
        job->done = true;
    });
    set_running(true);
    formkit::set_text(label("lblstatus"), "جار الحساب...");
    timer_->start();
}

void CuttingListDialog::cancel() {
    if (!job_) return;
    job_->asked_to_stop = true;
    job_->cancel = true;
    formkit::set_text(label("lblstatus"), "جار الإيقاف...");
}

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
    cutting::Result result = std::move(job_->result);
    job_.reset();
    set_running(false);
    if (stopped || result.cancelled) {
        progress_->setValue(0);
        formkit::set_text(label("lblstatus"), "أوقف الحساب : لا خطة");
        return;
    }
    finish(std::move(result));
}

void CuttingListDialog::finish(cutting::Result result) {
    if (!result.error.empty()) {
        progress_->setValue(0);
        formkit::set_text(label("lblstatus"), u(result.error));
        formkit::warn(this, u(result.error) + no_plan, title);
        return;
    }
    progress_->setValue(100);
    plan_ = std::move(result.plan);
    show_plan();
}

void CuttingListDialog::set_running(bool on) {
    button("cmdplan")->setEnabled(!on);
    button("cmdcancel")->setEnabled(on);
    for (const char* name : {"cmdslabs", "cmdbeam", "cmdimport", "cmdclear"}) button(name)->setEnabled(!on);
    for (const SettingBox& s : setting_boxes) edit(s.name)->setReadOnly(on);
    for (const char* name : {"cmdcopy", "cmdsave", "cmdprint"}) button(name)->setEnabled(!on && plan_);
    if (on) progress_->setValue(0);
}

void CuttingListDialog::forget_plan() {
    const bool had = plan_.has_value();
    plan_.reset();
    fill(results_, {}, false);
    results_->setColumnCount(0);
    patterns_->clear();
    order_->clear();
    for (const char* name : {"cmdcopy", "cmdsave", "cmdprint"}) button(name)->setEnabled(false);
    if (had) {
        progress_->setValue(0);
        formkit::set_text(label("lblstatus"), "تغيرت القطع او الاعدادات : احسب الخطة من جديد");
    }
}

// "13.50 = 12.00 + 2.14 ، وصلة 0.64"; nothing for a piece that is not split.
QString split_text(const cutting::Piece& p, const cutting::Settings& s) {
    if (p.length <= s.stock) return {};
    const cutting::Split split = cutting::split(p.length, s.stock, static_cast<mm>(p.diameter_mm) * s.lap_diameters);
    if (split.full == 0) return {};
    QString t = qmetres(split.length) + " = ";
    t += split.full == 1 ? qmetres(s.stock) : QString::number(split.full) + " × " + qmetres(s.stock);
    if (split.remainder > 0) t += " + " + qmetres(split.remainder);
    return t + " ، وصلة " + qmetres(split.lap);
}

void CuttingListDialog::show_splits() {
    const std::optional<cutting::Settings> s = read_settings(false);
    for (int r = 0; r < pieces_table_->rowCount() && r < static_cast<int>(pieces_.size()); ++r)
        if (QTableWidgetItem* item = pieces_table_->item(r, 4))
            item->setText(s ? split_text(pieces_[static_cast<std::size_t>(r)].piece, *s) : QString());
}

namespace {

struct Sums {
    long long pieces = 0, bars = 0, bound = 0, offcuts = 0, kg = 0;
    mm length = 0, waste = 0, bought = 0;
    bool proven = true;
};

std::vector<csv::Row> result_rows(const cutting::Plan& plan) {
    std::vector<csv::Row> rows{{"القطر ( مم )", "القطع", "طولها ( م )", "الأسياخ للشراء", "الحد الأدنى",
                                "الأقل مثبت", "الوزن ( كجم )", "الوزن ( طن )", "الفاقد ( م )", "الفاقد %",
                                "البواقى المحفوظة", "أطوالها ( م )"}};
    Sums t;
    auto yes = [](bool b) { return std::string(b ? "نعم" : "لا"); };
    for (const cutting::DiameterPlan& d : plan.diameters) {
        const mm bought = d.bought;
        const long long kg = mass_hundredths(d);
        rows.push_back({std::to_string(d.diameter_mm), std::to_string(d.pieces), metres(d.piece_length),
                        std::to_string(d.bars), std::to_string(d.lower_bound), yes(d.proven),
                        slabcalc::hundredths_text(kg), slabcalc::hundredths_text(tonne_hundredths(kg)),
                        metres(d.waste), percent(bought ? 100.0 * d.waste / bought : 0),
                        std::to_string(d.kept_count), kept_text(d)});
        t.pieces += d.pieces;
        t.length += d.piece_length;
        t.bars += d.bars;
        t.bound += d.lower_bound;
        t.proven = t.proven && d.proven;
        t.kg += kg;
        t.waste += d.waste;
        t.bought += bought;
        t.offcuts += d.kept_count;
    }
    rows.push_back({"الاجمالى", std::to_string(t.pieces), metres(t.length), std::to_string(t.bars),
                    std::to_string(t.bound), yes(t.proven), slabcalc::hundredths_text(t.kg),
                    slabcalc::hundredths_text(tonne_hundredths(t.kg)), metres(t.waste),
                    percent(t.bought ? 100.0 * t.waste / t.bought : 0), std::to_string(t.offcuts), ""});
    return rows;
}

std::vector<csv::Row> pattern_rows(const cutting::Plan& plan) {
    std::vector<csv::Row> rows{{"القطر ( مم )", "عدد الأسياخ", "القص ( م )", "الباقى ( م )"}};
    for (const cutting::DiameterPlan& d : plan.diameters)
        for (const cutting::Pattern& p : d.patterns)
            rows.push_back({std::to_string(d.diameter_mm), std::to_string(p.bars), cuts_text(p), metres(p.offcut)});
    return rows;
}

std::vector<csv::Row> split_rows(const cutting::Plan& plan, mm stock) {
    std::vector<csv::Row> rows{
        {"القطر ( مم )", "طول القطعة ( م )", "العدد", "أسياخ كاملة", "الباقى ( م )", "الوصلة ( م )"}};
    for (const cutting::DiameterPlan& d : plan.diameters)
        for (const cutting::Split& s : d.splits)
            rows.push_back({std::to_string(d.diameter_mm), metres(s.length), std::to_string(s.count),
                            std::to_string(s.full) + " × " + metres(stock), metres(s.remainder), metres(s.lap)});
    return rows;
}

// "30 Ø16 × 12 m = 2.27 t"
std::vector<std::string> order_lines(const cutting::Plan& plan, mm stock) {
    std::vector<std::string> lines;
    for (const cutting::DiameterPlan& d : plan.diameters)
        lines.push_back(std::to_string(d.bars) + " Ø" + std::to_string(d.diameter_mm) + " × " + short_metres(stock) +
                        " m = " + slabcalc::hundredths_text(tonne_hundredths(mass_hundredths(d))) + " t");
    return lines;
}

}  // namespace

std::vector<csv::Row> CuttingListDialog::plan_rows() const {
    if (!plan_) return {};
    std::vector<csv::Row> rows = result_rows(*plan_);
    rows.push_back({});
    for (csv::Row& r : pattern_rows(*plan_)) rows.push_back(std::move(r));
    if (std::vector<csv::Row> splits = split_rows(*plan_, planned_with_.stock); splits.size() > 1) {
        rows.push_back({});
        for (csv::Row& r : splits) rows.push_back(std::move(r));
    }
    rows.push_back({});
    for (std::string& line : order_lines(*plan_, planned_with_.stock)) rows.push_back({std::move(line)});
    return rows;
}

void CuttingListDialog::show_plan() {
    if (!plan_) return;
    const mm stock = planned_with_.stock;
    fill(results_, result_rows(*plan_), true);
    QStringList lines;
    for (const cutting::DiameterPlan& d : plan_->diameters) {
        lines << QString("القطر %1 مم : %2 سيخاً ، الحد الأدنى %3").arg(d.diameter_mm).arg(d.bars).arg(d.lower_bound);
        for (const cutting::Pattern& p : d.patterns)
            lines << QString("    %1 سيخ : %2 ، الباقى %3").arg(p.bars).arg(u(cuts_text(p)), qmetres(p.offcut));
        if (d.kept_count > 0) lines << "    البواقى المحفوظة : " + u(kept_text(d));
    }
    patterns_->setPlainText(lines.join("\n"));
    QStringList order;
    for (const std::string& line : order_lines(*plan_, stock)) order << left_to_right + u(line);
    order_->setPlainText(order.join("\n"));
    long long bars = 0, bound = 0;
    for (const cutting::DiameterPlan& d : plan_->diameters) {
        bars += d.bars;
        bound += d.lower_bound;
    }
    formkit::set_text(label("lblstatus"), QString("الخطة : %1 سيخاً بطول %2 م ، والحد الأدنى %3")
                                              .arg(bars)
                                              .arg(qmetres(stock))
                                              .arg(bound));
    for (const char* name : {"cmdcopy", "cmdsave", "cmdprint"}) button(name)->setEnabled(true);
}

PrintSheet CuttingListDialog::sheet() const {
    PrintSheet s;
    s.title = title;
    if (!plan_) return s;
    const cutting::Settings& c = planned_with_;
    // The offcuts' lengths as lines: a page is narrower than the dialog.
    std::vector<csv::Row> results = result_rows(*plan_);
    for (csv::Row& r : results) r.pop_back();
    s.parts.push_back({{QString("طول السيخ التجارى %1 م ، الوصلة %2 قطراً ، فاقد القطع %3 مم ، أقصر باقٍ يحفظ %4 م")
                            .arg(qmetres(c.stock))
                            .arg(c.lap_diameters)
                            .arg(c.kerf)
                            .arg(qmetres(c.keep_offcut)),
                        formkit::text(label("lblpieces"))},
                       std::move(results),
                       true});
    PrintSheet::Part kept{{"البواقى المحفوظة :"}, {}, false};
    for (const cutting::DiameterPlan& d : plan_->diameters)
        if (d.kept_count > 0) kept.lines << QString("القطر %1 مم : %2").arg(d.diameter_mm).arg(u(kept_text(d)));
    if (kept.lines.size() > 1) s.parts.push_back(std::move(kept));
    s.parts.push_back({{"طرق القص :"}, pattern_rows(*plan_), false});
    if (std::vector<csv::Row> splits = split_rows(*plan_, c.stock); splits.size() > 1)
        s.parts.push_back({{"القطع الأطول من السيخ التجارى :"}, std::move(splits), false});
    PrintSheet::Part order{{"طلب الحديد :"}, {}, false};
    for (const std::string& line : order_lines(*plan_, c.stock)) order.lines << left_to_right + u(line);
    s.parts.push_back(std::move(order));
    if (const QStringList all = record_notes_ + notes_; !all.isEmpty())
        s.parts.push_back({QStringList{"ملاحظات :"} + all, {}, false});
    return s;
}

}  // namespace vardel
