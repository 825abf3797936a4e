// The cutting list of the Reports menu on the real widgets, on a screen of
// 800 × 600: its pieces from the slab records, the beam form, schedule files
// and the project, kept while Vardel runs and taken away by rows or by
// source; the plan computed off the interface thread, cancelled, shown,
// copied, saved and printed; several stock lengths and remnants; the
// settings remembered and bad ones refused; every control reached.
#include "vardel_test_support.h"

#include "bar_unit_weight.h"
#include "cut_tool.h"
#include "cutting_list.h"
#include "output.h"
#include "reports.h"
#include "workbook_import.h"
#include "workbooks.h"
#include "xlsx.h"

#include <QCheckBox>
#include <QDir>
#include <QClipboard>
#include <QTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <thread>

using vardel::CuttingListDialog;
using vtest::choose_menu;
using vtest::Vardel;
using vtest::open_list;

namespace {


// The marks that keep Latin text whole in right-to-left lines, taken out.
QString plain(QString s) {
    for (QChar c : {QChar(0x200E), QChar(0x200F), QChar(0x2066), QChar(0x2067), QChar(0x2068), QChar(0x2069)})
        s.remove(c);
    return s;
}

// Presses the plan button and waits for the engine.
void plan(CuttingListDialog* d) {
    formtest::click(d->w("cmdplan"));
    // The wait keeps the event loop turning, so results from the engine's thread can reach the
    // dialog. A timeout here returns from this helper alone, not from the calling test, which is
    // why callers go on to check the plan or the results table.
    QTRY_VERIFY_WITH_TIMEOUT(!d->running(), 60000);
}

QString cell(QTableWidget* t, int row, int column) {
    const QTableWidgetItem* i = t->item(row, column);
    return i ? i->text() : QString("<none>");
}
QString cell(QTableView* t, int row, int column) { return plain(t->model()->index(row, column).data().toString()); }

// The pieces table as "source | diameter | length | count" lines.
QStringList piece_lines(CuttingListDialog* d) {
    auto* t = formtest::find<QTableView>("pieces", d);
    QStringList out;
    for (int r = 0; r < t->model()->rowCount(); ++r)
        out << QStringList{cell(t, r, 0), cell(t, r, 1), cell(t, r, 2), cell(t, r, 3)}.join(" | ");
    return out;
}

QString notes(CuttingListDialog* d) { return plain(formtest::find<QPlainTextEdit>("skipped", d)->toPlainText()); }
QString status(CuttingListDialog* d) { return plain(formtest::text(d->w("lblstatus"))); }

// Types into a cell of one of the small tables as a user does: the cell
// chosen, F2, the old text selected and replaced, Enter.
void type_cell(CuttingListDialog* d, const char* table, int row, int column, const QString& text) {
    if (QApplication::activeWindow() != d) formtest::activate(d);
    auto* t = formtest::find<QTableWidget>(table, d);
    while (t->rowCount() <= row) formtest::click(d->w(QString(table) == "stocks" ? "cmdaddstock" : "cmdaddremnant"));
    t->setFocus();
    t->setCurrentCell(row, column);
    QTest::keyClick(t, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    formtest::type(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The view takes what was typed on a queued call.
    QTRY_COMPARE(cell(t, row, column), text);
}
QString stock_text(CuttingListDialog* d, int row = 0) { return cell(formtest::find<QTableWidget>("stocks", d), row, 0); }

// Chooses an item of the menu a button opens.
void choose_from(CuttingListDialog* d, const char* button, const char* menu, const QString& item) {
    formtest::click(d->w(button));
    auto* m = d->findChild<QMenu*>(menu);
    QTRY_VERIFY(m->isVisible());
    auto* action = m->findChild<QAction*>(item);
    if (!action)
        for (QAction* a : m->actions())
            if (a->objectName() == item) action = a;
    QVERIFY(action);
    QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(action).center());
    QTRY_VERIFY(!m->isVisible());
}

struct Printed {
    Printed(const QString& pdf) {
        sheets::hooks::set_ask_details([](QWidget*, sheets::Details& d) {
            d = {"برج النخيل", "م. سامى"};
            return true;
        });
        sheets::hooks::set_print_setup([pdf](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
    }
    ~Printed() {
        sheets::hooks::set_ask_details({});
        sheets::hooks::set_print_setup({});
    }
};

// Answers the save dialog with a fixed file and keeps each suggested name. The hook holds this, so
// the destructor takes it out before the object goes.
struct Chooser {
    explicit Chooser(const QString& file) {
        vardel::reports::set_save_chooser([this, file](QWidget*, const QString&, const QString& s) {
            suggested << s;
            return file;
        });
    }
    ~Chooser() { vardel::reports::set_save_chooser({}); }
    QStringList suggested;
};

struct OpenChooser {
    explicit OpenChooser(const QString& file) {
        vardel::cutting_list::set_open_chooser([this, file](QWidget*, const QString&, const QString& start) {
            ++asked;
            starts << start;
            return file;
        });
    }
    ~OpenChooser() { vardel::cutting_list::set_open_chooser({}); }
    int asked = 0;
    QStringList starts;
};

// Three slabs as the reports test has them, a blank record, and a slab whose
// bars come out as 4.5 × 5 = 22.5 (23 bars) and 1.1 × 10 (11, not 12).
QByteArray five_slabs() {
    // Bars are a side times the bars per metre: record 1 gives 5 × 5 = 25 and 4 × 5 = 20, record 3
    // gives 6 × 4 = 24 and 3 × 6 = 18. Record 2 differs by its length "1,5", which does not read
    // as a number.
    return vtest::record({"5", "4", "0.12", "5", "10", "5", "10", "5.25", "4.20", "133.08", "2.40", "55.45"}) +
           vtest::record({"1,5", "4", "0.12", "5", "12mm", "5", "10", "5.25", "4.20", "133.08", "2.40", "55.45"}) +
           vtest::record({"6", "3", "0.15", "4", "12", "6", "8", "6.30", "3.15", "157.05", "2.70", "58.17"}) +
           vtest::record({}) +
           vtest::record({"4.5", "1.1", "0.12", "5", "12", "10", "8", "4.73", "1.16", "", "", ""});
}

// Writes two decimals, 131.25 for instance, to match the text of the mass cells it is compared
// with.
QString one_place(double v) { return QString::number(v, 'f', 2); }

}  // namespace

class CuttingListTest : public QObject {
    Q_OBJECT
    QTemporaryDir settings_dir;

private slots:
    void initTestCase() {
        formtest::prepare();
        // Never the user's own settings, the folders remembered included.
        vardel::cutting_list::use_settings_file(settings_dir.filePath("vardel.ini"));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_dir.filePath("user"));
    }
    void cleanup() {
        vardel::cutting_list::set_planner({});
        QFile::remove(settings_dir.filePath("vardel.ini"));
    }

    void theMenuOpensOneModelessDialog() {
        formtest::InTempDir dir;
        Vardel v;
        // The menu's order is the reports test's; here the item itself.
        QAction* item = nullptr;
        for (QAction* a : v.steel->findChild<QMenu*>("mnureports")->actions())
            if (a->objectName() == "mnucutting") item = a;
        QVERIFY(item);
        QCOMPARE(item->text(), QString("قائمة القص وطلب الحديد..."));

        CuttingListDialog* d = open_list(v);
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QString("قائمة القص وطلب الحديد"));
        QCOMPARE(d->layoutDirection(), Qt::RightToLeft);
        QVERIFY(!d->isModal());
        QCOMPARE(d->parentWidget(), static_cast<QWidget*>(v.steel.data()));
        for (const char* name : {"pieces", "results", "txtlap", "stocks"}) {
            QCOMPARE(formtest::find(name, d)->font().family(), QString("Times New Roman"));
            QVERIFY(formtest::find(name, d)->font().bold());
        }
        // The slab form stays usable while the list is open.
        v.type("Combo1", "7");
        QCOMPARE(v.text("Combo1"), QString("7"));
        // A second choice brings the same list to the front.
        QCOMPARE(open_list(v), d);
        int open = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) open += w->objectName() == "cuttinglist" && w->isVisible();
        QCOMPARE(open, 1);
        formtest::activate(d);
        QTest::keyClick(d, Qt::Key_Escape);
        QVERIFY(!vtest::open_dialog("cuttinglist"));

        // Without the slab form and all.rnf the list opens all the same, for
        // the beam and schedule files, and says why it has no slabs.
        v.click("cmdexit");
        QFile::remove("all.rnf");
        formtest::Messages messages;
        d = open_list(v);
        QVERIFY(d);
        QVERIFY(messages.seen.isEmpty());
        QVERIFY(piece_lines(d).isEmpty());
        QCOMPARE(notes(d), QString("لا توجد بلاطات : الملف all.rnf غير موجود فى المجلد الحالى"));
        QVERIFY(!QFile::exists("all.rnf"));
    }

    // Every slab record, the one shown as its boxes show it, counted as the
    // slab form's mass counts its bars; the records left out said.
    void piecesFromTheRecordsAndTheirPlan() {
        formtest::InTempDir dir;
        vtest::put_file(five_slabs());
        Vardel v;
        v.choose("Combo8", "16");  // record 1, not saved
        CuttingListDialog* d = open_list(v);
        QCOMPARE(piece_lines(d), QStringList({
                                     "البلاطة 1 - الفرش | 16 | 5.25 | 25",
                                     "البلاطة 1 - الغطاء | 10 | 4.20 | 20",
                                     "البلاطة 3 - الفرش | 12 | 6.30 | 24",
                                     "البلاطة 3 - الغطاء | 8 | 3.15 | 18",
                                     "البلاطة 5 - الفرش | 12 | 4.73 | 23",
                                     "البلاطة 5 - الغطاء | 8 | 1.16 | 11",
                                 }));
        QCOMPARE(notes(d), QString("البلاطة رقم 2 لم تضف : خانة «الطول ( بالمتر )» فيها «1,5» وليس رقماً\n"
                                   "البلاطات الفارغة رقم : 4"));
        QCOMPARE(formtest::text(d->w("lblpieces")), QString("عدد السطور : 6 ، عدد القطع : 121"));
        for (const char* name : {"cmdcopy", "cmdsave", "cmdexcel", "cmdprint"}) QVERIFY(!d->w(name)->isEnabled());

        plan(d);
        QVERIFY(d->plan());
        auto* results = formtest::find<QTableWidget>("results", d);
        QCOMPARE(results->rowCount(), 5);  // 8, 10, 12, 16 and the total
        QCOMPARE(results->horizontalHeaderItem(3)->text(), QString("الأسياخ للشراء"));
        // Each row: its pieces, bars no fewer than the bound, the mass of the
        // bars bought by the slab form's unit weight, the order line to match.
        const struct { int mm; long long pieces; const char* length; } rows[] = {
            {8, 29, "69.46"}, {10, 20, "84.00"}, {12, 47, "259.99"}, {16, 25, "131.25"}};
        const QStringList order = formtest::find<QPlainTextEdit>("order", d)->toPlainText().split("\n");
        QCOMPARE(order.size(), 4);
        long long bars_sum = 0;
        for (int r = 0; r < 4; ++r) {
            QCOMPARE(cell(results, r, 0), QString::number(rows[r].mm));
            QCOMPARE(cell(results, r, 1), QString::number(rows[r].pieces));
            QCOMPARE(cell(results, r, 2), QString(rows[r].length));
            const long long bars = cell(results, r, 3).toLongLong();
            QVERIFY(bars >= cell(results, r, 4).toLongLong());
            QVERIFY(bars > 0);
            bars_sum += bars;
            const double kg = bars * 12.0 * slab_unit_weight(rows[r].mm / 10.0, slab_divisor);
            QCOMPARE(cell(results, r, 6), one_place(kg));
            const QString tonnes = one_place(std::round(kg * 100) / 100000);
            QCOMPARE(cell(results, r, 7), tonnes);
            QCOMPARE(order[r], QString(QChar(0x200E)) + QString("%1 Ø%2 × 12 m = %3 t").arg(bars).arg(rows[r].mm).arg(tonnes));
            // What is bought is what is cut, kept or wasted.
            const double waste = cell(results, r, 8).toDouble();
            double kept = 0;
            long long offcuts = 0;
            for (const QString& l : cell(results, r, 15).split(" ، ", Qt::SkipEmptyParts)) {
                const QStringList times = l.split(" × ");
                const long long n = times.size() == 2 ? times[0].toLongLong() : 1;
                offcuts += n;
                kept += n * times.last().toDouble();
            }
            QCOMPARE(cell(results, r, 13), QString::number(offcuts));
            // The whole list of offcuts in the tool tip of its cell.
            QCOMPARE(results->item(r, 15)->toolTip(), cell(results, r, 15));
            QVERIFY(std::fabs(cell(results, r, 14).toDouble() - kept) < 0.0005);  // their total length
            QVERIFY(std::fabs(bars * 12.0 - (QString(rows[r].length).toDouble() + waste + kept)) < 0.005);
        }
        QCOMPARE(cell(results, 4, 0), QString("الاجمالى"));
        QCOMPARE(cell(results, 4, 1), QString("121"));
        QCOMPARE(cell(results, 4, 3), QString::number(bars_sum));
        QVERIFY(plain(formtest::find<QPlainTextEdit>("patterns", d)->toPlainText()).startsWith("القطر 8 مم : "));

        formtest::click(d->w("cmdcopy"));
        const QString copied = QApplication::clipboard()->text();
        QVERIFY(copied.startsWith("القطر ( مم )\tالقطع\tطولها ( م )\tالأسياخ للشراء\t"));
        QVERIFY(copied.contains("\n16\t25\t131.25\t"));
        QVERIFY(copied.endsWith(order[3].mid(1) + "\n"));

        Chooser chooser(dir.file("plan.csv"));
        formtest::click(d->w("cmdsave"));
        QCOMPARE(chooser.suggested, QStringList{"قائمة القص.csv"});
        const QByteArray saved = vtest::file_bytes(dir.file("plan.csv"));
        QVERIFY(saved.startsWith("\xEF\xBB\xBF" "القطر ( مم ),القطع,"));
        QVERIFY(saved.endsWith(order[3].mid(1).toUtf8() + "\r\n"));

        if (const QByteArray shots = qgetenv("VARDEL_SCREENSHOTS"); !shots.isEmpty())
            formtest::screenshot(d, QString::fromLocal8Bit(shots) + "/cuttinglist.png");

        // Another stock length makes the plan out of date until computed again.
        type_cell(d, "stocks", 0, 0, "6");
        QVERIFY(!d->plan());
        QCOMPARE(results->rowCount(), 0);
        QVERIFY(!d->w("cmdcopy")->isEnabled());
        QCOMPARE(vtest::file_bytes(), five_slabs());
    }

    void printsThePlanThroughThePrinterChosen() {
        formtest::InTempDir dir;
        // A piece longer than a stock bar is split, each joint one lap.
        vtest::put_file(vtest::record({"13.5", "2", "0.2", "2", "16", "0", "10", "13.50", "", "", "", ""}));
        Vardel v;
        CuttingListDialog* d = open_list(v);
        QCOMPARE(piece_lines(d), QStringList{"البلاطة 1 - الفرش | 16 | 13.50 | 27"});
        plan(d);
        auto* pieces = formtest::find<QTableView>("pieces", d);
        QCOMPARE(cell(pieces, 0, 4), QString("13.50 م : سيخ كامل 12.00 + باقٍ 2.14 ، وصلة 0.64"));

        const QString pdf = dir.file("plan.pdf");
        formtest::Messages messages;
        {
            Printed printed(pdf);
            formtest::click(d->w("cmdprint"));
        }
        QCOMPARE(messages.seen.size(), 0);
        QVERIFY(vtest::file_bytes(pdf).startsWith("%PDF"));
        if (const QByteArray shots = qgetenv("VARDEL_SCREENSHOTS"); !shots.isEmpty()) {
            QFile::copy(pdf, QString::fromLocal8Bit(shots) + "/cuttinglist.pdf");
            formtest::screenshot(d, QString::fromLocal8Bit(shots) + "/cuttinglist-split.png");
        }

        const vardel::PrintSheet sheet = d->sheet();
        QCOMPARE(sheet.title, QString("قائمة القص وطلب الحديد"));
        QVERIFY(sheet.parts.size() >= 4);
        // The table printed first is the one copied first (heading, Ø16,
        // total), the offcuts' lengths printed as lines.
        std::vector<csv::Row> rows = d->plan_rows();
        QVERIFY(rows.size() > 3);
        rows.resize(3);
        for (csv::Row& r : rows) r.pop_back();
        QVERIFY(sheet.parts[0].table == rows);
        QVERIFY(sheet.parts[0].total_row);
        // After the totals and the offcuts kept: the pieces, with their total.
        QCOMPARE(sheet.parts[1].lines.value(0), QString("البواقى المحفوظة :"));
        QCOMPARE(sheet.parts[2].lines.value(0), QString("القطع :"));
        QVERIFY(sheet.parts[2].table == std::vector<csv::Row>({{"المصدر / العلامة", "القطر ( مم )", "الطول ( م )", "العدد"},
                                                               {"البلاطة 1 - الفرش", "16", "13.50", "27"},
                                                               {"الاجمالى", "", "", "27"}}));
        QVERIFY(sheet.parts[2].total_row);
        // Each "2 × 2.14" of a pattern holds together when its cell wraps.
        QCOMPARE(sheet.parts[3].lines.value(0), QString("طرق القص :"));
        QVERIFY(sheet.parts[3].table.size() > 1);
        for (std::size_t r = 1; r < sheet.parts[3].table.size(); ++r) {
            const QString cuts = QString::fromStdString(sheet.parts[3].table[r][3]);
            QVERIFY2(cuts.contains(QString("\u00A0×\u00A0")) && !cuts.contains(" × "), qPrintable(cuts));
        }
        QCOMPARE(QString::fromStdString(sheet.parts[4].table.at(1).at(2)),
                 QString("13.50 م : سيخ كامل 12.00 + باقٍ 2.14 ، وصلة 0.64"));
        // The project and engineer lines, as on the other sheets.
        if (const QString pdftotext = QStandardPaths::findExecutable("pdftotext"); !pdftotext.isEmpty()) {
            QProcess p;
            p.start(pdftotext, {pdf, "-"});
            QVERIFY(p.waitForFinished(30000));
            QString text = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
            for (QChar c : {QChar(0x202A), QChar(0x202B), QChar(0x202C), QChar(0x202D), QChar(0x202E)}) text.remove(c);
            QVERIFY2(text.contains("برج النخيل") && text.contains("سامى"), qPrintable(text.left(400)));
        }
    }

    // The beam form's bars as its boxes show them; each addition is a beam
    // group of its own.
    void piecesFromTheBeamForm() {
        formtest::InTempDir dir;
        Vardel v;
        CuttingListDialog* d = open_list(v);
        QVERIFY(piece_lines(d).isEmpty());
        {
            formtest::Messages messages;
            formtest::click(d->w("cmdbeam"));
            QCOMPARE(messages.seen.size(), 1);
            QCOMPARE(messages.seen[0].title, QString("قائمة القص وطلب الحديد"));
            QVERIFY(piece_lines(d).isEmpty());
        }
        auto* beam = vtest::type_beam_example(v);
        QCOMPARE(formtest::text(beam->w("Combo17")), QString(" 1.75 "));
        formtest::click(d->w("cmdbeam"));
        formtest::retype(beam->w("Combo9"), "x");
        formtest::retype(beam->w("Combo16"), "7.1");
        formtest::click(d->w("cmdbeam"));
        QCOMPARE(piece_lines(d), QStringList({
                                     "الكمرة 1 - عدل | 16 | 5.88 | 4",
                                     "الكمرة 1 - مكسح | 16 | 6.10 | 2",
                                     "الكمرة 1 - علوى | 12 | 5.88 | 2",
                                     "الكمرة 1 - كانات | 8 | 1.75 | 35",
                                     "الكمرة 2 - عدل | 16 | 5.88 | 4",
                                     "الكمرة 2 - مكسح | 16 | 6.10 | 2",
                                     "الكمرة 2 - كانات | 8 | 1.75 | 36",
                                 }));
        // The empty record the slab form shows is said, as the steel summary says it.
        QCOMPARE(notes(d), QString("البلاطات الفارغة رقم : 1\n"
                                   "الكمرة 2 - علوى لم تضف : خانة «عدد الاسياخ» فيها «x» وليس رقماً"));
        plan(d);
        QCOMPARE(formtest::find<QTableWidget>("results", d)->rowCount(), 4);

        // The slabs read afresh come first; the beams stay.
        v.steel->button_click(4);
        v.type_example();
        v.type("Combo4", "5.25");
        v.type("Combo5", "4.20");
        formtest::click(d->w("cmdslabs"));
        QVERIFY(!d->plan());
        const QStringList lines = piece_lines(d);
        QCOMPARE(lines.size(), 9);
        QCOMPARE(lines[0], QString("البلاطة 1 - الفرش | 10 | 5.25 | 25"));
        QCOMPARE(lines[1], QString("البلاطة 1 - الغطاء | 10 | 4.20 | 20"));
        QCOMPARE(lines[2], QString("الكمرة 1 - عدل | 16 | 5.88 | 4"));
        QCOMPARE(notes(d), QString("الكمرة 2 - علوى لم تضف : خانة «عدد الاسياخ» فيها «x» وليس رقماً"));

        formtest::Messages asked;
        formtest::click(d->w("cmdclear"));
        QCOMPARE(asked.seen.size(), 1);
        QCOMPARE(asked.seen[0].kind, formkit::Message::YesNo);
        QVERIFY(piece_lines(d).isEmpty());
        QVERIFY(!d->plan());
    }

    // Rows of a schedule; the rows that do not read listed by number, never
    // guessed; nothing from a file that does not open.
    void piecesFromAScheduleFile() {
        formtest::InTempDir dir;
        Vardel v;
        CuttingListDialog* d = open_list(v);
        // Semicolons, a heading, Arabic digits in the last row.
        vtest::put_file("\xEF\xBB\xBF" "القطر;الطول;العدد;العلامة\r\n16;5.25;10;B1\r\n12;abc;3\r\n٨;3.15;٤\r\n",
                        "جدول.csv");
        {
            // The block limits the chooser's life, so its destructor clears the hook before
            // another one is installed.
            OpenChooser chooser(dir.file("جدول.csv"));
            formtest::click(d->w("cmdimport"));
            QCOMPARE(chooser.asked, 1);
        }
        const QStringList lines = piece_lines(d);
        // The heading is not taken for a failed row, yet it counts in the numbering: it is row 1,
        // so the row with "abc" is reported as row 3.
        QCOMPARE(lines.size(), 2);
        // The mark from the fourth column becomes part of the source. The last row has none, so
        // only the end of its line is compared.
        QVERIFY(lines[0].startsWith("جدول.csv : B1 | 16 | 5.25 | 10"));
        QVERIFY(lines[1].endsWith(" | 8 | 3.15 | 4"));
        const QStringList said = notes(d).split("\n").filter("جدول.csv");
        QCOMPARE(said.size(), 1);
        QVERIFY(said[0].startsWith("جدول.csv الصف 3 لم يستورد : "));
        // Some reason must follow the colon; its wording is left open.
        QVERIFY(said[0].size() > QString("جدول.csv الصف 3 لم يستورد : ").size());

        formtest::Messages messages;
        {
            OpenChooser missing(dir.file("none.csv"));
            formtest::click(d->w("cmdimport"));
        }
        {
            // Braces, because with parentheses this would declare a function and install no
            // chooser.
            OpenChooser cancelled{QString()};
            formtest::click(d->w("cmdimport"));
        }
        // One message for both attempts: the missing file is reported, the cancelled choice passes
        // in silence. Neither touches the pieces read before.
        QCOMPARE(messages.seen.size(), 1);
        QCOMPARE(messages.seen[0].prompt, QString("تعذر فتح الملف none.csv\nلم يستورد شىء"));
        QCOMPARE(piece_lines(d), lines);
        plan(d);
        QCOMPARE(formtest::find<QTableWidget>("results", d)->rowCount(), 3);
    }

    // A workbook the program made imports as its pieces, row for row, and
    // the plan saved as a workbook gives the same pieces back.
    void workbooksInAndOut() {
        formtest::InTempDir dir;
        const std::vector<cutting::Piece> made = {{12, 4350, 10, "أ1"}, {16, 13500, 3, "ك2"}, {8, 1160, 7, "ب3"}};
        const cutting::Settings settings;
        std::string why;
        const std::string book =
            xlsx::workbook_bytes(workbooks::cutting_list(cutting::plan(made, settings).plan, made, settings), &why);
        QVERIFY2(!book.empty(), why.c_str());
        vtest::put_file(QByteArray::fromStdString(book), "قائمة.xlsx");
        struct PickPieces {
            PickPieces() {
                vardel::workbook_import::set_sheet_chooser([](QWidget*, const QStringList&) { return int(workbooks::Pieces); });
            }
            ~PickPieces() { vardel::workbook_import::set_sheet_chooser({}); }
        } pick;
        Vardel v;
        CuttingListDialog* d = open_list(v);
        {
            OpenChooser chooser(dir.file("قائمة.xlsx"));
            formtest::click(d->w("cmdimport"));
        }
        QCOMPARE(piece_lines(d), QStringList({"قائمة.xlsx : أ1 | 12 | 4.35 | 10", "قائمة.xlsx : ك2 | 16 | 13.50 | 3",
                                              "قائمة.xlsx : ب3 | 8 | 1.16 | 7"}));
        QVERIFY(!d->w("cmdexcel")->isEnabled());
        plan(d);
        QVERIFY(d->w("cmdexcel")->isEnabled());
        Chooser chooser(dir.file("plan.xlsx"));
        formtest::click(d->w("cmdexcel"));
        QCOMPARE(chooser.suggested, QStringList{"قائمة القص.xlsx"});
        const auto back = vardel::read_schedule_bytes(nullptr, vtest::file_bytes(dir.file("plan.xlsx")), "plan.xlsx", "t");
        QVERIFY(back);
        QCOMPARE(back->pieces.size(), made.size());
        for (std::size_t i = 0; i < made.size(); ++i) {
            QCOMPARE(back->pieces[i].diameter_mm, made[i].diameter_mm);
            QCOMPARE(back->pieces[i].length, made[i].length);
            QCOMPARE(back->pieces[i].count, made[i].count);
            QCOMPARE(back->pieces[i].source, "قائمة.xlsx : " + made[i].source);
        }
    }

    // The open dialog starts where the last schedule was chosen; a file
    // with more bad rows than are listed counts them all and says how many
    // more there were.
    void importStartsInTheLastFolderAndCountsEveryBadRow() {
        formtest::InTempDir dir;
        QVERIFY(QDir(dir.path()).mkpath("جداول"));
        const QString folder = QDir::cleanPath(dir.file("جداول"));
        QByteArray rows = "16,5.25,10\n";
        for (int i = 0; i < 130; ++i) rows += "12,abc,3\n";
        vtest::put_file(rows, "جداول/كبير.csv");
        Vardel v;
        CuttingListDialog* d = open_list(v);
        OpenChooser chooser(folder + "/كبير.csv");
        formtest::click(d->w("cmdimport"));
        {
            formtest::Messages yes;  // the same file again: yes, in place
            formtest::click(d->w("cmdimport"));
        }
        QCOMPARE(chooser.starts.size(), 2);
        QCOMPARE(QDir::cleanPath(chooser.starts[1]), folder);
        QCOMPARE(piece_lines(d).size(), 1);
        QVERIFY2(status(d).contains("130"), qPrintable(status(d)));
        const QStringList said = notes(d).split("\n").filter("كبير.csv");
        QVERIFY(!said.isEmpty());
        QVERIFY2(said.last().endsWith("و 30 صفاً آخر لا يقرأ."), qPrintable(said.last()));
    }

    // A settings file that cannot be read (here a folder) is never opened:
    // the defaults hold and the user is told.
    void anUnreadableSettingsFileGivesTheDefaults() {
        formtest::InTempDir dir;
        QVERIFY(QDir(dir.path()).mkpath("bad.ini"));
        vardel::cutting_list::use_settings_file(dir.file("bad.ini"));
        {
            formtest::Messages messages;
            Vardel v;
            CuttingListDialog* d = open_list(v);
            QCOMPARE(stock_text(d), QString("12.00"));
            QCOMPARE(formtest::text(d->w("txtlap")), QString("40"));
            QCOMPARE(messages.seen.size(), 1);
            QVERIFY(messages.seen[0].prompt.startsWith("تعذرت قراءة ملف الاعدادات bad.ini"));
        }
        vardel::cutting_list::use_settings_file(settings_dir.filePath("vardel.ini"));
    }

    // The engine runs while the dialog answers; cancel stops it and shows
    // no plan; closing the dialog stops it too.
    void cancelStopsTheEngine() {
        formtest::InTempDir dir;
        vtest::put_file(five_slabs());
        std::atomic<int> runs{0};
        std::atomic<bool> saw_cancel{false};
        vardel::cutting_list::set_planner([&](const std::vector<cutting::Piece>&, const cutting::Settings&,
                                              const cutting::Control& c) {
            ++runs;
            c.progress(0.5);
            // Bounded, so that a fault fails the test rather than hanging it.
            for (int i = 0; i < 60000 && !c.cancel->load(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            saw_cancel = c.cancel->load();
            cutting::Result r;
            r.cancelled = true;
            return r;
        });
        Vardel v;
        CuttingListDialog* d = open_list(v);
        formtest::click(d->w("cmdplan"));
        auto* progress = formtest::find<QProgressBar>("progress", d);
        QTRY_COMPARE(progress->value(), 50);
        QVERIFY(d->running());
        QVERIFY(!d->w("cmdplan")->isEnabled());
        QVERIFY(d->w("cmdcancel")->isEnabled());
        QVERIFY(formtest::find<QLineEdit>("txtlap", d)->isReadOnly());
        // Still answering: the list scrolls, the slab form takes typing.
        v.type("Combo3", "0.2");
        QCOMPARE(v.text("Combo3"), QString("0.2"));
        formtest::click(d->w("cmdcancel"));
        QTRY_VERIFY(!d->running());
        QVERIFY(saw_cancel);
        QCOMPARE(formtest::text(d->w("lblstatus")), QString("أوقف الحساب : لا خطة"));
        QVERIFY(!d->plan());
        QCOMPARE(formtest::find<QTableWidget>("results", d)->rowCount(), 0);
        QVERIFY(d->w("cmdplan")->isEnabled());

        saw_cancel = false;
        formtest::click(d->w("cmdplan"));
        QTRY_COMPARE(runs.load(), 2);
        d->close();
        QVERIFY(!vtest::open_dialog("cuttinglist"));
        QVERIFY(saw_cancel);

        // The engine itself, on a schedule of thousands of pieces, stopped
        // by the same button.
        vardel::cutting_list::set_planner({});
        QByteArray schedule;
        for (int i = 0; i < 300; ++i)
            schedule += "16," + QByteArray::number(0.5 + i * 0.0137, 'f', 3) + "," + QByteArray::number(10 + i % 7) + "\n";
        vtest::put_file(schedule, "big.csv");
        d = open_list(v);
        {
            formtest::Messages yes;
            formtest::click(d->w("cmdclear"));
        }
        OpenChooser chooser(dir.file("big.csv"));
        formtest::click(d->w("cmdimport"));
        QCOMPARE(piece_lines(d).size(), 300);
        formtest::click(d->w("cmdplan"));
        formtest::click(d->w("cmdcancel"));
        QTRY_VERIFY_WITH_TIMEOUT(!d->running(), 60000);
        QCOMPARE(formtest::text(d->w("lblstatus")), QString("أوقف الحساب : لا خطة"));
        QVERIFY(!d->plan());
        plan(d);
        QVERIFY(d->plan());
        QCOMPARE(formtest::find<QTableWidget>("results", d)->rowCount(), 2);
    }

    // On a small screen (800 × 600 in CTest) the dialog opens inside the work
    // area, can be made smaller still, and every button and box is reached
    // with the scroll bars; a plan is made with the button so reached.
    void everyControlIsReachedOnASmallScreen() {
        formtest::InTempDir dir;
        vtest::put_file(five_slabs());
        Vardel v;
        CuttingListDialog* d = open_list(v);
        const QRect area = d->screen()->availableGeometry();
        QVERIFY2(area.contains(d->frameGeometry()),
                 qPrintable(QString("the dialog at %1,%2 %3 × %4 is inside the work area")
                                .arg(d->frameGeometry().x()).arg(d->frameGeometry().y())
                                .arg(d->frameGeometry().width()).arg(d->frameGeometry().height())));
        QVERIFY(d->minimumSize().width() < d->maximumSize().width());
        auto* scroll = formtest::find<QScrollArea>("scroll", d);
        if (const QByteArray shots = qgetenv("VARDEL_SCREENSHOTS"); !shots.isEmpty()) {
            formtest::screenshot(d, QString::fromLocal8Bit(shots) + "/cuttinglist-opened.png");
            formtest::screenshot(scroll->widget(), QString::fromLocal8Bit(shots) + "/cuttinglist-body.png");
        }
        // As opened, nothing scrolls sideways: every button is reached by the
        // vertical bar alone, wholly in view, and no control covers another.
        QTRY_VERIFY(!scroll->horizontalScrollBar()->isVisible());
        QCOMPARE(scroll->widget()->width(), scroll->viewport()->width());
        for (QPushButton* b : scroll->widget()->findChildren<QPushButton*>()) {
            QVERIFY2(formtest::scroll_to(scroll, b) && formtest::in_view(scroll, b), qPrintable(b->objectName()));
            QVERIFY(!scroll->horizontalScrollBar()->isVisible());
        }
        const QList<QWidget*> controls = scroll->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (QWidget* a : controls) {
            QVERIFY2(scroll->widget()->rect().contains(a->geometry()), qPrintable(a->objectName()));
            for (QWidget* b : controls)
                if (a != b && a->isVisibleTo(d) && b->isVisibleTo(d))
                    QVERIFY2(!a->geometry().intersects(b->geometry()), qPrintable(a->objectName() + " " + b->objectName()));
        }
        // Below the narrowest width of its rows the body scrolls both ways.
        d->resize(480, 360);
        // A native window takes its new size and lays itself out on the events that follow.
        QTRY_VERIFY(scroll->horizontalScrollBar()->isVisible() && scroll->verticalScrollBar()->isVisible());
        QStringList names;
        for (QWidget* w : scroll->widget()->findChildren<QWidget*>())
            if ((qobject_cast<QPushButton*>(w) || qobject_cast<QLineEdit*>(w)) && w->isVisibleTo(d) &&
                !w->objectName().isEmpty() && !qobject_cast<QAbstractScrollArea*>(w->parentWidget()->parentWidget()))
                names << w->objectName();
        names.sort();
        QVERIFY(names.contains("cmdclose") && names.contains("cmdplan") && names.contains("txtlap"));
        QCOMPARE(names.size(), 22);  // 19 buttons, 3 boxes
        for (const QString& name : names) {
            QWidget* w = formtest::find(name, d);
            QVERIFY2(formtest::scroll_to(scroll, w),
                     qPrintable(QString("%1 at %2,%3 in a view of %4 × %5").arg(name)
                                    .arg(w->mapTo(scroll->viewport(), QPoint(0, 0)).x())
                                    .arg(w->mapTo(scroll->viewport(), QPoint(0, 0)).y())
                                    .arg(scroll->viewport()->width()).arg(scroll->viewport()->height())));
        }
        QVERIFY(formtest::scroll_to(scroll, d->w("cmdplan")));
        plan(d);
        QVERIFY(d->plan());
        QVERIFY(formtest::scroll_to(scroll, d->w("cmdcopy")));
        QVERIFY(d->w("cmdcopy")->isEnabled());
        // The focus moved by the keyboard brings its control into view.
        formtest::activate(d);
        formkit::focus(d->w("cmdclose"));
        QTRY_VERIFY(formtest::in_view(scroll, d->w("cmdclose")));
        formkit::focus(d->w("txtlap"));
        QTRY_VERIFY(formtest::in_view(scroll, d->w("txtlap")));
    }

    // Tab enters and leaves the pieces table in one press each way, the
    // arrows move inside it; Enter in a setting plans.
    void tabPassesThePiecesTableInOneStop() {
        formtest::InTempDir dir;
        vtest::put_file(five_slabs());
        Vardel v;
        CuttingListDialog* d = open_list(v);
        formtest::activate(d);
        auto* pieces = formtest::find<QTableView>("pieces", d);
        formkit::focus(d->w("cmddelremnant"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // past the disabled cmdkeep
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(pieces));
        QTest::keyClick(pieces, Qt::Key_Down);
        QTest::keyClick(pieces, Qt::Key_Down);
        QCOMPARE(pieces->currentIndex().row(), 2);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(pieces));
        QTest::keyClick(pieces, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), d->w("cmdslabs"));
        QTest::keyClick(d->w("cmdslabs"), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(pieces));
        QTest::keyClick(pieces, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), d->w("cmddelremnant"));

        // The stock table alike: Tab comes to it without opening a cell, and
        // leaves it from a cell being typed, keeping what was typed.
        auto* stocks = formtest::find<QTableWidget>("stocks", d);
        formkit::focus(d->w("txtoffcut"));
        QTest::keyClick(d->w("txtoffcut"), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(stocks));
        QTest::keyClick(stocks, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), d->w("cmdaddstock"));
        QTest::keyClick(d->w("cmdaddstock"), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(stocks));
        stocks->setCurrentCell(0, 1);
        QTest::keyClick(stocks, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor && stocks->isAncestorOf(editor));
        formtest::type(editor, "40");
        QTest::keyClick(editor, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), d->w("cmdaddstock"));
        QTRY_COMPARE(cell(stocks, 0, 1), QString("40"));

        formkit::focus(d->w("txtoffcut"));
        QTest::keyClick(d->w("txtoffcut"), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!d->running() && d->plan(), 60000);
        QCOMPARE(formtest::find<QTableWidget>("results", d)->rowCount(), 4);  // 8, 10, 12 and the total
    }

    // Closing, by the button or Escape, only hides the list: opened again it
    // shows the same pieces and the same plan; slab records changed since are
    // read again, the other pieces stay.
    void thePiecesStayAfterClosing() {
        formtest::InTempDir dir;
        vtest::put_file(five_slabs());
        vtest::put_file("16,5.25,10,B1\n12,3.10,4,B2\n", "جدول.csv");
        Vardel v;
        CuttingListDialog* d = open_list(v);
        {
            OpenChooser chooser(dir.file("جدول.csv"));
            formtest::click(d->w("cmdimport"));
        }
        plan(d);
        const QStringList lines = piece_lines(d);
        QCOMPARE(lines.size(), 8);
        const QString said = status(d);
        formtest::activate(d);
        QTest::keyClick(d, Qt::Key_Escape);
        QVERIFY(!vtest::open_dialog("cuttinglist"));
        QCOMPARE(open_list(v), d);
        QCOMPARE(piece_lines(d), lines);
        QVERIFY(d->plan());
        QVERIFY(d->w("cmdprint")->isEnabled());
        QCOMPARE(status(d), said);
        formtest::click(d->w("cmdclose"));
        QVERIFY(!vtest::open_dialog("cuttinglist"));
        int lists = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) lists += w->objectName() == "cuttinglist";
        QCOMPARE(lists, 1);

        v.type("Combo8", "16");  // record 1's bed bars, as shown
        QCOMPARE(open_list(v), d);
        QVERIFY(!d->plan());
        const QStringList again = piece_lines(d);
        QCOMPARE(again.size(), 8);
        QCOMPARE(again[0], QString("البلاطة 1 - الفرش | 16 | 5.25 | 25"));
        QCOMPARE(again.mid(6), lines.mid(6));
        QVERIFY(again[6].startsWith("جدول.csv : B1 | 16 | 5.25 | 10"));
    }

    // The rows chosen, a file or a beam taken away; the same file imported
    // twice asks (Yes puts it in place of the old lines, never twice); clearing asks.
    void rowsAndSourcesAreTakenAway() {
        formtest::InTempDir dir;
        vtest::put_file("16,5.25,10,A1\n12,3.10,4,A2\n10,2.00,6,A3\n", "a.csv");
        vtest::put_file("16,4.00,3,B1\n8,1.20,9,B2\n", "b plan.csv");
        Vardel v;
        CuttingListDialog* d = open_list(v);
        for (const char* file : {"a.csv", "b plan.csv"}) {
            OpenChooser chooser(dir.file(file));
            formtest::click(d->w("cmdimport"));
        }
        QCOMPARE(status(d), QString("استورد من الملف b plan.csv : سطران"));
        if (const QByteArray shots = qgetenv("VARDEL_SCREENSHOTS"); !shots.isEmpty())
            formtest::screenshot(d, QString::fromLocal8Bit(shots) + "/cuttinglist-files.png");
        QCOMPARE(piece_lines(d).size(), 5);
        plan(d);
        auto* pieces = formtest::find<QTableView>("pieces", d);
        auto row_point = [pieces](int row) { return pieces->visualRect(pieces->model()->index(row, 1)).center(); };
        QTest::mouseClick(pieces->viewport(), Qt::LeftButton, {}, row_point(0));
        QTest::mouseClick(pieces->viewport(), Qt::LeftButton, Qt::ControlModifier, row_point(2));
        formtest::click(d->w("cmdremove"));
        QVERIFY(!d->plan());
        QCOMPARE(piece_lines(d), QStringList({"a.csv : A2 | 12 | 3.10 | 4", "b plan.csv : B1 | 16 | 4.00 | 3",
                                              "b plan.csv : B2 | 8 | 1.20 | 9"}));
        QCOMPARE(status(d), QString("حذف من القائمة سطران"));
        // Nothing chosen: said, nothing taken.
        pieces->clearSelection();
        formtest::click(d->w("cmdremove"));
        QCOMPARE(piece_lines(d).size(), 3);

        choose_from(d, "cmdsources", "mnusources", "mnusource(1)");
        QCOMPARE(piece_lines(d), QStringList{"a.csv : A2 | 12 | 3.10 | 4"});
        QCOMPARE(status(d), QString("حذف من القائمة : b plan.csv"));

        {
            formtest::Messages messages;
            messages.answers = {false};
            OpenChooser chooser(dir.file("a.csv"));
            formtest::click(d->w("cmdimport"));
            QCOMPARE(messages.seen.size(), 1);
            QCOMPARE(messages.seen[0].kind, formkit::Message::YesNo);
            QVERIFY(plain(messages.seen[0].prompt).startsWith("الملف a.csv مستورد من قبل\n"));
            QCOMPARE(piece_lines(d).size(), 1);
        }
        {
            formtest::Messages messages;
            OpenChooser chooser(dir.file("a.csv"));
            formtest::click(d->w("cmdimport"));
            QCOMPARE(messages.seen.size(), 1);
            QCOMPARE(piece_lines(d).size(), 3);  // read afresh, not added to the old lines
        }
        {
            formtest::Messages messages;
            messages.answers = {false};
            formtest::click(d->w("cmdclear"));
            QCOMPARE(messages.seen.size(), 1);
            QVERIFY(messages.seen[0].prompt.contains("3 أسطر"));
            QCOMPARE(piece_lines(d).size(), 3);
            formtest::click(d->w("cmdclear"));
            QVERIFY(piece_lines(d).isEmpty());
        }
        // A beam is a source of its own.
        v.steel->button_click(2);
        auto* beam = formtest::find<formkit::Form>("beam", v.steel);
        const std::pair<const char*, const char*> typed[] = {
            {"Combo1", "5"}, {"Combo2", "0.25"}, {"Combo3", "0.6"}, {"Combo13", "0.3"}, {"Combo14", "0.3"},
            {"Combo4", "4"}, {"Combo5", "16"},
        };
        for (const auto& [box, text] : typed) formtest::retype(beam->w(box), text);
        formtest::click(d->w("cmdbeam"));
        QVERIFY(!piece_lines(d).isEmpty());
        QVERIFY(piece_lines(d)[0].startsWith("الكمرة 1 - "));
        choose_from(d, "cmdsources", "mnusources", "mnusource(0)");
        QVERIFY(piece_lines(d).isEmpty());
    }

    // Several stock lengths and remnants go to the engine as typed; the plan's
    // figures per stock length, the remnants used and a search cut short are
    // shown; the offcuts kept join the remnants, and the remnants cut leave them.
    void severalStocksAndRemnants() {
        formtest::InTempDir dir;
        vtest::put_file("16,5.80,2\n16,2.90,2\n", "s.csv");
        cutting::Settings seen;
        vardel::cutting_list::set_planner([&seen](const std::vector<cutting::Piece>& pieces, const cutting::Settings& s,
                                                  const cutting::Control&) {
            seen = s;
            cutting::Result r;
            cutting::DiameterPlan d;
            d.diameter_mm = 16;
            d.pieces = 4;
            for (const cutting::Piece& p : pieces) d.piece_length += p.length * p.count;
            d.bars = 3;
            d.lower_bound = 2;
            d.bought_by_stock = {{12000, 1}, {6000, 2}};
            d.bought = 24000;
            d.mass_kg = 24 * 1.58;
            d.remnants_used = {{16, 3000, 1}};
            d.remnant_length = 3000;
            d.kept_by_length = {{2500, 1}, {1200, 2}};
            d.kept_count = 3;
            d.kept_length = 4900;
            d.scrap = 500;
            d.limited = true;
            d.patterns = {{{{5800, 2}}, 1, 400, 12000, false}, {{{2900, 1}}, 1, 100, 3000, true}};
            r.plan.diameters.push_back(d);
            return r;
        });
        Vardel v;
        CuttingListDialog* d = open_list(v);
        {
            OpenChooser chooser(dir.file("s.csv"));
            formtest::click(d->w("cmdimport"));
        }
        type_cell(d, "stocks", 1, 0, "6");
        type_cell(d, "stocks", 1, 1, "10");
        type_cell(d, "stocks", 1, 2, "900");
        type_cell(d, "remnants", 0, 0, "16");
        type_cell(d, "remnants", 0, 1, "3");
        type_cell(d, "remnants", 0, 2, "2");
        plan(d);
        QCOMPARE(seen.stocks.size(), std::size_t(2));
        QCOMPARE(seen.stocks[0].length, 12000);
        QCOMPARE(seen.stocks[0].on_hand, -1);
        QCOMPARE(seen.stocks[1].length, 6000);
        QCOMPARE(seen.stocks[1].on_hand, 10);
        QCOMPARE(seen.stocks[1].price_per_tonne, 900.0);
        QCOMPARE(seen.stock, 12000);
        QCOMPARE(seen.remnants.size(), std::size_t(1));
        QCOMPARE(seen.remnants[0].length, 3000);
        QCOMPARE(seen.remnants[0].count, 2);

        const QStringList order = plain(formtest::find<QPlainTextEdit>("order", d)->toPlainText()).split("\n");
        QCOMPARE(order, QStringList({"1 Ø16 × 12 m = 0.02 t", "2 Ø16 × 6 m = 0.02 t", "من البواقى : 1 Ø16 × 3.00 m"}));
        auto* results = formtest::find<QTableWidget>("results", d);
        QCOMPARE(cell(results, 0, 10), QString("1"));   // bars over the bound
        QCOMPARE(cell(results, 0, 12), QString("1"));   // remnants used
        QCOMPARE(cell(results, 0, 9), QString("1.85"));  // 0.5 of 27 m cut
        const QString patterns = plain(formtest::find<QPlainTextEdit>("patterns", d)->toPlainText());
        QVERIFY(patterns.contains("سيخ واحد بطول 12.00 : 2 × 5.80 ، الباقى 0.40"));
        QVERIFY(patterns.contains("سيخ واحد من باقٍ 3.00 : 1 × 2.90"));
        QVERIFY(patterns.contains("قطع البحث عند حد الوقت"));
        QVERIFY(status(d).startsWith("الخطة : 3 أسياخ ، والحد الأدنى 2 ، فوق الحد 1"));

        formtest::click(d->w("cmdkeep"));
        auto* remnants = formtest::find<QTableWidget>("remnants", d);
        QStringList rows;
        for (int r = 0; r < remnants->rowCount(); ++r)
            rows << QStringList{cell(remnants, r, 0), cell(remnants, r, 1), cell(remnants, r, 2)}.join(" ");
        QCOMPARE(rows, QStringList({"16 3 1", "16 2.50 1", "16 1.20 2"}));
        QVERIFY(!d->plan());
        QVERIFY(!d->w("cmdkeep")->isEnabled());
    }

    // The dialog's plan file and vardel-cut's, for the same schedule and
    // settings, are the same file: the same tables under the same headings.
    // Two stock lengths and a remnant, each piece with one place to go:
    // 11.90 from a 12 m bar, 5.90 from a 6 m one, 4.00 from the remnant; the
    // two 13.50 joined, their remainders from a 6 m bar; the order says so by
    // stock length and remnant.
    void thePlanFileIsVardelCutsPlanFile() {
        formtest::InTempDir dir;
        vtest::put_file("16,11.9,1,A\n16,5.9,1,B\n16,4.0,1,C\n12,13.5,2,D\n", "s.csv");
        vtest::put_file("16,4.1,1\n", "r.csv");
        Vardel v;
        CuttingListDialog* d = open_list(v);
        {
            OpenChooser chooser(dir.file("s.csv"));
            formtest::click(d->w("cmdimport"));
        }
        type_cell(d, "stocks", 1, 0, "6");
        type_cell(d, "remnants", 0, 0, "16");
        type_cell(d, "remnants", 0, 1, "4.1");
        type_cell(d, "remnants", 0, 2, "1");
        plan(d);
        QVERIFY(d->plan());
        const QStringList order = plain(formtest::find<QPlainTextEdit>("order", d)->toPlainText()).split("\n");
        QCOMPARE(order, QStringList({"2 Ø12 × 12 m = 0.02 t", "1 Ø12 × 6 m = 0.01 t", "1 Ø16 × 12 m = 0.02 t", "1 Ø16 × 6 m = 0.01 t",
                                     "من البواقى : 1 Ø16 × 4.10 m"}));
        {
            Chooser chooser(dir.file("dialog.csv"));
            formtest::click(d->w("cmdsave"));
        }
        const cuttool::Outcome tool = cuttool::run({dir.file("s.csv").toStdString(), "--stock", "12,6", "--remnants",
                                                    dir.file("r.csv").toStdString(), "-o", dir.file("tool.csv").toStdString()});
        QCOMPARE(tool.status, 0);
        const QByteArray mine = vtest::file_bytes(dir.file("dialog.csv")), its = vtest::file_bytes(dir.file("tool.csv"));
        QCOMPARE(QString::fromUtf8(mine), QString::fromUtf8(its));
        const QList<QByteArray> lines = mine.split('\n');
        QVERIFY(lines.value(0).startsWith("\xEF\xBB\xBF" "القطر ( مم ),القطع,طولها ( م ),الأسياخ للشراء,"));
        for (const char* row : {"القطر ( مم ),الأسياخ,طول السيخ ( م ),وزن المتر ( كجم ),الوزن ( كجم ),الوزن ( طن )\r",
                                "12,2,12.00,0.890,21.37,0.02\r", "12,1,6.00,0.890,5.34,0.01\r", "16,1,12.00,1.583,18.99,0.02\r", "16,1,6.00,1.583,9.50,0.01\r",
                                "القطر ( مم ),طول الباقى ( م ),العدد المستعمل\r", "16,4.10,1\r",
                                "12,2,13.50 م : سيخ كامل 12.00 + باقٍ 1.98 ، وصلة 0.48\r"})
            QVERIFY2(lines.contains(QByteArray(row)), row);
        // On paper too: the order lines by stock length, then the remnant.
        const vardel::PrintSheet sheet = d->sheet();
        QStringList printed;
        for (const vardel::PrintSheet::Part& part : sheet.parts)
            if (part.lines.value(0) == "طلب الحديد :") printed = part.lines.mid(1);
        QCOMPARE(printed.replaceInStrings(QChar(0x200E), ""), order);
    }

    // The project's floors as a source: the floors chosen, each piece with
    // floor / member / mark; taken again it replaces what it gave; what the
    // list holds goes to the project and comes back from it.
    void piecesFromTheProject() {
        formtest::InTempDir dir;
        Vardel v;
        CuttingListDialog* d = open_list(v);
        QVERIFY(!d->w("cmdproject")->isEnabled());
        const std::vector<QString> floors{"الأساسات", "الدور الأرضي"};
        std::vector<int> asked;
        d->set_project_source({[floors] { return floors; }, [&asked](const std::vector<int>& chosen) {
                                   asked = chosen;
                                   std::vector<cutting::Piece> out;
                                   for (int f : chosen)
                                       out.push_back({16, 3000 + f * 1000, 4 + f,
                                                      f == 0 ? "الأساسات / ق1 / 1" : "الدور الأرضي / ع1 / 2"});
                                   return out;
                               }});
        QVERIFY(d->w("cmdproject")->isEnabled());
        std::vector<QString> offered;
        vardel::cutting_list::set_floor_chooser([&offered](QWidget*, const std::vector<QString>& f) {
            offered = f;
            return std::optional<std::vector<int>>(std::vector<int>{1});
        });
        formtest::click(d->w("cmdproject"));
        QVERIFY(offered == floors);
        QCOMPARE(asked, std::vector<int>{1});
        QCOMPARE(piece_lines(d), QStringList{"الدور الأرضي / ع1 / 2 | 16 | 4.00 | 5"});
        QCOMPARE(status(d), QString("أخذ من المشروع ( الدور الأرضي ) : سطر واحد"));

        // The real chooser, all floors.
        vardel::cutting_list::set_floor_chooser({});
        QTimer::singleShot(0, [] {
            QWidget* chooser = formtest::find("floors");
            QVERIFY(formtest::find<QCheckBox>("chkall", chooser)->isChecked());
            if (const QByteArray shots = qgetenv("VARDEL_SCREENSHOTS"); !shots.isEmpty())
                formtest::screenshot(chooser, QString::fromLocal8Bit(shots) + "/cuttinglist-floors.png");
            formtest::click(formtest::find("cmdok", chooser));
        });
        formtest::click(d->w("cmdproject"));
        QCOMPARE(piece_lines(d), QStringList({"الأساسات / ق1 / 1 | 16 | 3.00 | 4",
                                              "الدور الأرضي / ع1 / 2 | 16 | 4.00 | 5"}));
        const std::vector<cutting::Piece> held = d->held_pieces();
        QCOMPARE(held.size(), std::size_t(2));
        QCOMPARE(held[1].source, std::string("الدور الأرضي / ع1 / 2"));
        plan(d);
        d->hold_pieces({{12, 2500, 7, "الدور الأول / س1 / 5"}});
        QVERIFY(!d->plan());
        QCOMPARE(piece_lines(d), QStringList{"الدور الأول / س1 / 5 | 12 | 2.50 | 7"});
        d->set_project_source({});
        QVERIFY(!d->w("cmdproject")->isEnabled());
    }

    // A large list is shown one row per diameter and length; a row chosen
    // there takes away every line of it; a setting edit leaves it as it is.
    void aLargeListIsShownGrouped() {
        formtest::InTempDir dir;
        QByteArray schedule;
        for (int i = 0; i < 3000; ++i)
            schedule += (i % 3 ? "16," : "12,") + QByteArray::number(1 + i % 5) + "," + QByteArray::number(1 + i % 2) + "\n";
        vtest::put_file(schedule, "big.csv");
        Vardel v;
        CuttingListDialog* d = open_list(v);
        OpenChooser chooser(dir.file("big.csv"));
        formtest::click(d->w("cmdimport"));
        QCOMPARE(formtest::text(d->w("lblpieces")), QString("عدد السطور : 3000 ، عدد القطع : 4500"));
        const QStringList groups = piece_lines(d);
        QCOMPARE(groups.size(), 10);
        QCOMPARE(groups[0], QString("200 سطر | 12 | 1.00 | 300"));
        formtest::retype(d->w("txtlap"), "45");
        QCOMPARE(piece_lines(d), groups);
        auto* pieces = formtest::find<QTableView>("pieces", d);
        QTest::mouseClick(pieces->viewport(), Qt::LeftButton, {}, pieces->visualRect(pieces->model()->index(0, 1)).center());
        formtest::click(d->w("cmdremove"));
        QCOMPARE(formtest::text(d->w("lblpieces")), QString("عدد السطور : 2800 ، عدد القطع : 4200"));
        QCOMPARE(piece_lines(d).size(), 9);
    }

    void settingsAreRememberedBetweenRuns() {
        formtest::InTempDir dir;
        {
            Vardel v;
            CuttingListDialog* d = open_list(v);
            QCOMPARE(stock_text(d), QString("12.00"));
            QCOMPARE(formtest::find<QTableWidget>("stocks", d)->rowCount(), 1);
            QCOMPARE(formtest::find<QTableWidget>("remnants", d)->rowCount(), 0);
            const QStringList defaults{"40", "0", "1.00"};
            const char* boxes[] = {"txtlap", "txtkerf", "txtoffcut"};
            for (int i = 0; i < 3; ++i) QCOMPARE(formtest::text(d->w(boxes[i])), defaults[i]);
            type_cell(d, "stocks", 0, 0, "٦");  // Arabic digits read as in the forms
            type_cell(d, "stocks", 1, 0, "9");
            type_cell(d, "stocks", 1, 1, "40");
            type_cell(d, "stocks", 1, 2, "950");
            type_cell(d, "remnants", 0, 0, "16");
            type_cell(d, "remnants", 0, 1, "3.5");
            type_cell(d, "remnants", 0, 2, "2");
            formtest::retype(d->w("txtlap"), "50");
            formtest::retype(d->w("txtkerf"), "3");
            formtest::retype(d->w("txtoffcut"), "0.5");
        }  // the program ends with the list open
        {
            Vardel v;
            CuttingListDialog* d = open_list(v);
            auto* stocks = formtest::find<QTableWidget>("stocks", d);
            auto* remnants = formtest::find<QTableWidget>("remnants", d);
            QCOMPARE(stocks->rowCount(), 2);
            const QStringList second{cell(stocks, 1, 0), cell(stocks, 1, 1), cell(stocks, 1, 2)};
            QCOMPARE(stock_text(d), QString("6.00"));
            QCOMPARE(cell(stocks, 0, 1), QString());
            QCOMPARE(second, QStringList({"9.00", "40", "950"}));
            QCOMPARE(remnants->rowCount(), 1);
            QCOMPARE(QStringList({cell(remnants, 0, 0), cell(remnants, 0, 1), cell(remnants, 0, 2)}),
                     QStringList({"16", "3.50", "2"}));
            QCOMPARE(formtest::text(d->w("txtlap")), QString("50"));
            QCOMPARE(formtest::text(d->w("txtkerf")), QString("3"));
            QCOMPARE(formtest::text(d->w("txtoffcut")), QString("0.50"));
            // A bad value typed is not remembered, but stays in its box while Vardel runs.
            formtest::retype(d->w("txtlap"), "abc");
            d->close();
            QCOMPARE(formtest::text(open_list(v)->w("txtlap")), QString("abc"));
        }
        {
            Vardel v;
            QCOMPARE(formtest::text(open_list(v)->w("txtlap")), QString("50"));
        }
        // Values out of range in the file give the defaults.
        {
            QSettings s(settings_dir.filePath("vardel.ini"), QSettings::IniFormat);
            s.remove("cutting_list/stocks");
            s.setValue("cutting_list/remnants", "16:0:2;x");
            s.setValue("cutting_list/stock_mm", 5);
            s.setValue("cutting_list/lap_diameters", "many");
        }
        Vardel v;
        CuttingListDialog* d = open_list(v);
        QCOMPARE(stock_text(d), QString("12.00"));
        QCOMPARE(formtest::find<QTableWidget>("remnants", d)->rowCount(), 0);
        QCOMPARE(formtest::text(d->w("txtlap")), QString("40"));
    }

    // A bad setting or no pieces: a clear message, the box to mend, no plan
    // and no run of the engine.
    void badNumbersGetAMessageAndNoPlan() {
        formtest::InTempDir dir;
        vtest::put_file(five_slabs());
        int runs = 0;
        vardel::cutting_list::set_planner([&](const std::vector<cutting::Piece>& p, const cutting::Settings& s,
                                              const cutting::Control& c) {
            ++runs;
            return cutting::plan(p, s, c);
        });
        Vardel v;
        CuttingListDialog* d = open_list(v);
        const struct { const char* box; const char* text; const char* prompt; } rows[] = {
            {"txtlap", "40.5", "خانة «طول الوصلة» فيها «40.5» : اكتب عدداً صحيحاً من الأقطار من 0 إلى 1000"},
            {"txtlap", "-1", "خانة «طول الوصلة» فيها «-1» : اكتب عدداً صحيحاً من الأقطار من 0 إلى 1000"},
            {"txtlap", "", "خانة «طول الوصلة» فارغة : اكتب عدداً صحيحاً من الأقطار من 0 إلى 1000"},
            {"txtkerf", "2.5", "خانة «فاقد القطع» فيها «2.5» : اكتب عدداً صحيحاً من المليمترات من 0 إلى 100"},
            {"txtoffcut", "1m", "خانة «أقصر باقٍ يحفظ» فيها «1m» : اكتب طولاً بالمتر من 0 إلى 1000"},
        };
        formtest::activate(d);
        for (const auto& r : rows) {
            const QString before = formtest::text(d->w(r.box));
            formtest::retype(d->w(r.box), r.text);
            formtest::Messages messages;
            formtest::click(d->w("cmdplan"));
            QCOMPARE(messages.seen.size(), 1);
            QCOMPARE(messages.seen[0].kind, formkit::Message::Warning);
            QCOMPARE(messages.seen[0].prompt, QString(r.prompt) + "\nلم تحسب خطة");
            QVERIFY(!d->running());
            QCOMPARE(QApplication::focusWidget(), d->w(r.box));
            formtest::retype(d->w(r.box), before);
        }
        // The cells of the stock lengths and remnants, said with their row.
        const struct { const char* table; int row, column; const char* text; const char* prompt; } cells[] = {
            {"stocks", 0, 0, "abc", "«الطول ( م )» فى الصف 1 من أطوال السيخ التجارى فيه «abc» : اكتب طولاً بالمتر من 1 إلى 1000"},
            {"stocks", 0, 0, "0.5", "«الطول ( م )» فى الصف 1 من أطوال السيخ التجارى فيه «0.5» : اكتب طولاً بالمتر من 1 إلى 1000"},
            {"stocks", 0, 0, "1001", "«الطول ( م )» فى الصف 1 من أطوال السيخ التجارى فيه «1001» : اكتب طولاً بالمتر من 1 إلى 1000"},
            {"stocks", 0, 1, "2.5", "«العدد المتاح» فى الصف 1 من أطوال السيخ التجارى فيه «2.5» : اكتب عدداً صحيحاً من 1 إلى مليار ، أو اتركها فارغة : بلا حد"},
            {"stocks", 1, 2, "-3", "«الطول ( م )» فى الصف 2 من أطوال السيخ التجارى فارغ : اكتب طولاً بالمتر من 1 إلى 1000"},
            {"remnants", 0, 1, "2", "«القطر ( مم )» فى الصف 1 من البواقى فى المخزون فارغ : اكتب قطراً صحيحاً بالمليمتر من 1 إلى 100"},
        };
        auto* stocks = formtest::find<QTableWidget>("stocks", d);
        for (const auto& c : cells) {
            type_cell(d, c.table, c.row, c.column, c.text);
            formtest::Messages messages;
            formtest::click(d->w("cmdplan"));
            QCOMPARE(messages.seen.size(), 1);
            QCOMPARE(messages.seen[0].prompt, QString(c.prompt) + "\nلم تحسب خطة");
            QCOMPARE(QApplication::focusWidget(), formtest::find(c.table, d));
            // Mended: the stock row back to 12 m, the other rows taken away.
            type_cell(d, "stocks", 0, 0, "12");
            type_cell(d, "stocks", 0, 1, "");
            while (stocks->rowCount() > 1) {
                stocks->setCurrentCell(1, 0);
                formtest::click(d->w("cmddelstock"));
            }
            auto* remnants = formtest::find<QTableWidget>("remnants", d);
            while (remnants->rowCount() > 0) {
                remnants->setCurrentCell(0, 0);
                formtest::click(d->w("cmddelremnant"));
            }
        }
        // No stock length at all.
        stocks->setCurrentCell(0, 0);
        formtest::click(d->w("cmddelstock"));
        {
            formtest::Messages messages;
            formtest::click(d->w("cmdplan"));
            QCOMPARE(messages.seen.size(), 1);
            QCOMPARE(messages.seen[0].prompt,
                     QString("لا طول للسيخ التجارى : اكتب طولاً فى جدول أطوال السيخ التجارى\nلم تحسب خطة"));
        }
        // A stock bar of 1 m is shorter than a lap of 200 × 16 mm: the
        // engine's check says so, from the worker.
        type_cell(d, "stocks", 0, 0, "1");
        formtest::retype(d->w("txtlap"), "200");
        {
            formtest::Messages messages;
            formtest::click(d->w("cmdplan"));
            QTRY_COMPARE(messages.seen.size(), 1);
            QVERIFY(messages.seen[0].prompt.endsWith("\nلم تحسب خطة"));
            QVERIFY(messages.seen[0].prompt.size() > QString("\nلم تحسب خطة").size());
        }
        // Many such pieces: the first ten said, and how many more.
        QByteArray schedule;
        for (int i = 0; i < 30; ++i) schedule += "16," + QByteArray::number(2 + i) + ",1\n";
        vtest::put_file(schedule, "long.csv");
        {
            OpenChooser chooser(dir.file("long.csv"));
            formtest::click(d->w("cmdimport"));
            formtest::Messages messages;
            formtest::click(d->w("cmdplan"));
            QTRY_COMPARE(messages.seen.size(), 1);
            const QStringList lines = messages.seen[0].prompt.split("\n");
            QCOMPARE(lines.size(), 12);
            QVERIFY(lines[10].startsWith("و "));
            QVERIFY(lines[10].endsWith(" غيرها"));
        }
        {
            formtest::Messages yes;
            formtest::click(d->w("cmdclear"));
        }
        {
            formtest::Messages messages;
            formtest::click(d->w("cmdplan"));
            QCOMPARE(messages.seen.size(), 1);
            QCOMPARE(messages.seen[0].prompt,
                     QString("لا قطع للقص : أضف بلاطات أو الكمرة المفتوحة أو ملفاً\nلم تحسب خطة"));
        }
        QCOMPARE(runs, 0);
        QVERIFY(!d->plan());
    }
};

QTEST_MAIN(CuttingListTest)
#include "cutting_list_test.moc"
