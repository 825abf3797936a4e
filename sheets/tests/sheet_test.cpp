// The sheet layout and its save and print steps on their own: documents
// made into PDF files and read back, the details dialog, a failed write,
// the print dialog and a system without a printer.
#include "file_dialog.h"
#include "folders.h"
#include "formtest.h"
#include "output.h"
#include "pdf_read.h"
#include "file_system.h"
#include "sheet.h"

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtMath>
#include <QLineEdit>
#include <QPdfWriter>
#include <QTextDocument>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cerrno>

namespace {

sheets::Document sample(int rows) {
    sheets::Document doc{.program = "حساب نسبة حديد التسليح / م3 - برنامج Kestrum", .title = "حساب نسبة حديد الكمرات /م3",
                         .lines = {"البلاطة رقم 3"}, .project = "عمارة (أ) شارع 9", .engineer = "م. سامى",
                         .made = QDateTime(QDate(2026, 12, 26), QTime(9, 5))};
    sheets::Table t{.heading = "البيانات", .columns = {"البند", "البيان", "القيمة"}, .widths = {3, 4, 2}};
    for (int i = 1; i <= rows; ++i) t.rows.push_back({"ابعاد الكمرة", "الطول ( بالمتر )", QString::number(i) + ".25"});
    doc.tables.push_back(t);
    doc.notes_heading = "ملاحظات";
    doc.notes = QStringList{"البلاطة رقم 2 لم تحسب : خانة «الطول» فارغة"};
    return doc;
}

bool write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file layer whose rename fails, after the temporary file is written.
class RenameFails : public fileio::FileSystem {
public:
    int rename(const std::string&, const std::string&) override {
        errno = EACCES;
        return -1;
    }
};

// Answers the details dialog when it opens: types the two lines and
// presses OK (or cancels).
void answer_details(const QString& project, const QString& engineer, bool ok) {
    QTimer::singleShot(0, [=] {
        QWidget* d = formtest::find_widget("sheetdetails");
        formtest::retype(formtest::find("txtproject", d), project);
        formtest::retype(formtest::find("txtengineer", d), engineer);
        formtest::click(formtest::find(ok ? "cmdok" : "cmdcancel", d));
    });
}

}  // namespace

class SheetTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        formtest::prepare();
        settings_.reset(new QTemporaryDir);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_->path());
        // Qt's file dialog keeps its history there.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_->path());
    }

    // A long table goes on over pages, its heading row again on each, the
    // page number and count in every footer.
    void longTablesBreakOverPages() {
        formtest::InTempDir dir;
        const sheets::Document doc = sample(80);
        const QString path = dir.file("long.pdf");
        QVERIFY(write(path, sheets::pdf(doc)));
        pdfread::keep(path, "long.pdf");
        const QByteArray b = pdfread::bytes(path);
        QVERIFY(pdfread::is_pdf(b));
        const int pages = pdfread::page_count(b);
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        QCOMPARE(sheets::page_count(doc), pages);
        QCOMPARE(sheets::page_count(sample(3)), 1);
        const QString raw = pdfread::text(path);
        if (raw.isNull()) return;  // no pdftotext (Windows)
        const QStringList lines = pdfread::lines(raw);
        const QString key = pdfread::key(raw);
        for (int p = 1; p <= pages; ++p)
            QVERIFY2(key.contains(pdfread::key(QString("صفحة %1 من %2").arg(p).arg(pages))), qPrintable(QString::number(p)));
        QCOMPARE(lines.count("القيمة"), pages);
        // Every value once, in the order of the rows.
        qsizetype at = 0;
        for (int i = 1; i <= 80; ++i) {
            const qsizetype found = lines.indexOf(QString::number(i) + ".25", at);
            QVERIFY2(found >= 0, qPrintable(QString::number(i)));
            at = found + 1;
        }
        // The title lines, the details and the notes, brackets as typed.
        for (const QString& s : {QString("حساب نسبة حديد الكمرات /م3"), QString("حساب نسبة حديد التسليح / م3 - برنامج Kestrum"),
                                 QString("البلاطة رقم 3"), QString("المشروع : عمارة (أ) شارع 9"),
                                 QString("المهندس : م. سامى"), QString("التاريخ : 2026/12/26"), QString("09:05"),
                                 QString("البلاطة رقم 2 لم تحسب : خانة «الطول» فارغة"), QString("الطول ( بالمتر )")})
            QVERIFY2(key.contains(pdfread::key(s)), qPrintable(s));
        QVERIFY(!key.contains(pdfread::key("(بالمتر)(")));
    }

    // The first column stands on the right, the last on the left.
    void columnsRunRightToLeft() {
        formtest::InTempDir dir;
        sheets::Document doc{.title = "جدول"};
        doc.tables.push_back({.columns = {"الأول", "الثانى", "الثالث"}, .rows = {{"A1", "B1", "C1"}}});
        const QString path = dir.file("columns.pdf");
        QVERIFY(write(path, sheets::pdf(doc)));
#ifndef _WIN32
        QProcess p;
        p.start("pdftotext", {"-bbox", path, "-"});
        QVERIFY(p.waitForFinished(60000));
        const QString html = QString::fromUtf8(p.readAllStandardOutput());
        auto x_of = [&](const QString& word) {
            const QRegularExpression re("xMin=\"([0-9.]+)\"[^>]*>" + word + "</word>");
            const QRegularExpressionMatch m = re.match(html);
            return m.hasMatch() ? m.captured(1).toDouble() : -1.0;
        };
        QVERIFY(x_of("C1") > 0);
        QVERIFY(x_of("A1") > x_of("B1"));
        QVERIFY(x_of("B1") > x_of("C1"));
#endif
    }

    // A table's cell painter draws in the cells of its column that have
    // text, never in the heading row, and those rows are as tall as it asks.
    void aCellPainterDrawsInItsColumn() {
        sheets::Document doc{.title = "جدول"};
        sheets::Table t{.columns = {"الشكل", "القيمة"}, .rows = {{"21", "1"}, {"", "2"}, {"51", "3"}}};
        QList<QStringList> painted;
        double least_mm = 1e9;
        t.painter = {.column = 0, .height_mm = 20, .paint = [&](QPainter& p, const QRectF& inside, const QStringList& row) {
                         painted << row;
                         least_mm = std::min(least_mm, inside.height() * 25.4 / p.device()->logicalDpiY());
                     }};
        doc.tables.push_back(t);
        QVERIFY(!sheets::pdf(doc).isEmpty());
        QCOMPARE(painted, QList<QStringList>({{"21", "1"}, {"51", "3"}}));
        QVERIFY2(least_mm > 19, qPrintable(QString::number(least_mm)));
    }

    // A number is never cut at the edge of its cell: a narrow column
    // widens into the room of the others, and where the page has no more
    // room its text is set smaller. Read back: each number whole, inside
    // the cell's borders as drawn.
    void aLongNumberStaysInsideItsCell() {
        formtest::InTempDir dir;
        sheets::Document doc{.title = "جدول"};
        doc.tables.push_back({.columns = {"البيان", "القيمة"},
                              .rows = {{"وزن الحديد الكلى ( بالكجم )", "24994.437"}, {"وزن الكانات", "9.480"}},
                              .widths = {12, 1}});
        QStringList wide;
        for (int i = 0; i < 8; ++i) wide << QString("%1.375").arg(123456789 + i);
        doc.tables.push_back({.columns = {"1", "2", "3", "4", "5", "6", "7", "8"}, .rows = {wide}});
        const QString path = dir.file("cells.pdf");
        QVERIFY(write(path, sheets::pdf(doc)));
        pdfread::keep(path, "cells.pdf");
        const std::vector<pdfread::Word> words = pdfread::words(path);
        if (words.empty()) return;  // no pdftotext (Windows)
        const double dpi = 150;
        QProcess p;
        p.start("pdftoppm", {"-r", QString::number(dpi), "-f", "1", "-l", "1", "-png", "-singlefile", path,
                             dir.file("cells")});
        QVERIFY(p.waitForFinished(60000) && p.exitCode() == 0);
        const QImage page(dir.file("cells.png"));
        QVERIFY(!page.isNull());
        const auto dark = [&](int x, int y) { return qGray(page.pixel(x, y)) < 128; };
        for (const QString& number : QStringList{"24994.437", "9.480"} + wide) {
            const auto w = std::find_if(words.begin(), words.end(), [&](const pdfread::Word& w) { return w.text == number; });
            QVERIFY2(w != words.end(), qPrintable(number + " not read whole"));
            const double scale = dpi / 72;
            const int top = qCeil(w->y_min * scale) + 1, bottom = qFloor(w->y_max * scale) - 1;
            const int middle = qRound((w->x_min + w->x_max) / 2 * scale);
            // A border runs down the whole height of the row; a figure does not.
            const auto border = [&](int x) {
                for (int y = top; y <= bottom; ++y)
                    if (!dark(x, y)) return false;
                return true;
            };
            int left = middle, right = middle;
            while (left > 0 && !border(left)) --left;
            while (right < page.width() - 1 && !border(right)) ++right;
            QVERIFY2(left > 0 && right < page.width() - 1, qPrintable(number + ": no cell around it"));
            QVERIFY2(w->x_min * scale >= left && w->x_max * scale <= right,
                     qPrintable(QString("%1: %2 to %3 in a cell from %4 to %5")
                                    .arg(number).arg(w->x_min * scale).arg(w->x_max * scale).arg(left).arg(right)));
        }
    }

    // The header keeps each caption on the line of its value, wherever a
    // long project name makes the line break.
    void eachCaptionStaysWithItsValue() {
        formtest::InTempDir dir;
        const QStringList name{"مجمع", "المدارس", "النموذجية", "للبنين", "والبنات", "بمدينة", "السادس", "من",
                               "أكتوبر", "الجديدة", "المرحلة", "الثالثة", "القطعة", "رقم", "١٢"};
        for (qsizetype n = 1; n <= name.size(); ++n) {
            sheets::Document doc = sample(2);
            doc.project = name.mid(0, n).join(' ');
            doc.engineer = "م. عبد الرحمن";
            doc.made = QDateTime(QDate(2026, 12, 26), QTime(21, 19));
            const QString path = dir.file("header.pdf");
            QVERIFY(write(path, sheets::pdf(doc)));
            const std::vector<pdfread::Row> rows = pdfread::rows(pdfread::words(path));
            if (rows.empty()) return;  // no pdftotext (Windows)
            const std::pair<QString, QString> pairs[] = {
                {"الساعة", "2119"}, {"التاريخ", "20261226"}, {"المهندس", pdfread::key("م.")}, {"المشروع", pdfread::key("مجمع")}};
            for (const auto& [caption, value] : pairs) {
                const auto row = std::find_if(rows.begin(), rows.end(), [&](const pdfread::Row& r) {
                    return r.key.contains(pdfread::key(caption));
                });
                QVERIFY2(row != rows.end(), qPrintable(caption));
                QVERIFY2(row->key.contains(value) || row->numbers.join("").contains(value),
                         qPrintable(QString("%1 words: %2 apart from its value").arg(n).arg(caption)));
            }
        }
    }

    // A name typed without ".pdf" gets it; the dialog asked about the name
    // typed, so a file of the name it becomes is not replaced unasked.
    void aNameWithoutPdfGetsIt() {
        formtest::InTempDir dir;
        sheets::hooks::set_ask_details([](QWidget*, sheets::Details&) { return true; });
        QVERIFY(write(dir.file("old.pdf"), "old"));
        const struct { const char* typed; const char* written; QList<bool> answers; const char* old_bytes; } rows[] = {
            {"حساب", "حساب.pdf", {}, "old"},
            {"حساب 2.5", "حساب 2.5.pdf", {}, "old"},
            {"upper.PDF", "upper.PDF", {}, "old"},
            {"old", "old.pdf", {false}, "old"},  // kept when No
            {"old", "old.pdf", {true}, nullptr},  // replaced when Yes
        };
        for (const auto& r : rows) {
            sheets::hooks::set_choose_file([&](QWidget*, const QString&, const QString&) { return dir.file(QString::fromUtf8(r.typed)); });
            formtest::Messages messages;
            messages.answers = r.answers;
            sheets::save_pdf(nullptr, sample(2), "a.pdf");
            QCOMPARE(messages.seen.size(), r.answers.size());
            if (!r.answers.isEmpty())
                QCOMPARE(messages.seen[0].prompt, QString("الملف old.pdf موجود\nهل تكتب الحساب مكانه ؟"));
            if (r.old_bytes) QCOMPARE(pdfread::bytes(dir.file("old.pdf")), QByteArray(r.old_bytes));
            else QVERIFY(pdfread::is_pdf(pdfread::bytes(dir.file("old.pdf"))));
            QVERIFY2(pdfread::is_pdf(pdfread::bytes(dir.file(QString::fromUtf8(r.written)))) || r.old_bytes,
                     r.written);
            QVERIFY(!QFile::exists(dir.file(QString::fromUtf8(r.typed))) || QString(r.typed).endsWith("PDF"));
        }
        QCOMPARE(sheets::with_pdf_suffix("a.Pdf"), QString("a.Pdf"));
        QCOMPARE(sheets::with_pdf_suffix("a.pdf.bak"), QString("a.pdf.bak.pdf"));
        sheets::hooks::set_choose_file({});
        sheets::hooks::set_ask_details({});
    }

    // The save dialog starts in the folder last chosen for a PDF, while it
    // is there; before, and after it is gone, in the program's first place
    // (here Documents/Kestrum, made when needed).
    void theDialogStartsInTheFolderLastChosen() {
        if (!filedialog::qt_dialogs()) QSKIP("the system's own dialog");
        formtest::InTempDir dir;
        QTemporaryDir home;  // the user's documents, in the test
        formkit::folders::hooks::use_documents(home.path());
        const QString first = QDir::cleanPath(QDir(home.path()).filePath("Kestrum"));
        formkit::folders::start_in_documents("Kestrum");
        sheets::hooks::set_ask_details([](QWidget*, sheets::Details&) { return true; });
        const auto dialog = [] { return filedialog::cancel_first([] { sheets::save_pdf(nullptr, sample(2), "حساب كمرة.pdf"); }); };

        filedialog::Seen seen = dialog();
        QVERIFY(seen.shown);
        QCOMPARE(seen.folder, first);
        QCOMPARE(seen.name, QString("حساب كمرة.pdf"));
        QVERIFY(QFileInfo(first).isDir());

        QVERIFY(QDir(dir.path()).mkpath("chosen"));
        sheets::hooks::set_choose_file([&](QWidget*, const QString&, const QString& s) { return dir.file("chosen/" + s); });
        sheets::save_pdf(nullptr, sample(2), "a.pdf");
        sheets::hooks::set_choose_file({});
        QVERIFY(QFile::exists(dir.file("chosen/a.pdf")));
        QCOMPARE(dialog().folder, QDir::cleanPath(dir.file("chosen")));

        QVERIFY(QDir(dir.file("chosen")).removeRecursively());
        QCOMPARE(dialog().folder, first);
        formkit::folders::start_in_documents({});
        QCOMPARE(dialog().folder, QDir::cleanPath(QDir::currentPath()));
        formkit::folders::hooks::use_documents({});
        sheets::hooks::set_ask_details({});
    }

    // The two lines are asked once and offered again the next time; an
    // empty one leaves its line out.
    void detailsAreAskedAndRemembered() {
        formtest::InTempDir dir;
        QStringList chosen;
        sheets::hooks::set_choose_file([&](QWidget*, const QString&, const QString& suggested) {
            chosen << suggested;
            return dir.file(suggested);
        });
        answer_details("برج النيل", "", true);
        sheets::save_pdf(nullptr, sample(2), "a.pdf");
        QCOMPARE(chosen, QStringList{"a.pdf"});
        QCOMPARE(sheets::remembered_details().project, QString("برج النيل"));
        QVERIFY(pdfread::is_pdf(pdfread::bytes(dir.file("a.pdf"))));
        const QString raw = pdfread::text(dir.file("a.pdf"));
        if (!raw.isNull()) {
            QVERIFY(pdfread::key(raw).contains(pdfread::key("المشروع : برج النيل")));
            QVERIFY(!pdfread::key(raw).contains(pdfread::key("المهندس :")));
        }

        // Offered again as typed; a cancel writes nothing.
        QString offered;
        QTimer::singleShot(0, [&] {
            QWidget* d = formtest::find_widget("sheetdetails");
            offered = formtest::find<QLineEdit>("txtproject", d)->text();
            formtest::click(formtest::find("cmdcancel", d));
        });
        sheets::save_pdf(nullptr, sample(2), "b.pdf");
        QCOMPARE(offered, QString("برج النيل"));
        QCOMPARE(chosen.size(), 1);
        QVERIFY(!QFile::exists(dir.file("b.pdf")));
        sheets::hooks::set_choose_file({});
    }

    // A failed write says why, keeps the file that was there and leaves no
    // other file behind.
    void aFailedWriteLeavesNothingHalfWritten() {
        formtest::InTempDir dir;
        QVERIFY(write(dir.file("old.pdf"), "old"));
        formtest::Messages messages;
        RenameFails files;
        sheets::hooks::use_file_system(&files);
        QVERIFY(!sheets::write_pdf(nullptr, sample(2), dir.file("old.pdf")));
        QVERIFY(!sheets::write_pdf(nullptr, sample(2), dir.file("new.pdf")));
        sheets::hooks::use_file_system(nullptr);
        QVERIFY(!sheets::write_pdf(nullptr, sample(2), dir.file("no folder/new.pdf")));
        QCOMPARE(messages.seen.size(), 3);
        QCOMPARE(messages.seen[0].kind, formkit::Message::Warning);
        QCOMPARE(messages.seen[0].title, QString("حفظ الحساب كملف PDF"));
        QCOMPARE(messages.seen[0].prompt, QString("تعذر حفظ الملف old.pdf : لا يسمح بالكتابة فى هذا المكان\nبقى الملف كما كان"));
        QCOMPARE(messages.seen[1].prompt, QString("تعذر حفظ الملف new.pdf : لا يسمح بالكتابة فى هذا المكان\nلم ينشأ الملف"));
        QCOMPARE(messages.seen[2].prompt, QString("تعذر حفظ الملف new.pdf : المجلد غير موجود\nلم ينشأ الملف"));
        QCOMPARE(pdfread::bytes(dir.file("old.pdf")), QByteArray("old"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.pdf"});
    }

    // Printing asks the print dialog (here its stand-in) and prints what
    // it set up; without the module that is said.
    void printingReachesThePrintDialog() {
        formtest::InTempDir dir;
        int asked = 0;
        sheets::hooks::set_print_setup([&](QPrinter& printer, QWidget*) {
            ++asked;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(dir.file("printed.pdf"));
            return true;
        });
        sheets::hooks::set_ask_details([](QWidget*, sheets::Details& d) {
            d.engineer = "م. علا";
            return true;
        });
        formtest::Messages messages;
        sheets::print(nullptr, sample(40), "x.pdf");
        QCOMPARE(asked, 1);
        QVERIFY(messages.seen.isEmpty());
        const QByteArray b = pdfread::bytes(dir.file("printed.pdf"));
        QVERIFY(pdfread::is_pdf(b));
        QCOMPARE(pdfread::page_count(b), sheets::page_count(sample(40)));

        printing::use_module_file(dir.file("sheet_print.missing"));
        sheets::print(nullptr, sample(2), "x.pdf");
        printing::use_module_file({});
        QCOMPARE(asked, 1);
        QCOMPARE(messages.seen.size(), 1);
        QCOMPARE(messages.seen[0].prompt, QString("تعذرت الطباعة"));
        sheets::hooks::set_print_setup({});
        sheets::hooks::set_ask_details({});
    }

    // The pages as pictures, as a Windows printer gets them: the same
    // pages, each one picture.
    void rasterPagesArePictures() {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        {
            QPdfWriter writer(&buffer);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            sheets::paint(sample(80), writer, true);
        }
        QCOMPARE(pdfread::page_count(bytes), sheets::page_count(sample(80)));
        QCOMPARE(static_cast<int>(bytes.count("/Subtype /Image")), sheets::page_count(sample(80)));
        formtest::InTempDir dir;
        QVERIFY(write(dir.file("raster.pdf"), bytes));
        pdfread::keep(dir.file("raster.pdf"), "raster.pdf");
    }

    // A text document still prints through the module's one entry.
    void aTextDocumentPrintsToo() {
        formtest::InTempDir dir;
        QTextDocument doc;
        doc.setPlainText("قائمة القطع");
        const printing::Setup setup = [&](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(dir.file("doc.pdf"));
            return true;
        };
        QCOMPARE(printing::print(doc, "قائمة القطع", nullptr, setup), printing::Outcome::Printed);
        QVERIFY(pdfread::is_pdf(pdfread::bytes(dir.file("doc.pdf"))));
        const QString raw = pdfread::text(dir.file("doc.pdf"));
        if (!raw.isNull()) QVERIFY(pdfread::key(raw).contains(pdfread::key("قائمة القطع")));
    }

    // With no printer the user is told and offered the PDF: No does
    // nothing more, Yes asks for the file and writes it.
    void withoutAPrinterThePdfIsOffered() {
        formtest::InTempDir dir;
        int asked = 0;
        sheets::hooks::set_printers([] { return false; });
        sheets::hooks::set_print_setup([&](QPrinter&, QWidget*) { return ++asked, false; });
        sheets::hooks::set_ask_details([](QWidget*, sheets::Details&) { return true; });
        QStringList chosen;
        sheets::hooks::set_choose_file([&](QWidget*, const QString&, const QString& suggested) {
            chosen << suggested;
            return dir.file(suggested);
        });
        formtest::Messages messages;
        messages.answers = {false, true};
        sheets::print(nullptr, sample(2), "first.pdf");
        sheets::print(nullptr, sample(2), "second.pdf");
        sheets::hooks::set_printers({});
        sheets::hooks::set_print_setup({});
        sheets::hooks::set_ask_details({});
        sheets::hooks::set_choose_file({});
        QCOMPARE(asked, 0);
        QCOMPARE(messages.seen.size(), 2);
        QCOMPARE(messages.seen[0].kind, formkit::Message::YesNo);
        QCOMPARE(messages.seen[0].title, QString("طباعة الحساب"));
        QCOMPARE(messages.seen[0].prompt, QString("لا توجد طابعة على هذا الجهاز\nهل تحفظ الحساب كملف PDF بدلا من ذلك ؟"));
        QCOMPARE(chosen, QStringList{"second.pdf"});
        QVERIFY(pdfread::is_pdf(pdfread::bytes(dir.file("second.pdf"))));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"second.pdf"});
    }

    void cleanupTestCase() { settings_.reset(); }

private:
    std::unique_ptr<QTemporaryDir> settings_;
};

QTEST_MAIN(SheetTest)
#include "sheet_test.moc"
