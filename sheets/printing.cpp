#include "printing.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QPagedPaintDevice>
#include <QStringList>
#include <QTextDocument>

namespace printing {

namespace {

// Where the module lies: beside the program (the build tree, Windows), or in
// the installed library folder (Linux). Only the program's own folders are
// searched, never the current directory.
QStringList candidates() {
    const QString dir = QCoreApplication::applicationDirPath();
#ifdef _WIN32
    const QString file = QStringLiteral("sheet_print.dll");
#else
    const QString file = QStringLiteral("sheet_print.so");
#endif
    QStringList out{dir + '/' + file};
#ifdef PRINT_MODULE_DIR_FROM_BIN
    out << dir + QStringLiteral("/" PRINT_MODULE_DIR_FROM_BIN "/") + file;
#endif
    return out;
}

QString module_file;  // set by tests

Entry load_entry(const QStringList& paths) {
    for (const QString& path : paths) {
        if (!QFileInfo::exists(path)) continue;
        // Never unloaded: Qt's print support keeps objects of its own.
        auto* library = new QLibrary(path);
        if (auto f = reinterpret_cast<Entry>(library->resolve(entry))) return f;
        library->unload();
        delete library;
    }
    return nullptr;
}

}  // namespace

void use_module_file(const QString& file) { module_file = file; }

Outcome print(const Paint& paint, const QString& title, QWidget* parent, const Setup& setup,
              const Printers& printers) {
    static const Entry installed = load_entry(candidates());
    const Entry f = module_file.isEmpty() ? installed : load_entry({module_file});
    if (!f) return Outcome::Failed;
    const Job job{.title = &title, .paint = &paint, .setup = &setup, .printers = &printers, .parent = parent};
    switch (f(&job)) {
    case int(Outcome::Printed): return Outcome::Printed;
    case int(Outcome::Cancelled): return Outcome::Cancelled;
    case int(Outcome::NoPrinter): return Outcome::NoPrinter;
    default: return Outcome::Failed;
    }
}

Outcome print(QTextDocument& doc, const QString& title, QWidget* parent, const Setup& setup) {
    return print([&doc](QPagedPaintDevice& device, bool) { doc.print(&device); }, title, parent, setup);
}

}  // namespace printing
