/*
 * Turns the records of all.rnf into files, clipboard text and printed sheets. A report starts from
 * records_as_seen, which reads a snapshot and lays the slab form's boxes over it, and goes on only
 * when readable accepts the result. Exports pass through choose_file and then write_rows or
 * write_workbook, which refuse the record file, save, and explain a failure to the user. The
 * summary dialog works out its totals once, when it is built, and shows, copies, saves and prints
 * from those. The save chooser, print setup and file system stand in shared variables that are
 * read at the moment of use.
 */
#include "reports.h"

#include "events.h"
#include "folders.h"
#include "output.h"
#include "platform.h"
#include "printing.h"
#include "record_names.h"
#include "slab_export.h"
#include "slab_form.h"
#include "windows.h"
#include "workbooks.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>

#include <cerrno>

namespace vardel {

using formkit::Align;
using formkit::Ctl;
using formkit::Font;
using formkit::Kind;
using formkit::px;

namespace {

reports::SaveChooser save_chooser;
reports::PrintSetup print_setup;
// Borrowed, not owned: whoever sets it must keep the object alive until it is replaced or set back
// to nullptr.
fileio::FileSystem* file_system = nullptr;

fileio::FileSystem& files() { return file_system ? *file_system : fileio::real_file_system(); }

QString u(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

const QString export_title = "تصدير البلاطات إلى ملف";
const QString summary_title = "كميات الحديد حسب القطر";
const QString csv_filter = "ملفات CSV (*.csv)";
// A FIFO, a folder, a device: nothing to read or replace.
const QString not_a_file = "ليس ملفاً عادياً";

const QString xlsx_filter = "مصنفات Excel (*.xlsx)";

enum class Kinds { Csv, Workbook, Either };

// Returns the chosen path, or an empty string when the user cancels, which the callers take as a
// quiet end without a message.
QString choose_file(QWidget* parent, const QString& title, const QString& suggested, Kinds kinds = Kinds::Csv) {
    using formkit::folders::Kind;
    const QString filters = kinds == Kinds::Csv        ? csv_filter
                            : kinds == Kinds::Workbook ? xlsx_filter
                                                       : csv_filter + ";;" + xlsx_filter;
    const QString chosen = save_chooser ? save_chooser(parent, title, suggested) : [&] {
        QFileDialog d(parent, title, formkit::folders::suggested(Kind::Export, suggested), filters);
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setDefaultSuffix(kinds == Kinds::Workbook ? "xlsx" : "csv");
        // The type chosen in the dialog gives the name its ending.
        QObject::connect(&d, &QFileDialog::filterSelected, &d, [&d](const QString& filter) {
            // Without this, a name typed with no ending under the Excel filter would get csv, and
            // an export would then be written as CSV text, since its writer is picked by the
            // name's ending.
            d.setDefaultSuffix(filter == xlsx_filter ? "xlsx" : "csv");
        });
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return QString();
        return d.selectedFiles().first();
    }();
    formkit::folders::remember(Kind::Export, chosen);
    return chosen;
}


void tell_failure(QWidget* parent, const QString& title, const QString& path, bool existed, const fileio::Saved& saved);
bool write_rows(QWidget* parent, const QString& title, const QString& path, const std::vector<csv::Row>& rows);
bool write_workbook(QWidget* parent, const QString& title, const QString& path, const xlsx::Workbook& book);

}  // namespace

// The file layer's one check, for every writer of both programs.
bool is_record_file(const QString& path) { return fileio::is_record_file(sheets::native_path(path)); }

// The chosen file holds all the rows, or what it held before; whether it
// was saved.
bool save_rows(QWidget* parent, const QString& title, const QString& suggested, const std::vector<csv::Row>& rows) {
    const QString path = choose_file(parent, title, suggested);
    return !path.isEmpty() && write_rows(parent, title, path, rows);
}

namespace {

// Refuses the record file, saves, and tells of a failure itself, so callers need only the result
// and must not warn again.
bool write_rows(QWidget* parent, const QString& title, const QString& path, const std::vector<csv::Row>& rows) {
    // Tested before anything is written: a report saved over the slab records would replace them
    // with CSV text.
    if (is_record_file(path)) {
        formkit::warn(parent, "لا يكتب التقرير مكان ملف البلاطات " + QFileInfo(path).fileName() + "\nلم يكتب شىء",
                      title);
        return false;
    }
    // Asked before the save, because the failure message has to say whether a file was there
    // beforehand.
    const bool existed = QFileInfo::exists(path);
    const fileio::Saved saved = fileio::save_replacing(sheets::native_path(path), csv::document(rows), files());
    if (saved) return true;
    tell_failure(parent, title, path, existed, saved);
    return false;
}

// Why a save failed, and what became of the file.
void tell_failure(QWidget* parent, const QString& title, const QString& path, bool existed, const fileio::Saved& saved) {
    QString prompt = "تعذر حفظ الملف " + QFileInfo(path).fileName();
    // A file there that may not be replaced is refused as a save dialog refuses it.
    const bool read_only =
        saved.step == fileio::Saved::Target && (saved.error == EACCES || saved.error == EPERM);
    // The read-only wording needs both the Target step and a permission error; EACCES at another
    // step goes to write_failure_cause like any other code. When no cause is known the colon is
    // left out too.
    if (const QString why = read_only ? QString("الملف للقراءة فقط") : sheets::write_failure_cause(saved.error); !why.isEmpty())
        prompt += " : " + why;
    // A failure at the Target step counts as a file being there even if the existence check
    // answered no. With existed false and a failure at another step, the line says that no file
    // was made.
    prompt += "\n" + QString(existed || saved.step == fileio::Saved::Target ? "بقى الملف كما كان" : "لم ينشأ الملف");
    formkit::warn(parent, prompt, title);
}

}  // namespace

bool save_workbook(QWidget* parent, const QString& title, const QString& suggested, const xlsx::Workbook& book) {
    const QString path = choose_file(parent, title, suggested, Kinds::Workbook);
    return !path.isEmpty() && write_workbook(parent, title, path, book);
}

namespace {

bool write_workbook(QWidget* parent, const QString& title, const QString& path, const xlsx::Workbook& book) {
    if (is_record_file(path)) {
        formkit::warn(parent, "لا يكتب التقرير مكان ملف البلاطات " + QFileInfo(path).fileName() + "\nلم يكتب شىء",
                      title);
        return false;
    }
    const bool existed = QFileInfo::exists(path);
    // Two things can fail here, making the workbook and saving it, and the result keeps them
    // apart: w.why explains the first in words, w.saved the second by step and error code.
    const xlsx::Written w = xlsx::write(sheets::native_path(path), book, files());
    if (w.ok) return true;
    // Not ok while saved still reads as success means that the save was not what failed, so
    // tell_failure would have no error to explain.
    if (w.saved) {
        // The workbook was never made: the file was not touched.
        formkit::warn(parent, "تعذر حفظ الملف " + QFileInfo(path).fileName() + " : " + u(w.why) + "\n" +
                                  (existed ? "بقى الملف كما كان" : "لم ينشأ الملف"), title);
        return false;
    }
    tell_failure(parent, title, path, existed, w.saved);
    return false;
}

// Whether there are records to report; says why not.
bool readable(QWidget* parent, const slabfile::Snapshot& s, const QString& title) {
    using slabfile::Snapshot;
    switch (s.result) {
    case Snapshot::Read: return true;
    case Snapshot::Missing:
        formkit::warn(parent, "لا توجد بلاطات : الملف all.rnf غير موجود فى المجلد الحالى", title);
        return false;
    case Snapshot::TooLarge:
        formkit::warn(parent, "ملف البلاطات all.rnf اكبر من ان يقرأ كله", title);
        return false;
    case Snapshot::Unreadable: {
        QString why;
        if (s.error == EACCES || s.error == EPERM) why = " : لا يسمح بقراءته";
        else if (s.error == fileio::not_a_regular_file) why = " : " + not_a_file;
        formkit::warn(parent, "تعذرت القراءة من ملف البلاطات all.rnf" + why, title);
        return false;
    }
    case Snapshot::Unmeasured:
        formkit::warn(parent, "تعذرت معرفة طول ملف البلاطات all.rnf", title);
        return false;
    }
    return false;
}

const Font box{};  // Times New Roman 12 pt bold, as the slab form
const Font small{.points = 11.25};

// Leaves two gaps in the layout for widgets the constructor makes itself: the grid fits between
// lblcount, which ends at 120 + 375 = 495, and lblskipped at 4260, and the notes box between 4590
// and the buttons at 5880. The names are the keys the constructor looks controls up by, so a
// renamed entry has to be renamed there as well.
std::vector<Ctl> table() {
    return {
        {.name = "lblcount", .kind = Kind::Label, .x = 240, .y = 120, .w = 7920, .h = 375},
        {.name = "lblskipped", .kind = Kind::Label, .x = 240, .y = 4260, .w = 7920, .h = 330,
         .caption = "ملاحظات :", .font = small},
        // Right to left: the first button stands on the right.
        {.name = "cmdcopy", .kind = Kind::Button, .x = 6720, .y = 5880, .w = 1440, .h = 495, .caption = "نسخ الجدول"},
        {.name = "cmdsave", .kind = Kind::Button, .x = 4785, .y = 5880, .w = 1800, .h = 495,
         .caption = "حفظ كملف CSV..."},
        {.name = "cmdexcel", .kind = Kind::Button, .x = 2850, .y = 5880, .w = 1800, .h = 495,
         .caption = "حفظ كملف Excel..."},
        {.name = "cmdprint", .kind = Kind::Button, .x = 1545, .y = 5880, .w = 1170, .h = 495, .caption = "طباعة..."},
        {.name = "cmdclose", .kind = Kind::Button, .x = 240, .y = 5880, .w = 1170, .h = 495, .caption = "اغلاق"},
    };
}

}  // namespace

namespace reports {
void set_save_chooser(SaveChooser chooser) { save_chooser = std::move(chooser); }
void set_print_setup(PrintSetup setup) { print_setup = std::move(setup); }
const PrintSetup& current_print_setup() { return print_setup; }
void use_file_system(fileio::FileSystem* fs) { file_system = fs; }
}  // namespace reports

// Reads from the current folder. Failures other than Missing are passed on unchanged for readable
// to explain, and without a slab form Missing is passed on too.
slabfile::Snapshot records_as_seen(const SlabForm* slab) {
    slabfile::Snapshot s = slabfile::read_snapshot(".", files());
    if (!slab) return s;
    // The slab form shows a record even where it could not make the file.
    if (s.result == slabfile::Snapshot::Missing) s.result = slabfile::Snapshot::Read;
    if (s.result == slabfile::Snapshot::Read) slabfile::put_shown(s.records, slab->current_record(), slab->box_texts());
    return s;
}

namespace {

// The snapshot is taken before the save dialog opens, so the rows are those of the moment the
// command was given.
void export_records(QWidget* parent, const SlabForm* slab, Kinds kinds) {
    const slabfile::Snapshot s = records_as_seen(slab);
    if (!readable(parent, s, export_title)) return;
    const slabfile::ExportTable table = slabfile::export_rows(s.records);
    // The file's type, chosen in the save dialog, says how to write it.
    const QString path =
        choose_file(parent, export_title, kinds == Kinds::Workbook ? "البلاطات.xlsx" : "البلاطات.csv", kinds);
    if (path.isEmpty()) return;
    // The name decides, not kinds: under Either, a file chosen as .xlsx becomes a workbook and one
    // chosen as .csv goes to write_rows, both from the same table.
    const bool saved = workbooks::names_workbook(path.toStdString())
                           ? write_workbook(parent, export_title, path, workbooks::slab_records(table))
                           : write_rows(parent, export_title, path, table.rows);
    if (!saved || table.blank == 0) return;
    // Records that Add left blank are no slabs; all.rnf keeps them.
    formkit::inform(parent, "لم تصدر البلاطات الفارغة وعددها " + QString::number(table.blank), export_title);
}

}  // namespace

void export_slabs(QWidget* parent, const SlabForm* slab) { export_records(parent, slab, Kinds::Either); }

void export_slabs_workbook(QWidget* parent, const SlabForm* slab) { export_records(parent, slab, Kinds::Workbook); }

std::optional<std::vector<slabfile::Record>> summary_records(QWidget* parent, const SlabForm* slab) {
    slabfile::Snapshot s = records_as_seen(slab);
    if (!readable(parent, s, summary_title)) return std::nullopt;
    // The move is needed: records is a member of a local, which return alone would copy.
    return std::move(s.records);
}

// The members are initialised in the order the class declares them, and rows_ is made from
// summary_, so summary_ has to stay declared first.
SteelSummaryDialog::SteelSummaryDialog(const std::vector<slabfile::Record>& records, QWidget* parent)
    : formkit::Form(parent),
      summary_(slabcalc::summarise(records)),
      rows_(slabcalc::summary_rows(summary_)),
      records_(static_cast<long long>(records.size())) {
    setObjectName("steelsummary");
    setWindowTitle(summary_title);
    formkit::style_dialog(this, 8400, 6600);
    build(table());
    formkit::set_text(label("lblcount"), QString("البلاطات المحسوبة : %1 من %2").arg(summary_.slabs).arg(records_));

    // One grid row less than rows_, whose first row holds the headings. A rows_ without that
    // heading row would break both this count and rows_.front() below.
    auto* grid = new QTableWidget(static_cast<int>(rows_.size()) - 1, 4, this);
    grid->setObjectName("table");
    grid->setGeometry(px(240), px(540), px(7920), px(3600));
    grid->setFont(box.font());
    grid->horizontalHeader()->setFont(small.font());
    // Diameter and count are short; length and mass, with their long
    // headings, take the rest.
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    for (int c : {0, 1}) {
        grid->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Fixed);
        grid->setColumnWidth(c, px(1500));
    }
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    QStringList headings;
    for (const std::string& h : rows_.front()) headings << u(h);
    grid->setHorizontalHeaderLabels(headings);
    // r counts in rows_, so the grid row is r - 1. With 5 rows in rows_, r runs from 1 to 4, the
    // texts land in grid rows 0 to 3, and r = 4 is the total because 4 + 1 == 5.
    for (int r = 1; r < static_cast<int>(rows_.size()); ++r) {
        const bool total = r + 1 == static_cast<int>(rows_.size());
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(u(rows_[r][c]));
            // Numbers read left to right; centred they stand alike in either direction.
            item->setTextAlignment(Qt::AlignCenter);
            if (total) item->setBackground(formkit::sys_color(15));
            grid->setItem(r - 1, c, item);
        }
    }

    auto* skipped = new QPlainTextEdit(this);
    skipped->setObjectName("skipped");
    skipped->setGeometry(px(240), px(4620), px(7920), px(1140));
    skipped->setFont(small.font());
    skipped->setReadOnly(true);
    skipped->setPlainText(notes());

    // Each call puts its second widget after its first, so the chain is built from front to back:
    // grid, the buttons, then the notes.
    QWidget::setTabOrder(grid, w("cmdcopy"));
    tab_order({"cmdcopy", "cmdsave", "cmdexcel", "cmdprint", "cmdclose"});
    QWidget::setTabOrder(w("cmdclose"), skipped);
    formkit::on_click(button("cmdcopy"), [this] { copy_table(); });
    formkit::on_click(button("cmdsave"), [this] { save_table(); });
    formkit::on_click(button("cmdexcel"), [this] {
        save_workbook(this, summary_title, "كميات الحديد.xlsx", workbooks::steel_summary(summary_));
    });
    formkit::on_click(button("cmdprint"), [this] { print_table(); });
    formkit::on_click(button("cmdclose"), [this] { close(); });
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, [this] { close(); });
    grid->setFocus(Qt::OtherFocusReason);
}

// Lists skipped slabs first, then the blank ones on a single line, then slabs whose stored mass is
// not the computed one; the dialog and the printed sheet both use this text.
QString SteelSummaryDialog::notes() const {
    QStringList lines;
    auto slab = [](long long n) { return "البلاطة رقم " + QString::number(n); };
    for (const slabcalc::SkippedSlab& s : summary_.skipped) {
        // A negative field means that no single box is at fault. It has to be caught before the
        // index below, where -1 cast to size_t would be far out of range.
        if (s.field < 0) {
            lines << slab(s.record) + " لم تحسب : نتائجها اكبر من ان تجمع";
            continue;
        }
        const QString box = "«" + u(slabfile::record_headings()[static_cast<std::size_t>(s.field)]) + "»";
        if (s.text.empty()) lines << slab(s.record) + " لم تحسب : خانة " + box + " فارغة";
        else lines << slab(s.record) + " لم تحسب : خانة " + box + " فيها «" + u(s.text) + "» وليس رقماً";
    }
    if (!summary_.blank.empty()) {
        QStringList numbers;
        for (long long n : summary_.blank) numbers << QString::number(n);
        lines << "البلاطات الفارغة رقم : " + numbers.join(" ، ");
    }
    for (const slabcalc::OtherMass& m : summary_.other_mass)
        lines << slab(m.record) + " حسبت بوزن " + u(slabcalc::hundredths_text(m.computed_hundredths)) +
                     " كجم من خاناتها ، والوزن المحفوظ فيها " + u(m.stored);
    // Never empty, so the notes box shows at least a word and the split for printing gives at
    // least one line.
    return lines.isEmpty() ? QString("لا شىء") : lines.join("\n");
}

void SteelSummaryDialog::copy_table() {
    QApplication::clipboard()->setText(u(csv::tab_separated(rows_)));
}

void SteelSummaryDialog::save_table() { save_rows(this, summary_title, "كميات الحديد.csv", rows_); }

// Through the sheets' layout, columns right to left as in the dialog.
void SteelSummaryDialog::print_table() {
    sheets::Table table{.columns = {}, .widths = {1, 1, 2, 2}, .total_last = true};
    for (const std::string& h : rows_.front()) table.columns << u(h);
    for (std::size_t r = 1; r < rows_.size(); ++r) {
        QStringList cells;
        for (const std::string& text : rows_[r]) cells << u(text);
        table.rows.push_back(cells);
    }
    // The count and the notes heading are read back from the labels, so the sheet says what the
    // dialog shows; made is the time of printing, not of the summary.
    sheets::Document doc{.program = "الأطوال والأوزان المطلوبة فى المنشآت الخرسانية - برنامج Vardel",
                         .title = summary_title,
                         .lines = {formkit::text(label("lblcount"))},
                         .made = QDateTime::currentDateTime(),
                         .tables = {table},
                         .notes_heading = sheets::clean_caption(formkit::text(label("lblskipped"))),
                         .notes = notes().split('\n')};
    if (!sheets::print_document(this, doc, "كميات الحديد.pdf", print_setup))
        formkit::warn(this, "تعذرت الطباعة", summary_title);
}

}  // namespace vardel
