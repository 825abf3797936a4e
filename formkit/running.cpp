#include "running.h"

#ifdef _WIN32
// Not <windows.h>: this folder has a windows.h of its own.
#include <windef.h>
#include <winbase.h>

#include <string>
#endif

namespace formkit {

#ifdef _WIN32
void mark_running(const char* program) {
    // Global: an installer in another session (another user) sees it too.
    // The handles stay open; Windows closes them when the process ends,
    // however it ends. When another user's program made the global one first,
    // it cannot be opened here and is held by that program instead.
    for (const char* space : {"Local\\", "Global\\"}) {
        const std::string name = std::string(space) + running_mutex_prefix + program;
        CreateMutexA(nullptr, FALSE, name.c_str());
    }
}
#else
void mark_running(const char*) {}
#endif

}  // namespace formkit
