// Qt's own texts (the buttons of message boxes, the file and print dialogs,
// the child windows' system menu) in Arabic, as the rest of the programs.
#pragma once

#include <QString>
#include <QStringList>

namespace formkit {

// The folders searched for Qt's Arabic catalogue, first found first: the
// `translations` folder beside the program (the Windows installer puts it
// there), then Qt's own translations folder (Debian: qt6-translations-l10n).
QStringList qt_translation_folders();

// Installs Qt's Arabic catalogue for the application; false when none of
// the folders holds it (Qt's texts then stay in English).
bool install_qt_arabic();

}  // namespace formkit
