#include "installed.h"
#include "platform.h"
#include "running.h"
#include "settings.h"
#include "steel_window.h"
#include "translations.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The installer waits while the program runs; Qt's settings live under
    // the one name the uninstaller removes.
    formkit::mark_running("Vardel");
    QCoreApplication::setOrganizationName(formkit::organisation);
    // Lets a Wayland desktop tie the windows to the menu entry and its icon.
    QGuiApplication::setDesktopFileName("org.concretesteel.vardel");
    formkit::prepare_application();
    formkit::install_qt_arabic();  // Qt's own buttons and dialogs in Arabic
#ifdef _WIN32
    // Started from its Start-menu entry or by a double click, Vardel is in
    // its installed folder, which a standard user cannot write: its record
    // file goes to Documents\Vardel instead.
    formkit::leave_program_folder("Vardel");
#endif
    vardel::start_up();
    return app.exec();
}
