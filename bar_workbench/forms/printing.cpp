#include "printing.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

namespace vardel::printing {

namespace {

// Where the module lies: beside the program (the build tree, Windows), or in
// the installed library folder (Linux). Only the program's own folders are
// searched, never the current directory.
QStringList candidates() {
    const QString dir = QCoreApplication::applicationDirPath();
#ifdef _WIN32
    const QString file = QStringLiteral("vardel_print.dll");
#else
    const QString file = QStringLiteral("vardel_print.so");
#endif
    QStringList out{dir + '/' + file};
#ifdef VARDEL_PRINT_DIR_FROM_BIN
    out << dir + QStringLiteral("/" VARDEL_PRINT_DIR_FROM_BIN "/") + file;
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

Outcome print(QTextDocument& doc, const QString& title, QWidget* parent, const Setup& setup) {
    static const Entry installed = load_entry(candidates());
    const Entry f = module_file.isEmpty() ? installed : load_entry({module_file});
    if (!f) return Outcome::Failed;
    switch (f(&doc, &title, parent, &setup)) {
    case int(Outcome::Printed): return Outcome::Printed;
    case int(Outcome::Cancelled): return Outcome::Cancelled;
    default: return Outcome::Failed;
    }
}

}  // namespace vardel::printing
