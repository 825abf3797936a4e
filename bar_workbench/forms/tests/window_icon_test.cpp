// Vardel's window icon comes from the program's icon file: a drawn picture
// at every size the desktop menus install, for the window and the program.
#include "vardel_test_support.h"

#include <QIcon>
#include <QImage>

class WindowIconTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { formtest::prepare(); }

    void theMainWindowAndTheProgramHaveADrawnIcon() {
        formtest::InTempDir dir;
        vtest::Vardel v;
        QCOMPARE(formtest::icon_fault(v.steel->windowIcon(), "vardel"), QString());
        QCOMPARE(formtest::icon_fault(QApplication::windowIcon(), "vardel"), QString());
    }
};

QTEST_MAIN(WindowIconTest)
#include "window_icon_test.moc"
