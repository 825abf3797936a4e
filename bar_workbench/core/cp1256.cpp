#include "cp1256.h"

#include "numtext.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace cp1256 {
namespace {

// Bytes 0x80-0xFF, in order.
constexpr std::array<char16_t, 128> upper_half = {
    0x20AC, 0x067E, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0679, 0x2039, 0x0152, 0x0686, 0x0698, 0x0688,  // 88
    0x06AF, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x06A9, 0x2122, 0x0691, 0x203A, 0x0153, 0x200C, 0x200D, 0x06BA,  // 98
    0x00A0, 0x060C, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x06BE, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,  // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x00B9, 0x061B, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x061F,  // B8
    0x06C1, 0x0621, 0x0622, 0x0623, 0x0624, 0x0625, 0x0626, 0x0627,  // C0
    0x0628, 0x0629, 0x062A, 0x062B, 0x062C, 0x062D, 0x062E, 0x062F,  // C8
    0x0630, 0x0631, 0x0632, 0x0633, 0x0634, 0x0635, 0x0636, 0x00D7,  // D0
    0x0637, 0x0638, 0x0639, 0x063A, 0x0640, 0x0641, 0x0642, 0x0643,  // D8
    0x00E0, 0x0644, 0x00E2, 0x0645, 0x0646, 0x0647, 0x0648, 0x00E7,  // E0
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x0649, 0x064A, 0x00EE, 0x00EF,  // E8
    0x064B, 0x064C, 0x064D, 0x064E, 0x00F4, 0x064F, 0x0650, 0x00F7,  // F0
    0x0651, 0x00F9, 0x0652, 0x00FB, 0x00FC, 0x200E, 0x200F, 0x06D2,  // F8
};

// (character, byte) for the upper half, sorted by character.
const std::array<std::pair<char16_t, unsigned char>, 128>& by_character() {
    static const auto table = [] {
        std::array<std::pair<char16_t, unsigned char>, 128> t{};
        for (int i = 0; i < 128; ++i) t[i] = {upper_half[i], static_cast<unsigned char>(0x80 + i)};
        std::sort(t.begin(), t.end());
        return t;
    }();
    return table;
}

// Every byte as a one-byte text, for equivalents that are a single byte.
const std::array<char, 256>& all_bytes() {
    static const auto bytes = [] {
        std::array<char, 256> b{};
        for (int i = 0; i < 256; ++i) b[i] = static_cast<char>(i);
        return b;
    }();
    return bytes;
}

std::string_view one(unsigned char byte) { return {&all_bytes()[byte], 1}; }

// Runs of presentation forms (isolated, final, initial, medial) of one
// letter: texts pasted from PDF files often carry them.
struct FormRun {
    char32_t first;
    int count;
    char16_t letter;
};
constexpr FormRun form_runs[] = {
    {0xFB56, 4, 0x067E}, {0xFB66, 4, 0x0679}, {0xFB7A, 4, 0x0686}, {0xFB88, 2, 0x0688},
    {0xFB8A, 2, 0x0698}, {0xFB8C, 2, 0x0691}, {0xFB8E, 4, 0x06A9}, {0xFB92, 4, 0x06AF},
    {0xFB9E, 2, 0x06BA}, {0xFBA6, 4, 0x06C1}, {0xFBAA, 4, 0x06BE}, {0xFBAE, 2, 0x06D2},
    {0xFBFC, 4, 0x064A},  // Farsi yeh, written as the Arabic yeh
    {0xFE80, 1, 0x0621}, {0xFE81, 2, 0x0622}, {0xFE83, 2, 0x0623}, {0xFE85, 2, 0x0624},
    {0xFE87, 2, 0x0625}, {0xFE89, 4, 0x0626}, {0xFE8D, 2, 0x0627}, {0xFE8F, 4, 0x0628},
    {0xFE93, 2, 0x0629}, {0xFE95, 4, 0x062A}, {0xFE99, 4, 0x062B}, {0xFE9D, 4, 0x062C},
    {0xFEA1, 4, 0x062D}, {0xFEA5, 4, 0x062E}, {0xFEA9, 2, 0x062F}, {0xFEAB, 2, 0x0630},
    {0xFEAD, 2, 0x0631}, {0xFEAF, 2, 0x0632}, {0xFEB1, 4, 0x0633}, {0xFEB5, 4, 0x0634},
    {0xFEB9, 4, 0x0635}, {0xFEBD, 4, 0x0636}, {0xFEC1, 4, 0x0637}, {0xFEC5, 4, 0x0638},
    {0xFEC9, 4, 0x0639}, {0xFECD, 4, 0x063A}, {0xFED1, 4, 0x0641}, {0xFED5, 4, 0x0642},
    {0xFED9, 4, 0x0643}, {0xFEDD, 4, 0x0644}, {0xFEE1, 4, 0x0645}, {0xFEE5, 4, 0x0646},
    {0xFEE9, 4, 0x0647}, {0xFEED, 2, 0x0648}, {0xFEEF, 2, 0x0649}, {0xFEF1, 4, 0x064A},
};

}  // namespace

char32_t to_unicode(unsigned char byte) {
    return byte < 0x80 ? char32_t{byte} : char32_t{upper_half[byte - 0x80]};
}

int to_byte(char32_t c) {
    if (c < 0x80) return static_cast<int>(c);
    const auto& t = by_character();
    auto it = std::lower_bound(t.begin(), t.end(), c,
                               [](const auto& entry, char32_t key) { return entry.first < key; });
    return it != t.end() && it->first == c ? it->second : -1;
}

std::string_view equivalent(char32_t c) {
    // Digits, periods, signs and blanks as the number readings take them.
    if (const char a = numtext::ascii_equivalent(c)) return one(static_cast<unsigned char>(a));
    switch (c) {
    case 0x066C: return ",";  // Arabic thousands separator
    case 0x066A: return "%";  // Arabic percent sign
    case 0x06CC: return one(0xED);  // Farsi yeh: the Arabic yeh
    // Lam-alef ligatures become the two letters.
    case 0xFEF5: case 0xFEF6: return "\xE1\xC2";
    case 0xFEF7: case 0xFEF8: return "\xE1\xC3";
    case 0xFEF9: case 0xFEFA: return "\xE1\xC5";
    case 0xFEFB: case 0xFEFC: return "\xE1\xC7";
    default: break;
    }
    for (const auto& run : form_runs)
        if (c >= run.first && c < run.first + run.count) return one(static_cast<unsigned char>(to_byte(run.letter)));
    return {};
}

std::string to_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char b : bytes) {
        const char32_t c = to_unicode(static_cast<unsigned char>(b));
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {  // the code page holds nothing beyond U+FFFF
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace cp1256
