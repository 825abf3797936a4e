// Sets a locale whose decimal sign is a comma (German) or an Arabic one, by
// its POSIX name or, on Windows, by that system's names for it.
#pragma once

#include <clocale>
#include <initializer_list>
#include <string>

namespace testlocale {

inline bool use(const std::string& posix) {
    if (std::setlocale(LC_ALL, posix.c_str())) return true;
#ifdef _WIN32
    const bool german = posix.rfind("de_", 0) == 0;
    for (const char* name : german ? std::initializer_list<const char*>{"de-DE", "German_Germany.1252", "German"}
                                   : std::initializer_list<const char*>{"ar-EG", "Arabic_Egypt.1256", "Arabic"})
        if (std::setlocale(LC_ALL, name)) return true;
#endif
    return false;
}

}  // namespace testlocale
