// The cutting list's import of workbooks: a text file as before, a workbook
// of one sheet at once, of several the sheet the user picks; a cancelled
// pick imports nothing quietly, a damaged workbook says so; a workbook
// LibreOffice wrote goes into the cutting list through its import button.
#include "vardel_test_support.h"

#include "libreoffice_two_sheets.h"
#include "workbook_import.h"
#include "xlsx.h"

#include <QPlainTextEdit>
#include <QTableView>

namespace {

// An empty string from workbook_bytes means failure. The reason is only logged here, and the empty
// array goes on to the caller, where the test's own check on the read has to fail.
QByteArray bytes_of(const xlsx::Workbook& book) {
    std::string why;
    const std::string b = xlsx::workbook_bytes(book, &why);
    if (b.empty()) qWarning("%s", why.c_str());
    return QByteArray(b.data(), static_cast<qsizetype>(b.size()));
}

// Lengths are in whole millimetres: 4350 is the 4.35 m of a schedule. rowsForTheTakeoff repeats
// the second piece's mark and length as literals, so change them together.
const std::vector<cutting::Piece> pieces = {{12, 4350, 10, "أ1"}, {16, 13500, 3, "ك2"}};

// The same default settings go to the plan and to the sheets. The result has four sheets, so
// reading it has to ask for one.
QByteArray cutting_book() {
    const cutting::Settings settings;
    return bytes_of(workbooks::cutting_list(cutting::plan(pieces, settings).plan, pieces, settings));
}

// Without the marks that keep texts whole in right-to-left lines.
QString plain(QString s) {
    // Direction marks and isolates, invisible on screen, would still make an exact string
    // comparison fail.
    for (QChar c : {QChar(0x200E), QChar(0x200F), QChar(0x2066), QChar(0x2067), QChar(0x2068), QChar(0x2069)})
        s.remove(c);
    return s;
}

}  // namespace

// The sheet chooser is one setting shared by the whole program: a test that expects a question
// puts its own answer there before reading, and cleanup() takes it out again.
class WorkbookImportTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { formtest::prepare(); }
    // Runs after a failed test too. The choosers capture a test's locals by reference, so one left
    // in place would write to variables that are gone.
    void cleanup() { vardel::workbook_import::set_sheet_chooser({}); }

    void textFilesReadAsBefore() {
        formtest::Messages messages;
        const auto s = vardel::read_schedule_bytes(nullptr, "12,4.35,10,a\n", "x.csv", "t");
        QVERIFY(s);
        QCOMPARE(s->pieces.size(), std::size_t(1));
        QVERIFY(messages.seen.isEmpty());
    }

    void theSheetPickedIsRead() {
        QStringList offered;
        int asked = 0;
        vardel::workbook_import::set_sheet_chooser([&](QWidget*, const QStringList& sheets) {
            offered = sheets;
            ++asked;
            // The answer is an index into the offered names, so workbooks::Pieces has to agree
            // with the order of the sheets.
            return static_cast<int>(workbooks::Pieces);
        });
        const auto s = vardel::read_schedule_bytes(nullptr, cutting_book(), "قائمة.xlsx", "t");
        QCOMPARE(asked, 1);
        QCOMPARE(offered, QStringList({"القطع", "الإجمالى", "طرق القص", "طلب الحديد"}));
        QVERIFY(s);
        // QCOMPARE leaves the test on a mismatch, so the indexing below stays in range.
        QCOMPARE(s->pieces.size(), pieces.size());
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            QCOMPARE(s->pieces[i].length, pieces[i].length);
            QCOMPARE(s->pieces[i].count, pieces[i].count);
            QCOMPARE(s->pieces[i].source, pieces[i].source);
        }
    }

    void oneSheetIsReadWithoutAsking() {
        int asked = 0;
        // Would pick the only sheet anyway, so the count alone shows whether the question was put.
        vardel::workbook_import::set_sheet_chooser([&](QWidget*, const QStringList&) { return ++asked, 0; });
        xlsx::Workbook book{{{.name = "s", .titles = {}, .heading = {"القطر", "الطول", "العدد"},
                              .rows = {{xlsx::Cell::of_number(10), xlsx::Cell::of_number(2.5, 2), xlsx::Cell::of_number(4)}}}}};
        const auto s = vardel::read_schedule_bytes(nullptr, bytes_of(book), "b.xlsx", "t");
        QCOMPARE(asked, 0);
        QVERIFY(s);
        QCOMPARE(s->pieces.size(), std::size_t(1));
        // 2.5 in the sheet is metres, kept as 2500 mm.
        QCOMPARE(s->pieces[0].length, cutting::mm(2500));
    }

    void cancelledPickImportsNothingQuietly() {
        // -1 is the answer of a cancelled pick.
        vardel::workbook_import::set_sheet_chooser([](QWidget*, const QStringList&) { return -1; });
        formtest::Messages messages;
        QVERIFY(!vardel::read_schedule_bytes(nullptr, cutting_book(), "b.xlsx", "t"));
        QVERIFY(messages.seen.isEmpty());
    }

    // The takeoff's import gets the rows themselves, from the sheet picked.
    void rowsForTheTakeoff() {
        vardel::workbook_import::set_sheet_chooser([](QWidget*, const QStringList&) { return static_cast<int>(workbooks::Pieces); });
        const auto rows = vardel::read_schedule_rows_bytes(nullptr, cutting_book(), "b.xlsx", "t");
        QVERIFY(rows);
        QCOMPARE(rows->rows.size(), pieces.size());
        QCOMPARE(rows->rows[1].mark, std::string("ك2"));
        QCOMPARE(rows->rows[1].length, cutting::mm(13500));
        // Two lines give one row: the heading is not counted.
        const auto text = vardel::read_schedule_rows_bytes(nullptr, "القطر,الطول,العدد\n12,4.35,10\n", "x.csv", "t");
        QVERIFY(text);
        QCOMPARE(text->rows.size(), std::size_t(1));
    }

    void damagedWorkbookIsSaid() {
        formtest::Messages messages;
        QByteArray bytes = cutting_book();
        // An xlsx file is a zip archive with its directory at the end, so the first half alone has
        // lost it.
        bytes.truncate(bytes.size() / 2);
        QVERIFY(!vardel::read_schedule_bytes(nullptr, bytes, "b.xlsx", "t"));
        QCOMPARE(messages.seen.size(), 1);
        QCOMPARE(messages.seen[0].prompt, QString("الملف b.xlsx : مصنف Excel تالف لا يقرأ\nلم يستورد شىء"));
    }

    // LibreOffice's workbook of two sheets (see xlsx_read_test.cpp), chosen
    // in the cutting list's open dialog: the user is offered both sheets,
    // the schedule's pieces come in named by the file, and the row that
    // does not read is noted by its number and why.
    void aLibreOfficeWorkbookIntoTheCuttingList() {
        formtest::InTempDir dir;
        vtest::put_file(QByteArray(fixtures::libreoffice_two_sheets.data(),
                                   static_cast<qsizetype>(fixtures::libreoffice_two_sheets.size())),
                        "جدول الدور.xlsx");
        QStringList offered;
        vardel::workbook_import::set_sheet_chooser([&](QWidget*, const QStringList& sheets) {
            offered = sheets;
            // Counted from 0: the second sheet, the schedule.
            return 1;
        });
        // cleanup() resets only the sheet chooser. This guard resets the open chooser, also when a
        // failed check leaves the test early.
        struct Open {
            explicit Open(const QString& file) {
                vardel::cutting_list::set_open_chooser([file](QWidget*, const QString&, const QString&) { return file; });
            }
            ~Open() { vardel::cutting_list::set_open_chooser({}); }
        } open(dir.file("جدول الدور.xlsx"));
        vtest::Vardel v;
        vardel::CuttingListDialog* d = vtest::open_list(v);
        QVERIFY(d);
        // Made after the list is open, so that only what the import says is counted.
        formtest::Messages messages;
        formtest::click(d->w("cmdimport"));
        // A row left out raises no message; it is noted in the "skipped" box read below.
        QVERIFY(messages.seen.isEmpty());
        QCOMPARE(offered, QStringList({"ملاحظات", "جدول القطع"}));
        auto* t = formtest::find<QTableView>("pieces", d);
        QStringList lines;
        for (int r = 0; r < t->model()->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 4; ++c) cells << plain(t->model()->index(r, c).data().toString());
            lines << cells.join(" | ");
        }
        // The whole table is compared, so the import may add no further row.
        QCOMPARE(lines, QStringList({"جدول الدور.xlsx : ب1 | 16 | 5.25 | 36", "جدول الدور.xlsx : ب2 | 12 | 10.50 | 10",
                                     "جدول الدور.xlsx : ب3 | 10 | 3.50 | 8", "جدول الدور.xlsx : 7 | 8 | 1.20 | 30"}));
        // Keeps only the notes that name this file; others in the box do not matter.
        const QStringList noted =
            plain(formtest::find<QPlainTextEdit>("skipped", d)->toPlainText()).split("\n").filter("جدول الدور.xlsx");
        // "2,5" is refused rather than taken as 2.5 or 25, and the rows around it still come in.
        QCOMPARE(noted, QStringList({"جدول الدور.xlsx الصف 6 لم يستورد : طول القطع ليس رقمًا: «2,5». الفاصلة العشرية هي النقطة."}));
    }
};

// The class is declared in a .cpp, so the moc output has to be included here, after it.
QTEST_MAIN(WorkbookImportTest)
#include "workbook_import_test.moc"
