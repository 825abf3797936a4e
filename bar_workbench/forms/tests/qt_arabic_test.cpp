// Qt's own texts in the real message boxes of the slab form: Arabic buttons,
// while the prompts and titles stay as the form writes them.
#include "vardel_test_support.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

#include <functional>

using vtest::put_file;
using vtest::record;
using vtest::Vardel;

namespace {

struct SeenBox {
    QString title, prompt;
    QStringList buttons;  // as a user reads them (no access-key marks), in the box's order
};

// A button's caption as drawn: "&" marks the access key and is not shown.
QString shown(const QString& caption) {
    QString s;
    for (int i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;
        s += caption[i];
    }
    return s;
}

// Runs `act`, which opens a message box; the box is read and answered by
// clicking the button that reads `answer`.
SeenBox answer_box(const std::function<void()>& act, const QString& answer) {
    SeenBox seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        poll.stop();
        seen.title = box->windowTitle();
        seen.prompt = box->text();
        QAbstractButton* chosen = nullptr;
        for (QAbstractButton* b : box->buttons()) {
            seen.buttons << shown(b->text());
            if (seen.buttons.last() == answer) chosen = b;
        }
        if (chosen) formtest::click(chosen);
        else box->reject();
    });
    poll.start();
    act();
    return seen;
}

}  // namespace

class QtArabicTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { formtest::prepare(); }

    void deleteQuestionAnswersInArabic() {
        formtest::InTempDir dir;
        const QByteArray file = record({"5", "4", "0.12"}) + record({"6"});
        put_file(file);
        Vardel v;
        const SeenBox no = answer_box([&] { v.click("cmddel"); }, "لا");
        QCOMPARE(no.title, QString(" تاكيد الحذف  "));
        QCOMPARE(no.prompt, QString("  هل تريد حذف بيانات هذة البلاطة فعلاً  "));
        QCOMPARE(no.buttons.size(), 2);
        QVERIFY2(no.buttons.contains("نعم") && no.buttons.contains("لا"), qPrintable(no.buttons.join(" | ")));
        QCOMPARE(vtest::file_bytes(), file);  // No deletes nothing

        const SeenBox yes = answer_box([&] { v.click("cmddel"); }, "نعم");
        QVERIFY2(yes.buttons.contains("نعم"), qPrintable(yes.buttons.join(" | ")));
        QCOMPARE(vtest::file_bytes(), record({"6"}));
    }

    void endOfFileKeepsItsTitleAndPrompt() {
        formtest::InTempDir dir;
        put_file(record({"5"}));
        Vardel v;
        const SeenBox end = answer_box([&] { v.click("cmdnext"); }, "حسنًا");
        QCOMPARE(end.prompt, QString("         End Of File              "));
        QCOMPARE(end.title, QString("  "));
        QCOMPARE(end.buttons, QStringList{"حسنًا"});  // Qt's Arabic for OK
    }
};

QTEST_MAIN(QtArabicTest)
#include "qt_arabic_test.moc"
