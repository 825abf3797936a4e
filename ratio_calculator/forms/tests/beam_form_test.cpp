// The beam calculator as a user works it: typing, choosing from the lists,
// pressing Command1, and reading the result texts whole.
#include "form.h"
#include "formtest.h"
#include "mdi_form.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// The order of every expected list below. In the example txt9 is the volume, 5 x 0.25 x 0.6 =
// 0.75, txt8 is lbl1 plus lbl2, 24.19 + 50.69 = 74.88, and txt10 is their ratio, 74.88 / 0.75 =
// 99.84.
const QStringList result_controls{"lbl1", "lbl2", "lbl3", "lbl4", "txt8", "txt9", "txt10"};
// txt8 is hidden and holds its design text until a press writes it, so a comparison with this list
// also shows that no press has got through.
const QStringList at_load{"", "", "", "", "Text8", "", ""};

// Texts typed into the boxes and items chosen from the lists, by name.
using Entries = QList<std::pair<const char*, const char*>>;

// A complete set of inputs. The tests enter it whole, then change or leave out single entries, so
// a differing result comes from that one change.
const Entries example{
    {"txt1", "5"}, {"txt2", "0.25"}, {"txt3", "0.6"}, {"txt4", "2"}, {"Combo1", "12"},
    {"txt5", "2"}, {"Combo2", "16"}, {"txt6", "3"}, {"Combo3", "16"}, {"txt7", "7"}, {"Combo4", "8"},
};
const QStringList example_results{"  24.19  ", "  50.69  ", "  32.26  ", "  67.58  ",
                                  "  74.88  ", "  0.75  ", "  99.84  "};

}  // namespace

// Drives the beam form inside a real main window, since the form's start, focus and tab order
// depend on it. A test calls start(), fills the boxes with enter(), presses, and compares
// results() as one list, so a result that should have stayed untouched is checked along with those
// that changed. The calculation keeps values between presses, so cases that must not affect each
// other each call start() again.
class BeamFormTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<kestrum::MainWindow> main;
    // Owned by the main window: it dangles once main is reset, and start() must set it again
    // before w() is used.
    QWidget* beam = nullptr;

    void start() {
        // The new window is built before reset deletes the old one, so for a moment two exist. The
        // form is therefore looked up inside main.
        main.reset(kestrum::start_up());
        formtest::activate(main.get());
        beam = formtest::find("beam", main.get());
    }
    QWidget* w(const char* name) const { return formtest::find(name, beam); }
    // Entries are applied in order and replace what a box held, so a second call can lay changes
    // over the example. Lists are told from boxes by their type, not their names.
    void enter(const Entries& entries) {
        for (const auto& [name, text] : entries) {
            if (auto* list = qobject_cast<QComboBox*>(w(name))) formtest::choose(list, text);
            else formtest::retype(w(name), u(text));
        }
    }
    void press() { formtest::click(w("Command1")); }
    QStringList results() const {
        QStringList texts;
        for (const QString& name : result_controls) texts << formtest::text(formtest::find(name, beam));
        return texts;
    }

private slots:
    void initTestCase() { formtest::prepare(); }
    // Qt Test runs this after each test function, a failed one included, so no window is left to
    // take the focus in the next.
    void cleanup() { main.reset(); }

    void controlsAsDesigned() {
        start();
        struct Place { const char* name; int x, y, w, h; };
        const Place places[] = {
            {"txt1", 8160, 1560, 1000, 350}, {"txt2", 8160, 2160, 1000, 350}, {"txt3", 8160, 2760, 1000, 350},
            {"txt6", 3960, 2040, 720, 315}, {"Combo3", 3960, 2760, 795, 375}, {"txt5", 600, 2040, 720, 315},
            {"Combo2", 600, 2760, 795, 375}, {"txt4", 3960, 4440, 720, 315}, {"Combo1", 3960, 5160, 795, 375},
            {"txt7", 600, 4440, 720, 315}, {"Combo4", 600, 5160, 795, 375},
            {"Command1", 8520, 4320, 2175, 735}, {"txt9", 7920, 6360, 960, 400},
            {"txt10", 7920, 7200, 960, 400}, {"lbl3", 3840, 6480, 1455, 375}, {"lbl4", 3840, 7200, 1455, 375},
            {"lbl1", 240, 6480, 1455, 375}, {"lbl2", 480, 7320, 1215, 375}, {"txt8", 10440, 5640, 1320, 400},
        };
        using formkit::px;
        // Each number is converted by itself, as x, y, width and height, so the comparison is
        // exact to the pixel.
        for (const Place& p : places)
            QCOMPARE(w(p.name)->geometry(), QRect(px(p.x), px(p.y), px(p.w), px(p.h)));

        QStringList diameters{"6", "8", "10", "12", "16", "19", "22", "25", "28", "32", "38"};
        for (const char* name : {"Combo1", "Combo2", "Combo3", "Combo4"}) {
            auto* list = formtest::find<QComboBox>(name, beam);
            QStringList items;
            for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
            QCOMPARE(items, diameters);
            QVERIFY(!list->isEditable());
            // Nothing is chosen at load, which is what lets a test leave a list empty just by not
            // entering it.
            QCOMPARE(list->currentText(), QString());
            QCOMPARE(list->font().pointSizeF(), 11.25);
        }
        for (const char* name : {"txt1", "txt4", "txt9"}) {
            const QFont f = w(name)->font();
            QCOMPARE(f.family(), QString("Times New Roman"));
            QCOMPARE(f.pointSizeF(), 12.0);
            QVERIFY(f.bold());
            // The mask drops the vertical bits. AlignAbsolute matters because Qt mirrors a plain
            // AlignRight to the left in a right-to-left layout.
            QCOMPARE(formtest::find<QLineEdit>(name, beam)->alignment() & Qt::AlignHorizontal_Mask,
                     Qt::AlignRight | Qt::AlignAbsolute);
        }
        QVERIFY(w("txt8")->isHidden());
        QCOMPARE(results(), at_load);

        // The quoted captions, each on one label; the headings in their faces.
        const char* captions[] = {
            "الطول  (  بالمتر  )", "العرض  (  بالمتر  )", "  الارتفاع   (  بالمتر)", "عدد الاسياخ ",
            "   قطر الاسياخ ", "  قطر الاسياخ", "القطاع الخرسانى بالمتر المكعب =",
            "  وزن الكانات فى الكمرة ( بالكجم  ) =", "  وزن حديد تسليح الكمرة ( بالكجم ) =",
            "الحديد السفلى", "الحديد المكسح", "الحديد العلوى", "الكانات",
        };
        QHash<QString, QLabel*> labels;
        // Captions are matched whole, leading spaces included. Where labels share a caption the
        // last one replaces the others, so this shows that a caption is present, not how often.
        for (QLabel* l : beam->findChildren<QLabel*>()) labels.insert(l->text(), l);
        for (const char* c : captions) QVERIFY2(labels.contains(u(c)), c);
        struct Heading { const char* text; double points; QColor colour; };
        const Heading headings[] = {
            {"ابعاد الكمرة", 14.25, Qt::white},
            {"حديد التسليح", 12, formkit::sys_color(14)},
        };
        for (const Heading& h : headings) {
            QLabel* l = labels.value(u(h.text));
            QVERIFY2(l, h.text);
            QCOMPARE(l->font().family(), QString("PT Bold Heading"));
            QCOMPARE(l->font().pointSizeF(), h.points);
            QCOMPARE(l->palette().color(QPalette::WindowText), h.colour);
        }
        QCOMPARE(beam->palette().color(QPalette::Window), formkit::sys_color(10));
    }

    void tabOrder() {
        start();
        const QStringList order{"txt1", "txt2", "txt3", "txt6", "Combo3", "txt5", "Combo2",
                                "txt4", "Combo1", "txt7", "Combo4", "Command1"};
        QCOMPARE(QApplication::focusWidget()->objectName(), order.first());
        QStringList seen{order.first()};
        // Each Tab goes to whatever has the focus by then. Twelve names need eleven presses, as
        // the first control already has the focus when the window opens.
        for (int i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            seen << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(seen, order);
    }

    void workedExamples() {
        struct Case { const char* what; Entries change; QStringList texts; };
        // A third bent-up bar adds 58.59 - 50.69 = 7.90 to lbl2. With "0,25" the width reads as 0,
        // so the volume is 5 x 0 x 0.6 = 0: the masses still come out, but the three ratios stay
        // blank instead of being divided by zero.
        const Case cases[] = {
            {"the first example", {}, example_results},
            {"three bent-up bars get one allowance", {{"txt5", "3"}},
             {"  24.19  ", "  58.59  ", "  32.26  ", "  78.12  ", "  82.78  ", "  0.75  ", "  110.37  "}},
            {"Arabic-Indic and Extended Arabic-Indic digits, counts too",
             {{"txt1", "٥"}, {"txt2", "٠٫٢٥"}, {"txt3", "۰٫۶"}, {"txt4", "٢"}, {"txt5", "۲"}, {"txt6", " ٣ "},
              {"txt7", "٧"}},
             example_results},
            {"a comma reads as the end of the number", {{"txt2", "0,25"}},
             {"  17.28  ", "  50.69  ", "", "", "  67.97  ", "  0.00  ", ""}},
        };
        for (const Case& c : cases) {
            // A fresh window for each case, so neither the boxes nor the kept values of the case
            // before can reach this one.
            start();
            enter(example);
            enter(c.change);
            press();
            QVERIFY2(results() == c.texts, c.what);
        }
    }

    // The calculate button pressed from the keyboard, as on Windows; Return
    // in a box presses nothing.
    void returnOnTheFocusedButtonCalculates() {
        start();
        enter(example);
        // The same length again, only to end the typing in a text box: enter() finishes in a list.
        formtest::retype(w("txt1"), "5");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(results(), at_load);
        w("Command1")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w("Command1"), Qt::Key_Return);
        QCOMPARE(results(), example_results);
    }

    // An empty input leaves every result as it was, though the dimensions
    // are taken: the next press, with the length box emptied, computes with
    // the length the stopped press took.
    void incompletePressesChangeNothing() {
        // Worked out from unrounded values: the shown 148.97 / 1.50 would give 99.31, not 99.32.
        // Don't derive new expectations from the rounded texts.
        const QStringList ten_metres{"  48.39  ", "  100.59  ", "  32.26  ", "  67.06  ",
                                     "  148.97  ", "  1.50  ", "  99.32  "};
        for (const auto& [count, typed] : Entries{{"txt4", "2"}, {"txt5", "2"}, {"txt6", "3"}, {"txt7", "7"}}) {
            start();
            enter(example);
            press();
            formtest::clear(w(count));
            formtest::retype(w("txt1"), "10");
            // Stopped by the empty count, so the results stay, yet this press takes the length of
            // 10.
            press();
            QVERIFY2(results() == example_results, count);
            // With the box empty, the 10 metres in the next result can only come from the stopped
            // press.
            formtest::clear(w("txt1"));
            formtest::type(w(count), u(typed));
            press();
            QVERIFY2(results() == ten_metres, count);
        }
        for (const char* list : {"Combo1", "Combo2", "Combo3", "Combo4"}) {
            start();
            Entries without = example;
            // Compared as QByteArray because == on two const char* compares addresses, not text.
            without.removeIf([list](const auto& e) { return QByteArray(e.first) == list; });
            enter(without);
            press();
            QVERIFY2(results() == at_load, list);
        }
    }

    // A count that is not a number clears the results the press would have
    // written, so that no earlier ratio reads as this one's, and says which
    // box holds what; the box gets the focus with its text selected. An
    // empty one still stops the press first, silently.
    void aCountThatIsNotANumberClearsTheResultsAndSaysWhich() {
        struct Bad { Entries counts; const char* focus; const char* selected; const char* message; };
        // Where two boxes are bad, the one named shows the order of the checks: txt5 before txt6,
        // txt4 before txt7. Three spaces in txt7 do not count as empty, or that press would have
        // stopped without a message.
        const Bad bad[] = {
            {{{"txt4", "2x"}}, "txt4", "2x", "عدد الاسياخ فى الحديد العلوى «2x» ليس عدداً صحيحاً"},
            {{{"txt5", "2 bars"}, {"txt6", "x"}}, "txt5", "2 bars", "عدد الاسياخ فى الحديد المكسح «2 bars» ليس عدداً صحيحاً"},
            {{{"txt7", "   "}, {"txt6", "3,5"}}, "txt6", "3,5", "عدد الاسياخ فى الحديد السفلى «3,5» ليس عدداً صحيحاً"},
            {{{"txt4", "abc"}, {"txt7", "7m"}}, "txt4", "abc", "عدد الاسياخ فى الحديد العلوى «abc» ليس عدداً صحيحاً"},
            {{{"txt7", "7 per m"}}, "txt7", "7 per m", "عدد الاسياخ فى الكانات «7 per m» ليس عدداً صحيحاً"},
        };
        const QStringList cleared(result_controls.size(), QString());
        for (const Bad& b : bad) {
            start();
            enter(example);
            // Fills the results first, so that the cleared texts below are the bad press's doing.
            press();
            enter(b.counts);
            formtest::Messages messages;
            press();
            QVERIFY2(results() == cleared, b.focus);
            QCOMPARE(messages.seen.size(), 1);
            QCOMPARE(messages.seen[0].kind, formkit::Message::Warning);
            // Only the first line of the prompt is compared; the text after it is free to change.
            QCOMPARE(messages.seen[0].prompt.split('\n').first(), u(b.message));
            QCOMPARE(messages.seen[0].title, u("حساب نسبة حديد الكمرات /م3"));
            QCOMPARE(QApplication::focusWidget(), w(b.focus));
            QCOMPARE(formtest::find<QLineEdit>(b.focus, beam)->selectedText(), u(b.selected));
            // Mended, the next press computes again.
            for (const auto& [name, text] : example)
                if (QByteArray(name) == b.focus || std::any_of(b.counts.begin(), b.counts.end(),
                                                               [&](const auto& c) { return QByteArray(c.first) == name; }))
                    formtest::retype(w(name), u(text));
            press();
            QCOMPARE(results(), example_results);
        }
        // An empty count before a bad one: nothing changes, nothing is said.
        start();
        enter(example);
        press();
        formtest::clear(w("txt5"));
        // txt4 is bad and txt5 empty, and the press still ends silently: the empty box is noticed
        // before the bad number is complained of.
        formtest::retype(w("txt4"), "2x");
        formtest::Messages messages;
        press();
        QCOMPARE(results(), example_results);
        QVERIFY(messages.seen.isEmpty());
    }

    void anEmptyDimensionKeepsTheLastOnes() {
        start();
        enter(example);
        press();
        formtest::clear(w("txt1"));
        press();
        QCOMPARE(results(), example_results);
        formtest::retype(w("txt2"), "1");  // not taken while txt1 is empty
        // Shows that the press really computes: had it stopped early, "typed" would still stand in
        // txt9. Had the new width been taken, the volume would be 5 x 1 x 0.6 = 3.00 instead of
        // 0.75.
        formtest::retype(w("txt9"), "typed");
        press();
        QCOMPARE(results(), example_results);
    }

    void aFirstPressWithoutAVolumeShowsNoRatios() {
        start();
        Entries without_height = example;
        without_height.removeIf([](const auto& e) { return QByteArray(e.first) == "txt3"; });
        enter(without_height);
        press();
        // The length and width were typed, yet even the masses are zero: the dimensions are taken
        // together or not at all, and a first press has no earlier ones to fall back on.
        QCOMPARE(results(), (QStringList{"  0.00  ", "  0.00  ", "", "", "  0.00  ", "  0.00  ", ""}));
    }
};

// Supplies main() with a QApplication and runs the private slots as tests. The moc file is
// included because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(BeamFormTest)
#include "beam_form_test.moc"
