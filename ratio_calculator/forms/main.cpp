#include "mdi_form.h"
#include "platform.h"
#include "running.h"
#include "settings.h"
#include "translations.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The installer waits while the program runs; Qt's settings live under
    // the one name the uninstaller removes.
    formkit::mark_running("Kestrum");
    QCoreApplication::setOrganizationName(formkit::organisation);
    // Lets a Wayland desktop tie the windows to the menu entry and its icon.
    QGuiApplication::setDesktopFileName("org.concretesteel.kestrum");
    formkit::prepare_application();
    formkit::install_qt_arabic();  // Qt's own buttons and dialogs in Arabic
    std::unique_ptr<kestrum::MainWindow> window(kestrum::start_up());
    return app.exec();
}
