// Vardel's forms maximised in a main window wider and taller than their
// design: the design area stands in the middle of the workspace (an Arabic
// reader starts on the right), the controls where the forms place them.
#include "vardel_test_support.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>

class CentredFormsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { formtest::prepare(); }

    void maximisedFormsAreCentred() {
        formtest::InTempDir dir;
        vtest::Vardel v;
        auto* area = v.steel->area();
        const struct { int button; const char* form; } rows[] = {{-1, "slab"}, {2, "beam"}};
        for (const auto& r : rows) {
            if (r.button >= 0) v.steel->button_click(r.button);
            auto* form = formtest::find<formkit::Form>(r.form, v.steel);
            QVERIFY(form->parentWidget()->isMaximized());
            QTRY_VERIFY(area->viewport()->width() > form->width() + 100);
            const QPoint centre = form->mapTo(area->viewport(), QRectF(form->rect()).center().toPoint());
            const QPoint window = area->viewport()->rect().center();
            QVERIFY2(std::abs(centre.x() - window.x()) <= 1 && std::abs(centre.y() - window.y()) <= 1,
                     qPrintable(QString("%1: design centre %2,%3, window centre %4,%5")
                                    .arg(r.form).arg(centre.x()).arg(centre.y()).arg(window.x()).arg(window.y())));
            QVERIFY(form->rect().contains(form->childrenRect()));
            if (const QString shots = qEnvironmentVariable("FORM_SHOTS"); !shots.isEmpty()) {
                QDir().mkpath(shots);
                v.steel->grab().save(shots + "/vardel-" + r.form + ".png");
            }
        }
    }
};

QTEST_MAIN(CentredFormsTest)
#include "centred_forms_test.moc"
