// File -> Exit with each window of Kestrum in front, then the main window
// deleted as main() deletes it once the event loop has returned. The
// sanitizer run (tools/dev.sh sanitize) catches a call into the window while
// it is being destroyed.
#include "formtest.h"
#include "mdi_form.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <memory>

class ExitTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { formtest::prepare(); }

    void exitThenTheWindowGoes_data() {
        QTest::addColumn<QStringList>("opened");  // the menu items chosen before File -> Exit
        QTest::newRow("the beams, as at the start") << QStringList{};
        QTest::newRow("the columns") << QStringList{"mnucol"};
        QTest::newRow("the slabs") << QStringList{"mnuslab"};
        QTest::newRow("the cantilever slabs") << QStringList{"mnucontislab"};
        QTest::newRow("every calculator, the beams last")
            << QStringList{"mnucol", "mnuslab", "mnucontislab", "mnubeam"};
        QTest::newRow("the credits screen") << QStringList{"mnuinf"};
    }
    void exitThenTheWindowGoes() {
        QFETCH(QStringList, opened);
        std::unique_ptr<kestrum::MainWindow> main(kestrum::start_up());
        formtest::activate(main.get());
        for (const QString& item : opened) main->findChild<QAction*>(item)->trigger();
        QVERIFY(main->front_calculator() || opened == QStringList{"mnuinf"});

        formtest::Messages messages;
        QTimer::singleShot(0, main.get(), [&main] {
            QMenuBar* bar = main->menuBar();
            auto* file = main->findChild<QMenu*>("mnufile");
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
            QVERIFY(QTest::qWaitForWindowExposed(file));
            QAction* exit = main->findChild<QAction*>("mnuexit");
            QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(exit).center());
        });
        // The program's own event loop, as main() runs it: Exit ends it.
        QTimer too_late;
        too_late.setSingleShot(true);
        connect(&too_late, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        too_late.start(5000);
        QCOMPARE(QCoreApplication::exec(), 0);
        too_late.stop();
        main.reset();
        QVERIFY(messages.seen.isEmpty());
    }
};

QTEST_MAIN(ExitTest)
#include "exit_test.moc"
