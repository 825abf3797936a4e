// The calculation sheets of the slab and beam forms from the Reports menu,
// and the steel-by-diameter table printed through the same layout: PDF
// files read back, a failed write, printing through the print dialog.
#include "vardel_test_support.h"

#include "file_dialog.h"
#include "output.h"
#include "pdf_read.h"
#include "reports.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <optional>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QSettings>

using vtest::choose_menu;
using vtest::Vardel;

namespace {

// The save dialog answered with one file of the current folder.
struct Chooser {
    // The hook keeps a pointer to this object, so a Chooser has to stay alive and in place for as
    // long as the menu may ask for a file. The name offered is recorded but has no effect on the
    // answer.
    explicit Chooser(const QString& file) {
        sheets::hooks::set_choose_file([this, file](QWidget*, const QString&, const QString& s) {
            suggested << s;
            return file;
        });
    }
    // An empty function takes the hook out again; left in, it would write into a destroyed list at
    // the next save.
    ~Chooser() { sheets::hooks::set_choose_file({}); }
    // Gains one entry per call, so comparing it with a one-element list proves the offered name
    // and also that the question came once.
    QStringList suggested;
};

const QByteArray first_slab =
    vtest::record({"6", "3", "0.15", "4", "12", "6", "8", "6.30", "3.15", "157.05", "2.70", "58.17"});
const QByteArray second_slab =
    vtest::record({"5", "4", "0.12", "5", "10", "5", "10", "5.25", "4.20", "133.08", "2.40", "55.45"});

// Captions are searched for inside key, values among lines. A file that is not a one-page PDF
// travels as a message in key with no lines.
struct Read {
    QString key;
    QStringList lines;
};

// The PDF's text, or nothing without pdftotext (Windows, where the file is
// checked as a PDF only).
std::optional<Read> read(const QString& file, const QString& kept_as) {
    // Comes before the checks, so a file that fails them has been passed to keep as well.
    pdfread::keep(file, kept_as);
    const QByteArray b = pdfread::bytes(file);
    // Returned as a Read because expect() takes nullopt as a reason to skip; a broken file must
    // fail instead.
    if (!pdfread::is_pdf(b) || pdfread::page_count(b) != 1) return Read{"not a one-page PDF", {}};
    const QString raw = pdfread::text(file);
    // Null means no text could be had. An empty but non-null text goes on and fails at the first
    // caption.
    if (raw.isNull()) return std::nullopt;
    return Read{pdfread::loose_key(raw), pdfread::lines(raw)};
}

// The number of the row of the sheet whose caption reads `caption`.
std::optional<double> value_of(const std::vector<pdfread::Row>& rows, const QString& caption) {
    for (const pdfread::Row& r : rows)
        if (r.key == pdfread::loose_key(caption) && !r.numbers.isEmpty()) return r.numbers.last().toDouble();
    return std::nullopt;
}

// Within the rounding of texts of two decimals: `ratio` is `mass` over `volume`.
bool gives(double mass, double volume, double ratio) {
    return ratio >= (mass - 0.005) / (volume + 0.005) - 0.005 && ratio <= (mass + 0.005) / (volume - 0.005) + 0.005;
}

}  // namespace

class VardelSheetsTest : public QObject {
    Q_OBJECT
private:
    // A member, so that the folder behind QSettings exists until the test object is destroyed,
    // after the last slot.
    std::unique_ptr<QTemporaryDir> settings;

    // A failing QVERIFY2 returns from this helper alone: the test is marked failed, but the
    // calling slot carries on with its next line.
    static void expect(const std::optional<Read>& r, const QStringList& captions, const QStringList& values) {
        if (!r) return;
        QVERIFY2(r->key != "not a one-page PDF", "not a one-page PDF");
        // Both sides go through loose_key, so they are compared in the same normalised form.
        for (const QString& c : captions) QVERIFY2(r->key.contains(pdfread::loose_key(c)), qPrintable(c));
        // A value must equal a whole entry of lines: "5" is not satisfied by "0.15" or "5.25". One
        // entry is enough for a value that stands on the sheet twice.
        for (const QString& v : values) QVERIFY2(r->lines.contains(v), qPrintable(v));
    }

private slots:
    void initTestCase() {
        formtest::prepare();
        settings.reset(new QTemporaryDir);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings->path());
        // Qt's file dialog keeps its history there.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings->path());
        sheets::hooks::set_ask_details([](QWidget*, sheets::Details& d) {
            d = {"مستشفى الأمل", "م. كريم"};
            return true;
        });
    }

    // The record shown, with its number, its continuity and the unit
    // weight of its diameter by the slab form's rule.
    void slabSheetOfTheRecordShown() {
        formtest::InTempDir dir;
        // The records go in before the form is created; one cmdnext then leads to record 2, the
        // number expected in the heading and in the offered file name.
        vtest::put_file(first_slab + second_slab);
        Vardel v;
        v.click("cmdnext");
        v.click("opt(0)");
        v.click("opt1(3)");
        Chooser chooser(dir.file("slab.pdf"));
        formtest::Messages messages;
        choose_menu(v, "mnureports", "mnupdf");
        QCOMPARE(chooser.suggested, QStringList{"حساب البلاطة 2.pdf"});
        QVERIFY(messages.seen.isEmpty());
        // 0.618 is not a field of the record, so the sheet has to work it out from diameter 10.
        // The other values are fields of second_slab.
        expect(read(dir.file("slab.pdf"), "vardel-slab.pdf"),
               {"Vardel", "البلاطات", "البلاطة رقم 2", "المشروع : مستشفى الأمل", "المهندس : م. كريم", "أبعاد البلاطة",
                "الطول ( بالمتر )", "السمك ( بالمتر )", "تسليح الفرش", "تسليح الغطاء", "عدد الاسياخ", "قطر السيخ",
                "استمرارية البلاطة فى الاتجاة الطويل", "استمرارية البلاطة فى الاتجاة القصير", "بلاطة بسيطة الارتكاز",
                "طول سيخ الفرش ( بالمتر )", "وزن الحديد اللازم للبلاطة ( بالكجم )", "مكعب خرسانة البلاطة",
                "نسبة الحديد فى البلاطة", "أوزان الأسياخ المستعملة"},
               {"5", "4", "0.12", "10", "5.25", "4.20", "133.08", "2.40", "55.45", "0.618"});
        // The record file and the sheet are all that may remain, so a leftover working file with a
        // visible name fails here.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"all.rnf", "slab.pdf"}));
    }

    // The record shown with no continuity chosen says so on its sheet, and
    // its steel mass over its volume gives its ratio.
    void slabSheetWithNoContinuityChosen() {
        formtest::InTempDir dir;
        vtest::put_file(second_slab);
        Vardel v;
        Chooser chooser(dir.file("slab.pdf"));
        choose_menu(v, "mnureports", "mnupdf");
        const QString file = dir.file("slab.pdf");
        pdfread::keep(file, "vardel-slab-unchosen.pdf");
        const QString raw = pdfread::text(file);
        if (raw.isNull()) return;  // no pdftotext (Windows)
        QCOMPARE(pdfread::lines(raw).count("غير محدد"), 2);
        const std::vector<pdfread::Row> rows = pdfread::rows(pdfread::words(file));
        const auto mass = value_of(rows, "وزن الحديد اللازم للبلاطة ( بالكجم )");
        const auto volume = value_of(rows, "مكعب خرسانة البلاطة");
        const auto ratio = value_of(rows, "نسبة الحديد فى البلاطة");
        QVERIFY(mass && volume && ratio);
        QVERIFY2(gives(*mass, *volume, *ratio), qPrintable(QString("%1 / %2 != %3").arg(*mass).arg(*volume).arg(*ratio)));
    }

    // The beam form in front: its worked beam, the unit weights by the
    // beam form's rule; titled without the form's tatweel; its masses add
    // up to the total, which over the volume gives the ratio.
    void beamSheet() {
        formtest::InTempDir dir;
        Vardel v;
        v.steel->button_click(2);  // the beams' toolbar button
        auto* beam = formtest::find<formkit::Form>("beam", v.steel);
        const std::pair<const char*, const char*> entries[] = {
            {"Combo1", "5"},  {"Combo2", "0.25"}, {"Combo3", "0.6"},   {"Combo13", "0.3"}, {"Combo14", "0.3"},
            {"Combo4", "4"},  {"Combo5", "16"},   {"Combo7", "2"},     {"Combo8", "16"},   {"Combo9", "2"},
            {"Combo10", "12"}, {"Combo16", "7"},  {"Combo15", "8"}};
        for (const auto& [box, text] : entries) formtest::retype(beam->w(box), text);
        formtest::click(beam->w("opt(0)"));
        Chooser chooser(dir.file("beam.pdf"));
        choose_menu(v, "mnureports", "mnupdf");
        QCOMPARE(chooser.suggested, QStringList{"حساب الكمرة.pdf"});
        expect(read(dir.file("beam.pdf"), "vardel-beam.pdf"),
               {"الكمرات", "أبعاد الكمرة", "الارتفاع ( بالمتر )", "استمرارية الكمرة", "كمرة بسيطة الارتكاز",
                "أبعاد الركيزة الحامله للكمرة", "بعد الركيزة الاولى ( B1)(بالمتر)", "تسليح عدل", "تسليح مكسح",
                "تسليح علوى", "الكانات", "طول السيخ المكسح( بالمتر )", "وزن الحديد الكلى (بالكجم)",
                "نسبة الحديد فى الكمرة"},
               {"5", "0.25", "0.6", "0.3", "4", "16", "2", "12", "7", "8", "5.88", "6.10", "1.75", "67.65", "24.47",
                "92.12", "0.75", "122.82", "1.598", "0.899", "0.399"});
        const QString raw = pdfread::text(dir.file("beam.pdf"));
        if (raw.isNull()) return;
        QVERIFY(pdfread::lines(raw).contains("الكمرات"));
        QVERIFY(!raw.contains(QChar(0x0640)));
        const std::vector<pdfread::Row> rows = pdfread::rows(pdfread::words(dir.file("beam.pdf")));
        const auto bars = value_of(rows, "وزن حديد التسليح (بالكجم)"), stirrups = value_of(rows, "وزن حديد الكانات (بالكجم)");
        const auto total = value_of(rows, "وزن الحديد الكلى (بالكجم)"), volume = value_of(rows, "مكعب خرسانة الكمرة");
        const auto ratio = value_of(rows, "نسبة الحديد فى الكمرة");
        QVERIFY(bars && stirrups && total && volume && ratio);
        QVERIFY(std::abs(*bars + *stirrups - *total) <= 0.01);
        QVERIFY(gives(*total, *volume, *ratio));
    }

    // Vardel's PDFs start where it keeps its records, the current folder,
    // until another is chosen.
    void thePdfDialogStartsInTheWorkingFolder() {
        if (!filedialog::qt_dialogs()) QSKIP("the system's own dialog");
        formtest::InTempDir dir;
        Vardel v;
        const filedialog::Seen seen = filedialog::cancel_first([&] { choose_menu(v, "mnureports", "mnupdf"); });
        QVERIFY(seen.shown);
        QCOMPARE(seen.folder, QDir::cleanPath(dir.path()));
        QCOMPARE(seen.name, QString("حساب البلاطة 1.pdf"));

        // A PDF saved elsewhere moves the PDFs' start, not the CSV files'.
        QVERIFY(QDir(dir.path()).mkpath("pdfs"));
        {
            Chooser chooser(dir.file("pdfs/slab.pdf"));
            choose_menu(v, "mnureports", "mnupdf");
        }
        QVERIFY(QFile::exists(dir.file("pdfs/slab.pdf")));
        QCOMPARE(filedialog::cancel_first([&] { choose_menu(v, "mnureports", "mnupdf"); }).folder,
                 QDir::cleanPath(dir.file("pdfs")));
        const filedialog::Seen csv = filedialog::cancel_first([&] { choose_menu(v, "mnureports", "mnuexport"); });
        QVERIFY(csv.shown);
        QCOMPARE(csv.folder, QDir::cleanPath(dir.path()));
        QCOMPARE(csv.name, QString("البلاطات.csv"));
    }

    // A failed write says so and leaves no file; printing goes through the
    // print dialog for the form in front.
    void aFailedWriteAndPrinting() {
        formtest::InTempDir dir;
        Vardel v;
        v.type_example();
        vtest::FailingFiles files;
        files.failing = vtest::FailingFiles::Write;
        // The error code decides the reason in the message: ENOSPC must come out as a full disk.
        files.error = ENOSPC;
        sheets::hooks::use_file_system(&files);
        {
            Chooser chooser(dir.file("slab.pdf"));
            formtest::Messages messages;
            choose_menu(v, "mnureports", "mnupdf");
            // Reset before the first check, because a failing QCOMPARE leaves the slot at once and
            // would leave the hook pointing at the destroyed local.
            sheets::hooks::use_file_system(nullptr);
            QCOMPARE(messages.seen.size(), 1);
            QCOMPARE(messages.seen[0].prompt, QString("تعذر حفظ الملف slab.pdf : القرص ممتلئ\nلم ينشأ الملف"));
            // Hidden files are listed too, so a half-written file under a dotted name would be
            // noticed.
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"all.rnf"});
        }
        {
            // Never in place of the record file.
            const QByteArray records = vtest::file_bytes();
            // The normal file system is back by now, so the refusal has to come from the chosen
            // name and not from a failing write.
            Chooser chooser(dir.file("all.rnf"));
            formtest::Messages messages;
            choose_menu(v, "mnureports", "mnupdf");
            QCOMPARE(messages.seen.size(), 1);
            QCOMPARE(messages.seen[0].prompt, QString("لا يكتب الحساب مكان ملف البلاطات all.rnf\nلم يكتب شىء"));
            QCOMPARE(vtest::file_bytes(), records);
        }
        QWidget* asked_from = nullptr;
        // Answers as an accepted print dialog, with the printer turned to a PDF file that can be
        // read back.
        sheets::hooks::set_print_setup([&](QPrinter& printer, QWidget* parent) {
            asked_from = parent;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(dir.file("printed.pdf"));
            return true;
        });
        formtest::Messages messages;
        choose_menu(v, "mnureports", "mnuprint");
        // The lambda refers to locals of this slot, so it is removed before a check can return
        // early.
        sheets::hooks::set_print_setup({});
        // The dialog's parent is the main window, even though the slab form supplies the sheet.
        QCOMPARE(asked_from, static_cast<QWidget*>(v.steel));
        QVERIFY(messages.seen.isEmpty());
        expect(read(dir.file("printed.pdf"), "vardel-printed.pdf"), {"البلاطة رقم 1", "بلاطة"}, {"5", "0.12"});
    }

    // The steel by diameter printed: its columns right to left as in the
    // dialog, its brackets the right way round, the total row.
    void steelTablePrintsThroughTheSheetLayout() {
        formtest::InTempDir dir;
        vtest::put_file(first_slab + second_slab);
        Vardel v;
        choose_menu(v, "mnureports", "mnusteel");
        formkit::Form* d = vtest::open_dialog("steelsummary");
        QVERIFY(d);
        // The reports code has a print hook of its own; the one in sheets::hooks does not reach
        // this button.
        vardel::reports::set_print_setup([&](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(dir.file("steel.pdf"));
            return true;
        });
        formtest::click(d->w("cmdprint"));
        vardel::reports::set_print_setup({});
        const QString file = dir.file("steel.pdf");
        pdfread::keep(file, "vardel-steel.pdf");
        QVERIFY(pdfread::is_pdf(pdfread::bytes(file)));
        const QString raw = pdfread::text(file);
        // Without extracted text the slot ends here, having checked just that the file is a PDF.
        if (raw.isNull()) return;
        const QString key = pdfread::key(raw);
        for (const QString& s : {QString("كميات الحديد حسب القطر"), QString("القطر ( مم )"),
                                 QString("وزن الحديد ( بالكجم )"), QString("طول الاسياخ ( بالمتر )"),
                                 QString("الاجمالى"), QString("البلاطات المحسوبة")})
            QVERIFY2(key.contains(pdfread::key(s)), qPrintable(s));
        // The caption with its brackets turned outwards, as right-to-left text comes out when they
        // are not mirrored.
        QVERIFY(!key.contains(pdfread::key("وزن الحديد ) بالكجم (")));
#ifndef _WIN32
        // The diameter column on the right of the mass column.
        QProcess p;
        // With -bbox each word is written with its coordinates, which plain text extraction would
        // lose.
        p.start("pdftotext", {"-bbox", file, "-"});
        QVERIFY(p.waitForFinished(60000));
        const QString html = QString::fromUtf8(p.readAllStandardOutput());
        // Gives the left edge of the first word equal to the text, or -1 if there is none. The
        // closing tag in the pattern keeps "12" from matching the start of a longer number.
        auto x_of = [&](const QString& word) {
            const QRegularExpressionMatch m =
                QRegularExpression("xMin=\"([0-9.]+)\"[^>]*>" + QRegularExpression::escape(word) + "</word>").match(html);
            return m.hasMatch() ? m.captured(1).toDouble() : -1.0;
        };
        // 157.05 + 133.08 = 290.13, the masses of both records. Checked first, since a missing
        // total would give -1 and let the next comparison pass.
        QVERIFY(x_of("290.13") > 0);           // the total mass
        QVERIFY(x_of("12") > x_of("290.13"));  // a diameter
#endif
    }

    void cleanupTestCase() { sheets::hooks::set_ask_details({}); }
};

// The class with Q_OBJECT is defined in this source file, so its moc file has to be included after
// it.
QTEST_MAIN(VardelSheetsTest)
#include "sheets_test.moc"
