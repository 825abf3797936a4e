#include "platform.h"
#include "steel_window.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Lets a Wayland desktop tie the windows to the menu entry and its icon.
    QGuiApplication::setDesktopFileName("org.concretesteel.vardel");
    formkit::prepare_application();
    vardel::start_up();
    return app.exec();
}
