// Files in a strange state never hang Vardel: a FIFO (on every system, a
// folder) in the place of the settings file gives the defaults and a note,
// for the sheets' remembered details and the cutting list alike; a FIFO or
// a folder chosen for the cutting list's import is refused at once. On POSIX
// a watchdog ends a test that would wait.
#include "vardel_test_support.h"

#include "cutting_list.h"
#include "output.h"
#include "settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

using vardel::CuttingListDialog;
using vtest::choose_menu;
using vtest::Vardel;
using vtest::open_list;

namespace {


// A FIFO where the system has them, else a folder: a name that is no file.
bool make_no_file(const QString& path, bool fifo) {
#ifndef _WIN32
    if (fifo) return mkfifo(QFile::encodeName(path).constData(), 0666) == 0;
#else
    if (fifo) return false;
#endif
    return QDir().mkpath(path);
}

}  // namespace

class UnreadableFilesTest : public QObject {
    Q_OBJECT
    QTemporaryDir settings_dir;

private slots:
    void initTestCase() {
        formtest::prepare();
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_dir.path());
    }
#ifndef _WIN32
    void init() { alarm(120); }
    void cleanup() { alarm(0); }
#endif

    // The settings file in the folder the user's INI files are kept in, under
    // the organisation's name, as before.
    void theSettingsFileIsWhereItWas() {
        QCOMPARE(formkit::settings_path(),
                 QDir(settings_dir.path()).filePath(QString(formkit::organisation) + "/settings.ini"));
        formkit::settings()->setValue("sheet/project", "برج النور");
        QCOMPARE(sheets::remembered_details().project, QString("برج النور"));
        QVERIFY(QFileInfo(formkit::settings_path()).isFile());
        QFile::remove(formkit::settings_path());
    }

    // Once told, the run goes on with the defaults; what the user sets holds
    // until the program ends, and the file stays what it was.
    void aSettingsFileThatCannotBeReadGivesTheDefaults() {
        const QString path = formkit::settings_path();
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
#ifndef _WIN32
        const bool fifo = true;
#else
        const bool fifo = false;
#endif
        QVERIFY(make_no_file(path, fifo));
        formtest::Messages messages;
        QCOMPARE(sheets::remembered_details().project, QString());
        QCOMPARE(messages.seen.size(), 1);
        QCOMPARE(messages.seen[0].kind, formkit::Message::Warning);
        QVERIFY2(messages.seen[0].prompt.startsWith("تعذرت قراءة ملف الاعدادات settings.ini"),
                 qPrintable(messages.seen[0].prompt));
        sheets::remember_details({"مدرسة", "م. سعاد"});
        QCOMPARE(sheets::remembered_details().engineer, QString("م. سعاد"));

        {  // The cutting list opens (with its defaults) and closes.
            formtest::InTempDir dir;
            Vardel v;
            CuttingListDialog* d = open_list(v);
            QVERIFY(d && d->isVisible());
            d->close();
        }
        QCOMPARE(messages.seen.size(), 1);  // said once
#ifndef _WIN32
        struct stat st;
        QVERIFY(stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
        QFile::remove(path);
#else
        QVERIFY(QFileInfo(path).isDir());
        QDir(path).removeRecursively();
#endif
    }

    void importOfNoFileIsRefusedAtOnce() {
        formtest::InTempDir dir;
        Vardel v;
        CuttingListDialog* d = open_list(v);
        QVERIFY(d);
        const int rows = formtest::find<QTableView>("pieces", d)->model()->rowCount();
        for (const bool fifo : {true, false}) {
            const QString name = fifo ? "fifo.csv" : "folder.csv";
            if (!make_no_file(dir.file(name), fifo)) continue;
            formtest::Messages messages;
            vardel::cutting_list::set_open_chooser([&](QWidget*, const QString&, const QString&) { return dir.file(name); });
            formtest::click(d->w("cmdimport"));
            vardel::cutting_list::set_open_chooser({});
            QCOMPARE(messages.seen.size(), 1);
            QCOMPARE(messages.seen[0].prompt, "تعذر فتح الملف " + name + " : ليس ملفاً عادياً\nلم يستورد شىء");
            QCOMPARE(formtest::find<QTableView>("pieces", d)->model()->rowCount(), rows);
        }
    }
};

QTEST_MAIN(UnreadableFilesTest)
#include "unreadable_files_test.moc"
