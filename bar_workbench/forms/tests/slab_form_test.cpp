// The slab form as a user drives it: typing, choosing from the lists and
// clicking the continuity options, with the results it shows.
#include "vardel_test_support.h"

#include "bar_unit_weight.h"
#include "numtext.h"
#include "slab_bar_calculation.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using vtest::Vardel;

namespace {

// Builds the expected text with the same formatter call everywhere, so framing blanks and rounding
// are part of the comparison: a mass of 136.48 has to appear as " 136.48 ".
QString shown(double v) { return QString::fromStdString(numtext::picture(v, 1)); }

// The mass the form should show for the example slab with other inputs.
QString example_mass(double bed_bar_length, double cover_bar_length, double length = 5) {
    // Computes the mass apart from the form, with the divisor of the full recomputation. It
    // therefore doesn't match the quick estimate that a continuity click shows first.
    slabcalc::SlabBarCalculation c;
    c.length = length;
    c.width = 4;
    c.thickness = 0.12;
    c.bed_count = c.cover_count = 5;
    // The lists give diameters in millimetres and the calculation takes centimetres, so the
    // example's "10" is 1.0 here.
    c.bed_diameter_cm = c.cover_diameter_cm = 1.0;
    c.bed_bar_length = bed_bar_length;
    c.cover_bar_length = cover_bar_length;
    c.compute_weights(slab_divisor);
    return shown(c.total_weight);
}

}  // namespace

// Each test builds its own Vardel in its own temporary directory, so no typed value or record
// carries over to the next. The directory is declared before the Vardel because locals are
// destroyed in reverse order: the program is gone before its directory is.
class SlabFormTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { formtest::prepare(); }

    void controlsCarryTheirCaptionsAndPlaces() {
        formtest::InTempDir dir;
        Vardel v;
        QCOMPARE(v.slab->windowTitle(), QString("البلاطات"));
        // A negative x skips the position check, a width or height of 0 or less skips that size,
        // and an empty caption skips the text. Label1(14), for example, has its place and width
        // checked but not its height.
        const struct { const char* name; const char* in; int x, y, w, h; const char* caption; } rows[] = {
            {"Combo1", "Frame4", 480, 960, 855, 405, ""},
            {"Combo3", "Frame4", 480, 1920, 855, 405, ""},
            {"Combo7", "Frame3", 3960, 1320, 800, 405, ""},
            {"Combo8", "Frame3", 3960, 1920, 800, 375, ""},
            {"Combo10", "Frame3", 600, 1920, 800, 375, ""},
            {"Combo4", "Frame5", 120, 480, 975, 405, ""},
            {"Combo6", "Frame7", 240, 720, 1215, 405, ""},
            {"txt2", "Frame6", 120, 960, 1155, 405, ""},
            {"opt(1)", "Frame2", 600, 1320, 2535, 495, "بلاطة مستمرة من ناحية واحدة"},
            {"opt1(5)", "Frame1", 480, 1920, 2535, 495, "بلاطة مستمرة من كلا الجانبين"},
            {"cmdprevious", "slab", 10920, 2040, 855, 375, "السابق"},
            {"cmdexit", "slab", 10920, 3480, 855, 375, "خروج"},
            {"Label1(0)", "Frame4", -1, -1, 0, 0, "   أبعاد البلاطة  "},
            {"Label1(18)", "Frame3", -1, -1, 0, 0, "    تسليح البلاطة    "},
            {"Label1(11)", "Frame3", -1, -1, 0, 0, "  تسليح الفرش "},
            {"Label1(10)", "Frame3", -1, -1, 0, 0, "  تسليح الغطاء  "},
            {"Label1(4)", "Frame2", -1, -1, 0, 0, "  استمرارية البلاطة فى الاتجاة الطويل"},
            {"Label1(8)", "Frame1", -1, -1, 0, 0, " استمرارية البلاطة فى الاتجاة القصير "},
            {"Label1(14)", "Frame7", 1560, 600, 1680, -1, "  وزن الحديد اللازم     للبلاطة ( بالكجم ) = "},
        };
        for (const auto& r : rows) {
            QWidget* w = v.box(r.name);
            // The parent is checked first because pos() is relative to it: the same numbers inside
            // another frame would be another place on the form.
            QCOMPARE(w->parentWidget()->objectName(), QString(r.in));
            if (r.x >= 0) QCOMPARE(w->pos(), QPoint(formkit::px(r.x), formkit::px(r.y)));
            if (r.w > 0) QCOMPARE(w->width(), formkit::px(r.w));
            if (r.h > 0) QCOMPARE(w->height(), formkit::px(r.h));
            if (*r.caption) QCOMPARE(formkit::text(w), QString(r.caption));
        }
        auto* heading = qobject_cast<QLabel*>(v.box("Label1(4)"));
        QCOMPARE(heading->palette().color(QPalette::WindowText), QColor(0, 128, 0));
        QVERIFY(heading->font().underline());
        QCOMPARE(qobject_cast<QLabel*>(v.box("Label1(8)"))->palette().color(QPalette::WindowText), QColor(192, 0, 0));
        QVERIFY(!v.box("Command1")->isVisible());
        // Uses try_find because the control is expected to be missing, whereas Command1 above must
        // exist and merely be hidden.
        QVERIFY(!formtest::try_find("Data1", v.steel));
        auto* diameters = qobject_cast<QComboBox*>(v.box("Combo8"));
        QStringList items;
        for (int i = 0; i < diameters->count(); ++i) items << diameters->itemText(i);
        QCOMPARE(items, QStringList({"8", "10", "12", "16", "19", "22", "25", "28", "32", "38"}));
        for (const char* g : {"opt", "opt1"}) QVERIFY(!v.slab->group(g)->checkedButton());
    }

    void focusStartsInTheLengthAndTabsInOrder() {
        formtest::InTempDir dir;
        Vardel v;
        QVERIFY(v.focus_in("Combo1"));
        // Each group of options is one stop, as option groups are.
        const char* order[] = {"Combo2", "Combo3", "Combo7", "Combo8", "Combo9", "Combo10",
                               "opt(0)", "opt1(3)", "Combo4"};
        // The focus widget is fetched anew on each pass, so each Tab goes to the control that the
        // previous Tab reached. From Combo10 the focus goes to opt(0), then straight to opt1(3),
        // skipping the other buttons of the first group.
        for (const char* next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY2(v.focus_in(next), qPrintable(QString(next) + " got " + QApplication::focusWidget()->objectName()));
        }
    }

    // Simply supported both ways, then the bed bars continuous on one side.
    void workedExampleSimplyThenContinuous() {
        formtest::InTempDir dir;
        Vardel v;
        v.type_example();
        v.click("opt(0)");
        v.click("opt1(3)");
        // Simply supported bars are 1.05 times the side: 1.05 × 5 = 5.25 and 1.05 × 4 = 4.20. The
        // volume is 5 × 4 × 0.12 = 2.40, and the last box is mass over volume, 133.08 / 2.40 =
        // 55.45.
        QCOMPARE(v.text("Combo4"), QString(" 5.25 "));
        QCOMPARE(v.text("Combo5"), QString(" 4.20 "));
        QCOMPARE(v.text("Combo6"), QString(" 133.08 "));
        QCOMPARE(v.text("txt1"), QString(" 2.40 "));
        QCOMPARE(v.text("txt2"), QString(" 55.45 "));

        v.click("opt(1)");
        formkit::Form* l1 = vtest::open_dialog("L1");
        QVERIFY(l1);
        Vardel::answer(l1, {"6"});
        QVERIFY(!vtest::open_dialog("L1"));
        // The answer 6 turns the length 5 into 6.50, which fits 5 + 6 / 4. The volume stays 2.40,
        // so the ratio rises with the mass to 59.48.
        QCOMPARE(v.text("Combo4"), QString(" 6.50 "));
        QCOMPARE(v.text("Combo6"), QString(" 142.74 "));
        QCOMPARE(v.text("txt2"), QString(" 59.48 "));
    }

    // A continuity click first shows the quick estimate (divisor 5.08); the
    // recomputation replaces it only when a bar length text changes.
    void quickEstimateStaysUntilABarLengthChanges() {
        formtest::InTempDir dir;
        Vardel v;
        v.type_example();
        // The bar lengths are typed instead of clicked, so both are there before any option is
        // chosen and the first click already has something to estimate from.
        v.type("Combo4", "5.25");
        v.type("Combo5", "4.20");
        v.click("opt(1)");
        // Read while L1 is still open: the estimate is 133.05 where the recomputation gives
        // 133.08. Those three hundredths are how this test tells the two apart.
        QCOMPARE(v.text("Combo6"), QString(" 133.05 "));
        Vardel::answer(vtest::open_dialog("L1"), {"6"});
        QCOMPARE(v.text("Combo6"), QString(" 142.74 "));

        // opt(0) writes " 5.25 " anew (a change from "6.50"), opt1(3) " 4.20 ".
        v.click("opt(0)");
        v.click("opt1(3)");
        QCOMPARE(v.text("Combo6"), QString(" 133.08 "));
        // opt1(4) rewrites Combo4 with the " 5.25 " it shows: no recomputation.
        v.click("opt1(4)");
        QCOMPARE(v.text("Combo4"), QString(" 5.25 "));
        QCOMPARE(v.text("Combo6"), QString(" 133.05 "));
        // The estimate changes the mass box alone. A ratio taken from it would be 133.05 / 2.40 =
        // 55.44, so 55.45 is still the one from the last recomputation.
        QCOMPARE(v.text("txt2"), QString(" 55.45 "));
        Vardel::answer(vtest::open_dialog("L2"), {"3"});
        QCOMPARE(v.text("Combo5"), QString(" 4.75 "));
        // Checked against the helper and then against a literal, so that an error shared by the
        // form and slabcalc would still show.
        QCOMPARE(v.text("Combo6"), example_mass(5.25, 4.75));
        QCOMPARE(v.text("Combo6"), QString(" 136.48 "));
    }

    void emptyDimensionStopsTheRecomputation() {
        formtest::InTempDir dir;
        Vardel v;
        v.type_example();
        v.click("opt(0)");
        v.click("opt1(3)");
        // Emptying a dimension box leaves all three results standing, unlike a change in another
        // input, which recomputes even while a dimension is empty.
        formtest::clear(v.box("Combo2"));
        for (const auto& [box, kept] : {std::pair{"Combo6", " 133.08 "}, {"txt1", " 2.40 "}, {"txt2", " 55.45 "}})
            QCOMPARE(v.text(box), QString(kept));
        v.type("Combo7", "6");  // other inputs still recompute, with a width of 0
        // With the width read as 0 the volume is 5 × 0 × 0.12 = 0. There is nothing to divide by,
        // so the ratio keeps its last text.
        QCOMPARE(v.text("txt1"), QString(" 0.00 "));
        QCOMPARE(v.text("txt2"), QString(" 55.45 "));
        v.type("Combo7", "5");
        formtest::clear(v.box("Combo2"));
        // This is the mass for a width of 0, not 133.08. It has to survive both changes of the
        // length below, since the width stays empty throughout.
        const QString mass = v.text("Combo6");
        formtest::clear(v.box("Combo1"));
        QCOMPARE(v.text("Combo6"), mass);
        v.type("Combo1", "5");  // the width is still empty
        QCOMPARE(v.text("Combo6"), mass);
        v.type("Combo2", "4");
        QCOMPARE(v.text("Combo6"), QString(" 133.08 "));
        QCOMPARE(v.text("txt1"), QString(" 2.40 "));
        QCOMPARE(v.text("txt2"), QString(" 55.45 "));
        // A text of blanks is not empty: it reads as 0.
        v.type("Combo3", " ");
        QCOMPARE(v.text("txt1"), QString(" 0.00 "));
    }

    void lengthChangeKeepsTheBarLengthUntilTheNextOptionClick() {
        formtest::InTempDir dir;
        Vardel v;
        v.type_example();
        v.click("opt(0)");
        v.click("opt1(3)");
        v.type("Combo1", "6");
        QCOMPARE(v.text("Combo4"), QString(" 5.25 "));
        // The new length of 6 enters the mass at once, while the bar length is still the 5.25
        // derived from the old length of 5.
        QCOMPARE(v.text("Combo6"), example_mass(5.25, 4.2, 6));
        v.click("opt1(3)");  // the other group: updatelabel still acts on both
        // 1.05 × 6 = 6.30: the click derives the bed bar length again from the length now in the
        // box.
        QCOMPARE(v.text("Combo4"), QString(" 6.30 "));
        QCOMPARE(v.text("Combo6"), example_mass(6.3, 4.2, 6));
    }

    void typedDiameterCountsOnlyWithTheNextRecomputation() {
        formtest::InTempDir dir;
        Vardel v;
        v.type_example();
        v.click("opt(0)");
        v.click("opt1(3)");
        v.type("Combo8", "12");
        QTest::keyClick(v.box("Combo8"), Qt::Key_Return);
        QTest::keyClick(v.box("Combo8"), Qt::Key_Tab);
        QCOMPARE(v.text("Combo6"), QString(" 133.08 "));
        // Combo10 already holds 10, so it is the act of choosing, not a changed text, that
        // recomputes and picks up the 12 typed earlier.
        v.choose("Combo10", "10");  // a choice from the list recomputes, now with 12 mm
        // Filled in by hand because example_mass fixes both diameters at 1.0 cm, and here the bed
        // bars have 1.2.
        slabcalc::SlabBarCalculation c;
        c.length = 5, c.width = 4, c.bed_count = c.cover_count = 5;
        c.bed_diameter_cm = 1.2, c.cover_diameter_cm = 1.0;
        c.bed_bar_length = 5.25, c.cover_bar_length = 4.2;
        c.compute_weights(slab_divisor);
        QCOMPARE(v.text("Combo6"), shown(c.total_weight));
    }

    void thinSlabKeepsTheRatioShown() {
        formtest::InTempDir dir;
        Vardel v;
        v.type_example();
        v.click("opt(0)");
        v.click("opt1(3)");
        // The volume is 5 × 4 × 0.0001 = 0.002, which is not zero but shows as 0.00. The ratio is
        // then left alone, as it is for a volume of exactly 0.
        v.type("Combo3", "0.0001");
        QCOMPARE(v.text("txt1"), QString(" 0.00 "));
        QCOMPARE(v.text("txt2"), QString(" 55.45 "));
    }

    void noDiametersWeighNothing() {
        formtest::InTempDir dir;
        Vardel v;  // a first start: both diameter boxes empty
        QCOMPARE(v.text("Combo8"), QString());
        v.type("Combo1", "5");
        v.type("Combo2", "4");
        v.type("Combo3", "0.12");
        v.type("Combo7", "5");
        QCOMPARE(v.text("Combo6"), QString(" 0.00 "));
        // The ratio is written here because the volume is 2.40: 0 / 2.40 = 0. It is a zero volume,
        // not a zero mass, that leaves the old text in place.
        QCOMPARE(v.text("txt2"), QString(" 0.00 "));
    }

    void boxesReadTheirLeadingNumber() {
        formtest::InTempDir dir;
        Vardel v;
        v.type_example();
        // Holds the cover bar length at 4.20 so that the mass depends on nothing but how Combo4 is
        // read.
        v.type("Combo5", "4.20");
        const struct { const char* typed; double reads; } rows[] = {
            {" 5.25 ", 5.25}, {"5.25m", 5.25}, {"abc", 0}, {"1,5", 1}, {"-2", -2}, {"1e1", 10},
        };
        // Reading stops at the first character that can't continue a number: "1,5" gives 1 and
        // "5.25m" gives 5.25. A text with no leading number gives 0, and a negative value goes
        // into the mass unchanged.
        for (const auto& r : rows) {
            v.type("Combo4", r.typed);
            QCOMPARE(v.text("Combo6"), example_mass(r.reads, 4.2));
        }
        // An emptied bar length counts as 0 and recomputes, where an emptied dimension would stop
        // the recomputation.
        formtest::clear(v.box("Combo4"));
        QCOMPARE(v.text("Combo6"), example_mass(0, 4.2));
    }

    void simplySupportedLengthIsRoundedOnlyInItsBox() {
        formtest::InTempDir dir;
        Vardel v;
        v.type_example();
        v.type("Combo1", "5.33");
        v.type("Combo5", "4.20");
        v.click("opt(0)");
        // 1.05 × 5.33 = 5.5965 appears as 5.60, and the expected mass is the one for 5.60, the
        // text in the box, together with the unrounded length 5.33.
        QCOMPARE(v.text("Combo4"), QString(" 5.60 "));
        QCOMPARE(v.text("Combo6"), example_mass(5.60, 4.2, 5.33));
    }

    void hugeInputsShowAnEmptyResult() {
        formtest::InTempDir dir;
        Vardel v;
        v.type_example();
        v.type("Combo7", "1e308");
        // The product of two values near the top of the double range overflows to infinity, which
        // the form shows as an empty text. The volume has no part in that and stays 2.40.
        v.type("Combo4", "1e308");
        QCOMPARE(v.text("Combo6"), QString());
        QCOMPARE(v.text("txt1"), QString(" 2.40 "));
        QCOMPARE(v.text("txt2"), QString());
        // Each side is finite but 1e200 × 1e200 is not, so now the volume overflows too.
        v.type("Combo1", "1e200");
        v.type("Combo2", "1e200");
        QCOMPARE(v.text("txt1"), QString());  // an empty volume counts as 0
        QCOMPARE(v.text("txt2"), QString());
    }
};

// Supplies main(), which creates the application object and runs the private slots in the order
// declared. The moc file is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_MAIN(SlabFormTest)
#include "slab_form_test.moc"
