// Vardel's main window: start-up, the toolbar that switches the child
// forms, the fixed status texts, the menus and the image list.
#include "vardel_test_support.h"

#include "toolbar_icons.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>
#include <QMenuBar>
#include <QSet>
#include <QToolBar>

using vtest::Vardel;

namespace {

// Looks the action up by its object name, Toolbar1(n) with n counted from 1. An index without an
// action gives null, which the callers use unchecked.
QAction* tool(const Vardel& v, int index) {
    return v.steel->findChild<QAction*>(QString("Toolbar1(%1)").arg(index));
}

// Clicks the button that the toolbar made for the action, so a hidden or unwired button shows up
// here where trigger() would pass it by.
void press(const Vardel& v, int index) {
    auto* bar = v.steel->findChild<QToolBar*>("Toolbar1");
    formtest::click(bar->widgetForAction(tool(v, index)));
}

// Finds a sub-window by the object name of the form inside it. Null means that the form is not
// loaded, and the tests rely on that to show a form was never opened.
QMdiSubWindow* child(const Vardel& v, const char* name) {
    for (QMdiSubWindow* s : v.steel->area()->subWindowList())
        if (s->widget() && s->widget()->objectName() == name) return s;
    return nullptr;
}

}  // namespace

// Each test starts its own Vardel in a temporary folder. The folder is declared before the
// program, so it is destroyed after it.
class SteelWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { formtest::prepare(); }

    void startsWithTheSlabFormMaximised() {
        formtest::InTempDir dir;
        Vardel v;
        QCOMPARE(v.steel->objectName(), QString("Steel"));
        // The maximised child's caption joins the title, as in any MDI window.
        QCOMPARE(v.steel->windowTitle(), QString("الأطوال والأوزان المطلوبة فى المنشآت الخرسانية - [البلاطات]"));
        QVERIFY(v.steel->isMaximized());
        QVERIFY(!v.steel->windowIcon().isNull());
        QCOMPARE(v.steel->area()->background().color(), formkit::sys_color(12));
        QVERIFY(child(v, "slab") && child(v, "slab")->isMaximized());
        QVERIFY(!child(v, "beam"));
        QVERIFY(QFile::exists("all.rnf"));
        // The search goes through all descendants, so a second sub-window left hidden would be
        // counted too.
        QCOMPARE(v.steel->findChildren<QMdiSubWindow*>().size(), 1);
    }

    // The restore button of a maximised form, in the menu bar, gives the
    // form its design size with every control in view, never a sliver; the
    // toolbar's switch, which minimises the other form, still works after.
    void restoringAFormGivesItsDesignSize() {
        formtest::InTempDir dir;
        Vardel v;
        press(v, 2);  // the beam form too, loaded and maximised
        for (const char* name : {"beam", "slab"}) {
            QMdiSubWindow* sub = child(v, name);
            // The beam goes first because it is already in front. On the second pass the slab
            // button must minimise a beam form that was left restored, not maximised.
            press(v, QString(name) == "beam" ? 2 : 4);
            QVERIFY(sub->isMaximized());
            // Minimise, restore, close: the middle of the three.
            QWidget* buttons = nullptr;
            // The buttons can sit in either corner of the menu bar, so the one that is visible is
            // taken.
            for (Qt::Corner c : {Qt::TopLeftCorner, Qt::TopRightCorner})
                if (QWidget* w = v.steel->menuBar()->cornerWidget(c); w && w->isVisible()) buttons = w;
            QVERIFY(buttons);
            formtest::click(buttons);
            QVERIFY2(!sub->isMaximized() && !sub->isMinimized(), name);
            QWidget* form = sub->widget();
            // A twip is 1/1440 inch: 11880 by 8310 is 8.25 by about 5.77 inches, or 792 by 554
            // pixels at 96 dpi.
            QCOMPARE(form->size(), QSize(formkit::px(11880), formkit::px(8310)));
            QVERIFY(v.steel->area()->viewport()->rect().contains(sub->geometry()));
            // Direct children only: a deeper widget's geometry is relative to its own parent and
            // could not be compared with the form's rectangle. Controls the form itself hides are
            // left out.
            for (QWidget* c : form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                if (c->isVisibleTo(form)) QVERIFY2(form->rect().contains(c->geometry()), qPrintable(c->objectName()));
        }
        // The slab form is in front but restored at this point, so the switch has to maximise it
        // again as well as keep the beam minimised.
        press(v, 4);
        QVERIFY(child(v, "slab")->isMaximized());
        QVERIFY(child(v, "beam")->isMinimized());
        press(v, 2);
        QVERIFY(child(v, "beam")->isMaximized());
        QVERIFY(child(v, "slab")->isMinimized());
    }

    void toolbarButtonsByIndex() {
        formtest::InTempDir dir;
        Vardel v;
        QVERIFY(tool(v, 1)->isSeparator() && tool(v, 3)->isSeparator());
        QCOMPARE(tool(v, 2)->text(), QString("الكمرات"));
        QCOMPARE(tool(v, 4)->text(), QString("البلاطات"));

        // The slabs button before the beam form was ever opened: a fresh,
        // minimised beam form.
        press(v, 4);
        QVERIFY(child(v, "slab")->isMaximized());
        QVERIFY(child(v, "beam") && child(v, "beam")->isMinimized());
        QCOMPARE(child(v, "beam")->widget()->metaObject()->className(), "vardel::BeamForm");

        // Typed before any switching, and read back at the end to show that the same form
        // returned, not a new one.
        v.type("Combo1", "5");
        for (int i = 0; i < 2; ++i) {  // again changes nothing
            press(v, 2);
            QVERIFY(child(v, "beam")->isMaximized());
            QVERIFY(child(v, "slab")->isMinimized());
            QCOMPARE(v.steel->area()->activeSubWindow(), child(v, "beam"));
        }
        // Triggered directly, as a separator has no button to click. The beam is in front, so a
        // separator that acted as the slab button would be noticed.
        for (int separator : {1, 3}) tool(v, separator)->trigger();
        QVERIFY(child(v, "beam")->isMaximized());
        QVERIFY(child(v, "slab")->isMinimized());
        press(v, 4);
        QVERIFY(child(v, "slab")->isMaximized());
        QVERIFY(child(v, "beam")->isMinimized());
        QCOMPARE(v.steel->area()->activeSubWindow(), child(v, "slab"));
        // Minimised, the slab form kept its contents.
        QCOMPARE(v.text("Combo1"), QString("5"));
        // Still two after all the switches: the forms are reused and no press adds another.
        QCOMPARE(v.steel->findChildren<QMdiSubWindow*>().size(), 2);
    }

    void menusAndStatusPanelsDoNothing() {
        formtest::InTempDir dir;
        Vardel v;
        auto* file = v.steel->findChild<QMenu*>("mnufile");
        auto* edit = v.steel->findChild<QMenu*>("mnuedit");
        QCOMPARE(file->title(), QString("ملف"));
        QCOMPARE(edit->title(), QString("تحرير"));
        QVERIFY(edit->actions().isEmpty());
        QCOMPARE(file->actions().size(), 2);
        QCOMPARE(v.steel->findChild<QAction*>("mnuslab")->text(), QString("البلاطات"));
        QCOMPARE(v.steel->findChild<QAction*>("mnubeam")->text(), QString("الكمرات"));
        // The toolbar's slab button loads a minimised beam form, so the missing beam afterwards
        // shows that neither menu item acts like its button.
        for (const char* item : {"mnuslab", "mnubeam"}) v.steel->findChild<QAction*>(item)->trigger();
        QVERIFY(child(v, "slab")->isMaximized());
        QVERIFY(!child(v, "beam"));

        const char* texts[] = {"Status :", "Time : ", "Date :", "Inf :"};
        for (int i = 0; i < 4; ++i) {
            auto* panel = v.steel->findChild<QLabel*>(QString("StatusBar1(%1)").arg(i + 1));
            QVERIFY(panel && panel->isVisible());
            QCOMPARE(panel->text(), QString(texts[i]));
            // 1440 twips are one inch, 96 pixels at 96 dpi.
            QCOMPARE(panel->width(), formkit::px(1440));
            // Inside the bar's 255 twips, its text whole.
            QVERIFY(panel->geometry().bottom() < v.steel->statusBar()->height());
            QVERIFY2(panel->contentsRect().height() >= panel->fontMetrics().height(), texts[i]);
        }
        QCOMPARE(v.steel->statusBar()->height(), formkit::px(255));
    }

    void imageListHoldsSevenKeyedPictures() {
        formtest::InTempDir dir;
        Vardel v;
        auto* list = v.steel->findChild<vardel::ImageList*>("imlToolbarIcons");
        QVERIFY(list);
        QCOMPARE(list->keys(), QStringList({"New", "Open", "Save", "Print", "Cut", "Copy", "Paste"}));
        QSet<QString> seen;
        const QList<QColor>& palette = vardel::classic_palette();
        for (int i = 1; i <= 7; ++i) {
            const QImage img = list->image(i);
            QCOMPARE(img.size(), QSize(16, 16));
            // Pictures are numbered from 1 and the key list from 0, hence i - 1. Both ways of
            // asking must give the same picture.
            QCOMPARE(list->image(list->keys()[i - 1]), img);
            int masked = 0, drawn = 0;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    const QColor c = img.pixelColor(x, y);
                    QVERIFY2(palette.contains(c), qPrintable(list->keys()[i - 1]));
                    (c == vardel::ImageList::mask_color() ? masked : drawn)++;
                }
            // Of the 256 pixels at least one must be see-through and at least 31 drawn, so neither
            // a blank nor a solid picture passes.
            QVERIFY(masked > 0 && drawn > 30);
            // The raw pixels as text serve as the picture's fingerprint. Two identical pictures
            // would leave six entries in the set.
            seen.insert(QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(img.constBits()),
                                                       int(img.sizeInBytes())).toBase64()));
        }
        QCOMPARE(seen.size(), 7);
        // 0 and 8 lie just outside the valid 1 to 7. These and an unknown key give a null image.
        QVERIFY(list->image(0).isNull() && list->image(8).isNull() && list->image("Undo").isNull());
    }

    void closingTheMainWindowReachesTheSlabForm() {
        // The inner block ends the program before the file is read. The typed width is expected as
        // text in the eleventh of twelve fields, its trailing zero kept, with the others empty.
        formtest::InTempDir dir;
        {
            Vardel v;
            v.type("txt1", "2.40");
            v.quit();
        }
        QCOMPARE(vtest::file_bytes(), vtest::record({"", "", "", "", "", "", "", "", "", "", "2.40", ""}));
    }

    // The window goes with its forms open: the workspace's windows leaving
    // on the way never reach the window being destroyed (its print items
    // stay as they were).
    void theWindowGoesWithItsFormsOpen() {
        formtest::InTempDir dir;
        Vardel v;
        press(v, 2);
        v.steel->findChild<QAction*>("mnutakeoff")->trigger();
        QAction* print = v.steel->findChild<QAction*>("mnuprint");
        // Must hold beforehand, or the check in the handler would prove nothing.
        QVERIFY(print->isEnabled());
        bool reached = false;
        // The print action is the connection's context, so the handler is disconnected once that
        // action is destroyed and cannot touch a dead pointer. The flag stays set after the first
        // disabled sighting.
        QObject::connect(v.steel->area(), &QMdiArea::subWindowActivated, print, [&, print] {
            reached = reached || !print->isEnabled();
        });
        delete v.steel.data();  // as when the session ends with the forms open
        // The pointer clears itself when the window is deleted.
        QVERIFY(!v.steel);
        QVERIFY(!reached);
    }
};

// Runs the private slots in the order declared, initTestCase first. The include after it is needed
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(SteelWindowTest)
#include "steel_window_test.moc"
