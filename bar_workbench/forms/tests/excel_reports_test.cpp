// The Reports' workbooks on the real widgets: the slab records exported to
// a file named .xlsx and the steel by diameter saved as an Excel file, read back as the program shows them,
// with the same refusals as the CSV saves.
#include "vardel_test_support.h"

#include "reports.h"
#include "xlsx_read.h"

#include <QTableWidget>

#include <map>

using vtest::choose_menu;
using vtest::Vardel;

namespace {

struct Chooser {
    explicit Chooser(const QString& file) {
        vardel::reports::set_save_chooser([this, file](QWidget*, const QString&, const QString& suggested) {
            this->suggested << suggested;
            return file;
        });
    }
    ~Chooser() { vardel::reports::set_save_chooser({}); }
    QStringList suggested;
};

QByteArray three_slabs() {
    return vtest::record({"5", "4", "0.12", "5", "10", "5", "10", "5.25", "4.20", "133.08", "2.40", "55.45"}) +
           vtest::record({"1,5", "4", "0.12", "5", "12mm", "5", "10", "5.25", "4.20", "133.08", "2.40", "55.45"}) +
           vtest::record({"6", "3", "0.15", "4", "12", "6", "8", "6.30", "3.15", "157.05", "2.70", "58.17"});
}

// The first sheet's rows by number, and whether it reads right to left.
struct Sheet {
    bool right_to_left = false;
    std::map<long long, std::vector<xlsx_read::Cell>> rows;
};

Sheet read_back(const QString& path) {
    Sheet out;
    const QByteArray bytes = vtest::file_bytes(path);
    xlsx_read::Workbook book(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!book.ok()) qWarning("%s", book.why().c_str());
    const xlsx_read::SheetRead r = book.read(0, [&](long long n, std::span<const xlsx_read::Cell> c) {
        out.rows[n] = std::vector<xlsx_read::Cell>(c.begin(), c.end());
    });
    out.right_to_left = r.ok && r.right_to_left;
    return out;
}

QString text(const xlsx_read::Cell& c) { return QString::fromStdString(c.text); }

}  // namespace

class ExcelReportsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { formtest::prepare(); }

    // Each record a row, typed numbers as numbers, a text as it was typed;
    // blank records counted as in the CSV export; all.rnf as it was.
    void slabRecordsAsAWorkbook() {
        formtest::InTempDir dir;
        vtest::put_file(three_slabs() + vtest::record({}));
        Vardel v;
        const QString out = dir.file("بلاطات.xlsx");
        Chooser chooser(out);
        formtest::Messages messages;
        choose_menu(v, "mnureports", "mnuexport");
        QCOMPARE(chooser.suggested, QStringList{"البلاطات.csv"});
        QCOMPARE(messages.seen.size(), 1);
        QCOMPARE(messages.seen[0].prompt, QString("لم تصدر البلاطات الفارغة وعددها 1"));
        const Sheet s = read_back(out);
        QVERIFY(s.right_to_left);
        // Three titles, a blank row, the heading on row 5.
        QCOMPARE(text(s.rows.at(5).at(0)), QString("الطول ( بالمتر )"));
        QCOMPARE(s.rows.size(), std::size_t(3 + 1 + 3));
        QCOMPARE(s.rows.at(6).at(2).kind, xlsx_read::Cell::Number);
        QCOMPARE(s.rows.at(6).at(2).number, 0.12);
        QCOMPARE(s.rows.at(7).at(0).kind, xlsx_read::Cell::Text);
        QCOMPARE(text(s.rows.at(7).at(0)), QString("1,5"));
        QCOMPARE(text(s.rows.at(7).at(4)), QString("12mm"));
        QCOMPARE(s.rows.at(8).at(9).number, 157.05);
        QCOMPARE(vtest::file_bytes(), three_slabs() + vtest::record({}));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"all.rnf", "بلاطات.xlsx"}));
    }

    // The Excel item of the Reports menu offers a workbook name and writes one.
    void slabRecordsFromTheExcelItem() {
        formtest::InTempDir dir;
        vtest::put_file(three_slabs());
        Vardel v;
        const QString out = dir.file("من القائمة.xlsx");
        Chooser chooser(out);
        choose_menu(v, "mnureports", "mnuexportxlsx");
        QCOMPARE(chooser.suggested, QStringList{"البلاطات.xlsx"});
        const Sheet s = read_back(out);
        QVERIFY(s.right_to_left);
        QCOMPARE(s.rows.at(8).at(9).number, 157.05);
        QCOMPARE(vtest::file_bytes(), three_slabs());
    }

    void theRecordFileIsNeverTheWorkbook() {
        formtest::InTempDir dir;
        vtest::put_file(three_slabs());
        Vardel v;
        formtest::Messages messages;
        choose_menu(v, "mnureports", "mnusteel");
        formkit::Form* d = vtest::open_dialog("steelsummary");
        QVERIFY(d);
        for (const char* name : {"all.rnf", "all.tmp"}) {
            Chooser chooser(dir.file(name));
            formtest::click(d->w("cmdexcel"));
        }
        QCOMPARE(messages.seen.size(), 2);
        QCOMPARE(messages.seen[1].prompt, QString("لا يكتب التقرير مكان ملف البلاطات all.tmp\nلم يكتب شىء"));
        QCOMPARE(vtest::file_bytes(), three_slabs());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"all.rnf"}));
    }

    // A file that may not be written is refused and stays as it was.
    void aReadOnlyWorkbookStays() {
        formtest::InTempDir dir;
        vtest::put_file(three_slabs());
        const QString out = dir.file("old.xlsx");
        QFile f(out);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
        f.close();
        vtest::FailingFiles files;
        files.refuse_writing = EACCES;
        vardel::reports::use_file_system(&files);
        Vardel v;
        Chooser chooser(out);
        formtest::Messages messages;
        choose_menu(v, "mnureports", "mnuexport");
        vardel::reports::use_file_system(nullptr);
        QCOMPARE(messages.seen.size(), 1);
        QCOMPARE(messages.seen[0].prompt, QString("تعذر حفظ الملف old.xlsx : الملف للقراءة فقط\nبقى الملف كما كان"));
        QCOMPARE(vtest::file_bytes(out), QByteArray("old"));
    }

    // The steel by diameter: the totals are sums whose stored results are
    // the dialog's total row.
    void steelSummaryAsAWorkbook() {
        formtest::InTempDir dir;
        vtest::put_file(three_slabs());
        Vardel v;
        choose_menu(v, "mnureports", "mnusteel");
        formkit::Form* d = vtest::open_dialog("steelsummary");
        QVERIFY(d);
        QCOMPARE(formtest::text(d->w("cmdexcel")), QString("حفظ كملف Excel..."));
        auto* table = formtest::find<QTableWidget>("table", d);
        const int last = table->rowCount() - 1;
        const QString out = dir.file("steel.xlsx");
        Chooser chooser(out);
        formtest::click(d->w("cmdexcel"));
        QCOMPARE(chooser.suggested, QStringList{"كميات الحديد.xlsx"});
        const Sheet s = read_back(out);
        QVERIFY(s.right_to_left);
        const auto& total = s.rows.at(6 + last);
        QCOMPARE(text(total.at(0)), table->item(last, 0)->text());
        for (int c : {2, 3}) {
            QVERIFY(QString::fromStdString(total.at(static_cast<std::size_t>(c)).formula).startsWith("SUM("));
            QCOMPARE(QString::number(total.at(static_cast<std::size_t>(c)).number, 'f', 2), table->item(last, c)->text());
        }
        for (int r = 0; r < last; ++r)
            for (int c = 0; c < 4; ++c) {
                const xlsx_read::Cell& cell = s.rows.at(6 + r).at(static_cast<std::size_t>(c));
                QCOMPARE(cell.kind, xlsx_read::Cell::Number);
                QCOMPARE(QString::number(cell.number, 'f', c >= 2 ? 2 : 0), table->item(r, c)->text());
            }
        formtest::click(d->w("cmdclose"));
    }
};

QTEST_MAIN(ExcelReportsTest)
#include "excel_reports_test.moc"
