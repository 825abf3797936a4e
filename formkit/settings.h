// What the programs remember for the user between runs (the sheet's project
// and engineer lines, the cutting list's settings): one INI file under the
// organisation's folder, ~/.config/Kestrum and Vardel/settings.ini on Linux
// and %APPDATA%\Kestrum and Vardel\settings.ini on Windows, which the
// uninstaller removes. Tests move it with QSettings::setPath (IniFormat).
// A settings file that cannot be read (a FIFO, a folder, no right to read
// it) is never waited on: the defaults hold, in a stand-in kept for the run,
// and the user is told once.
#pragma once

#include <QSettings>

#include <memory>

namespace formkit {

inline constexpr const char* organisation = "Kestrum and Vardel";

std::unique_ptr<QSettings> settings();
// The INI file at `path`, looked at the same way first (a test's own file).
std::unique_ptr<QSettings> settings_at(const QString& path);

// The settings file's path.
QString settings_path();

}  // namespace formkit
