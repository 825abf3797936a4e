// Vardel on a screen too small for its forms: the main window's area
// scrolls to the form in front, and a restored main window fits the work
// area with its frame.
#include "vardel_test_support.h"
#include "windows.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollBar>

using vtest::Vardel;

class SmallScreenTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { formtest::prepare(); }

    // Each form, in front, in a main window smaller than it: its last
    // result box is reached with the scroll bars; in a large main window
    // the form fills the area without them. (Sizes rather than maximised
    // and restored, which a Windows desktop applies later.)
    void formsAreScrolledToInASmallWindow() {
        const struct { int button; const char* form; const char* last; } rows[] = {
            {4, "slab", "txt2"},
            {2, "beam", "txt2"},
        };
        formtest::InTempDir dir;
        Vardel v;
        QMdiArea* area = v.steel->area();
        const auto bars = [area] { return area->horizontalScrollBar()->isVisible() || area->verticalScrollBar()->isVisible(); };
        v.steel->showNormal();
        for (const auto& r : rows) {
            v.steel->resize(1800, 1000);
            v.steel->button_click(r.button);
            auto* form = formtest::find<formkit::Form>(r.form, v.steel);
            // Qt settles the bars of a maximised child after a resize on a timer of its own.
            QTRY_VERIFY(area->viewport()->width() > 1000 && !bars());
            QCOMPARE(form->parentWidget()->geometry(), area->viewport()->rect());

            v.steel->resize(400, 300);
            QTRY_VERIFY(area->viewport()->width() < 400 && area->horizontalScrollBar()->isVisible() &&
                        area->verticalScrollBar()->isVisible());
            QWidget* last = form->w(r.last);
            QVERIFY(!formtest::in_view(area, last));
            QVERIFY2(formtest::scroll_to(area, last), r.form);
            // Not cut off by the form either: it keeps the room of its controls.
            QVERIFY(form->rect().contains(QRect(last->mapTo(form, QPoint(0, 0)), last->size())));
        }
    }

    // Tab or a click of the program moves the focus to a box out of view:
    // the area brings it into view.
    void theFocusIsKeptInView() {
        formtest::InTempDir dir;
        Vardel v;
        QMdiArea* area = v.steel->area();
        v.steel->showNormal();
        v.steel->resize(400, 300);
        QCoreApplication::processEvents();
        for (const char* name : {"txt2", "Combo1", "Combo6", "txt1"}) {
            QWidget* box = v.box(name);
            formkit::focus(box);
            QVERIFY2(formtest::in_view(area, box), name);
        }
    }

    void restoredMainWindowFitsTheWorkArea() {
        formtest::InTempDir dir;
        Vardel v;
        v.steel->showNormal();
        QCoreApplication::processEvents();
        const QRect work = v.steel->screen()->availableGeometry();
        const QRect frame = v.steel->frameGeometry();
        QVERIFY2(work.contains(frame), qPrintable(QString("frame %1,%2 %3x%4 in %5,%6 %7x%8")
                                                      .arg(frame.x()).arg(frame.y()).arg(frame.width())
                                                      .arg(frame.height()).arg(work.x()).arg(work.y())
                                                      .arg(work.width()).arg(work.height())));
    }
};

QTEST_MAIN(SmallScreenTest)
#include "small_screen_test.moc"
