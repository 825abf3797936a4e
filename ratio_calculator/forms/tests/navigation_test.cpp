// Moving between the four calculators through the menu keeps what was typed
// into each of them; About unloads them all, so each comes back empty.
#include "events.h"
#include "formtest.h"
#include "mdi_form.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

using formtest::find;

// Drives the main window with real key presses and mouse clicks and checks that its calculator
// forms survive being switched away from. One test compares texts, toggles and object identity
// before and after mnuinf is triggered; the other follows the focus and the window caption. Both
// start from a new main window, move between forms with go(), and look controls up by object name.
// A fresh window already has the beam form in front, so neither test navigates to it first.
class NavigationTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<kestrum::MainWindow> main;

    // Sends Ctrl plus the key to the main window, lets the events run, then looks the form up by
    // object name. It throws on a missing or hidden form because QVERIFY expands to a bare return,
    // which a function returning a pointer cannot contain.
    QWidget* go(Qt::Key k, const char* form) {
        QTest::keyClick(main.get(), k, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QWidget* f = formtest::try_find(form, main.get());
        if (!f || !f->isVisible()) throw std::runtime_error(std::string(form) + " is not shown");
        return f;
    }
    // Results come in the order of the names, so each expected list must follow the order of its
    // name list.
    static QStringList texts(QWidget* form, const QStringList& names) {
        QStringList out;
        for (const QString& n : names) out << formtest::text(find(n, form));
        return out;
    }
    static void fill(QWidget* form, const QList<QPair<QString, QString>>& entries) {
        for (const auto& [name, value] : entries) {
            QWidget* w = find(name, form);
            auto* list = qobject_cast<QComboBox*>(w);
            // A list that cannot be edited takes only one of its own items, so the value is
            // chosen; editable lists and text boxes are typed into.
            if (list && !list->isEditable()) formtest::choose(list, value);
            else formtest::retype(w, value);
        }
    }

private slots:
    void initTestCase() { formtest::prepare(); }
    // Qt Test runs this after each test function, failed ones included, so the next start_up()
    // finds no earlier main window.
    void cleanup() { main.reset(); }

    void everyCalculatorKeepsItsStateUntilAbout() {
        main.reset(kestrum::start_up());
        formtest::activate(main.get());
        const QStringList col_shown{"txt5", "Combo2", "txt4", "lbl1", "lbl2", "lbl4", "txt9", "txt10"};
        const QStringList conti_shown{"Combo1", "Combo5", "txt1", "txt2", "txt3", "txt4"};

        // QPointer becomes null when its widget is destroyed. That tells a form that was merely
        // hidden from one that was unloaded, which the check after mnuinf relies on.
        QPointer<QWidget> beam = formtest::try_find("beam", main.get());
        formtest::type(find("txt1", beam), "5");

        QPointer<QWidget> col = go(Qt::Key_G, "col");
        fill(col, {{"txt1", "0.3"}, {"txt2", "0.5"}, {"txt3", "3"}, {"txt5", "6"},
                   {"Combo2", "16"}, {"txt6", "6"}, {"Combo4", "8"}});
        // The toggle comes before txt4 and Combo1 are filled: txt4 is disabled while Check1 is
        // off, as the end of this test verifies.
        formtest::click(find("Check1", col));
        fill(col, {{"txt4", "2"}, {"Combo1", "12"}});
        formtest::click(find("Command1", col));
        // Typed values are bare, while results carry two spaces on each side, and the comparison
        // is exact. The figures fit together: 0.3 x 0.5 x 3 = 0.45 and 46.24 / 0.45 = 102.76.
        const QStringList col_texts{"6", "16", "2", "  11.02  ", "  46.24  ", "  102.76  ", "  0.45  ", "  127.25  "};
        QCOMPARE(texts(col, col_shown), col_texts);

        QPointer<QWidget> slab = go(Qt::Key_K, "slab");
        formtest::type(find("Combo1", slab), "5");
        formtest::click(find("Check1", slab));
        formtest::type(find("Combo11", slab), "3");

        QPointer<QWidget> conti = go(Qt::Key_I, "contislab");
        fill(conti, {{"Combo1", "4"}, {"Combo2", "1.2"}, {"Combo3", "0.12"}, {"Combo4", "6"},
                     {"Combo5", "10"}, {"Combo6", "5"}, {"Combo7", "8"}});
        formtest::click(find("cmd1", conti));
        // The first result is 4 x 1.2 x 0.12 = 0.576, shown as 0.58.
        const QStringList conti_texts{"4", "10", "  0.58  ", "  81.24  ", "  37.32  ", "  9.48  "};
        QCOMPARE(texts(conti, conti_shown), conti_texts);

        // Round the four again: the same forms, as they were left.
        QCOMPARE(go(Qt::Key_B, "beam"), beam.data());
        QCOMPARE(formtest::text(find("txt1", beam)), QString("5"));
        QCOMPARE(go(Qt::Key_G, "col"), col.data());
        QCOMPARE(texts(col, col_shown), col_texts);
        QCOMPARE(formkit::toggle_value(find<QPushButton>("Check1", col)), 1);
        // txt1, txt2, txt3, txt6, Combo1 and Combo4 are not in col_shown, so this second
        // calculation is what covers them.
        formtest::click(find("Command1", col));  // the kept values give the same results
        QCOMPARE(texts(col, col_shown), col_texts);
        QCOMPARE(go(Qt::Key_K, "slab"), slab.data());
        QCOMPARE(texts(slab, {"Combo1", "Combo11"}), QStringList({"5", "3"}));
        QVERIFY(find("Combo8", slab)->isEnabled());
        QCOMPARE(go(Qt::Key_I, "contislab"), conti.data());
        QCOMPARE(texts(conti, conti_shown), conti_texts);

        main->findChild<QAction*>("mnuinf")->trigger();
        QCoreApplication::processEvents();
        QVERIFY(beam.isNull() && col.isNull() && slab.isNull() && conti.isNull());

        // Each comes back as it loads: empty, nothing chosen, toggles off.
        QCOMPARE(formtest::text(find("txt1", go(Qt::Key_B, "beam"))), QString());
        col = go(Qt::Key_G, "col");
        // The count must equal the number of names in col_shown.
        QCOMPARE(texts(col, col_shown), QStringList(8, QString()));
        // txt8 loads with a text of its own instead of empty, so it is checked apart from
        // col_shown.
        QCOMPARE(formtest::text(find("txt8", col)), QString("Text8"));
        QCOMPARE(formkit::toggle_value(find<QPushButton>("Check1", col)), 0);
        QVERIFY(!find("txt4", col)->isEnabled());
        slab = go(Qt::Key_K, "slab");
        QCOMPARE(texts(slab, {"Combo1", "Combo11"}), QStringList(2, QString()));
        QCOMPARE(formkit::toggle_value(find<QPushButton>("Check1", slab)), 0);
        QVERIFY(!find("Combo8", slab)->isEnabled());
        conti = go(Qt::Key_I, "contislab");
        QCOMPARE(texts(conti, conti_shown), QStringList(6, QString()));
    }

    // A calculator that stayed loaded comes back with the focus where the
    // user left it, and the main window's caption reads the same after
    // every menu item.
    void focusAndCaptionAfterEveryItem() {
        main.reset(kestrum::start_up());
        formtest::activate(main.get());
        // A maximised child with a caption names itself in the main window's.
        const QString own = "حساب نسبة حديد التسليح / م3";
        const auto caption_with = [&](QWidget* form) { return own + " - [" + form->windowTitle() + "]"; };
        QCOMPARE(main->windowTitle(), caption_with(find("beam", main.get())));
        // left_in names the control to type into before moving on; nullptr means the step only
        // checks the caption and focus.
        struct Step { Qt::Key key; const char* form; const char* left_in; };
        const Step round[] = {
            {Qt::Key_G, "col", "txt3"}, {Qt::Key_B, "beam", "txt4"}, {Qt::Key_K, "slab", "Combo3"},
            {Qt::Key_I, "contislab", "Combo2"}, {Qt::Key_G, "col", nullptr}, {Qt::Key_B, "beam", nullptr},
            {Qt::Key_K, "slab", nullptr}, {Qt::Key_I, "contislab", nullptr}, {Qt::Key_B, "beam", nullptr},
        };
        // Maps a form's name to the control expected to have the focus on return. A form without
        // an entry is on its first visit, and its focus is not checked.
        QHash<QString, QString> left;
        find("txt2", main.get())->setFocus(Qt::TabFocusReason);
        left["beam"] = "txt2";
        // Beam shows the order at work: its first return expects txt2, then typing moves the
        // expectation to txt4, which both later returns must find.
        for (const Step& st : round) {
            QWidget* f = go(st.key, st.form);
            QCOMPARE(main->windowTitle(), caption_with(f));
            QWidget* focus = QApplication::focusWidget();
            if (left.contains(st.form)) {
                QVERIFY2(focus && focus->objectName() == left[st.form],
                         qPrintable(QString(st.form) + ": focus in " + (focus ? focus->objectName() + " of " + focus->window()->objectName() + "/" + (f->isAncestorOf(focus) ? "inside" : "outside") : "nothing")));
            }
            if (st.left_in) {
                formtest::type(find(st.left_in, f), "1");
                left[st.form] = st.left_in;
            }
        }
        // Chosen with the mouse from the menu, too.
        find("txt5", go(Qt::Key_G, "col"))->setFocus(Qt::TabFocusReason);
        QMenuBar* bar = main->menuBar();
        QMenu* file = main->findChild<QMenu*>("mnufile");
        // The menu has to be on screen before its item can be clicked, hence the wait between the
        // two clicks. Each actionGeometry is in the coordinates of the widget being clicked.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
        QVERIFY(QTest::qWaitForWindowExposed(file));
        QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(main->findChild<QAction*>("mnubeam")).center());
        QCoreApplication::processEvents();
        // txt4 is where the loop last typed in beam; txt5 below is where col was left just before
        // the menu was opened.
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("txt4"));
        QCOMPARE(go(Qt::Key_G, "col")->objectName(), QString("col"));
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("txt5"));

        main->findChild<QAction*>("mnuinf")->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(main->windowTitle(), own);  // the credits screen has no caption
        QCOMPARE(go(Qt::Key_G, "col")->objectName(), QString("col"));
        QCOMPARE(main->windowTitle(), caption_with(find("col", main.get())));
    }
};

// Supplies main() with a QApplication. The moc include below is needed because the Q_OBJECT class
// is defined in a .cpp file.
QTEST_MAIN(NavigationTest)
#include "navigation_test.moc"
