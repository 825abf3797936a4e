// Sets a locale whose decimal sign is a comma (German) or an Arabic one, by
// its POSIX name or, on Windows, by that system's names for it.
#pragma once

#include <clocale>
#include <string>

namespace testlocale {

inline bool use(const std::string& posix) {
    if (std::setlocale(LC_ALL, posix.c_str())) return true;
#ifdef _WIN32
    static const char* const german[] = {"de-DE", "German_Germany.1252", "German"};
    static const char* const arabic[] = {"ar-EG", "Arabic_Egypt.1256", "Arabic"};
    for (const char* name : posix.rfind("de_", 0) == 0 ? german : arabic)
        if (std::setlocale(LC_ALL, name)) return true;
#endif
    return false;
}

}  // namespace testlocale
