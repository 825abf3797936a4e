// Vardel's print module: Qt's print dialog and printer, loaded by the program
// only when a report is printed.
#include "printing.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QString>
#include <QTextDocument>

#include <type_traits>

using vardel::printing::Outcome;

extern "C" Q_DECL_EXPORT int vardel_print_document(QTextDocument* doc, const QString* title, QWidget* parent,
                                                   const vardel::printing::Setup* setup) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(*title);
    bool go = false;
    if (setup && *setup) {
        go = (*setup)(printer, parent);
    } else {
        QPrintDialog dialog(&printer, parent);
        go = dialog.exec() == QDialog::Accepted;
    }
    if (!go) return int(Outcome::Cancelled);
    doc->print(&printer);
    return int(printer.printerState() == QPrinter::Error ? Outcome::Failed : Outcome::Printed);
}

// The entry point's type is the one the program calls through.
static_assert(std::is_same_v<decltype(&vardel_print_document), vardel::printing::Entry>);
