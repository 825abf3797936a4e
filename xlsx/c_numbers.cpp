#include "c_numbers.h"

#include <clocale>

#ifdef _WIN32
#include <cstdlib>
#include <cstring>
#include <string>
#else
#include <locale.h>
#endif

namespace xlsx {

#ifdef _WIN32
// The Windows build formats its numbers with dtoa already; a per-thread C
// numeric locale keeps any other printf of the library out of the user's.
CNumbers::CNumbers() {
    mode_ = _configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
    const char* now = std::setlocale(LC_NUMERIC, nullptr);
    saved_ = now ? new std::string(now) : nullptr;
    std::setlocale(LC_NUMERIC, "C");
}

CNumbers::~CNumbers() {
    if (auto* s = static_cast<std::string*>(saved_)) {
        std::setlocale(LC_NUMERIC, s->c_str());
        delete s;
    }
    _configthreadlocale(mode_);
}
#else
CNumbers::CNumbers() {
    locale_t base = duplocale(LC_GLOBAL_LOCALE);
    locale_t c = base ? newlocale(LC_NUMERIC_MASK, "C", base) : nullptr;
    if (!c) {
        if (base) freelocale(base);
        return;
    }
    own_ = c;
    saved_ = uselocale(c);
}

CNumbers::~CNumbers() {
    if (!own_) return;
    uselocale(static_cast<locale_t>(saved_));
    freelocale(static_cast<locale_t>(own_));
}
#endif

}  // namespace xlsx
