// Kestrum's main window driven as a user does: menu shortcuts and clicks,
// then what is loaded, what is in front and which items are enabled.
#include "about_form.h"
#include "formtest.h"
#include "mdi_form.h"

#include <QAction>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

using kestrum::MainWindow;

namespace {

// disabled_items and loaded_forms report in the order of these two lists, not in the order things
// happened, so expected lists must follow it too: "slab" stands before "about" even when About was
// loaded first.
const QStringList calculator_items{"mnubeam", "mnucol", "mnuslab", "mnucontislab"};
const QStringList child_forms{"beam", "col", "slab", "contislab", "about"};

QString u(const char* s) { return QString::fromUtf8(s); }

// One tick of the credits screen's own timer, delivered as the event loop
// delivers it, without waiting 20 ms.
void tick(QWidget* about) {
    // The event carries the timer's own id, which QTimer checks before it emits its timeout.
    // sendEvent delivers at once, so the new position can be read as soon as this returns.
    auto* timer = about->findChild<QTimer*>("tmr1");
    QTimerEvent e(timer->timerId());
    QCoreApplication::sendEvent(timer, &e);
}

}  // namespace

// Each test starts its own main window and drives it through key, choose or the form's widgets.
// The helpers look menus and forms up by name at each call, because navigation loads and unloads
// forms and a stored pointer could go stale.
class KestrumMainTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<MainWindow> main;

    void start() {
        // The window returned by start_up is owned here from now on.
        main.reset(kestrum::start_up());
        formtest::activate(main.get());
    }
    QMdiArea* area() const { return main->findChild<QMdiArea*>(); }
    QAction* action(const QString& name) const {
        QAction* a = main->findChild<QAction*>(name);
        // The Qt Test macros return without a value, so they cannot be used in a function that
        // returns a pointer; a missing item is reported by an exception instead.
        if (!a) throw std::runtime_error("no menu item " + name.toStdString());
        return a;
    }
    QMenu* menu(const QString& name) const { return formtest::find<QMenu>(name, main.get()); }
    // A form that is not loaded is an ordinary answer here, so this uses try_find, and
    // loaded_forms relies on getting null for it.
    QWidget* form(const QString& name) const { return formtest::try_find(name, main.get()); }

    void key(Qt::Key k) {
        QTest::keyClick(main.get(), k, Qt::ControlModifier);
        // Lets queued events run before the test looks at the outcome.
        QCoreApplication::processEvents();
    }
    // Opens a menu of the menu bar and clicks one of its items.
    void choose(const char* menu_name, const char* item) {
        QMenuBar* bar = main->menuBar();
        QMenu* m = menu(menu_name);
        // The click lands on the middle of the item's own rectangle, in the menu bar's
        // coordinates. The menu must be exposed before its item can be clicked, hence the wait
        // below.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(m->menuAction()).center());
        QVERIFY(QTest::qWaitForWindowExposed(m));
        QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(action(item)).center());
        QCoreApplication::processEvents();
    }

    QStringList disabled_items() const {
        QStringList off;
        for (const QString& name : calculator_items)
            if (!action(name)->isEnabled()) off << name;
        return off;
    }
    QStringList loaded_forms() const {
        QStringList on;
        for (const QString& name : child_forms)
            if (form(name)) on << name;
        return on;
    }
    // The form in front: maximised, active, holding the focus, and without
    // buttons of its own, neither on its frame nor in the menu bar.
    QString front() const {
        // The plain name is returned when every condition holds; otherwise the reason is added to
        // it, so a failed comparison tells what was wrong.
        QMdiSubWindow* sub = area()->activeSubWindow();
        if (!sub) return "(none)";
        const QString name = sub->widget()->objectName();
        if (!sub->isMaximized() || !sub->isVisible()) return name + " (not maximised)";
        QWidget* focus = QApplication::focusWidget();
        // isAncestorOf does not count the widget itself, so focus on the form is tested
        // separately.
        if (!focus || !(focus == sub->widget() || sub->widget()->isAncestorOf(focus)))
            return name + " (without the focus)";
        const Qt::WindowFlags buttons = Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                                        Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint;
        if (sub->windowFlags() & buttons) return name + " (with buttons)";
        // A maximised subwindow can have its buttons placed in the corners of the main window's
        // menu bar, so its own flags do not tell the whole story.
        for (Qt::Corner c : {Qt::TopLeftCorner, Qt::TopRightCorner})
            if (QWidget* w = main->menuBar()->cornerWidget(c); w && w->isVisible())
                return name + " (buttons in the menu bar)";
        return name;
    }

    kestrum::AboutForm* about() const { return qobject_cast<kestrum::AboutForm*>(form("about")); }
    int credits_top() const { return formtest::find<QLabel>("txt1", about())->y(); }
    bool pictures_shown() const {
        bool all = true, any = false;
        for (const char* name : {"Picture1", "Picture2", "Image2"}) {
            // isHidden tells whether the picture itself is hidden, whatever the state of its
            // parents, so the answer holds even when About is not in front.
            const bool v = !formtest::find(name, about())->isHidden();
            all = all && v;
            any = any || v;
        }
        // The three pictures must change together; a mixed state is an error and not a "no".
        if (any && !all) throw std::runtime_error("the pictures appear one by one");
        return all;
    }

private slots:
    void initTestCase() { formtest::prepare(); }
    // Qt Test calls this after each test, failed ones included, so the next start begins without
    // an old window.
    void cleanup() { main.reset(); }

    void startsWithTheBeamsInFront() {
        start();
        QCOMPARE(main->objectName(), QString("MDIForm1"));
        QVERIFY(main->isMaximized());
        QCOMPARE(front(), QString("beam"));
        QCOMPARE(loaded_forms(), QStringList{"beam"});
        QCOMPARE(disabled_items(), QStringList{"mnubeam"});
        QCOMPARE(QApplication::focusWidget(), formtest::find("txt1", form("beam")));
    }

    void menuCaptionsShortcutsAndStates() {
        start();
        struct Item { const char* name; const char* caption; const char* keys; bool enabled; };
        const Item items[] = {
            {"mnuopen", "&فتــــــح", "Ctrl+O", true},
            {"mnubeam", "ال&كمـــــرات", "Ctrl+B", false},
            {"mnucol", "الا&عمـــــدة", "Ctrl+G", true},
            {"mnuslab", "البلاطــــات             ", "Ctrl+K", true},
            {"mnucontislab", "البلاطات الكابولية", "Ctrl+I", true},
            {"mnuexit", "خـ&ـــــــروج", "", true},
            {"mnuinf", "حول البرنامج          ", "", true},
        };
        for (const Item& it : items) {
            QAction* a = action(it.name);
            QCOMPARE(a->text(), u(it.caption));
            QCOMPARE(a->shortcut(), QKeySequence(QString::fromLatin1(it.keys)));
            QCOMPARE(a->isEnabled(), it.enabled);
        }
        struct Menu { const char* name; const char* caption; bool enabled; };
        // The order of the rows matters as well: the menu actions gathered from them are compared
        // with the whole menu bar below.
        const Menu menus[] = {
            {"mnufile", "&مــــلف", true}, {"mnuedit", "&تحـــرير", false},
            {"mnuview", "&عــــرض", false}, {"mnuformat", "&تنسيـــق", false},
            {"mnutools", "ادوات", false}, {"mnuhelp", "م&ســاعدة        ", true},
            {"mnureports", "تقارير", true},
        };
        QList<QAction*> bar;
        for (const Menu& m : menus) {
            QCOMPARE(menu(m.name)->title(), u(m.caption));
            QCOMPARE(menu(m.name)->menuAction()->isEnabled(), m.enabled);
            bar << menu(m.name)->menuAction();
        }
        QCOMPARE(main->menuBar()->actions(), bar);
        QStringList file;
        // A separator gets a dash after its name, so "mnusep1-" checks both its place and that it
        // really is a separator.
        for (QAction* a : menu("mnufile")->actions()) file << a->objectName() + (a->isSeparator() ? "-" : "");
        QCOMPARE(file, (QStringList{"mnuopen", "mnusep1-", "mnubeam", "mnusep2-", "mnucol", "mnusep3-",
                                    "mnuslab", "mnusep4-", "mnucontislab", "mnusep5-", "mnuexit"}));
        QCOMPARE(menu("mnuhelp")->actions(), QList<QAction*>{action("mnuinf")});
        QCOMPARE(menu("mnureports")->actions(), (QList<QAction*>{action("mnuprint"), action("mnupdf")}));
        QCOMPARE(action("mnuprint")->text(), u("طباعة الحساب..."));
        QCOMPARE(action("mnuprint")->shortcut(), QKeySequence(QString("Ctrl+P")));
        QCOMPARE(action("mnupdf")->text(), u("حفظ الحساب كملف PDF..."));
        for (const char* empty : {"mnuedit", "mnuview", "mnuformat", "mnutools"})
            QVERIFY(menu(empty)->actions().isEmpty());
    }

    void disabledItemsAndOpenDoNothing() {
        start();
        QPointer<QWidget> beam = form("beam");
        // The typed value is a marker: a beam form loaded anew would not hold it. Ctrl+B belongs
        // to a disabled item, while Ctrl+O belongs to an enabled one that changes nothing.
        formtest::type(formtest::find("txt2", beam), "0.3");
        for (Qt::Key k : {Qt::Key_B, Qt::Key_O}) {
            key(k);
            QCOMPARE(form("beam"), beam.data());
            QCOMPARE(loaded_forms(), QStringList{"beam"});
            QCOMPARE(disabled_items(), QStringList{"mnubeam"});
            QCOMPARE(formtest::text(formtest::find("txt2", beam)), QString("0.3"));
        }
    }

    // Every row of the navigation, by shortcut or menu, and what it leaves.
    void navigation() {
        start();
        struct Step {
            Qt::Key key;  // Key_unknown: About from the help menu
            const char* front;
            QStringList disabled, loaded;
        };
        // The rows build on each other and cannot be reordered. Ctrl+G brings in the slab form
        // along with the column. About leaves itself alone loaded. From About, the slab keeps it
        // loaded, while the other three calculators replace it and bring the slab form with them.
        const Step steps[] = {
            {Qt::Key_G, "col", {"mnucol"}, {"beam", "col", "slab"}},
            {Qt::Key_K, "slab", {"mnuslab"}, {"beam", "col", "slab"}},
            {Qt::Key_I, "contislab", {"mnucontislab"}, {"beam", "col", "slab", "contislab"}},
            {Qt::Key_B, "beam", {"mnubeam"}, {"beam", "col", "slab", "contislab"}},
            {Qt::Key_unknown, "about", {}, {"about"}},
            {Qt::Key_K, "slab", {"mnuslab"}, {"slab", "about"}},
            {Qt::Key_unknown, "about", {}, {"about"}},
            {Qt::Key_I, "contislab", {"mnucontislab"}, {"slab", "contislab"}},
            {Qt::Key_unknown, "about", {}, {"about"}},
            {Qt::Key_G, "col", {"mnucol"}, {"col", "slab"}},
            {Qt::Key_unknown, "about", {}, {"about"}},
            {Qt::Key_B, "beam", {"mnubeam"}, {"beam", "slab"}},
        };
        int n = 0;
        for (const Step& s : steps) {
            const QByteArray where = "step " + QByteArray::number(++n);
            if (s.key == Qt::Key_unknown) choose("mnuhelp", "mnuinf");
            else key(s.key);
            QVERIFY2(front() == s.front, where + ": " + front().toUtf8());
            QVERIFY2(disabled_items() == s.disabled, where);
            QVERIFY2(loaded_forms() == s.loaded, where);
            // About disables no item and has no shortcut here, so there is nothing to press again.
            if (s.key == Qt::Key_unknown) continue;
            // The disabled item's shortcut does nothing.
            QWidget* chosen = form(s.front);
            // Comparing the form's pointer with the one from before would reveal a form that had
            // been closed and loaded again under the same name.
            key(s.key);
            QVERIFY2(form(s.front) == chosen && front() == s.front && loaded_forms() == s.loaded, where);
        }
    }

    void slabLoadsUnseenUntilChosen() {
        start();
        key(Qt::Key_I);
        // The parent is the subwindow that frames the form inside the area; it is the one that
        // must be hidden.
        QVERIFY(form("slab") && form("slab")->parentWidget()->isHidden());
        key(Qt::Key_K);
        QCOMPARE(front(), QString("slab"));
    }

    void menuClicksWorkLikeShortcuts() {
        start();
        choose("mnufile", "mnucontislab");
        QCOMPARE(front(), QString("contislab"));
        choose("mnufile", "mnubeam");
        QCOMPARE(front(), QString("beam"));
        QCOMPARE(disabled_items(), QStringList{"mnubeam"});
    }

    void ctrlTabDoesNotChangeTheCalculator() {
        start();
        key(Qt::Key_G);
        QWidget* target = QApplication::focusWidget();
        // Control is pressed and released as a key of its own, since QMdiArea handles Ctrl+Tab as
        // a switch between subwindows that lasts while Control is held. Ctrl+G has left several
        // forms loaded, so there would be something to switch to.
        QTest::keyPress(target, Qt::Key_Control);
        QTest::keyClick(target, Qt::Key_Tab, Qt::ControlModifier);
        QTest::keyRelease(target, Qt::Key_Control);
        QTest::qWait(50);
        QCOMPARE(front(), QString("col"));
    }

    void calculatorsKeepWhatWasTypedUntilAbout() {
        start();
        // QPointer turns null when its object is deleted, which is how the test later sees that
        // About has really destroyed the forms and not just hidden them.
        QPointer<QWidget> beam = form("beam");
        formtest::type(formtest::find("txt1", beam), "5");
        key(Qt::Key_G);
        QPointer<QWidget> col = form("col");
        key(Qt::Key_B);
        QCOMPARE(form("beam"), beam.data());
        QCOMPARE(formtest::text(formtest::find("txt1", beam)), QString("5"));
        // The focus comes back where it was.
        QCOMPARE(QApplication::focusWidget(), formtest::find("txt1", beam));
        key(Qt::Key_G);
        QCOMPARE(form("col"), col.data());

        choose("mnuhelp", "mnuinf");
        QVERIFY(beam.isNull() && col.isNull());
        key(Qt::Key_B);
        QVERIFY(form("beam") != nullptr);
        QCOMPARE(formtest::text(formtest::find("txt1", form("beam"))), QString());
    }

    void creditsClimbInExactly102Ticks() {
        start();
        choose("mnuhelp", "mnuinf");
        auto* timer = about()->findChild<QTimer*>("tmr1");
        QVERIFY(timer && timer->isActive());
        QCOMPARE(timer->interval(), 20);
        // The timer drives the credits by itself.
        const int before = credits_top();
        QVERIFY(before <= 352);
        QTRY_VERIFY_WITH_TIMEOUT(credits_top() < before, 2000);

        // From the design place, tick by tick, with no wait in between.
        kestrum::AboutForm fresh;
        auto top = [&] { return formtest::find<QLabel>("txt1", &fresh)->y(); };
        auto shown = [&] { return !formtest::find("Picture1", &fresh)->isHidden() &&
                                  !formtest::find("Picture2", &fresh)->isHidden() &&
                                  !formtest::find("Image2", &fresh)->isHidden(); };
        // A separate check is needed because !shown() would also be true with one or two pictures
        // visible.
        auto any_shown = [&] { return !formtest::find("Picture1", &fresh)->isHidden() ||
                                      !formtest::find("Picture2", &fresh)->isHidden() ||
                                      !formtest::find("Image2", &fresh)->isHidden(); };
        QCOMPARE(top(), 352);
        // 352 - 250 = 102 steps of one pixel. After 101 of them the credits stand at 251 with the
        // pictures still hidden; the next tick reaches 250 and shows them together.
        for (int n = 1; n <= 101; ++n) {
            tick(&fresh);
            QCOMPARE(top(), 352 - n);
            QVERIFY(!any_shown());
        }
        tick(&fresh);
        QCOMPARE(top(), 250);
        QVERIFY(shown());
        // Further ticks must neither move the credits past 250 nor hide the pictures again.
        for (int n = 0; n < 5; ++n) tick(&fresh);
        QCOMPARE(top(), 250);
        QVERIFY(shown());
    }

    void slabsKeepTheCreditsAsTheyWere() {
        start();
        choose("mnuhelp", "mnuinf");
        QPointer<kestrum::AboutForm> first = about();
        while (credits_top() > 250) tick(first);
        QVERIFY(pictures_shown());

        key(Qt::Key_K);
        QCOMPARE(front(), QString("slab"));
        QVERIFY(!first.isNull());
        QVERIFY(first->findChild<QTimer*>("tmr1")->isActive());
        choose("mnuhelp", "mnuinf");
        // The same object must come back; a new About would have its credits below 250 and its
        // pictures hidden.
        QCOMPARE(about(), first.data());
        QCOMPARE(front(), QString("about"));
        QCOMPARE(credits_top(), 250);
        QVERIFY(pictures_shown());

        // Any other calculator unloads it: the next one starts over.
        key(Qt::Key_G);
        QVERIFY(first.isNull());
        choose("mnuhelp", "mnuinf");
        // The new timer may already have ticked, so the test asks for a place below the end and
        // not for exactly 352.
        QVERIFY(credits_top() > 250);
        QVERIFY(!pictures_shown());
    }

    // Last: ending the program ends every event loop of this test too.
    void exitEndsAtOnce() {
        start();
        // An entry is left in the form so that the exit happens with something typed, and the
        // empty message list at the end shows that no question was asked.
        formtest::type(formtest::find("txt1", form("beam")), "5");
        formtest::Messages messages;
        QEventLoop loop;
        // The click is queued so that it happens inside loop.exec below; quitting before the loop
        // ran would not end it.
        QTimer::singleShot(0, this, [this] { choose("mnufile", "mnuexit"); });
        // If the exit does not work, this ends the wait after five seconds with 99, which cannot
        // be taken for the expected 0. Having the loop as context drops the call once the loop is
        // gone.
        QTimer::singleShot(5000, &loop, [&loop] { loop.exit(99); });
        QCOMPARE(loop.exec(), 0);
        QVERIFY(messages.seen.isEmpty());
    }
};

// The slots run in the order they are declared, which is what keeps exitEndsAtOnce last.
QTEST_MAIN(KestrumMainTest)
#include "kestrum_main_test.moc"
