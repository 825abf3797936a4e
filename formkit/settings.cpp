/*
 * Opens the INI store; each call makes a new object.
 */
#include "settings.h"

namespace formkit {

std::unique_ptr<QSettings> settings() {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, organisation, "settings");
}

}  // namespace formkit
