// The cutting list's import of workbooks: a text file as before, a workbook
// of one sheet at once, of several the sheet the user picks; a cancelled
// pick imports nothing quietly, a damaged workbook says so.
#include "vardel_test_support.h"

#include "workbook_import.h"
#include "xlsx.h"

namespace {

QByteArray bytes_of(const xlsx::Workbook& book) {
    std::string why;
    const std::string b = xlsx::workbook_bytes(book, &why);
    if (b.empty()) qWarning("%s", why.c_str());
    return QByteArray(b.data(), static_cast<qsizetype>(b.size()));
}

const std::vector<cutting::Piece> pieces = {{12, 4350, 10, "أ1"}, {16, 13500, 3, "ك2"}};

QByteArray cutting_book() {
    const cutting::Settings settings;
    return bytes_of(workbooks::cutting_list(cutting::plan(pieces, settings).plan, pieces, settings));
}

}  // namespace

class WorkbookImportTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { formtest::prepare(); }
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
            return static_cast<int>(workbooks::Pieces);
        });
        const auto s = vardel::read_schedule_bytes(nullptr, cutting_book(), "قائمة.xlsx", "t");
        QCOMPARE(asked, 1);
        QCOMPARE(offered, QStringList({"القطع", "الإجمالى", "طرق القص", "طلب الحديد"}));
        QVERIFY(s);
        QCOMPARE(s->pieces.size(), pieces.size());
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            QCOMPARE(s->pieces[i].length, pieces[i].length);
            QCOMPARE(s->pieces[i].count, pieces[i].count);
            QCOMPARE(s->pieces[i].source, pieces[i].source);
        }
    }

    void oneSheetIsReadWithoutAsking() {
        int asked = 0;
        vardel::workbook_import::set_sheet_chooser([&](QWidget*, const QStringList&) { return ++asked, 0; });
        xlsx::Workbook book{{{.name = "s", .titles = {}, .heading = {"القطر", "الطول", "العدد"},
                              .rows = {{xlsx::Cell::of_number(10), xlsx::Cell::of_number(2.5, 2), xlsx::Cell::of_number(4)}}}}};
        const auto s = vardel::read_schedule_bytes(nullptr, bytes_of(book), "b.xlsx", "t");
        QCOMPARE(asked, 0);
        QVERIFY(s);
        QCOMPARE(s->pieces.size(), std::size_t(1));
        QCOMPARE(s->pieces[0].length, cutting::mm(2500));
    }

    void cancelledPickImportsNothingQuietly() {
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
        const auto text = vardel::read_schedule_rows_bytes(nullptr, "القطر,الطول,العدد\n12,4.35,10\n", "x.csv", "t");
        QVERIFY(text);
        QCOMPARE(text->rows.size(), std::size_t(1));
    }

    void damagedWorkbookIsSaid() {
        formtest::Messages messages;
        QByteArray bytes = cutting_book();
        bytes.truncate(bytes.size() / 2);
        QVERIFY(!vardel::read_schedule_bytes(nullptr, bytes, "b.xlsx", "t"));
        QCOMPARE(messages.seen.size(), 1);
        QCOMPARE(messages.seen[0].prompt, QString("الملف b.xlsx : مصنف Excel تالف لا يقرأ\nلم يستورد شىء"));
    }
};

QTEST_MAIN(WorkbookImportTest)
#include "workbook_import_test.moc"
