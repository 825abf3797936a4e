// Printing a report. Qt's print support lives in a module of its own
// (vardel_print), loaded from the program's folder the first time the user
// prints: the program starts without loading it.
#pragma once

#include <functional>

class QPrinter;
class QString;
class QTextDocument;
class QWidget;

namespace vardel::printing {

// Sets up the printer in place of Qt's print dialog; false: do not print.
using Setup = std::function<bool(QPrinter& printer, QWidget* parent)>;

enum class Outcome { Printed, Cancelled, Failed };

// The print dialog (or `setup`, when set) for `doc`, then the printing.
// Failed also when the module cannot be loaded.
Outcome print(QTextDocument& doc, const QString& title, QWidget* parent, const Setup& setup);

// Tests: load the module from `file` instead (empty: from the program's
// folders again).
void use_module_file(const QString& file);

// The module's one entry point, by the name `entry`; it returns an Outcome.
using Entry = int (*)(QTextDocument* doc, const QString* title, QWidget* parent, const Setup* setup);
inline constexpr const char* entry = "vardel_print_document";

}  // namespace vardel::printing
