// The neighbouring-span dialogs of the slab form: how they look, when they
// open and close, and the bar length their OK writes.
#include "vardel_test_support.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

using vtest::Vardel;

namespace {

// The example slab shown, simply supported both ways.
void simply_supported(Vardel& v) {
    // The example must be in place first: its spans of 5 and 4 give the simply supported lengths
    // 5.25 and 4.20, each span plus 5 %, from which the tests start.
    v.type_example();
    v.click("opt(0)");
    v.click("opt1(3)");
}

}  // namespace

// Each slot builds its own form in its own temporary folder, so no slab or open dialog carries
// over from one test to the next.
class SlabDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { formtest::prepare(); }

    void eachDialogHasItsFrameAndTexts() {
        formtest::InTempDir dir;
        Vardel v;
        const QString long_title = "طول البحر المجاور فى الاتجاة الطويل";
        const QString short_title = "طول البحر المجاور فى الاتجاة القصير";
        const QString one = "  طول البحر المجاور = ";
        const QString first = "   طول البحر المجاور الاول = ";
        // Positions are in the form's design units and go through formkit::px before comparison.
        // An empty label2 marks a dialog for one neighbouring span.
        const struct { const char* option; const char* name; QString title, label1, label2; QPoint box1, ok; } rows[] = {
            {"opt(1)", "L1", long_title, one, {}, {720, 600}, {1560, 1560}},
            {"opt(2)", "L11", long_title, first, "  طول البحر المجاور الثاني  =", {360, 360}, {1560, 1800}},
            {"opt1(4)", "L2", short_title, one, {}, {480, 600}, {1680, 1680}},
            {"opt1(5)", "L22", short_title, first, "  طول البحر المجاور الثاني =", {360, 360}, {1560, 1800}},
        };
        for (const auto& r : rows) {
            v.click(r.option);
            formkit::Form* d = vtest::open_dialog(r.name);
            QVERIFY2(d, r.name);
            QCOMPARE(d->windowTitle(), r.title);
            QCOMPARE(d->size(), QSize(formkit::px(4305), formkit::px(2430)));
            // Equal limits mean that the dialog cannot be resized.
            QCOMPARE(d->minimumSize(), d->maximumSize());
            QVERIFY(d->windowFlags() & Qt::Dialog);
            QVERIFY(!(d->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
            // The slab form as parent ties the dialog's life to it, which
            // dialogsCloseWithTheirForm relies on.
            QCOMPARE(d->parentWidget(), v.slab);
            QCOMPARE(formkit::text(d->w("Label1")), r.label1);
            // The second box must exist exactly when there is a second label, so a stray Combo2 in
            // L1 or L2 fails as well.
            QCOMPARE(d->w("Combo2") != nullptr, !r.label2.isEmpty());
            if (!r.label2.isEmpty()) QCOMPARE(formkit::text(d->w("Label2")), r.label2);
            QCOMPARE(d->w("Combo1")->pos(), QPoint(formkit::px(r.box1.x()), formkit::px(r.box1.y())));
            QCOMPARE(d->w("cmd1")->pos(), QPoint(formkit::px(r.ok.x()), formkit::px(r.ok.y())));
            QCOMPARE(formkit::text(d->w("cmd1")), QString("OK"));
            // A default button would take Return from the span boxes and close the dialog in the
            // middle of typing.
            QVERIFY(!d->button("cmd1")->isDefault());
            const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
            // One pixel is allowed because the centre of a rectangle is rounded to whole pixels.
            QVERIFY(qAbs(d->frameGeometry().center().x() - screen.center().x()) <= 1);
            QVERIFY(qAbs(d->frameGeometry().center().y() - screen.center().y()) <= 1);
            // The span can be typed at once, without a click into the box.
            QCOMPARE(d->focusWidget(), d->w("Combo1"));
            // Only L11 has the menu colour, its labels in the window-frame colour.
            const bool l11 = QString(r.name) == "L11";
            // Comparing two truths checks both directions: L11 has the colour and the other three
            // do not.
            QCOMPARE(d->palette().color(QPalette::Window) == formkit::sys_color(4), l11);
            if (l11) QCOMPARE(d->label("Label2")->palette().color(QPalette::WindowText), formkit::sys_color(6));
        }
    }

    void okWritesTheBarLengthAndRecomputes() {
        // The length is the slab's own span plus a quarter of its neighbours: 5 + 6/4 = 6.50, 5 +
        // (6 + 4)/4 = 7.50, 4 + 3/4 = 4.75. Text that is no number counts as 0 and a minus sign is
        // kept, so "abc" and "-4" give 4 - 4/4 = 3.00.
        const struct { const char* option; const char* dialog; QStringList spans; const char* box; const char* length; } rows[] = {
            {"opt(1)", "L1", {"6"}, "Combo4", " 6.50 "},
            {"opt(2)", "L11", {"6", "4"}, "Combo4", " 7.50 "},
            {"opt1(4)", "L2", {"3"}, "Combo5", " 4.75 "},
            {"opt1(5)", "L22", {"3.5", "4.5"}, "Combo5", " 6.00 "},
            {"opt(1)", "L1", {""}, "Combo4", " 5.00 "},  // nothing typed: the span itself
            {"opt1(5)", "L22", {"abc", "-4"}, "Combo5", " 3.00 "},
        };
        for (const auto& r : rows) {
            formtest::InTempDir dir;
            Vardel v;
            // A new slab for each row, so the length starts at 5.25 or 4.20 and differs from all
            // the expected results.
            simply_supported(v);
            v.click(r.option);
            // Taken after the option click, so that a later difference comes from OK and not from
            // the option.
            const QString before = v.text("Combo6");
            formkit::Form* d = vtest::open_dialog(r.dialog);
            QVERIFY(d);
            Vardel::answer(d, r.spans.size() == 1 ? std::initializer_list<QString>{r.spans[0]}
                                                  : std::initializer_list<QString>{r.spans[0], r.spans[1]});
            QVERIFY(!vtest::open_dialog(r.dialog));
            QCOMPARE(v.text(r.box), QString(r.length));
            // No further click or key comes between OK and this check, so writing the length must
            // itself set off the calculation.
            QVERIFY(v.text("Combo6") != before);  // recomputed inside the write
        }
    }

    // Spans typed in Arabic digits; Return in a box presses nothing, Return
    // on the focused OK presses it.
    void arabicSpansAndOkFromTheKeyboard() {
        // Arabic-Indic and Eastern Arabic-Indic digits are mixed, even within one dialog, and ٫ is
        // the decimal sign. The results must equal those of the same spans in Western digits.
        const struct { const char* option; const char* dialog; QStringList spans; const char* box; const char* length; } rows[] = {
            {"opt(1)", "L1", {"٦"}, "Combo4", " 6.50 "},
            {"opt(2)", "L11", {"۶", "٤"}, "Combo4", " 7.50 "},
            {"opt1(4)", "L2", {"٣"}, "Combo5", " 4.75 "},
            {"opt1(5)", "L22", {"٣٫٥", "۴٫۵"}, "Combo5", " 6.00 "},
        };
        for (const auto& r : rows) {
            formtest::InTempDir dir;
            Vardel v;
            simply_supported(v);
            v.click(r.option);
            formkit::Form* d = vtest::open_dialog(r.dialog);
            QVERIFY(d);
            const char* boxes[] = {"Combo1", "Combo2"};
            for (int i = 0; i < r.spans.size(); ++i) formtest::retype(d->w(boxes[i]), r.spans[i]);
            // Goes to whichever widget has the focus, as a real key would; the same dialog must
            // still be open afterwards.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(vtest::open_dialog(r.dialog), d);
            // The focus is moved explicitly, since Return is meant to work on OK just when OK
            // holds it.
            d->w("cmd1")->setFocus(Qt::TabFocusReason);
            QTest::keyClick(d->w("cmd1"), Qt::Key_Return);
            QVERIFY(!vtest::open_dialog(r.dialog));
            QCOMPARE(v.text(r.box), QString(r.length));
        }
    }

    void okReadsTheSpanWhenPressed() {
        formtest::InTempDir dir;
        Vardel v;
        simply_supported(v);
        v.click("opt(1)");
        // The slab's own span changes while L1 is open. Read at OK it gives 6 + 6/4 = 7.50; a
        // value remembered from opening would give 5 + 6/4 = 6.50.
        v.type("Combo1", "6");
        Vardel::answer(vtest::open_dialog("L1"), {"6"});
        QCOMPARE(v.text("Combo4"), QString(" 7.50 "));
    }

    void reopeningBringsTheOpenOneWithItsText() {
        formtest::InTempDir dir;
        Vardel v;
        simply_supported(v);
        v.click("opt(1)");
        formkit::Form* first = vtest::open_dialog("L1");
        formtest::type(first->w("Combo1"), "6");
        v.click("opt(1)");
        // The same pointer proves that no second dialog was made; the text alone could have been
        // copied over.
        QCOMPARE(vtest::open_dialog("L1"), first);
        QCOMPARE(formkit::text(first->w("Combo1")), QString("6"));
        // Closed and opened again, it comes up empty.
        first->close();
        QVERIFY(!vtest::open_dialog("L1"));
        v.click("opt(1)");
        // The span typed before closing must not come back, or OK could write a length from an old
        // entry.
        QCOMPARE(formkit::text(vtest::open_dialog("L1")->w("Combo1")), QString());
    }

    void closingWithoutOkWritesNothing() {
        formtest::InTempDir dir;
        Vardel v;
        simply_supported(v);
        v.click("opt(1)");
        // Read once the option is set, so the comparison below covers just the typing and the
        // closing.
        const QString mass = v.text("Combo6");
        formkit::Form* l1 = vtest::open_dialog("L1");
        formtest::type(l1->w("Combo1"), "6");
        l1->close();  // its close box
        QVERIFY(!vtest::open_dialog("L1"));
        // Still 5 x 1.05; had the typed 6 been written, it would be 6.50.
        QCOMPARE(v.text("Combo4"), QString(" 5.25 "));
        QCOMPARE(v.text("Combo6"), mass);
    }

    // An option click leaves at most the dialog its own group's case asks for.
    void optionClicksCloseTheOtherDialogs() {
        formtest::InTempDir dir;
        Vardel v;
        simply_supported(v);
        // The steps alternate between the long and the short direction, so a dialog must also give
        // way to one of the other group. A null open means that none may remain.
        const struct { const char* click; const char* open; } steps[] = {
            {"opt(1)", "L1"}, {"opt1(4)", "L2"}, {"opt(2)", "L11"}, {"opt1(5)", "L22"},
            {"opt1(3)", nullptr}, {"opt(1)", "L1"}, {"opt(0)", nullptr},
        };
        for (const auto& s : steps) {
            // Read before the click, to show that replacing L1 by L2 leaves the long bar's length
            // alone.
            const QString length = v.text("Combo4");
            v.click(s.click);
            for (const char* d : {"L1", "L11", "L2", "L22"})
                QVERIFY2((vtest::open_dialog(d) != nullptr) == (s.open && QString(d) == s.open),
                         qPrintable(QString(s.click) + " " + d));
            if (QString(s.click) == "opt1(4)") QCOMPARE(v.text("Combo4"), length);  // L1 closed unwritten
        }
        // No OK was pressed in the seven steps, so both lengths are still those of the simply
        // supported slab.
        QCOMPARE(v.text("Combo4"), QString(" 5.25 "));
        QCOMPARE(v.text("Combo5"), QString(" 4.20 "));
    }

    void dialogsCloseWithTheirForm() {
        formtest::InTempDir dir;
        Vardel v;
        simply_supported(v);
        v.click("opt(1)");
        QVERIFY(vtest::open_dialog("L1"));
        v.click("cmdexit");
        // No event loop runs inside a test slot, so objects waiting for deleteLater are destroyed
        // by hand here; before that, the closed forms could still be found.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!vtest::open_dialog("L1"));
        // Asked through the main window, which outlives the slab form closed by cmdexit.
        QVERIFY(!v.steel->slab().loaded());
    }
};

QTEST_MAIN(SlabDialogsTest)
#include "slab_dialogs_test.moc"
