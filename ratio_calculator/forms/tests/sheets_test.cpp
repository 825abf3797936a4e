// The calculation sheets of the four calculators, from the Reports menu of
// the main window: a worked example of each saved as a PDF file and read
// back, the items disabled on the credits screen, printing through the
// print dialog.
#include "file_dialog.h"
#include "folders.h"
#include "formtest.h"
#include "mdi_form.h"
#include "output.h"
#include "pdf_read.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QSettings>
#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>

using kestrum::MainWindow;

namespace {

using Entries = QList<QPair<QString, QString>>;

// One worked example: which calculator to open, what to click and type, and what its sheet must
// then show. The first five fields and calculate drive the form in make_sheet; title, captions,
// values and absent are read only by the test that searches the sheet's text, so a case made just
// for its masses can leave them empty.
struct Case {
    const char* item;      // the calculator's menu item (nullptr: the start form)
    const char* form;
    // Pairs of control name and text to enter, worked through in this order by fill.
    Entries entries;
    QStringList toggles;   // toggles clicked before the typing
    // Object name of the button that calculates, Command1 on some forms and cmd1 on others.
    const char* calculate;
    QString title;
    QStringList captions;  // on the sheet, in logical order each
    // Compared as exact text, so trailing zeros count: a volume of 2.4 has to read "2.40". A value
    // listed once may stand on the sheet several times.
    QStringList values;    // each a cell of its own
    // Captions or numbers. In the beam, 74.88 is the sum of the two masses 24.19 and 50.69, and
    // must not appear as a figure of its own.
    QStringList absent;    // parts that do not apply
};

// theMassesShownGiveTheRatioShown points into this list by position, from cases[0] to cases[5], so
// a case inserted or moved here shifts those rows; add new ones at the end. The figures can be
// checked by hand: the first column is 0.3 x 0.5 x 3 = 0.45 m3, and 11.02 + 37.92 = 48.94 kg over
// that gives 108.76.
const QList<Case> cases{
    {nullptr, "beam",
     {{"txt1", "5"}, {"txt2", "0.25"}, {"txt3", "0.6"}, {"txt4", "2"}, {"Combo1", "12"}, {"txt5", "2"},
      {"Combo2", "16"}, {"txt6", "3"}, {"Combo3", "16"}, {"txt7", "7"}, {"Combo4", "8"}},
     {}, "Command1", "حساب نسبة حديد الكمرات /م3",
     {"ابعاد الكمرة", "الطول ( بالمتر )", "العرض ( بالمتر )", "الارتفاع ( بالمتر)", "الحديد السفلى", "الحديد المكسح",
      "الحديد العلوى", "الكانات", "عدد الاسياخ", "قطر الاسياخ", "القطاع الخرسانى بالمتر المكعب",
      "نسبة حديد الكمرة ( تسليح + كانات ) بالكجم / م3", "نسبة حديد الكانات فى الكمرة ( بالكجم / م3 )",
      "وزن حديد تسليح الكمرة ( بالكجم )", "أوزان الأسياخ المستعملة"},
     {"5", "0.25", "0.6", "2", "12", "16", "3", "7", "8", "24.19", "50.69", "32.26", "67.58", "0.75", "99.84",
      "1.040", "1.580", "0.395"},
     {"Text8", "74.88"}},
    {"mnucol", "col",
     {{"txt1", "0.3"}, {"txt2", "0.5"}, {"txt3", "3"}, {"txt5", "6"}, {"Combo2", "16"}, {"txt6", "6"}, {"Combo4", "8"}},
     {}, "Command1", "حساب نسبة الحديد فى الاعمدة / م3",
     {"أبعاد العمود", "تسليح العمود", "الكانات", "نسبة الحديد فى العمود ( حديد التسليح + الكانات ) بالكجم / م3"},
     {"0.3", "0.5", "3", "6", "16", "8", "11.02", "37.92", "24.49", "84.27", "0.45", "108.76", "1.580", "0.395"},
     {"فى حاله استخدام اقطار مختلفه فى العمود الواحد", "1.040"}},
    // The column in its second mode: the second diameter's group too.
    {"mnucol", "col",
     {{"txt1", "0.3"}, {"txt2", "0.5"}, {"txt3", "3"}, {"txt5", "6"}, {"Combo2", "16"}, {"txt6", "6"}, {"Combo4", "8"},
      {"txt4", "2"}, {"Combo1", "12"}},
     {"Check1"}, "Command1", "حساب نسبة الحديد فى الاعمدة / م3",
     {"فى حاله استخدام اقطار مختلفه فى العمود الواحد", "تسليح العمود"},
     {"2", "12", "11.02", "46.24", "24.49", "102.76", "0.45", "127.25", "1.040"},
     {}},
    {"mnuslab", "slab",
     {{"Combo1", "5"}, {"Combo2", "4"}, {"Combo3", "0.12"}, {"Combo4", "5"}, {"Combo5", "10"}, {"Combo6", "5"},
      {"Combo7", "8"}},
     {}, "cmd1", "حساب نسبة الحديد فى البلاطة / م3",
     {"ابعاد البلاطة", "تسليح الفرش", "تسليح الغطاء", "عدد الاسياخ / م", "مكعب القطاع الخرسانى للبلاطة",
      "وزن حديد الغطاء فى البلاطة"},
     {"5", "4", "0.12", "10", "8", "2.40", "42.17", "61.70", "39.50", "0.617", "0.395"},
     {"تسليح اضافى للفرش", "تسليح اضافى الغطاء"}},
    // The slab with extra bars: their two groups too.
    {"mnuslab", "slab",
     {{"Combo1", "5"}, {"Combo2", "4"}, {"Combo3", "0.12"}, {"Combo4", "5"}, {"Combo5", "10"}, {"Combo6", "5"},
      {"Combo7", "8"}, {"Combo11", "3"}, {"Combo10", "16"}, {"Combo9", "2"}, {"Combo8", "10"}},
     {"Check1"}, "cmd1", "حساب نسبة الحديد فى البلاطة / م3",
     {"حالة استخدام حديد اضافى فى البلاطة", "تسليح اضافى للفرش", "تسليح اضافى الغطاء"},
     {"3", "16", "2", "2.40", "91.95", "61.70", "39.50", "1.580"},
     {}},
    {"mnucontislab", "contislab",
     {{"Combo1", "4"}, {"Combo2", "1.2"}, {"Combo3", "0.12"}, {"Combo4", "6"}, {"Combo5", "10"}, {"Combo6", "5"},
      {"Combo7", "8"}},
     {}, "cmd1", "حساب نسبة الحديد فى البلاطة الكابولية / م3",
     {"ابعاد البلاطة الكابولية", "تسليح الفرش ( الشوك )", "وزن حديد الشوك فى البلاطة", "نسبة الحديد فى المتر المكعب"},
     {"4", "1.2", "0.12", "6", "10", "5", "8", "0.58", "81.24", "37.32", "9.48", "0.617", "0.395"},
     {}},
};

// Drops the digits 0 to 9 and the dots, so that a row holding a caption and its value can be
// compared with the caption alone. Both sides of a comparison have to go through it, since
// captions carry digits too: the 3 of "م3" goes as well.
QString without_digits(QString s) {
    static const QRegularExpression digits(QStringLiteral("[0-9.]"));
    return s.remove(digits);
}

// Enters each value the way its control takes it: a list that cannot be edited has its item
// chosen, while an editable list or a text box is typed into.
void fill(QWidget* form, const Entries& entries) {
    for (const auto& [name, value] : entries) {
        QWidget* w = formtest::find(name, form);
        auto* list = qobject_cast<QComboBox*>(w);
        if (list && !list->isEditable()) formtest::choose(list, value);
        else formtest::retype(w, value);
    }
}

}  // namespace

// Each test opens its own main window through start() and works it by mouse and keyboard. The
// dialogs that would wait for a user are replaced through sheets::hooks, which outlast a single
// test: a hook that captures a test's locals by reference has to be cleared before those locals
// go.
class KestrumSheetsTest : public QObject {
    Q_OBJECT
private:
    // The window of the current test; it stays open until the next start() or cleanupTestCase.
    std::unique_ptr<MainWindow> main;
    // Folder for the settings written during the run. It is declared after main, so it would be
    // destroyed before it; cleanupTestCase therefore closes the window first.
    std::unique_ptr<QTemporaryDir> settings;

    // Gives a test a window with nothing left over from the one before. The new window is built
    // before reset() deletes the old one, so both exist for a moment.
    void start() {
        main.reset(kestrum::start_up());
        formtest::activate(main.get());
    }
    // Null when no action has that name; the callers use the result unchecked, so the name must
    // exist.
    QAction* action(const QString& name) const { return main->findChild<QAction*>(name); }
    QWidget* form(const QString& name) const { return formtest::find(name, main.get()); }
    // Picks a menu item with real clicks, first on the menu bar and then in the opened menu, so a
    // disabled item does nothing, as for a user. The item must belong to the named menu, because
    // its place is looked up there.
    void choose(const char* menu_name, const char* item) {
        QMenuBar* bar = main->menuBar();
        auto* m = formtest::find<QMenu>(menu_name, main.get());
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(m->menuAction()).center());
        // The second click needs the menu on screen. A failure here returns from choose() only,
        // not from the test that called it.
        QVERIFY(QTest::qWaitForWindowExposed(m));
        QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(action(item)).center());
        // Lets events still queued by the click run before the caller looks at the window.
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase() {
        formtest::prepare();
        settings.reset(new QTemporaryDir);
        // Set before the first window opens, because setPath affects only QSettings objects
        // created after it.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings->path());
        // Qt's file dialog keeps its history there.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings->path());
        // Answers the question for the project and engineer names without a dialog. The same two
        // names are looked for on every sheet in everyCalculatorsSheetHoldsItsInputsAndResults, so
        // change them in both places.
        sheets::hooks::set_ask_details([](QWidget*, sheets::Details& d) {
            d = {"مدرسة الشروق", "م. هدى"};
            return true;
        });
    }

    // The calculator of `c` filled in and calculated, its sheet saved as
    // `file` through the Reports menu.
    void make_sheet(const Case& c, const QString& file) {
        // A fresh window for every sheet, so that no entry or toggle of an earlier case carries
        // over. Although this method stands among the slots, Qt Test does not run it as a test,
        // because it takes parameters. Its checks return from here only, so callers look at
        // currentTestFailed() afterwards.
        start();
        if (c.item) choose("mnufile", c.item);
        QWidget* f = form(c.form);
        for (const QString& t : c.toggles) formtest::click(formtest::find(t, f));
        fill(f, c.entries);
        formtest::click(formtest::find(c.calculate, f));
        QStringList offered;
        // Stands in for the save dialog: it records the suggested name and answers with the file
        // wanted by the test.
        sheets::hooks::set_choose_file([&](QWidget* parent, const QString& title, const QString& suggested) {
            offered << suggested;
            // The checks sit in a lambda of their own because a failing QCOMPARE does a plain
            // return, which would not compile in a function that returns a QString.
            [&] { QCOMPARE(parent, static_cast<QWidget*>(main.get())); QCOMPARE(title, QString("حفظ الحساب كملف PDF")); }();
            return file;
        });
        // Created after the calculation, so it watches the saving alone.
        formtest::Messages messages;
        choose("mnureports", "mnupdf");
        // The hook refers to offered and file, which end with this call.
        sheets::hooks::set_choose_file({});
        // The file must be asked for exactly once; this also guards offered[0] below.
        QCOMPARE(offered.size(), 1);
        QVERIFY(offered[0].endsWith(".pdf"));
        QVERIFY(messages.seen.isEmpty());
    }

    void everyCalculatorsSheetHoldsItsInputsAndResults() {
        int n = 0;
        for (const Case& c : cases) {
            // The running number keeps two cases of one form apart, as in 2-col and 3-col.
            const QString name = QString("%1-%2").arg(++n).arg(c.form);
            formtest::InTempDir dir;
            make_sheet(c, dir.file("sheet.pdf"));
            // Without this the loop would go on to read a sheet that was never properly made.
            if (QTest::currentTestFailed()) return;
            pdfread::keep(dir.file("sheet.pdf"), "kestrum-" + name + ".pdf");
            const QByteArray b = pdfread::bytes(dir.file("sheet.pdf"));
            QVERIFY2(pdfread::is_pdf(b), qPrintable(name));
            // This and the check before it need no text extraction, so they hold even where the
            // rest is skipped.
            QCOMPARE(pdfread::page_count(b), 1);
            const QString raw = pdfread::text(dir.file("sheet.pdf"));
            if (raw.isNull()) continue;  // no pdftotext (Windows)
            const QString key = pdfread::loose_key(raw);
            const QStringList lines = pdfread::lines(raw);
            // Captions are searched for within the whole text, in its loose form, so they may run
            // on from one another.
            for (const QString& s : QStringList{c.title, "المشروع : مدرسة الشروق", "المهندس : م. هدى", "Kestrum"} + c.captions)
                QVERIFY2(key.contains(pdfread::loose_key(s)), qPrintable(name + ": " + s));
            // A value has to be a whole line: "5" is not satisfied by the 5 in "0.25".
            for (const QString& v : c.values) QVERIFY2(lines.contains(v), qPrintable(name + ": " + v));
            // Absent means neither within the running text nor as a line of its own.
            for (const QString& s : c.absent)
                QVERIFY2(!key.contains(pdfread::loose_key(s)) && !lines.contains(s), qPrintable(name + ": " + s));
        }
    }

    // Read back from each sheet: the masses of its results, over the volume
    // shown, give the steel ratio shown, within the rounding of the texts
    // shown. The slab's extra layers, which have no box on the form, appear
    // with their masses from the same calculation.
    void theMassesShownGiveTheRatioShown() {
        // A slab of 0.15 m with two extra layers: its ratio, 82.41, counts 60.72 kg
        // of extra bars besides the 186.50 kg of bed and cover.
        Case thick_slab{"mnuslab", "slab",
                        {{"Combo1", "5"}, {"Combo2", "4"}, {"Combo3", "0.15"}, {"Combo4", "6"}, {"Combo5", "12"},
                         {"Combo6", "5"}, {"Combo7", "10"}, {"Combo11", "3"}, {"Combo10", "10"}, {"Combo9", "3"},
                         {"Combo8", "8"}},
                        {"Check1"}, "cmd1", {}, {}, {}, {}};
        // The masses are listed in the order of the sheet, extra layers last. For the slab of
        // cases[4], 61.70 + 39.50 + 94.80 + 24.68 = 220.68 kg over 2.40 m3 gives its 91.95.
        const struct { const Case* c; const char* volume; const char* ratio; QStringList masses; } rows[] = {
            {&cases[0], "القطاع الخرسانى بالمتر المكعب", "نسبة حديد الكمرة ( تسليح + كانات ) بالكجم / م3",
             {"24.19", "50.69"}},
            {&cases[1], "القطاع الخرسانى بالمتر المكعب", "نسبة الحديد فى العمود ( حديد التسليح + الكانات ) بالكجم / م3",
             {"11.02", "37.92"}},
            {&cases[2], "القطاع الخرسانى بالمتر المكعب", "نسبة الحديد فى العمود ( حديد التسليح + الكانات ) بالكجم / م3",
             {"11.02", "46.24"}},
            {&cases[3], "مكعب القطاع الخرسانى للبلاطة", "نسبة الحديد فى المتر المكعب", {"61.70", "39.50"}},
            {&cases[4], "مكعب القطاع الخرسانى للبلاطة", "نسبة الحديد فى المتر المكعب",
             {"61.70", "39.50", "94.80", "24.68"}},
            {&thick_slab, "مكعب القطاع الخرسانى للبلاطة", "نسبة الحديد فى المتر المكعب",
             {"124.80", "61.70", "37.02", "23.70"}},
            {&cases[5], "مكعب القطاع الخرسانى للبلاطة", "نسبة الحديد فى المتر المكعب", {"37.32", "9.48"}},
        };
        int n = 0;
        for (const auto& r : rows) {
            const QString name = QString("%1-%2").arg(++n).arg(r.c->form);
            formtest::InTempDir dir;
            make_sheet(*r.c, dir.file("sheet.pdf"));
            if (QTest::currentTestFailed()) return;
            pdfread::keep(dir.file("sheet.pdf"), "kestrum-masses-" + name + ".pdf");
            const std::vector<pdfread::Row> read = pdfread::rows(pdfread::words(dir.file("sheet.pdf")));
            if (read.empty()) continue;  // no pdftotext (Windows)
            // The results lie between their heading and the unit weights'.
            const auto at = [&](const QString& caption) {
                // Takes the first row whose whole key equals the caption once digits are gone, or
                // read.end() if there is none.
                return std::find_if(read.begin(), read.end(), [&](const pdfread::Row& row) {
                    return without_digits(row.key) == without_digits(pdfread::loose_key(caption));
                });
            };
            const auto first = at("النتائج"), last = at("أوزان الأسياخ المستعملة");
            // Both headings must be found, in this order, or the loop below would run past the end
            // of the rows.
            QVERIFY2(first != read.end() && last != read.end() && first < last, qPrintable(name));
            QStringList masses;
            std::optional<double> volume, ratio;
            // Stops before the unit weights, whose figures are kg per metre of bar and not masses
            // of this calculation.
            for (auto it = first + 1; it != last; ++it) {
                if (it->numbers.isEmpty()) continue;
                const QString k = without_digits(it->key);
                // The value is taken as the last number of its row, after any that the caption
                // itself may hold.
                const double value = it->numbers.last().toDouble();
                if (k.startsWith(pdfread::key("وزن"))) masses << it->numbers.last();
                else if (k == without_digits(pdfread::loose_key(r.volume))) volume = value;
                else if (k == without_digits(pdfread::loose_key(r.ratio))) ratio = value;
            }
            // Compared as texts and in order, so a missing, extra or swapped mass fails here
            // before any arithmetic.
            QCOMPARE(masses, r.masses);
            // Either one stays empty if no row matched its caption, and both are dereferenced
            // below.
            QVERIFY2(volume && ratio, qPrintable(name));
            // Each text shown is within half a hundredth of its value.
            double sum = 0;
            for (const QString& m : masses) sum += m.toDouble();
            const double slack = 0.005 * masses.size();
            // The widest range the rounded texts allow. The cantilever slab shows why it is
            // needed: 4 x 1.2 x 0.12 = 0.576 m3 is shown as 0.58, and 46.80 / 0.58 is 80.69, not
            // the 81.24 shown. With a slack of 0.01 the range runs from about 79.98 to 81.41,
            // which admits it. The thick slab without its extra bars would give about 62.17, far
            // below its range.
            const double low = (sum - slack) / (*volume + 0.005) - 0.005, high = (sum + slack) / (*volume - 0.005) + 0.005;
            QVERIFY2(*ratio >= low && *ratio <= high,
                     qPrintable(QString("%1: masses %2 over %3 do not give %4").arg(name, masses.join(" + ")).arg(*volume).arg(*ratio)));
        }
    }

    // Kestrum offers its PDFs in Documents/Kestrum, made when needed,
    // never in the program's folder.
    void pdfsStartInDocuments() {
        if (!filedialog::qt_dialogs()) QSKIP("the system's own dialog");
        QTemporaryDir home;  // the user's documents, in the test
        // Set before the window opens and the dialog is asked for, so the user's real documents
        // folder is not touched.
        formkit::folders::hooks::use_documents(home.path());
        const QString folder = QDir::cleanPath(QDir(home.path()).filePath("Kestrum"));
        formtest::InTempDir dir;
        start();
        // Opens the dialog from the menu, notes what it offers and cancels it.
        const filedialog::Seen seen = filedialog::cancel_first([&] { choose("mnureports", "mnupdf"); });
        QVERIFY(seen.shown);
        QCOMPARE(seen.folder, folder);
        QCOMPARE(seen.name, QString("حساب كمرة.pdf"));
        // The folder is there although the dialog was cancelled, so it is made before a file is
        // chosen; the next check shows that cancelling leaves no file in it.
        QVERIFY(QFileInfo(folder).isDir());
        QVERIFY(QDir(folder).isEmpty());
        formkit::folders::hooks::use_documents({});
    }

    // The items act on the calculator in front: none on the credits
    // screen, where they are disabled.
    void theItemsFollowTheCalculatorInFront() {
        start();
        QVERIFY(action("mnuprint")->isEnabled() && action("mnupdf")->isEnabled());
        choose("mnuhelp", "mnuinf");
        QVERIFY(!action("mnuprint")->isEnabled() && !action("mnupdf")->isEnabled());
        int asked = 0;
        // Counts the request, then returns an empty name, so no file is chosen.
        sheets::hooks::set_choose_file([&](QWidget*, const QString&, const QString&) { return ++asked, QString(); });
        QTest::keyClick(main.get(), Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(asked, 0);
        choose("mnufile", "mnuslab");  // the credits stay loaded behind
        QVERIFY(action("mnuprint")->isEnabled() && action("mnupdf")->isEnabled());
        choose("mnureports", "mnupdf");
        // The same hook is now reached once, which shows that the item works again and is not
        // merely drawn as enabled.
        QCOMPARE(asked, 1);
        sheets::hooks::set_choose_file({});
        choose("mnufile", "mnucol");
        QVERIFY(action("mnuprint")->isEnabled() && action("mnupdf")->isEnabled());
    }

    // Ctrl+P opens the print dialog (its stand-in here) for the calculator
    // in front, and prints its sheet.
    void printingReachesThePrintDialog() {
        formtest::InTempDir dir;
        start();
        choose("mnufile", "mnucontislab");
        QWidget* parent = nullptr;
        // Takes the place of the print dialog and turns the printer to a PDF file, so the test
        // needs no real printer and can read the result back. Returning true accepts the dialog.
        sheets::hooks::set_print_setup([&](QPrinter& printer, QWidget* p) {
            parent = p;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(dir.file("printed.pdf"));
            return true;
        });
        formtest::Messages messages;
        QTest::keyClick(main.get(), Qt::Key_P, Qt::ControlModifier);
        // Cleared before the checks, since a failing one would return and leave a hook that refers
        // to this test's locals.
        sheets::hooks::set_print_setup({});
        QCOMPARE(parent, static_cast<QWidget*>(main.get()));
        QVERIFY(messages.seen.isEmpty());
        QVERIFY(pdfread::is_pdf(pdfread::bytes(dir.file("printed.pdf"))));
        const QString raw = pdfread::text(dir.file("printed.pdf"));
        // The title is that of the cantilever slab, which proves that the form in front was
        // printed and not the beam opened at the start.
        if (!raw.isNull()) QVERIFY(pdfread::key(raw).contains(pdfread::key("حساب نسبة الحديد فى البلاطة الكابولية / م3")));
    }

    // Closes the last window while the settings folder still exists, then removes the one hook
    // that was set for the whole run.
    void cleanupTestCase() {
        main.reset();
        sheets::hooks::set_ask_details({});
    }
};

QTEST_MAIN(KestrumSheetsTest)
#include "sheets_test.moc"
