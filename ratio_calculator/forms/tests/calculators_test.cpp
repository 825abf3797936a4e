// The column, slab and cantilever slab calculators, typed into and clicked as
// a user does.
#include "col_form.h"
#include "contislab_form.h"
#include "events.h"
#include "formtest.h"
#include "slab_form.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using formtest::find;

namespace {

// Texts come back in the order of the names, because the tests compare whole lists position by
// position. Reordering a name list means reordering the expected values that go with it.
QStringList texts(QWidget* form, const QStringList& names) {
    QStringList out;
    for (const QString& n : names) out << formtest::text(find(n, form));
    return out;
}

// Fills boxes and lists: a list item is chosen from the open list, a box typed.
void fill(QWidget* form, const QList<QPair<QString, QString>>& entries) {
    for (const auto& [name, value] : entries) {
        QWidget* w = find(name, form);
        // The cast gives null for a plain box, so boxes and editable lists are both typed into,
        // and just a fixed list has an item picked. Entries are applied in the order given.
        auto* list = qobject_cast<QComboBox*>(w);
        if (list && !list->isEditable()) formtest::choose(list, value);
        else formtest::retype(w, value);
    }
}

// A number as an Arabic user types it: Arabic-Indic digits (Extended ones
// when `extended`) and the Arabic decimal separator.
QString arabic(const QString& latin, bool extended = false) {
    QString out;
    for (QChar c : latin) {
        // The digit's value is added to the zero of the chosen digit set: '3' becomes U+0663, or
        // U+06F3 when extended. So "0.3" turns into U+0660, U+066B, U+0663. Characters other than
        // digits and the point pass through unchanged.
        if (c.isDigit()) out += QChar((extended ? 0x06F0 : 0x0660) + c.digitValue());
        else if (c == '.') out += QChar(0x066B);
        else out += c;
    }
    return out;
}

// The same entries with every typed number in Arabic digits; the lists
// offer only their own items.
QList<QPair<QString, QString>> in_arabic(QWidget* form, QList<QPair<QString, QString>> entries, bool extended) {
    // The entries were passed by value, so rewriting them through the reference leaves the shared
    // example constants in Latin digits.
    for (auto& [name, value] : entries) {
        auto* list = qobject_cast<QComboBox*>(find(name, form));
        // This condition mirrors the one in fill: what will be typed is converted, while a fixed
        // list's value stays as it is so that it still matches an item. Change the two together.
        if (!list || list->isEditable()) value = arabic(value, extended);
    }
    return entries;
}

// The names a user reaches with Tab, starting at `first`.
QStringList tab_walk(QWidget* form, const QString& first, int steps) {
    QWidget* w = find(first, form);
    w->setFocus(Qt::TabFocusReason);
    QStringList seen;
    for (int i = 0; i < steps; ++i) {
        // The focus may sit on an unnamed inner widget, so the walk climbs to the nearest named
        // ancestor, stopping at the form. With no focus at all an empty name is recorded, which
        // makes the comparison fail visibly.
        QWidget* f = QApplication::focusWidget();
        while (f && f != form && f->objectName().isEmpty()) f = f->parentWidget();
        // The name is noted before Tab is pressed, so the first entry is the starting widget
        // itself. Seeing a ring of 13 stops close therefore takes 14 steps.
        seen << (f ? f->objectName() : QString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    return seen;
}

// Captions that fit their labels, and controls that do not cover each other.
void check_layout(QWidget* form) {
    QList<QWidget*> parts;
    // Direct children are enough: the inner parts of a compound widget lie inside it and would
    // otherwise be reported as covering it.
    for (QWidget* w : form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QString n = w->objectName();
        // Shapes and lines may lie under other controls, so they stay out of the overlap check.
        // isVisibleTo asks whether the widget would show along with the form, so deliberately
        // hidden ones drop out too.
        if (n.startsWith("Shape") || n.startsWith("Line") || !w->isVisibleTo(form)) continue;
        parts << w;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            const QString what = form->objectName() + " " + n + " \"" + l->text() + "\"";
            // A wrapping label is measured by the height its text needs at the present width, a
            // single-line one by the width of its text. A failed QVERIFY2 returns from this helper
            // alone; the calling test runs on but is recorded as failed.
            if (l->wordWrap())
                QVERIFY2(l->heightForWidth(l->width()) <= l->height(), qPrintable(what));
            else
                QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->width(), qPrintable(what));
        }
    }
    // Starting j at i + 1 compares each pair once and no widget with itself. Controls that merely
    // touch pass: one covering columns 0 to 9 does not intersect one starting at 10.
    for (int i = 0; i < parts.size(); ++i)
        for (int j = i + 1; j < parts.size(); ++j)
            QVERIFY2(!parts[i]->geometry().intersects(parts[j]->geometry()),
                     qPrintable(form->objectName() + ": " + parts[i]->objectName() + " covers " +
                                parts[j]->objectName()));
}

// The order here fixes the order of the expected column values below and in the tests.
// slab_results serves the cantilever form as well, whose result boxes carry the same names.
const QStringList col_results{"lbl1", "lbl2", "lbl3", "lbl4", "txt8", "txt9", "txt10"};
const QStringList slab_results{"txt1", "txt2", "txt3", "txt4"};

// Combo4 is last on purpose: columnEmptyInputsLeaveTheResults takes the first six entries to get a
// form without that choice.
const QList<QPair<QString, QString>> col_example{
    {"txt1", "0.3"}, {"txt2", "0.5"}, {"txt3", "3"}, {"txt5", "6"},
    {"Combo2", "16"}, {"txt6", "6"}, {"Combo4", "8"}};
const QStringList col_example_results{"  11.02  ", "  37.92  ", "  24.49  ", "  84.27  ",
                                      "  48.94  ", "  0.45  ",  "  108.76  "};

const QList<QPair<QString, QString>> slab_example{
    {"Combo1", "5"}, {"Combo2", "4"}, {"Combo3", "0.12"}, {"Combo4", "5"},
    {"Combo5", "10"}, {"Combo6", "5"}, {"Combo7", "8"}};
// 5 x 4 x 0.12 is the 2.40 in txt1, and (61.70 + 39.50) / 2.40 is the 42.17 in txt2.
const QStringList slab_example_results{"  2.40  ", "  42.17  ", "  61.70  ", "  39.50  "};

// The volume is 4 x 1.2 x 0.12 = 0.576, shown as 0.58. Combo7 comes last so that mid(0, 6) leaves
// it out.
const QList<QPair<QString, QString>> contislab_example{
    {"Combo1", "4"}, {"Combo2", "1.2"}, {"Combo3", "0.12"}, {"Combo4", "6"},
    {"Combo5", "10"}, {"Combo6", "5"}, {"Combo7", "8"}};

}  // namespace

// Runs the three calculator forms through their normal use, refused input, number formats,
// keyboard and layout. Each test opens its own forms, so no typed value carries over from one test
// to the next; what they share is the constant examples above.
class CalculatorsTest : public QObject {
    Q_OBJECT
private:
    template <class F>
    std::unique_ptr<F> open() {
        // The form is activated before it is handed over, because the tests that follow the focus
        // need an active window. The caller owns it, and it is destroyed when the test returns.
        auto f = std::make_unique<F>();
        formtest::activate(f.get());
        return f;
    }

private slots:
    // Qt Test calls this once before the other slots, so the preparation is in place before a form
    // is opened.
    void initTestCase() { formtest::prepare(); }

    void formsOpenEmptyAndLaidOut() {
        auto col = open<kestrum::ColForm>();
        QCOMPARE(texts(col.get(), {"txt1", "txt5", "Combo2", "Combo1", "Combo4", "lbl1", "txt9", "txt10"}),
                 QStringList(8, QString()));
        // txt8 still holds its design text when the form opens, which is why it is missing from
        // the list of empty boxes above. It is hidden at that point, so the user does not see it.
        QCOMPARE(formtest::text(find("txt8", col.get())), QString("Text8"));
        QVERIFY(!find("txt8", col.get())->isVisible());
        QCOMPARE(formkit::toggle_value(find<QPushButton>("Check1", col.get())), 0);
        QVERIFY(!find("txt4", col.get())->isEnabled());
        QVERIFY(!find("Combo1", col.get())->isEnabled());
        check_layout(col.get());

        auto slab = open<kestrum::SlabForm>();
        QCOMPARE(texts(slab.get(), {"Combo1", "Combo5", "Combo10", "txt1", "txt4"}), QStringList(5, QString()));
        // The pattern counts the indexed drawing parts, with names such as Shape1(0); the anchors
        // and escaped brackets keep similar names out.
        QCOMPARE(slab->findChildren<QWidget*>(QRegularExpression("^Shape1\\(\\d+\\)$")).size(), 36);
        check_layout(slab.get());

        auto conti = open<kestrum::ContiSlabForm>();
        QCOMPARE(texts(conti.get(), {"Combo1", "Combo5", "Combo7", "txt1", "txt4"}), QStringList(5, QString()));
        QCOMPARE(conti->findChildren<QWidget*>(QRegularExpression("^Shape1\\(\\d+\\)$")).size(), 26);
        check_layout(conti.get());
    }

    void tabOrders() {
        auto col = open<kestrum::ColForm>();
        formtest::click(find("Check1", col.get()));  // the second diameter takes the focus too
        // Thirteen stops and fourteen steps: txt1 at the end shows that the ring closes. Without
        // the click on Check1, txt4 and Combo1 would be disabled and Tab would skip them.
        QCOMPARE(tab_walk(col.get(), "txt1", 14),
                 QStringList({"txt1", "txt2", "txt3", "txt5", "Combo2", "txt6", "Combo4", "Command1",
                              "Check1", "txt4", "Combo1", "txt9", "txt10", "txt1"}));
        auto slab = open<kestrum::SlabForm>();
        // Switching the extra bars on brings Combo8 to Combo11 into the ring. They are reached
        // from Combo11 down to Combo8.
        formtest::click(find("Check1", slab.get()));
        QCOMPARE(tab_walk(slab.get(), "Combo1", 18),
                 QStringList({"Combo1", "Combo2", "Combo3", "Combo4", "Combo5", "Combo6", "Combo7",
                              "cmd1", "Check1", "Combo11", "Combo10", "Combo9", "Combo8", "txt1",
                              "txt2", "txt3", "txt4", "Combo1"}));
        auto conti = open<kestrum::ContiSlabForm>();
        QCOMPARE(tab_walk(conti.get(), "Combo1", 13),
                 QStringList({"Combo1", "Combo2", "Combo3", "Combo4", "Combo5", "Combo6", "Combo7",
                              "cmd1", "txt1", "txt2", "txt3", "txt4", "Combo1"}));
    }

    void columnExampleAndItsModes() {
        auto f = open<kestrum::ColForm>();
        QWidget* form = f.get();
        auto* check1 = find<QPushButton>("Check1", form);
        auto* command1 = find("Command1", form);
        fill(form, col_example);
        formtest::click(command1);
        QCOMPARE(texts(form, col_results), col_example_results);

        formtest::click(check1);
        QVERIFY(find("txt4", form)->isEnabled() && find("Combo1", form)->isEnabled());
        // The second group raises lbl2 from 37.92 to 46.24. The total in txt8 follows, 11.02 +
        // 46.24 = 57.26, while lbl1 and the volume stay the same.
        fill(form, {{"txt4", "2"}, {"Combo1", "12"}});
        formtest::click(command1);
        QCOMPARE(texts(form, col_results),
                 QStringList({"  11.02  ", "  46.24  ", "  24.49  ", "  102.76  ", "  57.26  ",
                              "  0.45  ", "  127.25  "}));

        formtest::click(check1);  // off again, with the second group still filled in
        QVERIFY(!find("txt4", form)->isEnabled() && !find("Combo1", form)->isEnabled());
        QCOMPARE(formtest::text(find("txt4", form)), QString("2"));
        // txt4 still says 2, so getting the first results back shows that the calculation goes by
        // the toggle and not by what the disabled boxes contain.
        formtest::click(command1);
        QCOMPARE(texts(form, col_results), col_example_results);

        // Without a height the kept volume stays, the bars are 1.0 m, no stirrups.
        formtest::clear(find("txt3", form));
        formtest::click(command1);
        // 9.48 is a quarter of 37.92: the bars went from 3 + 1.0 m to 1.0 m. The volume stays at
        // 0.45, so both ratios become 9.48 / 0.45 = 21.07.
        QCOMPARE(texts(form, col_results),
                 QStringList({"  0.00  ", "  9.48  ", "  0.00  ", "  21.07  ", "  9.48  ",
                              "  0.45  ", "  21.07  "}));
    }

    void columnEmptyInputsLeaveTheResults() {
        auto f = open<kestrum::ColForm>();
        QWidget* form = f.get();
        auto* command1 = find("Command1", form);
        fill(form, col_example);
        formtest::click(command1);
        // One box is emptied at a time. Both hold 6 in the example, so typing 6 again restores the
        // form before the next pass.
        for (const char* name : {"txt5", "txt6"}) {
            formtest::clear(find(name, form));
            formtest::click(command1);
            QCOMPARE(texts(form, col_results), col_example_results);
            formtest::type(find(name, form), "6");
        }
        // A fresh form whose stirrup diameter was never chosen: nothing is shown.
        auto g = open<kestrum::ColForm>();
        fill(g.get(), col_example.mid(0, 6));
        formtest::click(find("Command1", g.get()));
        // "Text8" is the design text, so finding it here shows that the refused calculation wrote
        // to none of the result boxes.
        QCOMPARE(texts(g.get(), col_results),
                 QStringList({"", "", "", "", "Text8", "", ""}));
        // Letters in a count read as 0 bars, and the focus stays where it is.
        fill(g.get(), {{"Combo4", "8"}, {"txt5", "abc"}});
        formtest::click(find("Command1", g.get()));
        // With no main bars, the total is the stirrups alone: txt8 repeats lbl1 and txt10 repeats
        // lbl3.
        QCOMPARE(texts(g.get(), col_results),
                 QStringList({"  11.02  ", "  0.00  ", "  24.49  ", "  0.00  ", "  11.02  ",
                              "  0.45  ", "  24.49  "}));
        QCOMPARE(QApplication::focusWidget(), find("Command1", g.get()));
        // Two diameters with the second list unchosen: nothing changes either.
        formtest::click(command1);
        formtest::click(find("Check1", form));
        formtest::retype(find("txt4", form), "2");
        // The width is changed so that a calculation would be noticed: it would give a volume of
        // 0.6 x 0.5 x 3 = 0.90 instead of the old 0.45.
        formtest::retype(find("txt1", form), "0.6");
        formtest::click(command1);
        QCOMPARE(texts(form, col_results), col_example_results);
    }

    void slabLoadsWithTheExtraBarsOff() {
        auto f = open<kestrum::SlabForm>();
        auto* check1 = find<QPushButton>("Check1", f.get());
        const QStringList extras{"Combo8", "Combo9", "Combo10", "Combo11"};
        // Reads the widgets anew at each call, so the same lambda serves before and after each
        // click on the toggle.
        auto enabled = [&] {
            QList<bool> e;
            for (const QString& n : extras) e << find(n, f.get())->isEnabled();
            return e;
        };
        QCOMPARE(formkit::toggle_value(check1), 0);
        QVERIFY(!check1->isChecked());
        QCOMPARE(enabled(), QList<bool>(4, false));
        formtest::click(check1);
        QCOMPARE(enabled(), QList<bool>(4, true));
        formtest::click(check1);
        QCOMPARE(enabled(), QList<bool>(4, false));
    }

    void slabExampleAndTheExtraBars() {
        auto f = open<kestrum::SlabForm>();
        QWidget* form = f.get();
        auto* cmd1 = find("cmd1", form);
        fill(form, slab_example);
        formtest::click(cmd1);
        QCOMPARE(texts(form, slab_results), slab_example_results);

        formtest::click(find("Check1", form));
        // Three of the four extra entries are filled in and Combo8 is left out, which must be
        // enough to refuse the calculation.
        fill(form, {{"Combo11", "3"}, {"Combo10", "12"}, {"Combo9", "2"}});
        formtest::click(cmd1);  // no extra cover diameter chosen yet: nothing changes
        QCOMPARE(texts(form, slab_results), slab_example_results);
        fill(form, {{"Combo8", "10"}});
        formtest::click(cmd1);
        QCOMPARE(texts(form, slab_results),
                 QStringList({"  2.40  ", "  78.45  ", "  61.70  ", "  39.50  "}));
        // Only the ratio in txt2 answers to the extra bars; the weights in txt3 and txt4 stay
        // those of the main mesh.
        fill(form, {{"Combo10", "16"}});
        formtest::click(cmd1);
        QCOMPARE(texts(form, slab_results),
                 QStringList({"  2.40  ", "  91.95  ", "  61.70  ", "  39.50  "}));

        formtest::click(find("Check1", form));
        formtest::click(cmd1);
        QCOMPARE(texts(form, slab_results), slab_example_results);

        for (const char* name : {"Combo1", "Combo2", "Combo3", "Combo4", "Combo6"}) {
            // The old text is put back at the end of the pass, so each click is refused because of
            // exactly one empty box.
            const QString kept = formtest::text(find(name, form));
            formtest::clear(find(name, form));
            formtest::click(cmd1);
            QCOMPARE(texts(form, slab_results), slab_example_results);
            formtest::type(find(name, form), kept);
        }
        // Reading stops at the comma, so "4,5" counts as 4: 4 x 4 x 0.12 = 1.92. Both weights
        // shrink by the same 4/5, to 49.36 and 31.60, which leaves the ratio at 42.17.
        formtest::retype(find("Combo1", form), "4,5");
        formtest::click(cmd1);
        QCOMPARE(texts(form, slab_results),
                 QStringList({"  1.92  ", "  42.17  ", "  49.36  ", "  31.60  "}));
    }

    // Arabic digits read as the Latin ones, and the boxes keep them as typed.
    void arabicDigitsComputeAsLatinOnes() {
        const QString contislab_results[] = {"  0.58  ", "  81.24  ", "  37.32  ", "  9.48  "};
        for (bool extended : {false, true}) {
            auto col = open<kestrum::ColForm>();
            fill(col.get(), in_arabic(col.get(), col_example, extended));
            // The box must still show the digit as typed, U+0663 or U+06F3; conversion is for the
            // calculation and must not rewrite the input.
            QCOMPARE(formtest::text(find("txt3", col.get())), arabic("3", extended));
            formtest::click(find("Command1", col.get()));
            QCOMPARE(texts(col.get(), col_results), col_example_results);

            auto slab = open<kestrum::SlabForm>();
            fill(slab.get(), in_arabic(slab.get(), slab_example, extended));
            formtest::click(find("cmd1", slab.get()));
            QCOMPARE(texts(slab.get(), slab_results), slab_example_results);

            auto contislab = open<kestrum::ContiSlabForm>();
            fill(contislab.get(), in_arabic(contislab.get(), contislab_example, extended));
            formtest::click(find("cmd1", contislab.get()));
            QCOMPARE(texts(contislab.get(), slab_results), QStringList(std::begin(contislab_results),
                                                                       std::end(contislab_results)));
        }
    }

    // The slab pictures round the value itself, once: 0.245 and 2.675 lie
    // just below their halves, so both round down.
    void slabPicturesRoundTheValueItself() {
        auto slab = open<kestrum::SlabForm>();
        auto contislab = open<kestrum::ContiSlabForm>();
        for (QWidget* form : {static_cast<QWidget*>(slab.get()), static_cast<QWidget*>(contislab.get())}) {
            fill(form, form == slab.get() ? slab_example : contislab_example);
            for (const auto& [length, volume] : {std::pair{"0.245", "  0.24  "}, std::pair{"2.675", "  2.67  "}}) {
                // Width and thickness of 1 make the volume equal to the length. Rounding in two
                // stages would be caught: 0.245 first taken to three places and then to two would
                // give 0.25. The other entries remain from the example.
                fill(form, {{"Combo1", length}, {"Combo2", "1"}, {"Combo3", "1"}});
                formtest::click(find("cmd1", form));
                QCOMPARE(formtest::text(find("txt1", form)), QString(volume));
            }
        }
    }

    // Enter on the focused calculate button presses it.
    void enterOnTheCalculateButtonPressesIt() {
        auto col = open<kestrum::ColForm>();
        fill(col.get(), col_example);
        // The focus is set directly rather than by a click, which would itself press the button.
        // The column gets the keypad's Enter and the slabs get Return, so both keys are covered.
        find("Command1", col.get())->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(texts(col.get(), col_results), col_example_results);

        auto slab = open<kestrum::SlabForm>();
        fill(slab.get(), slab_example);
        find("cmd1", slab.get())->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(texts(slab.get(), slab_results), slab_example_results);

        auto contislab = open<kestrum::ContiSlabForm>();
        fill(contislab.get(), contislab_example);
        find("cmd1", contislab.get())->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(formtest::text(find("txt1", contislab.get())), QString("  0.58  "));
    }

    void cantileverSlabExamples() {
        auto f = open<kestrum::ContiSlabForm>();
        QWidget* form = f.get();
        auto* cmd1 = find("cmd1", form);
        // The first six entries leave Combo7 unchosen, and the result boxes stay empty.
        fill(form, contislab_example.mid(0, 6));
        formtest::click(cmd1);  // no cover diameter chosen
        QCOMPARE(texts(form, slab_results), QStringList(4, QString()));
        fill(form, contislab_example);
        formtest::click(cmd1);
        const QStringList first{"  0.58  ", "  81.24  ", "  37.32  ", "  9.48  "};
        QCOMPARE(texts(form, slab_results), first);

        formtest::retype(find("Combo3", form), "0.15");
        formtest::click(cmd1);
        // The thicker slab has 4 x 1.2 x 0.15 = 0.72 of volume. The thickness also lengthens the
        // bars behind txt3, from 37.32 to 37.76, but not those behind txt4. The ratio is (37.76 +
        // 9.48) / 0.72 = 65.61.
        QCOMPARE(texts(form, slab_results), QStringList({"  0.72  ", "  65.61  ", "  37.76  ", "  9.48  "}));

        for (const char* name : {"Combo1", "Combo2", "Combo3", "Combo4", "Combo6"}) {
            const QString kept = formtest::text(find(name, form));
            formtest::clear(find(name, form));
            formtest::click(cmd1);
            QCOMPARE(texts(form, slab_results), QStringList({"  0.72  ", "  65.61  ", "  37.76  ", "  9.48  "}));
            formtest::type(find(name, form), kept);
        }
        formtest::retype(find("Combo3", form), "0.12");
        // A typed 0 is not treated like an empty box: the calculation runs and writes zeros, and
        // the ratio is left blank because it would divide by a zero volume.
        formtest::retype(find("Combo1", form), "0");  // no volume: no ratio
        formtest::click(cmd1);
        QCOMPARE(texts(form, slab_results), QStringList({"  0.00  ", "", "  0.00  ", "  0.00  "}));
    }
};

QTEST_MAIN(CalculatorsTest)
#include "calculators_test.moc"
