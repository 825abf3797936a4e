#include "platform.h"

#include "installed.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPushButton>

namespace formkit {

namespace {
int beeps = 0;
Responder responder;
}  // namespace

void prepare_application() {
    QApplication::setLayoutDirection(Qt::RightToLeft);
    // An installed program brings the display faces that Windows lacks.
    register_fonts_in(QApplication::applicationDirPath() + "/fonts");
    // Wine's Tahoma is a metric twin with Arabic glyphs; Debian does not
    // register it with fontconfig.
    for (const char* file : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"})
        if (QFile::exists(QString::fromLatin1(file)))
            QFontDatabase::addApplicationFont(QString::fromLatin1(file));
    // Latin letters from the metric twin, Arabic from a Naskh face.
    QFont::insertSubstitutions("Times New Roman", {"Liberation Serif", "Noto Naskh Arabic", "Amiri", "DejaVu Sans"});
    QFont::insertSubstitutions("Courier New", {"Liberation Mono", "Noto Naskh Arabic", "DejaVu Sans Mono"});
    QFont::insertSubstitutions("Tahoma", {"Noto Sans Arabic", "DejaVu Sans"});
    QFont::insertSubstitutions("PT Bold Heading", {"Noto Kufi Arabic", "Amiri", "DejaVu Sans"});
    QFont::insertSubstitutions("PT Bold Stars", {"Amiri", "Noto Naskh Arabic", "DejaVu Sans"});
}

void beep() {
    ++beeps;
    QApplication::beep();
}

int beep_count() { return beeps; }

void set_message_responder(Responder r) { responder = std::move(r); }

void warn(QWidget* parent, const QString& prompt, const QString& title) {
    if (responder) { responder({Message::Warning, prompt, title}); return; }
    QMessageBox box(QMessageBox::Warning, title, prompt, QMessageBox::Ok, parent);
    box.exec();
}

bool ask_yes_no(QWidget* parent, const QString& prompt, const QString& title) {
    if (responder) return responder({Message::YesNo, prompt, title});
    QMessageBox box(QMessageBox::NoIcon, title, prompt, QMessageBox::Yes | QMessageBox::No, parent);
    return box.exec() == QMessageBox::Yes;
}

}  // namespace formkit
