// A sheet to paper or to a PDF file, as the user asks from a menu: the
// project and engineer lines first (remembered from the last time), then
// the print dialog or the file to write. A file is written whole or not at
// all; a failure, or no printer, is said in a message.
#pragma once

#include "printing.h"
#include "sheet.h"

#include <QString>

#include <functional>
#include <string>

class QWidget;

namespace fileio {
class FileSystem;
}

namespace sheets {

struct Details {
    QString project, engineer;
};

// The remembered lines (empty the first time), and keeping them.
Details remembered_details();
void remember_details(const Details& d);

// "حفظ الحساب كملف PDF...": the details, the file chosen, the PDF written.
// `suggested` is the file name offered, in the folder last chosen for a
// PDF (formkit/folders.h), which is remembered.
void save_pdf(QWidget* parent, Document doc, const QString& suggested);
// "طباعة الحساب...": the details, then the print dialog; with no printer,
// says so and offers the PDF instead.
void print(QWidget* parent, Document doc, const QString& suggested);

// A document as it is, without the details step: printed (true unless it
// failed; the caller says so), with no printer the PDF offered.
bool print_document(QWidget* parent, const Document& doc, const QString& suggested,
                    const printing::Setup& setup = {});

// Writes the PDF of `doc` to `path` whole, or leaves what was there; on
// failure tells the user why, in `parent`'s message box.
bool write_pdf(QWidget* parent, const Document& doc, const QString& path);

// A PDF's path as written: ".pdf" added to a name that does not end so
// ("حساب" and "حساب 2.5" alike), in any case of letters.
QString with_pdf_suffix(const QString& path);

// A path for the file layer: UTF-8 on Windows (it widens it), the local
// encoding of file names elsewhere.
std::string native_path(const QString& path);
// Why writing a file failed, in a few words for the user (empty: no known
// cause), from the errno of the failing call.
QString write_failure_cause(int error);

// What tests put in place of the user and the machine.
namespace hooks {
// The details dialog: fills in `d` and says whether to go on.
using AskDetails = std::function<bool(QWidget* parent, Details& d)>;
// The save dialog: the file chosen, empty when cancelled.
using ChooseFile = std::function<QString(QWidget* parent, const QString& title, const QString& suggested)>;
void set_ask_details(AskDetails f);  // empty: the dialog `sheetdetails`
void set_choose_file(ChooseFile f);  // empty: the standard save dialog
void set_print_setup(printing::Setup f);  // empty: Qt's print dialog
void set_printers(printing::Printers f);  // empty: the system's printers
void use_file_system(fileio::FileSystem* fs);  // nullptr: the real one
}  // namespace hooks

// A program's files a PDF must never replace: for a path chosen, the
// message that refuses it, or an empty text. Set once by the program.
using Refusal = std::function<QString(const QString& path)>;
void set_refusal(Refusal r);

// The dialog of the two lines, modal; false when cancelled.
bool ask_details(QWidget* parent, Details& d);

}  // namespace sheets
