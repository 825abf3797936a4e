// A calculation sheet saved as a PDF never takes the place of Vardel's slab
// records, even from a program that sets no refusal of its own (Kestrum
// started in a folder that holds all.rnf): the file layer's one check.
#include "output.h"

#include "formtest.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class RecordFileRefusalTest : public QObject {
    Q_OBJECT
    QTemporaryDir settings_dir;

private slots:
    void initTestCase() {
        formtest::prepare();
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_dir.path());
        sheets::hooks::set_ask_details([](QWidget*, sheets::Details&) { return true; });
    }

    void theSlabRecordsAreNeverReplacedByAPdf() {
        formtest::InTempDir dir;
        const QByteArray records = "بلاطة السطح|5.25|4\r\n\x01";
        for (const char* name : {"all.rnf", "all.tmp"}) {
            QFile f(dir.file(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(records);
        }
        sheets::Document doc;
        doc.program = "Kestrum";
        doc.title = "حساب نسبة حديد الكمرات /م3";
        for (const QString& chosen : {dir.file("all.rnf"), QString("all.tmp"), dir.path() + "/./all.rnf"}) {
            sheets::hooks::set_choose_file([&](QWidget*, const QString&, const QString&) { return chosen; });
            formtest::Messages messages;
            sheets::save_pdf(nullptr, doc, "sheet.pdf");
            QCOMPARE(messages.seen.size(), 1);
            QVERIFY2(messages.seen[0].prompt.startsWith("لا يكتب الحساب مكان ملف البلاطات"), qPrintable(chosen));
            for (const char* name : {"all.rnf", "all.tmp"}) {
                QFile f(dir.file(name));
                QVERIFY(f.open(QIODevice::ReadOnly));
                QCOMPARE(f.readAll(), records);
            }
        }
        // Any other name is written.
        sheets::hooks::set_choose_file([&](QWidget*, const QString&, const QString&) { return dir.file("sheet.pdf"); });
        formtest::Messages messages;
        sheets::save_pdf(nullptr, doc, "sheet.pdf");
        QVERIFY(messages.seen.isEmpty());
        QVERIFY(QFile::exists(dir.file("sheet.pdf")));
        sheets::hooks::set_choose_file({});
    }
};

QTEST_MAIN(RecordFileRefusalTest)
#include "record_file_refusal_test.moc"
