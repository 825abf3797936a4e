/*
 * Tries the folders in turn and stops at the first whose catalogue both loads and installs, so one
 * beside the program wins over Qt's own.
 */
#include "translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace formkit {

QStringList qt_translation_folders() {
    return {QDir(QCoreApplication::applicationDirPath()).filePath("translations"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

bool install_qt_arabic() {
    for (const QString& folder : qt_translation_folders()) {
        // Owned by the application, which it serves until the end.
        auto* catalogue = new QTranslator(QCoreApplication::instance());
        if (catalogue->load("qtbase_ar", folder) && QCoreApplication::installTranslator(catalogue))
            return true;
        // Deleted now, or each failed try would stay with the application until it ends.
        delete catalogue;
    }
    return false;
}

}  // namespace formkit
