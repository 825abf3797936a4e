#include "record_fields.h"

#include "cp1256.h"

#include <algorithm>

namespace slabfile {
namespace {

constexpr char32_t replacement = 0xFFFD;

// The next character of a UTF-8 text. An invalid sequence gives U+FFFD and
// is skipped up to the first byte that cannot continue it (at least one).
char32_t next_character(std::string_view s, std::size_t& i) {
    const unsigned char lead = static_cast<unsigned char>(s[i++]);
    if (lead < 0x80) return lead;
    int length;
    char32_t c;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2, c = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3, c = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4, c = lead & 0x07;
    else return replacement;
    for (int k = 1; k < length; ++k) {
        if (i >= s.size()) return replacement;
        const unsigned char b = static_cast<unsigned char>(s[i]);
        // The second byte's range rules out overlong forms, surrogates and
        // characters beyond U+10FFFF.
        unsigned char low = 0x80, high = 0xBF;
        if (k == 1) {
            if (lead == 0xE0) low = 0xA0;
            else if (lead == 0xED) high = 0x9F;
            else if (lead == 0xF0) low = 0x90;
            else if (lead == 0xF4) high = 0x8F;
        }
        if (b < low || b > high) return replacement;
        c = (c << 6) | (b & 0x3F);
        ++i;
    }
    return c;
}

// A NUL byte is fill (files grown by other programs carry them): it reads
// as a blank, and a NUL character is written as one.
bool is_blank(char b) { return b == ' ' || b == '\0'; }

}  // namespace

std::string encode_field(std::string_view utf8) {
    std::string out;
    std::size_t i = 0;
    for (int characters = 0; i < utf8.size() && characters < field_width; ++characters) {
        const char32_t c = next_character(utf8, i);
        const int byte = c == 0 ? ' ' : cp1256::to_byte(c);
        if (byte >= 0) {
            out += static_cast<char>(byte);
            continue;
        }
        std::string_view bytes = cp1256::equivalent(c);
        if (bytes.empty()) bytes = "?";
        if (out.size() + bytes.size() > static_cast<std::size_t>(field_width)) break;
        out += bytes;
    }
    out.resize(field_width, ' ');
    return out;
}

std::string decode_field(std::string_view bytes) {
    std::size_t first = 0, last = bytes.size();
    while (first < last && is_blank(bytes[first])) ++first;
    while (last > first && is_blank(bytes[last - 1])) --last;
    std::string out = cp1256::to_utf8(bytes.substr(first, last - first));
    std::replace(out.begin(), out.end(), '\0', ' ');
    return out;
}

bool is_blank(const Record& r) {
    for (const std::string& text : r)
        if (!text.empty()) return false;
    return true;
}

}  // namespace slabfile
