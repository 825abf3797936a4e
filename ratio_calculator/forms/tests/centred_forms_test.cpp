// Every Kestrum form maximised in a main window wider and taller than its
// design: its design area stands in the middle of the workspace (an Arabic
// reader starts on the right), its controls where the form places them.
#include "form.h"
#include "formtest.h"
#include "mdi_form.h"

#include <QAction>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <memory>

class CentredFormsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { formtest::prepare(); }

    void maximisedFormsAreCentred() {
        const struct { const char* item; const char* form; const char* control; int x, y; } rows[] = {
            {nullptr, "beam", "txt1", 8160, 1560},
            {"mnucol", "col", "txt1", 8160, 1800},
            {"mnuslab", "slab", "Combo1", 7680, 1800},
            {"mnucontislab", "contislab", "Combo1", 7680, 2160},
            {"mnuinf", "about", "Picture1", 5640, 2760},
        };
        std::unique_ptr<kestrum::MainWindow> main(kestrum::start_up());
        formtest::activate(main.get());
        auto* area = main->findChild<QMdiArea*>();
        for (const auto& r : rows) {
            if (r.item) main->findChild<QAction*>(r.item)->trigger();
            QWidget* form = formtest::find(r.form, main.get());
            QVERIFY(form->parentWidget()->isMaximized());
            QTRY_VERIFY(area->viewport()->width() > form->width() + 100);
            const QPoint centre = form->mapTo(area->viewport(), QRectF(form->rect()).center().toPoint());
            const QPoint window = area->viewport()->rect().center();
            QVERIFY2(std::abs(centre.x() - window.x()) <= 1 && std::abs(centre.y() - window.y()) <= 1,
                     qPrintable(QString("%1: design centre %2,%3, window centre %4,%5")
                                    .arg(r.form).arg(centre.x()).arg(centre.y()).arg(window.x()).arg(window.y())));
            // Inside the form, every place as designed.
            QCOMPARE(formtest::find(r.control, form)->pos(), QPoint(formkit::px(r.x), formkit::px(r.y)));
            // FORM_SHOTS: a folder to keep a picture of each, to look at.
            if (const QString shots = qEnvironmentVariable("FORM_SHOTS"); !shots.isEmpty()) {
                QDir().mkpath(shots);
                main->grab().save(shots + "/kestrum-" + r.form + ".png");
            }
        }
    }
};

QTEST_MAIN(CentredFormsTest)
#include "centred_forms_test.moc"
