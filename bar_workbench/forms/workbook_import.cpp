/*
 * Turns the bytes of a schedule file into pieces or rows, whether they hold plain text or a zipped
 * workbook. The bytes decide the path, not the file's name: what does not look like a zip goes
 * straight to the text reader, and the rest first passes through the choice of a sheet. Both
 * imports share that choice, and give nothing after a warning or a cancelled pick.
 */
#include "workbook_import.h"

#include "platform.h"
#include "xlsx_read.h"

#include <QInputDialog>

namespace vardel {

const QString schedule_filter = "جداول القطع (*.csv *.txt *.xlsx);;مصنفات Excel (*.xlsx);;كل الملفات (*)";

namespace {

// Shared by both imports; while it is empty, choose_sheet shows the list dialog.
workbook_import::SheetChooser sheet_chooser;

QString u(const std::string& s) { return QString::fromStdString(s); }

int choose_sheet(QWidget* parent, const QStringList& sheets) {
    if (sheet_chooser) return sheet_chooser(parent, sheets);
    QInputDialog d(parent);
    d.setObjectName("sheetpicker");
    d.setWindowTitle("اختيار ورقة من المصنف");
    d.setLabelText("الورقة التى فيها جدول القطع :");
    d.setComboBoxItems(sheets);
    d.setComboBoxEditable(false);
    d.setLayoutDirection(Qt::RightToLeft);
    if (d.exec() != QDialog::Accepted) return -1;
    // The dialog gives back the text, so its index is looked up; a text not in the list gives -1,
    // the same as cancelled.
    return static_cast<int>(sheets.indexOf(d.textValue()));
}

}  // namespace

namespace workbook_import {
void set_sheet_chooser(SheetChooser chooser) { sheet_chooser = std::move(chooser); }
}  // namespace workbook_import

namespace {

// The sheet to read: the only one, or the one picked; nothing when the
// workbook does not open (the user told) or the pick was cancelled.
std::optional<std::size_t> pick_sheet(QWidget* parent, std::string_view view, const QString& name, const QString& title) {
    xlsx_read::Workbook book(view);
    if (!book.ok()) {
        formkit::warn(parent, "الملف " + name + " : " + u(book.why()) + "\nلم يستورد شىء", title);
        return std::nullopt;
    }
    // A book that opens but lists no sheet also gives index 0, so the read that follows meets that
    // case.
    if (book.sheets().size() <= 1) return 0;
    QStringList names;
    for (const xlsx_read::SheetInfo& s : book.sheets()) names << u(s.name);
    const int chosen = choose_sheet(parent, names);
    // The upper bound covers a chooser set from outside: with 3 sheets, 0 to 2 pass and 3 gives
    // nothing.
    if (chosen < 0 || chosen >= names.size()) return std::nullopt;
    return static_cast<std::size_t>(chosen);
}

// The view borrows the array's memory, so the array must outlive it.
std::string_view view_of(const QByteArray& bytes) { return {bytes.constData(), static_cast<std::size_t>(bytes.size())}; }

}  // namespace

std::optional<cutting::Schedule> read_schedule_bytes(QWidget* parent, const QByteArray& bytes, const QString& name,
                                                     const QString& title) {
    const std::string_view view = view_of(bytes);
    if (!xlsx_read::looks_like_zip(view)) return cutting::read_schedule(view);
    const std::optional<std::size_t> sheet = pick_sheet(parent, view, name, title);
    if (!sheet) return std::nullopt;
    xlsx_read::WorkbookSchedule w = xlsx_read::read_workbook_schedule(view, *sheet);
    if (!w.why.empty()) {
        formkit::warn(parent, "الملف " + name + " : " + u(w.why) + "\nلم يستورد شىء", title);
        return std::nullopt;
    }
    // The schedule is a member of w, so without the move it would be copied into the result.
    return std::move(w.schedule);
}

std::optional<cutting::ReadSchedule> read_schedule_rows_bytes(QWidget* parent, const QByteArray& bytes,
                                                              const QString& name, const QString& title) {
    const std::string_view view = view_of(bytes);
    if (!xlsx_read::looks_like_zip(view)) return cutting::read_schedule_rows(view);
    const std::optional<std::size_t> sheet = pick_sheet(parent, view, name, title);
    if (!sheet) return std::nullopt;
    xlsx_read::WorkbookRows w = xlsx_read::read_workbook_rows(view, *sheet);
    if (!w.why.empty()) {
        formkit::warn(parent, "الملف " + name + " : " + u(w.why) + "\nلم يستورد شىء", title);
        return std::nullopt;
    }
    return std::move(w.rows);
}

}  // namespace vardel
