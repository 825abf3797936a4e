// The Reports menu of the Steel window on the real widgets: the slab records
// exported as CSV, and the dialog of the steel by diameter with its copy,
// save, print and close.
#include "vardel_test_support.h"

#include "reports.h"

#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTableWidget>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

using vtest::choose_menu;
using vtest::Vardel;

namespace {

// The save dialog answered with `file` (empty: cancelled); counts the asks.
struct Chooser {
    // Installs itself as the answer to the save dialog that the reports would open. The lambda
    // keeps `this`, so the object must stay where it is and be alive while a menu item or button
    // can ask; each ask appends one title and one suggested name. A later Chooser takes over from
    // one that is still alive.
    explicit Chooser(const QString& file) {
        vardel::reports::set_save_chooser([this, file](QWidget*, const QString& title, const QString& suggested) {
            titles << title;
            this->suggested << suggested;
            return file;
        });
    }
    // The chooser is shared by the whole process, and its lambda points into this object, so it is
    // emptied before the object goes.
    ~Chooser() { vardel::reports::set_save_chooser({}); }
    QStringList titles, suggested;
};

// Joins the fields as they are given: a field that needs quotes must arrive already quoted. A
// comma goes before each field but the first, which is told by its pointer and not just by the
// line being empty, so {"", "4"} gives ",4" and the empty first column is kept.
QByteArray csv_line(std::initializer_list<const char*> fields) {
    QByteArray line;
    for (const char* f : fields) line += (line.isEmpty() && f == *fields.begin() ? "" : ",") + QByteArray(f);
    return line + "\r\n";
}

// The twelve columns stand in the order of the fields of a record. The byte order mark is not part
// of this line; the tests that compare a whole export put it in front.
const QByteArray heading_line =
    "الطول ( بالمتر ),العرض ( بالمتر ),السمك ( بالمتر ),تسليح الفرش - عدد الاسياخ,تسليح الفرش - قطر السيخ,"
    "تسليح الغطاء - عدد الاسياخ,تسليح الغطاء - قطر السيخ,طول سيخ الفرش ( بالمتر ),طول سيخ الغطاء ( بالمتر ),"
    "وزن الحديد اللازم للبلاطة ( بالكجم ),مكعب خرسانة البلاطة,نسبة الحديد فى البلاطة\r\n";

// Three slabs; the second one's length is "1,5", which a CSV must quote.
QByteArray three_slabs() {
    // The figures agree with each other, so a recomputed value can be checked by hand. For the
    // first slab 5 x 4 x 0.12 gives 2.40 of concrete, and 133.08 / 2.40 gives the 55.45 at the
    // end. The "12mm" of the second slab is a text that an export must pass on unchanged.
    return vtest::record({"5", "4", "0.12", "5", "10", "5", "10", "5.25", "4.20", "133.08", "2.40", "55.45"}) +
           vtest::record({"1,5", "4", "0.12", "5", "12mm", "5", "10", "5.25", "4.20", "133.08", "2.40", "55.45"}) +
           vtest::record({"6", "3", "0.15", "4", "12", "6", "8", "6.30", "3.15", "157.05", "2.70", "58.17"});
}

// `item` gives null for a cell that was never filled, so the callers compare the row count before
// they read cells.
QString cell(QTableWidget* t, int row, int column) { return t->item(row, column)->text(); }

}  // namespace

class ReportsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { formtest::prepare(); }

    void reportsMenuFollowsTheOtherTwo() {
        formtest::InTempDir dir;
        Vardel v;
        const QList<QAction*> menus = v.steel->menuBar()->actions();
        QCOMPARE(menus.size(), 4);  // the project's menu comes last
        QCOMPARE(menus[3]->menu()->objectName(), QString("mnuproject"));
        QCOMPARE(menus[2]->menu()->objectName(), QString("mnureports"));
        QCOMPARE(menus[2]->text(), QString("تقارير"));
        const QList<QAction*> items = menus[2]->menu()->actions();
        const struct { const char* name; const char* text; } expected[] = {
            {"mnuexport", "تصدير البلاطات إلى ملف..."},
            {"mnuexportxlsx", "تصدير البلاطات إلى ملف Excel..."},
            {"mnusteel", "كميات الحديد حسب القطر"},
            {"mnucutting", "قائمة القص وطلب الحديد..."},
            {"mnuprint", "طباعة الحساب..."},
            {"mnupdf", "حفظ الحساب كملف PDF..."},
        };
        QCOMPARE(items.size(), int(std::size(expected)));
        for (int i = 0; i < items.size(); ++i) {
            QCOMPARE(items[i]->objectName(), QString(expected[i].name));
            QCOMPARE(items[i]->text(), QString(expected[i].text));
        }
    }

    // Every record as a row, the record shown as the user edited it, and
    // all.rnf left as it was.
    void exportWritesEveryRecordAndNothingElse() {
        formtest::InTempDir dir;
        vtest::put_file(three_slabs());
        Vardel v;
        // Not saved, only in the boxes; the slab form recomputes with a length of 0.
        v.type("Combo1", "بلاطة \"السطح\"");
        // An Arabic file name also checks that the path reaches the file system undamaged.
        const QString out = dir.file("تقرير.csv");
        Chooser chooser(out);
        formtest::Messages messages;
        choose_menu(v, "mnureports", "mnuexport");
        QVERIFY(messages.seen.isEmpty());  // no blank record left out: nothing to say
        QCOMPARE(chooser.titles, QStringList{"تصدير البلاطات إلى ملف"});
        QCOMPARE(chooser.suggested, QStringList{"البلاطات.csv"});

        // In the first row the typed text replaces the stored length; it holds quotes, so it is
        // quoted and they are doubled. With a length of 0 the bed steel drops out and the mass is
        // that of the cover bars alone: 5 x 4 bars of 4.20 m are 84.00 m, or 51.94 kg. The
        // concrete becomes 0.00, while the last column still reads 55.45. The second row needs
        // quotes only for its comma.
        const QByteArray expected =
            "\xEF\xBB\xBF" + heading_line +
            csv_line({"\"بلاطة \"\"السطح\"\"\"", "4", "0.12", "5", "10", "5", "10", "5.25", "4.20", "51.94", "0.00",
                      "55.45"}) +
            csv_line({"\"1,5\"", "4", "0.12", "5", "12mm", "5", "10", "5.25", "4.20", "133.08", "2.40", "55.45"}) +
            csv_line({"6", "3", "0.15", "4", "12", "6", "8", "6.30", "3.15", "157.05", "2.70", "58.17"});
        QCOMPARE(vtest::file_bytes(out), expected);
        // The edit went into the export but not into the record file.
        QCOMPARE(vtest::file_bytes(), three_slabs());
        // The listing would also show a temporary file left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"all.rnf", "تقرير.csv"}));
    }

    // Blank records (as Add leaves the last one) are no slabs: left out of
    // the export and counted in one line; all.rnf keeps them, so every
    // record keeps its number.
    void exportLeavesOutBlankRecordsAndSaysHowMany() {
        formtest::InTempDir dir;
        const QByteArray slab = vtest::record({"6", "3", "0.15", "4", "12", "6", "8", "6.30", "3.15", "157.05",
                                               "2.70", "58.17"});
        // One blank record stands between two slabs and one at the end, so the test tells leaving
        // out blanks anywhere from merely trimming the tail.
        const QByteArray bytes = slab + vtest::record({}) + slab + vtest::record({});
        vtest::put_file(bytes);
        Vardel v;
        formtest::Messages messages;
        Chooser chooser(dir.file("out.csv"));
        choose_menu(v, "mnureports", "mnuexport");
        const QByteArray row = csv_line({"6", "3", "0.15", "4", "12", "6", "8", "6.30", "3.15", "157.05", "2.70",
                                         "58.17"});
        // Two identical rows follow each other: the blank record between them leaves no empty
        // line.
        QCOMPARE(vtest::file_bytes(dir.file("out.csv")), "\xEF\xBB\xBF" + heading_line + row + row);
        QCOMPARE(messages.seen.size(), 1);
        QCOMPARE(messages.seen[0].title, QString("تصدير البلاطات إلى ملف"));
        QCOMPARE(messages.seen[0].kind, formkit::Message::Information);
        QCOMPARE(messages.seen[0].prompt, QString("لم تصدر البلاطات الفارغة وعددها 2"));
        // Compared before the slab form is used again, so a change could only come from the
        // export.
        QCOMPARE(vtest::file_bytes(), bytes);
        // Still four records in the slab form, the second slab as record 3.
        v.click("cmdnext");
        QCOMPARE(v.text("Combo1"), QString());
        v.click("cmdnext");
        QCOMPARE(v.text("Combo1"), QString("6"));
        v.click("cmdnext");
        QCOMPARE(v.text("Combo1"), QString());
        // Three steps from record 1 end on record 4 without the end-of-file message, so the count
        // is still the one from the export.
        QCOMPARE(messages.seen.size(), 1);
        QCOMPARE(vtest::file_bytes(), bytes);

        // A failed export says only why.
        vtest::put_file("old", "kept.csv");
        // `files` is a local that the reports reach through a plain pointer; the hook is set back
        // to null right after the menu choice, before any check can leave the test.
        vtest::FailingFiles files;
        files.failing = vtest::FailingFiles::Write;
        vardel::reports::use_file_system(&files);
        Chooser failing(dir.file("kept.csv"));
        choose_menu(v, "mnureports", "mnuexport");
        vardel::reports::use_file_system(nullptr);
        // One message more, not two: the count of blank records is not reported when no file was
        // written.
        QCOMPARE(messages.seen.size(), 2);
        QVERIFY(messages.seen[1].prompt.startsWith("تعذر حفظ الملف kept.csv"));
    }

    // A stored text a spreadsheet would run as a formula is exported as text;
    // a negative number stays a number.
    void exportWritesFormulasAsText() {
        formtest::InTempDir dir;
        // Only four fields are given. They cover a leading "=", a negative number, a leading "@",
        // and a text that starts like a number but is none.
        vtest::put_file(vtest::record({"=HYPERLINK(\"http://x.example\",\"5\")", "-4", "@SUM(A1)", "-2+3"}));
        Vardel v;
        Chooser chooser(dir.file("out.csv"));
        choose_menu(v, "mnureports", "mnuexport");
        const QList<QByteArray> lines = vtest::file_bytes(dir.file("out.csv")).split('\n');
        QVERIFY(lines.size() > 1);
        // The apostrophe is put in front of the text before the CSV quoting, so it stands inside
        // the quotes of the first field. "-4" passes as a number, whereas "-2+3" begins with the
        // same sign but gets the apostrophe.
        QVERIFY2(lines[1].startsWith("\"'=HYPERLINK(\"\"http://x.example\"\",\"\"5\"\")\",-4,'@SUM(A1),'-2+3,"),
                 lines[1].constData());
    }

    // The file chosen may not be written: refused, as a save dialog refuses
    // it, and left as it was.
    void exportRefusesAReadOnlyFile() {
        formtest::InTempDir dir;
        vtest::put_file(three_slabs());
        vtest::put_file("old", "out.csv");
        Vardel v;
        vtest::FailingFiles files;
        // The same error code on the rename step is reported with another cause, no permission to
        // write in this place; here it is the file itself that is named read-only.
        files.refuse_writing = EACCES;
        vardel::reports::use_file_system(&files);
        formtest::Messages messages;
        Chooser chooser(dir.file("out.csv"));
        choose_menu(v, "mnureports", "mnuexport");
        vardel::reports::use_file_system(nullptr);
        QCOMPARE(messages.seen.size(), 1);
        QCOMPARE(messages.seen[0].prompt, QString("تعذر حفظ الملف out.csv : الملف للقراءة فقط\nبقى الملف كما كان"));
        QCOMPARE(vtest::file_bytes("out.csv"), QByteArray("old"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"all.rnf", "out.csv"}));
    }

    // The length of all.rnf is measured once: a failure is said; a second
    // measurement, which would have failed, is never made.
    void theRecordFileIsMeasuredOnce() {
        struct Measures : fileio::FileSystem {
            int good = 0;
            std::int64_t size(int fd) override {
                if (good-- <= 0) return errno = EIO, -1;
                return FileSystem::size(fd);
            }
        } measures;
        formtest::InTempDir dir;
        vtest::put_file(three_slabs());
        Vardel v;
        v.click("cmdexit");
        vardel::reports::use_file_system(&measures);
        formtest::Messages messages;
        Chooser chooser(dir.file("out.csv"));
        for (const char* item : {"mnuexport", "mnusteel"}) choose_menu(v, "mnureports", item);
        QCOMPARE(messages.seen.size(), 2);
        QCOMPARE(messages.seen[0].prompt, QString("تعذرت معرفة طول ملف البلاطات all.rnf"));
        QCOMPARE(messages.seen[1].title, QString("كميات الحديد حسب القطر"));
        QVERIFY(!QFile::exists("out.csv"));
        measures.good = 1;
        choose_menu(v, "mnureports", "mnuexport");
        vardel::reports::use_file_system(nullptr);
        QCOMPARE(vtest::file_bytes("out.csv").count("\r\n"), 4);  // the heading and three slabs
    }

    // A folder (on Linux also a FIFO, which a reading open would wait on)
    // named all.rnf, or chosen as the export: said at once, nothing waits.
    void filesThatAreNoRegularFilesAreRefusedAtOnce() {
        formtest::InTempDir dir;
        // The folder bears the name of the export, so the path exists but cannot be opened as a
        // file to write.
        QVERIFY(QDir().mkdir("target.csv"));
#ifndef _WIN32
        QCOMPARE(mkfifo("fifo.csv", 0666), 0);
        // The default action of SIGALRM ends the process, which turns an endless wait on the FIFO
        // into a visible failure.
        alarm(60);  // a watchdog: ends the test that would wait
#endif
        Vardel v;
        v.click("cmdexit");
        formtest::Messages messages;
        for (const char* target : {"target.csv", "fifo.csv"}) {
            // On Windows no FIFO was made, so that target is passed over instead of being written
            // as a new file.
            if (!QFileInfo::exists(target)) continue;
            Chooser chooser(dir.file(target));
            choose_menu(v, "mnureports", "mnuexport");
            QCOMPARE(messages.seen.last().prompt,
                     QString("تعذر حفظ الملف ") + target + " : ليس ملفاً عادياً\nبقى الملف كما كان");
        }
        // Opening the windows had made all.rnf as a regular file; it has to go before a folder can
        // take its name.
        QFile::remove("all.rnf");
        QVERIFY(QDir().mkdir("all.rnf"));
        messages.seen.clear();
        choose_menu(v, "mnureports", "mnusteel");
        QCOMPARE(messages.seen.size(), 1);
        QCOMPARE(messages.seen[0].prompt, QString("تعذرت القراءة من ملف البلاطات all.rnf : ليس ملفاً عادياً"));
#ifndef _WIN32
        QVERIFY(QDir().rmdir("all.rnf"));
        QCOMPARE(mkfifo("all.rnf", 0666), 0);
        Chooser chooser(dir.file("out.csv"));
        for (const char* item : {"mnuexport", "mnusteel"}) choose_menu(v, "mnureports", item);
        // The message about the folder is still at index 0; the two reports on the FIFO add
        // indexes 1 and 2.
        QCOMPARE(messages.seen.size(), 3);
        QCOMPARE(messages.seen[1].prompt, QString("تعذرت القراءة من ملف البلاطات all.rnf : ليس ملفاً عادياً"));
        QCOMPARE(messages.seen[2].prompt, messages.seen[1].prompt);
        QVERIFY(!QFile::exists("out.csv"));
        // Cancels the watchdog, which would otherwise end the process during a later test.
        alarm(0);
#endif
        // A record file that cannot be read opens no table, not even an empty one.
        QVERIFY(!vtest::open_dialog("steelsummary"));
    }

    // The file has no records at all, yet the record on screen is exported because one of its
    // boxes is filled. The eleven empty boxes still give their columns, and nothing is written
    // back to all.rnf.
    void exportOfAFreshFileIsTheShownRecord() {
        formtest::InTempDir dir;
        Vardel v;  // all.rnf made empty; record 1 shows empty boxes
        v.type("Combo2", "4");
        Chooser chooser(dir.file("out.csv"));
        choose_menu(v, "mnureports", "mnuexport");
        QCOMPARE(vtest::file_bytes(dir.file("out.csv")),
                 "\xEF\xBB\xBF" + heading_line + csv_line({"", "4", "", "", "", "", "", "", "", "", "", ""}));
        QCOMPARE(vtest::file_bytes(), QByteArray());
    }

    // A full disk, no right to replace, a cancelled dialog: an Arabic
    // message where it failed, the old file as it was, no temporary file.
    void aFailedExportLeavesNothingHalfWritten() {
        // Each row fails another step of the saving. A full disk may show only when the data is
        // synced, so Write and Sync must both lead to the same cause; Rename fails after the new
        // content is already complete.
        const struct { vtest::FailingFiles::Call call; int error; const char* cause; } rows[] = {
            {vtest::FailingFiles::Write, ENOSPC, "القرص ممتلئ"},
            {vtest::FailingFiles::Sync, ENOSPC, "القرص ممتلئ"},
            {vtest::FailingFiles::Rename, EACCES, "لا يسمح بالكتابة فى هذا المكان"},
        };
        for (const auto& r : rows) {
            // Folder, windows and hooks are made anew for each row, so a leftover of one failure
            // cannot hide or cause the next.
            formtest::InTempDir dir;
            vtest::put_file(three_slabs());
            vtest::put_file("old", "out.csv");
            Vardel v;
            vtest::FailingFiles files;
            vardel::reports::use_file_system(&files);
            files.failing = r.call;
            files.error = r.error;
            formtest::Messages messages;
            Chooser chooser(dir.file("out.csv"));
            choose_menu(v, "mnureports", "mnuexport");
            vardel::reports::use_file_system(nullptr);
            QCOMPARE(messages.seen.size(), 1);
            QCOMPARE(messages.seen[0].kind, formkit::Message::Warning);
            QCOMPARE(messages.seen[0].title, QString("تصدير البلاطات إلى ملف"));
            QCOMPARE(messages.seen[0].prompt,
                     QString("تعذر حفظ الملف out.csv : ") + r.cause + "\nبقى الملف كما كان");
            // The old content survives even a failed rename, since the new one was never written
            // into this file.
            QCOMPARE(vtest::file_bytes("out.csv"), QByteArray("old"));
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"all.rnf", "out.csv"}));
        }
        formtest::InTempDir dir;
        Vardel v;
        formtest::Messages messages;
        // The braces matter: with round brackets this would declare a function and install no
        // chooser.
        Chooser cancelled{QString()};
        choose_menu(v, "mnureports", "mnuexport");
        // The user was asked once and cancelled; that is no failure, so no message follows.
        QCOMPARE(cancelled.titles.size(), 1);
        QVERIFY(messages.seen.isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"all.rnf"}));
    }

    void withoutTheSlabFormAMissingFileIsSaidSo() {
        formtest::InTempDir dir;
        Vardel v;
        v.click("cmdexit");
        // Removed after the slab form is closed, since opening the windows creates the file.
        QFile::remove("all.rnf");
        formtest::Messages messages;
        Chooser chooser(dir.file("out.csv"));
        for (const char* item : {"mnuexport", "mnusteel"}) choose_menu(v, "mnureports", item);
        QCOMPARE(messages.seen.size(), 2);
        QCOMPARE(messages.seen[0].prompt, QString("لا توجد بلاطات : الملف all.rnf غير موجود فى المجلد الحالى"));
        QCOMPARE(messages.seen[1].title, QString("كميات الحديد حسب القطر"));
        // The missing file is noticed before the user is asked where to save.
        QVERIFY(chooser.titles.isEmpty());
        QVERIFY(!vtest::open_dialog("steelsummary"));
        // Looking for the records must not create an empty record file.
        QVERIFY(!QFile::exists("all.rnf"));
    }

    void steelByDiameterAddsUpAndSaysWhatItLeftOut() {
        formtest::InTempDir dir;
        // Four records: two that can be counted, one with an unreadable length and one blank.
        vtest::put_file(three_slabs() + vtest::record({}));
        Vardel v;
        // The record shown counts with the diameters the user sees.
        v.choose("Combo8", "16");
        choose_menu(v, "mnureports", "mnusteel");
        formkit::Form* d = vtest::open_dialog("steelsummary");
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QString("كميات الحديد حسب القطر"));
        QCOMPARE(d->layoutDirection(), Qt::RightToLeft);
        auto* table = formtest::find<QTableWidget>("table", d);
        QCOMPARE(table->columnCount(), 4);
        QCOMPARE(table->horizontalHeaderItem(0)->text(), QString("القطر ( مم )"));
        QCOMPARE(table->font().family(), QString("Times New Roman"));
        QVERIFY(table->font().bold());
        // Record 1 with 16 mm bed bars: 5 x 5 bars of 5.25 m weigh 207.74 kg
        // and its cover bars 51.94 kg, together the 259.68 the slab form shows.
        const QStringList expected[] = {
            {"8", "1", "56.70", "22.44"},
            {"10", "1", "84.00", "51.94"},
            {"12", "1", "151.20", "134.61"},
            {"16", "1", "131.25", "207.74"},
            {"الاجمالى", "2", "423.15", "416.73"},
        };
        // Record 3 gives the rows of 8 and 12 mm: 6 x 3 cover bars of 3.15 m are 56.70 m, and 4 x
        // 6 bed bars of 6.30 m are 151.20 m. The total row adds up lengths and masses but not the
        // slab counts: each slab uses two diameters, so the column adds up to 4 while only 2 slabs
        // were counted.
        QCOMPARE(table->rowCount(), 5);
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 4; ++c) QCOMPARE(cell(table, r, c), expected[r][c]);
        QCOMPARE(v.text("Combo6"), QString(" 259.68 "));
        // Records 2 and 4 are the ones left out, and the text box below says why for each.
        QCOMPARE(formtest::text(d->w("lblcount")), QString("البلاطات المحسوبة : 2 من 4"));
        QCOMPARE(formtest::find<QPlainTextEdit>("skipped", d)->toPlainText(),
                 QString("البلاطة رقم 2 لم تحسب : خانة «الطول ( بالمتر )» فيها «1,5» وليس رقماً\n"
                         "البلاطات الفارغة رقم : 4"));

        // The copy is tab-separated with plain line feeds and has the heading and the total; the
        // saved file has the same table with commas, CRLF and a byte order mark.
        formtest::click(d->w("cmdcopy"));
        QCOMPARE(QApplication::clipboard()->text(),
                 QString("القطر ( مم )\tعدد البلاطات\tطول الاسياخ ( بالمتر )\tوزن الحديد ( بالكجم )\n"
                         "8\t1\t56.70\t22.44\n10\t1\t84.00\t51.94\n12\t1\t151.20\t134.61\n16\t1\t131.25\t207.74\n"
                         "الاجمالى\t2\t423.15\t416.73\n"));

        Chooser chooser(dir.file("steel.csv"));
        formtest::click(d->w("cmdsave"));
        QCOMPARE(chooser.suggested, QStringList{"كميات الحديد.csv"});
        const QByteArray saved = vtest::file_bytes(dir.file("steel.csv"));
        QVERIFY(saved.startsWith("\xEF\xBB\xBF" "القطر ( مم ),عدد البلاطات,"));
        QVERIFY(saved.endsWith("\r\n16,1,131.25,207.74\r\nالاجمالى,2,423.15,416.73\r\n"));

        // Pictures are taken only when the environment variable names a folder; an ordinary run
        // skips this.
        if (const QByteArray shots = qgetenv("VARDEL_SCREENSHOTS"); !shots.isEmpty())
            formtest::screenshot(d, QString::fromLocal8Bit(shots) + "/steelsummary.png");

        formtest::click(d->w("cmdclose"));
        QVERIFY(!vtest::open_dialog("steelsummary"));
        // The 16 mm chosen in the form was counted but never saved.
        QCOMPARE(vtest::file_bytes(), three_slabs() + vtest::record({}));
    }

    // Each choice counts afresh: the table open before is replaced. A
    // diameter typed but not chosen recomputes nothing in the slab form: the
    // table counts it and says that the mass shown is another.
    void aSecondChoiceCountsAfresh() {
        formtest::InTempDir dir;
        vtest::put_file(three_slabs());
        Vardel v;
        choose_menu(v, "mnureports", "mnusteel");
        // This pointer belongs to the first dialog and is fetched again after the second choice,
        // which replaces that dialog.
        auto* table = formtest::find<QTableWidget>("table", vtest::open_dialog("steelsummary"));
        QCOMPARE(table->rowCount(), 4);  // 8, 10, 12 and the total
        v.type("Combo8", "16");
        QCOMPARE(v.text("Combo6"), QString("133.08"));
        choose_menu(v, "mnureports", "mnusteel");
        int open = 0;
        // Only visible windows count, as a closed dialog may still be in the list until it is
        // deleted.
        for (QWidget* w : QApplication::topLevelWidgets()) open += w->objectName() == "steelsummary" && w->isVisible();
        QCOMPARE(open, 1);
        formkit::Form* d = vtest::open_dialog("steelsummary");
        table = formtest::find<QTableWidget>("table", d);
        QCOMPARE(table->rowCount(), 5);
        // The rows are sorted by diameter, so 16 comes after 8, 10 and 12 and before the total.
        QCOMPARE(cell(table, 3, 0), QString("16"));
        // The line on record 1 appears because its boxes give 259.68 while its mass box still
        // holds 133.08. Had 16 been chosen from the list, the form would have updated the mass and
        // the two would agree.
        QCOMPARE(formtest::find<QPlainTextEdit>("skipped", d)->toPlainText(),
                 QString("البلاطة رقم 2 لم تحسب : خانة «الطول ( بالمتر )» فيها «1,5» وليس رقماً\n"
                         "البلاطة رقم 1 حسبت بوزن 259.68 كجم من خاناتها ، والوزن المحفوظ فيها 133.08"));
        formtest::activate(d);
        QTest::keyClick(d, Qt::Key_Escape);
        QVERIFY(!vtest::open_dialog("steelsummary"));
    }

    // The save dialog may be pointed at the record file itself: refused.
    void theRecordFileIsNeverTheExport() {
        formtest::InTempDir dir;
        vtest::put_file(three_slabs());
        Vardel v;
        formtest::Messages messages;
        // all.tmp is refused like the record file although it does not exist here; the listing at
        // the end shows that it was not created either.
        for (const char* name : {"all.rnf", "all.tmp"}) {
            Chooser chooser(dir.file(name));
            choose_menu(v, "mnureports", "mnuexport");
        }
        QCOMPARE(messages.seen.size(), 2);
        QCOMPARE(messages.seen[0].prompt, QString("لا يكتب التقرير مكان ملف البلاطات all.rnf\nلم يكتب شىء"));
        QCOMPARE(vtest::file_bytes(), three_slabs());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"all.rnf"}));
    }

    void printsThroughThePrinterChosen() {
        formtest::InTempDir dir;
        vtest::put_file(three_slabs());
        Vardel v;
        choose_menu(v, "mnureports", "mnusteel");
        formkit::Form* d = vtest::open_dialog("steelsummary");
        const QString pdf = dir.file("steel.pdf");
        formtest::Messages messages;  // a failure is said, not waited on
        int asked = 0;
        QWidget* asked_from = nullptr;
        // Stands in for the print dialog: the first ask is cancelled, the second sends the output
        // to a PDF file. It refers to locals of this test, so it is taken out again below.
        vardel::reports::set_print_setup([&](QPrinter& printer, QWidget* parent) {
            asked_from = parent;
            if (++asked == 1) return false;  // the user cancels
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        formtest::click(d->w("cmdprint"));
        QVERIFY(!QFile::exists(pdf));
        formtest::click(d->w("cmdprint"));
        QCOMPARE(asked, 2);
        QCOMPARE(messages.seen.size(), 0);
        // The setup must be opened over the table's dialog, not over the main window.
        QCOMPARE(asked_from, static_cast<QWidget*>(d));
        QVERIFY(vtest::file_bytes(pdf).startsWith("%PDF"));
        QVERIFY(vtest::file_bytes(pdf).size() > 2000);

        // Without the print module nothing is printed, and that is said.
        vardel::printing::use_module_file(dir.file("vardel_print.missing"));
        formtest::click(d->w("cmdprint"));
        vardel::printing::use_module_file({});
        vardel::reports::set_print_setup({});
        // Still 2: the missing module is noticed before the user is asked for a printer.
        QCOMPARE(asked, 2);
        QCOMPARE(messages.seen.size(), 1);
        QCOMPARE(messages.seen[0].prompt, QString("تعذرت الطباعة"));
        QCOMPARE(vtest::file_bytes(), three_slabs());
    }
};

// Supplies a main that creates the QApplication the widgets need. The .moc file is included after
// it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ReportsTest)
#include "reports_test.moc"
