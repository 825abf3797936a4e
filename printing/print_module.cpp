// The print module: Qt's print dialog and printer, loaded by the programs
// only when something is printed.
#include "printing.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QString>

#include <type_traits>

using printing::Outcome;

extern "C" Q_DECL_EXPORT int sheet_print_job(const printing::Job* job) {
    const bool set_up = job->setup && *job->setup;
    const bool printers = job->printers && *job->printers ? (*job->printers)()
                          : set_up                         ? true
                                                           : !QPrinterInfo::availablePrinters().isEmpty();
    if (!printers) return int(Outcome::NoPrinter);
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(*job->title);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    bool go = false;
    if (set_up) {
        go = (*job->setup)(printer, job->parent);
    } else {
        QPrintDialog dialog(&printer, job->parent);
        go = dialog.exec() == QDialog::Accepted;
    }
    if (!go) return int(Outcome::Cancelled);
#ifdef _WIN32
    // Windows printer drivers lay the text out again and were seen to
    // leave brackets inside Arabic unmirrored: pages go as pictures.
    const bool raster = printer.outputFormat() == QPrinter::NativeFormat;
#else
    const bool raster = false;
#endif
    (*job->paint)(printer, raster);
    return int(printer.printerState() == QPrinter::Error ? Outcome::Failed : Outcome::Printed);
}

// The entry point's type is the one the programs call through.
static_assert(std::is_same_v<decltype(&sheet_print_job), printing::Entry>);
