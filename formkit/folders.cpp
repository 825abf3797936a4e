/*
 * Chooses the folder a file dialog opens in and stores the one the user picked from. start() and
 * remember() meet through the same settings key, one per program and kind; a stored folder that is
 * gone gives way to a documents subfolder, then to the current directory. The two strings below
 * are shared by all kinds, so they have to be set before the first dialog asks.
 */
#include "folders.h"

#include "installed.h"
#include "settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace formkit::folders {

namespace {

QString documents_name;  // empty: the current folder
QString documents_override;

const char* kind_key(Kind kind) {
    switch (kind) {
    case Kind::Pdf: return "pdf";
    case Kind::Export: return "export";
    case Kind::Import: return "import";
    }
    return "other";
}

// Each program its own keys: Kestrum's PDFs never move Vardel's start.
QString key(Kind kind) {
    QString program = QCoreApplication::applicationName();
    if (program.isEmpty()) program = "program";
    // A program named Kestrum and Kind::Pdf give folders/Kestrum/pdf.
    return "folders/" + program + "/" + kind_key(kind);
}

QString first_place() {
    if (!documents_name.isEmpty()) {
        const QString documents = documents_override.isEmpty() ? documents_folder() : documents_override;
        const QString d = documents_subfolder(documents, documents_name);
        if (!d.isEmpty()) return d;
    }
    return QDir::currentPath();
}

}  // namespace

void start_in_documents(const QString& name) { documents_name = name; }

void hooks::use_documents(const QString& folder) { documents_override = folder; }

QString documents_subfolder(const QString& documents, const QString& name) {
    if (documents.isEmpty()) return {};
    const QString path = QDir(documents).filePath(name);
    // mkpath also succeeds when the folder is already there, so empty means it could not be made.
    if (!QDir().mkpath(path)) return {};
    return QDir::cleanPath(path);
}

QString start(Kind kind) {
    const QString last = settings()->value(key(kind)).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
    return first_place();
}

QString suggested(Kind kind, const QString& name) { return QDir(start(kind)).filePath(name); }

void remember(Kind kind, const QString& file) {
    if (file.isEmpty()) return;
    // The absolute path keeps the stored folder valid when the current directory differs next
    // time.
    const QString folder = QFileInfo(file).absolutePath();
    settings()->setValue(key(kind), QDir::cleanPath(folder));
}

}  // namespace formkit::folders
