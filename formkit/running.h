// While a program runs it holds a named mutex, which the Windows installer
// and uninstaller look for before they touch the program's folder.
#pragma once

namespace formkit {

// The mutex name of `program` ("Kestrum", "Vardel"), as the installer spells it.
inline constexpr const char* running_mutex_prefix = "KestrumVardel.";

// Holds the mutex running_mutex_prefix + `program`, in the session's and in
// the global namespace, until the process ends. Does nothing off Windows.
void mark_running(const char* program);

}  // namespace formkit
