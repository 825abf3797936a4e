// Kestrum on a screen too small for its calculators: the main window's area
// scrolls to the calculator in front, and a restored main window fits the
// work area with its frame.
#include "formtest.h"
#include "mdi_form.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <memory>

class SmallScreenTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<kestrum::MainWindow> main;

    void start() {
        main.reset(kestrum::start_up());
        formtest::activate(main.get());
    }

private slots:
    void initTestCase() { formtest::prepare(); }
    void cleanup() { main.reset(); }

    // Each calculator, in front, in a main window smaller than it: its last
    // result box is reached with the scroll bars; in a large main window
    // the calculator fills the area without them. (Sizes rather than
    // maximised and restored, which a Windows desktop applies later.)
    void calculatorsAreScrolledToInASmallWindow() {
        const struct { const char* item; const char* form; const char* last; } rows[] = {
            {nullptr, "beam", "txt10"},
            {"mnucol", "col", "txt10"},
            {"mnuslab", "slab", "txt4"},
            {"mnucontislab", "contislab", "txt4"},
        };
        start();
        auto* area = main->findChild<QMdiArea*>();
        const auto bars = [area] { return area->horizontalScrollBar()->isVisible() || area->verticalScrollBar()->isVisible(); };
        main->showNormal();
        for (const auto& r : rows) {
            main->resize(1800, 1000);
            if (r.item) main->findChild<QAction*>(r.item)->trigger();
            QWidget* form = formtest::find(r.form, main.get());
            // Qt settles the bars of a maximised child after a resize on a timer of its own.
            QTRY_VERIFY(area->viewport()->width() > form->width() - 1 && !bars());
            QCOMPARE(form->parentWidget()->geometry(), area->viewport()->rect());

            main->resize(360, 260);
            QTRY_VERIFY(area->viewport()->width() < 400 && area->verticalScrollBar()->isVisible());
            QWidget* last = formtest::find(r.last, form);
            QVERIFY(!formtest::in_view(area, last));
            QVERIFY2(formtest::scroll_to(area, last), r.form);
            // Not cut off by the form either: it keeps the room of its controls.
            QVERIFY(form->rect().contains(QRect(last->mapTo(form, QPoint(0, 0)), last->size())));
        }
    }

    void restoredMainWindowFitsTheWorkArea() {
        start();
        main->showNormal();
        QCoreApplication::processEvents();
        const QRect work = main->screen()->availableGeometry();
        const QRect frame = main->frameGeometry();
        QVERIFY2(work.contains(frame), qPrintable(QString("frame %1,%2 %3x%4 in %5,%6 %7x%8")
                                                      .arg(frame.x()).arg(frame.y()).arg(frame.width())
                                                      .arg(frame.height()).arg(work.x()).arg(work.y())
                                                      .arg(work.width()).arg(work.height())));
    }
};

QTEST_MAIN(SmallScreenTest)
#include "small_screen_test.moc"
