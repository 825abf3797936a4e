// Every result box of every calculator shows its whole value, however wide:
// a smaller size of its own face, in its own place and size.
#include "events.h"
#include "formtest.h"
#include "mdi_form.h"

#include <QAction>
#include <QComboBox>
#include <QTest>

#include <memory>
#include <utility>


class WholeResultsTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<kestrum::MainWindow> main;

private slots:
    void initTestCase() {
        formtest::prepare();
        main.reset(kestrum::start_up());
        formtest::activate(main.get());
    }
    void cleanupTestCase() { main.reset(); }

    // The widest result up to 999 999.99 (negative: typed dimensions may
    // be), and larger ones, through the calculators' picture "  0.00  ".
    void everyResultBoxShowsTheWidestValue() {
        const struct { const char* item; const char* form; QStringList boxes; } forms[] = {
            {"mnubeam", "beam", {"lbl1", "lbl2", "lbl3", "lbl4", "txt9", "txt10"}},
            {"mnucol", "col", {"lbl1", "lbl2", "lbl3", "lbl4", "txt9", "txt10"}},
            {"mnuslab", "slab", {"txt1", "txt2", "txt3", "txt4"}},
            {"mnucontislab", "contislab", {"txt1", "txt2", "txt3", "txt4"}},
        };
        const QStringList values = {"  -999999.99  ", "  999999999.99  ", "  -9999999999999.99  ", "  0.75  "};
        for (const auto& f : forms) {
            if (QAction* a = main->findChild<QAction*>(f.item); a->isEnabled()) a->trigger();
            QWidget* form = formtest::find(f.form, main.get());
            for (const QString& name : f.boxes) {
                QWidget* box = formtest::find(name, form);
                formtest::check_whole_values(box, box, values, "  -9999999999999.99  ", QString("%1.%2").arg(f.form, name));
                if (QTest::currentTestFailed()) return;
            }
        }
    }

    // A 40 x 25 m slab with 8 bars of 16 mm per metre each way: five-digit
    // masses, shown whole.
    void largeSlabShowsItsWholeMasses() {
        main->findChild<QAction*>("mnuslab")->trigger();
        QWidget* form = formtest::find("slab", main.get());
        for (const auto& [name, value] : {std::pair{"Combo1", "40"}, {"Combo2", "25"}, {"Combo3", "0.2"},
                                          {"Combo4", "8"}, {"Combo6", "8"}})
            formtest::retype(formtest::find(name, form), value);
        formtest::choose(formtest::find<QComboBox>("Combo5", form), "16");
        formtest::choose(formtest::find<QComboBox>("Combo7", form), "16");
        formtest::click(formtest::find("cmd1", form));
        QCOMPARE(formkit::text(formtest::find("txt3", form)), QString("  12640.00  "));
        QCOMPARE(formkit::text(formtest::find("txt4", form)), QString("  12640.00  "));
        for (const char* name : {"txt1", "txt2", "txt3", "txt4"})
            QVERIFY2(formtest::cut_off(formtest::find(name, form)).isEmpty(), name);
    }
};

QTEST_MAIN(WholeResultsTest)
#include "whole_results_test.moc"
