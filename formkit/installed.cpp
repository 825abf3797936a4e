#include "installed.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QStandardPaths>

namespace formkit {

QStringList register_fonts_in(const QString& folder) {
    QStringList families;
    const QDir dir(folder);
    // Only an installed program has the folder; the suffix is tested by hand,
    // as a name filter would load the regular-expression engine at every start.
    if (!dir.exists()) return families;
    for (const QString& file : dir.entryList(QDir::Files, QDir::Name)) {
        if (!file.endsWith(".ttf", Qt::CaseInsensitive) && !file.endsWith(".otf", Qt::CaseInsensitive)) continue;
        const int id = QFontDatabase::addApplicationFont(dir.filePath(file));
        if (id < 0) continue;
        for (const QString& family : QFontDatabase::applicationFontFamilies(id))
            if (!families.contains(family)) families.append(family);
    }
    return families;
}

QString working_folder(const QString& current, const QString& program, const QString& documents,
                       const QString& name) {
    // QDir compares the cleaned, absolute paths, without case on Windows.
    if (QDir(current) != QDir(program)) return current;
    return QDir(documents).filePath(name);
}

QString documents_folder() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }

bool leave_program_folder(const QString& name, const QString& documents) {
    if (documents.isEmpty()) return false;
    const QString folder =
        working_folder(QDir::currentPath(), QCoreApplication::applicationDirPath(), documents, name);
    if (QDir(folder) == QDir(QDir::currentPath())) return true;
    return QDir().mkpath(folder) && QDir::setCurrent(folder);
}

}  // namespace formkit
