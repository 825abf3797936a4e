// Kestrum's window icons come from the program's icon files: a drawn picture
// at every size the desktop menus install, the beam calculator its own.
#include "formtest.h"
#include "mdi_form.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QTest>

#include <memory>

class WindowIconsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { formtest::prepare(); }

    void everyWindowHasADrawnIcon() {
        std::unique_ptr<kestrum::MainWindow> main(kestrum::start_up());
        formtest::activate(main.get());
        for (const char* item : {"mnucol", "mnuslab", "mnucontislab"}) main->findChild<QAction*>(item)->trigger();
        QCOMPARE(formtest::icon_fault(main->windowIcon(), "kestrum"), QString());
        const QImage main_picture = main->windowIcon().pixmap(32).toImage();
        for (const char* name : {"beam", "col", "slab", "contislab"}) {
            QWidget* form = formtest::find(name, main.get());
            const bool own = form->windowIcon().pixmap(32).toImage() != main_picture;
            QCOMPARE(own, QByteArray(name) == "beam");
            QCOMPARE(formtest::icon_fault(form->windowIcon(), own ? "kestrum-beam" : "kestrum"), QString());
        }
    }
};

QTEST_MAIN(WindowIconsTest)
#include "window_icons_test.moc"
