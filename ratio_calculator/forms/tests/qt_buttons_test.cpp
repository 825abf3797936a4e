// Qt's own buttons in Arabic, in the real boxes and dialogs Kestrum shows:
// each caption has room on both sides and off its icon, and a button is
// never narrower than a Windows dialog button. FORM_SHOTS: a folder to keep
// a picture of each, to look at.
#include "file_dialog.h"
#include "folders.h"
#include "formtest.h"
#include "mdi_form.h"
#include "output.h"
#include "platform.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// A caption as drawn: "&" marks the access key and is not shown.
QString shown(const QString& caption) {
    QString s;
    for (int i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;
        s += caption[i];
    }
    return s;
}

// What is wrong with the room of one button's caption, as drawn; empty
// when nothing. The ink of the caption (and icon) must stand clear of both
// edges by half a line, as on a Windows dialog button, centred without an
// icon; the button no narrower than a Windows one (75 px at 96 dpi).
QString crowded(QPushButton* b) {
    const QFontMetrics fm(b->font());
    const QString text = shown(b->text());
    const QImage image = b->grab().toImage();
    const int frame = 4;
    int left = image.width(), right = -1;
    for (int x = frame; x < image.width() - frame; ++x)
        for (int y = frame; y < image.height() - frame; ++y)
            if (qGray(image.pixel(x, y)) < 110) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    QStringList wrong;
    if (right < 0) return text + ": no ink";
    const int pad = fm.height() / 2, before = left, after = image.width() - 1 - right;
    if (before < pad || after < pad) wrong << QString("ink %1 px from the left edge, %2 from the right").arg(before).arg(after);
    if (b->icon().isNull() && std::abs(before - after) > 3) wrong << QString("off centre by %1 px").arg(before - after);
    if (b->width() < 75 * b->logicalDpiX() / 96) wrong << QString("%1 px, narrower than 75").arg(b->width());
    const int drawn = std::max(fm.horizontalAdvance(text), fm.boundingRect(text).width());
    if (b->width() < drawn + 2 * pad) wrong << QString("%1 px wide for %2 of text").arg(b->width()).arg(drawn);
    return wrong.isEmpty() ? QString() : text + ": " + wrong.join(", ");
}

// Runs `act`, which opens a modal dialog; looks at its buttons (and keeps
// its picture as `shot`), then closes it.
QStringList look_at(const std::function<void()>& act, const QString& shot) {
    QStringList problems;
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* d = QApplication::activeModalWidget();
        if (!d || !d->isVisible()) return;
        poll.stop();
        seen = true;
        auto* buttons = d->findChild<QDialogButtonBox*>();
        if (!buttons) {
            problems << "no buttons";
        } else {
            for (QAbstractButton* a : buttons->buttons())
                if (auto* b = qobject_cast<QPushButton*>(a); b && b->isVisible())
                    if (const QString wrong = crowded(b); !wrong.isEmpty()) problems << wrong;
        }
        if (const QString shots = qEnvironmentVariable("FORM_SHOTS"); !shots.isEmpty()) {
            QDir().mkpath(shots);
            d->grab().save(shots + "/" + shot + ".png");
        }
        if (auto* box = qobject_cast<QMessageBox*>(d)) box->done(0);
        else if (auto* dialog = qobject_cast<QDialog*>(d)) dialog->reject();
    });
    poll.start();
    act();
    if (!seen) problems << "no dialog";
    return problems;
}

}  // namespace

class QtButtonsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        formtest::prepare();
        settings_.reset(new QTemporaryDir);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_->path());
        // Qt's file dialog keeps its history there.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_->path());
        sheets::hooks::set_ask_details([](QWidget*, sheets::Details&) { return true; });
    }

    void buttonsHaveRoomForTheirCaptions() {
        QTemporaryDir documents;  // the save dialog makes Documents/Kestrum
        formkit::folders::hooks::use_documents(documents.path());
        std::unique_ptr<kestrum::MainWindow> main(kestrum::start_up());
        formtest::activate(main.get());
        QWidget* beam = formtest::find("beam", main.get());
        const std::pair<const char*, const char*> entries[] = {
            {"txt1", "5"}, {"txt2", "0.25"}, {"txt3", "0.6"}, {"txt4", "2x"}, {"Combo1", "12"}, {"txt5", "2"},
            {"Combo2", "16"}, {"txt6", "3"}, {"Combo3", "16"}, {"txt7", "7"}, {"Combo4", "8"}};
        for (const auto& [name, text] : entries) {
            QWidget* w = formtest::find(name, beam);
            if (auto* list = qobject_cast<QComboBox*>(w)) formtest::choose(list, text);
            else formtest::retype(w, QString::fromUtf8(text));
        }
        const struct { const char* shot; std::function<void()> act; } rows[] = {
            {"message-ok", [&] { formtest::click(formtest::find("Command1", beam)); }},
            {"message-yes-no", [&] { formkit::ask_yes_no(main.get(), "هل تحفظ الحساب كملف PDF بدلا من ذلك ؟", "طباعة الحساب"); }},
            {"file-dialog", [&] {
                 QMetaObject::invokeMethod(main->findChild<QAction*>("mnupdf"), "trigger");
             }},
        };
        formtest::InTempDir dir;
        for (const auto& r : rows) {
            if (QString(r.shot) == "file-dialog" && !filedialog::qt_dialogs()) continue;  // the system's dialog
            const QStringList problems = look_at(r.act, QString("kestrum-") + r.shot);
            QVERIFY2(problems.isEmpty(), qPrintable(QString(r.shot) + ": " + problems.join(" | ")));
        }
    }

private:
    std::unique_ptr<QTemporaryDir> settings_;
};

QTEST_MAIN(QtButtonsTest)
#include "qt_buttons_test.moc"
