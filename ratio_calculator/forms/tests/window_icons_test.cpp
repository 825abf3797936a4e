// Kestrum's window icons come from the program's icon files: a drawn picture
// at every size the desktop menus install, the beam calculator its own.
#include "formtest.h"
#include "mdi_form.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QTest>

#include <memory>

namespace {

// What is wrong with an icon, or nothing.
QString icon_fault(const QIcon& icon) {
    if (icon.isNull()) return "no icon";
    for (int size : {16, 32, 48, 64, 128, 256}) {
        if (!icon.availableSizes().contains(QSize(size, size))) return QString("no %1 px picture").arg(size);
        const QImage img = icon.pixmap(QSize(size, size)).toImage();
        if (img.size() != QSize(size, size)) return QString("the %1 px picture is %2 px").arg(size).arg(img.width());
        int opaque = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) opaque += qAlpha(img.pixel(x, y)) > 128;
        if (opaque < size * size / 8) return QString("the %1 px picture is blank").arg(size);
    }
    return {};
}

}  // namespace

class WindowIconsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { formtest::prepare(); }

    void everyWindowHasADrawnIcon() {
        std::unique_ptr<kestrum::MainWindow> main(kestrum::start_up());
        formtest::activate(main.get());
        for (const char* item : {"mnucol", "mnuslab", "mnucontislab"}) main->findChild<QAction*>(item)->trigger();
        QCOMPARE(icon_fault(main->windowIcon()), QString());
        const QImage main_picture = main->windowIcon().pixmap(32).toImage();
        for (const char* name : {"beam", "col", "slab", "contislab"}) {
            QWidget* form = formtest::find(name, main.get());
            QCOMPARE(icon_fault(form->windowIcon()), QString());
            const bool own = form->windowIcon().pixmap(32).toImage() != main_picture;
            QCOMPARE(own, QByteArray(name) == "beam");
        }
    }
};

QTEST_MAIN(WindowIconsTest)
#include "window_icons_test.moc"
