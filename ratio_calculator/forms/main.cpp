#include "platform.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    formkit::prepare_application();
    return 0;
}
