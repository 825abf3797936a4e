// Printing. Qt's print support lives in a module of its own (sheet_print),
// loaded from the program's folder the first time the user prints: the
// programs start without loading it.
#pragma once

#include <functional>

class QPagedPaintDevice;
class QPrinter;
class QString;
class QTextDocument;
class QWidget;

namespace printing {

// Sets up the printer in place of Qt's print dialog; false: do not print.
using Setup = std::function<bool(QPrinter& printer, QWidget* parent)>;
// Paints every page onto the printer; `raster`: as pictures (the module
// asks for it where a printer driver would lay the text out again).
using Paint = std::function<void(QPagedPaintDevice& device, bool raster)>;
// Whether there is a printer to print on (tests; empty: Qt asks the system).
using Printers = std::function<bool()>;

// NoPrinter: the system has no printer, nothing was asked or printed.
enum class Outcome { Printed, Cancelled, Failed, NoPrinter };

// The print dialog (or `setup`, when set) for `paint`, then the printing,
// on A4. Failed also when the module cannot be loaded. With `setup` set and
// no `printers`, the printer `setup` prepares is taken as there.
Outcome print(const Paint& paint, const QString& title, QWidget* parent, const Setup& setup,
              const Printers& printers = {});

// The same for a text document, laid out by Qt.
Outcome print(QTextDocument& doc, const QString& title, QWidget* parent, const Setup& setup);

// Tests: load the module from `file` instead (empty: from the program's
// folders again).
void use_module_file(const QString& file);

// The module's one entry point, by the name `entry`; it returns an Outcome.
struct Job {
    const QString* title;
    const Paint* paint;
    const Setup* setup;
    const Printers* printers;
    QWidget* parent;
};
using Entry = int (*)(const Job* job);
inline constexpr const char* entry = "sheet_print_job";

}  // namespace printing

// Vardel's reports name it by its former place.
namespace vardel {
namespace printing = ::printing;
}
