#include "mdi_form.h"
#include "platform.h"
#include "translations.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Lets a Wayland desktop tie the windows to the menu entry and its icon.
    QGuiApplication::setDesktopFileName("org.concretesteel.kestrum");
    formkit::prepare_application();
    formkit::install_qt_arabic();  // Qt's own buttons and dialogs in Arabic
    std::unique_ptr<kestrum::MainWindow> window(kestrum::start_up());
    return app.exec();
}
