/*
 * Decides whether a path leads to one of two fixed names in the current folder. Both sides are
 * made absolute and resolved, then compared as names, which also works for files that do not exist
 * yet. A second test asks the file system whether both are the same file. Either match is enough.
 */
#include "record_names.h"

#include <cwctype>
#include <filesystem>

namespace fileio {

namespace fs = std::filesystem;

namespace {

fs::path as_path(const std::string& s) {
#ifdef _WIN32
    return fs::path(std::u8string(s.begin(), s.end()));
#else
    return fs::path(s);
#endif
}

// The path with every link and "." or ".." resolved as far as it exists.
fs::path resolved(const fs::path& p) {
    // Made absolute first, because weakly_canonical may leave a relative path relative when
    // nothing of it exists, and it would then never match an absolute one.
    std::error_code error;
    fs::path whole = fs::absolute(p, error);
    if (error) return p.lexically_normal();
    fs::path r = fs::weakly_canonical(whole, error);
    return error ? whole.lexically_normal() : r;
}

bool same_name(const fs::path& a, const fs::path& b) {
#ifdef _WIN32
    const std::wstring x = a.wstring(), y = b.wstring();
    if (x.size() != y.size()) return false;
    for (std::size_t k = 0; k < x.size(); ++k) {
        wchar_t c = x[k], d = y[k];
        if (c == L'/') c = L'\\';
        if (d == L'/') d = L'\\';
        if (std::towlower(c) != std::towlower(d)) return false;
    }
    return true;
#else
    return a == b;
#endif
}

}  // namespace

bool is_record_file(const std::string& path) {
    if (path.empty()) return false;
    const fs::path target = as_path(path);
    const fs::path target_resolved = resolved(target);
    for (const char* name : {record_file_name, record_temp_name}) {
        const fs::path record(name);
        if (same_name(target_resolved, resolved(record))) return true;
        std::error_code error;
        // Catches hard links, which resolving cannot see. It reports an error when a file is
        // missing, and that counts as no match.
        if (fs::equivalent(target, record, error) && !error) return true;
    }
    return false;
}

}  // namespace fileio
