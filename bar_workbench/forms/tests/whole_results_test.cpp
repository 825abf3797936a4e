// Every result box of the slab and beam forms shows its whole value, however
// wide: a smaller size of its own face, in its own place and size.
#include "vardel_test_support.h"

#include <QComboBox>
#include <QLineEdit>

using vtest::Vardel;

namespace {

// The widget that draws a box's text.
QWidget* drawer(QWidget* box) {
    auto* c = qobject_cast<QComboBox*>(box);
    return c && c->lineEdit() ? c->lineEdit() : box;
}

}  // namespace

class WholeResultsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { formtest::prepare(); }

    // The widest result up to 999 999.99 (negative: typed dimensions may
    // be), and larger ones, through the pictures " 0.00 " and "0.00".
    // Each box written as the program writes it; its change event runs
    // the recomputation, which writes only the other boxes.
    void everyResultBoxShowsTheWidestValue() {
        formtest::InTempDir dir;
        Vardel v;
        const struct { int button; const char* form; QStringList boxes; } forms[] = {
            {4, "slab", {"Combo4", "Combo5", "Combo6", "txt1", "txt2"}},
            {2, "beam", {"Combo6", "Combo11", "Combo17", "Combo18", "Combo19", "txt1", "txt2"}},
        };
        const QStringList values = {" -999999.99 ", " 999999999.99 ", " -9999999999999.99 ", " 0.75 "};
        for (const auto& f : forms) {
            v.steel->button_click(f.button);
            auto* form = formtest::find<formkit::Form>(f.form, v.steel);
            for (const QString& name : f.boxes) {
                QWidget* box = form->w(name);
                formtest::check_whole_values(box, drawer(box), values, " -9999999999999.99 ", QString("%1.%2").arg(f.form, name));
                if (QTest::currentTestFailed()) return;
            }
        }
    }

    // A 40 x 25 m slab with 8 bars of 16 mm per metre each way, and a
    // beam of 1000 m with forty 38 mm bars: whole masses, also in the
    // total box, which always shows the computed total.
    void largeMembersShowTheirWholeResults() {
        formtest::InTempDir dir;
        Vardel v;
        for (const auto& [name, value] : {std::pair{"Combo1", "40"}, {"Combo2", "25"}, {"Combo3", "0.2"},
                                          {"Combo7", "8"}, {"Combo9", "8"}})
            v.type(name, value);
        v.choose("Combo8", "16");
        v.choose("Combo10", "16");
        v.click("opt(0)");
        v.click("opt1(3)");
        QVERIFY2(v.text("Combo6").size() >= 10, qPrintable(v.text("Combo6")));  // five digits
        for (const char* name : {"Combo4", "Combo5", "Combo6", "txt1", "txt2"})
            QVERIFY2(formtest::cut_off(v.box(name)).isEmpty(), name);

        v.steel->button_click(2);
        auto* beam = formtest::find<formkit::Form>("beam", v.steel);
        for (const auto& [name, value] : {std::pair{"Combo1", "1000"}, {"Combo2", "0.5"}, {"Combo3", "1.2"},
                                          {"Combo13", "0.3"}, {"Combo14", "0.3"}, {"Combo4", "40"},
                                          {"Combo5", "38"}, {"Combo7", "40"}, {"Combo8", "38"},
                                          {"Combo9", "40"}, {"Combo10", "38"}, {"Combo16", "10"}, {"Combo15", "12"}})
            formtest::retype(beam->w(name), value);
        formtest::click(beam->w("opt(0)"));
        QVERIFY2(formkit::text(beam->w("Combo12")).size() >= 10, qPrintable(formkit::text(beam->w("Combo12"))));
        for (const char* name : {"Combo6", "Combo11", "Combo17", "Combo18", "Combo19", "Combo12", "txt1", "txt2"})
            QVERIFY2(formtest::cut_off(beam->w(name)).isEmpty(),
                     qPrintable(QString("%1 \"%2\"").arg(name, formkit::text(beam->w(name)))));
    }
};

QTEST_MAIN(WholeResultsTest)
#include "whole_results_test.moc"
