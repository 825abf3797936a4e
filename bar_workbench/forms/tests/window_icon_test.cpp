// Vardel's window icon comes from the program's icon file: a drawn picture
// at every size the desktop menus install, for the window and the program.
#include "vardel_test_support.h"

#include <QIcon>
#include <QImage>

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

class WindowIconTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { formtest::prepare(); }

    void theMainWindowAndTheProgramHaveADrawnIcon() {
        formtest::InTempDir dir;
        vtest::Vardel v;
        QCOMPARE(icon_fault(v.steel->windowIcon()), QString());
        QCOMPARE(icon_fault(QApplication::windowIcon()), QString());
    }
};

QTEST_MAIN(WindowIconTest)
#include "window_icon_test.moc"
