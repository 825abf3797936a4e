#include "platform.h"
#include "steel_window.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    formkit::prepare_application();
    vardel::start_up();
    return app.exec();
}
