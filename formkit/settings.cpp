#include "settings.h"

#include "file_system.h"
#include "platform.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>

namespace formkit {

namespace {

std::string native(const QString& path) {
#ifdef _WIN32
    return path.toUtf8().toStdString();  // the file layer widens UTF-8
#else
    return QFile::encodeName(path).toStdString();
#endif
}

// Where QSettings keeps the user's INI files (tests move it with
// QSettings::setPath), asked of a file nobody has, so that nothing real is
// opened on the way.
QString user_folder() {
    const QSettings probe(QSettings::IniFormat, QSettings::UserScope, "Kestrum and Vardel probe", "probe");
    return QFileInfo(QFileInfo(probe.fileName()).path()).path();
}

// 0 when `path` is missing or a regular file that opens for reading (never
// waiting on it); otherwise the errno of the refusal.
int refusal_of(const QString& path) {
    fileio::FileSystem& fs = fileio::real_file_system();
    const std::string name = native(path);
    errno = 0;
    switch (fs.presence(name)) {
    case fileio::Presence::Absent: return 0;
    case fileio::Presence::Unknown: return errno != 0 ? errno : EIO;
    case fileio::Presence::Present: break;
    }
    errno = 0;
    const int fd = fileio::open_file(fs, name, fileio::Opening::Read);
    if (fd >= 0) {
        fs.close(fd);
        return 0;
    }
    return errno != 0 ? errno : EIO;
}

// Said once a run: the settings in use are the defaults.
void note_unreadable(const QString& path, int error) {
    static bool noted = false;
    if (noted || !qApp) return;
    noted = true;
    const QString why = error == fileio::not_a_regular_file ? " : ليس ملفاً عادياً"
                        : error == EACCES || error == EPERM ? " : لا يسمح بقراءته"
                                                            : QString();
    warn(QApplication::activeWindow(),
         "تعذرت قراءة ملف الاعدادات " + QFileInfo(path).fileName() + why +
             "\nتستعمل القيم المعتادة ، ولا يحفظ ما يتغير بعد اغلاق البرنامج",
         "الاعدادات");
}

}  // namespace

QString settings_path() { return user_folder() + "/" + organisation + "/settings.ini"; }

std::unique_ptr<QSettings> settings() { return settings_at(settings_path()); }

std::unique_ptr<QSettings> settings_at(const QString& path) {
    // QSettings reads its file (and waits on a FIFO) as soon as it is made,
    // and locks it beside it when it writes: both are looked at first.
    int error = refusal_of(path);
    if (error == 0) error = refusal_of(path + ".lock");
    if (error == 0) return std::make_unique<QSettings>(path, QSettings::IniFormat);
    note_unreadable(path, error);
    // A stand-in for this run, so that what the user sets still holds until
    // the program ends.
    static QTemporaryDir stand_in;
    return std::make_unique<QSettings>(stand_in.filePath("settings.ini"), QSettings::IniFormat);
}

}  // namespace formkit
