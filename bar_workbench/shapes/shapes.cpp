#include "shapes.h"

#include "numtext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <utility>
#include <numbers>

namespace shapes {
namespace {

using Dims = std::array<double, 5>;

// One shape: its letters, which of them a length needs, its legs that end
// the bar (each at least P long) and its legs between two bends (each with a
// straight of at least 4d between them), and its length. `k` is 1 for the
// standard's deductions and 0 for the plain sum.
struct Shape {
    const char* code;
    const char* letters;
    const char* needed;
    const char* end_legs;
    const char* inner_legs;
    double (*length)(const Dims& x, double r, double d, double k);
};

constexpr double pi = std::numbers::pi;

// The expressions of the standard's table, letter for letter; a letter in
// brackets there is the one left to take up the tolerances.
const Shape table[] = {
    {"00", "A", "A", "", "", [](const Dims& x, double, double, double) { return x[0]; }},
    {"01", "A", "A", "", "", [](const Dims& x, double, double, double) { return x[0]; }},
    {"11", "AB", "AB", "AB", "",
     [](const Dims& x, double r, double d, double k) { return x[0] + x[1] - k * (0.5 * r + d); }},
    {"12", "ABC", "ABC", "AB", "",
     [](const Dims& x, double, double d, double k) { return x[0] + x[1] - k * (0.43 * x[2] + 1.2 * d); }},
    {"13", "ABC", "ABC", "AC", "",
     [](const Dims& x, double, double d, double k) {
         return x[0] + (k ? 0.57 : 1.0) * x[1] + x[2] - k * 1.6 * d;
     }},
    {"21", "ABC", "ABC", "AC", "B",
     [](const Dims& x, double r, double d, double k) { return x[0] + x[1] + x[2] - k * (r + 2 * d); }},
    {"26", "ABCD", "ABC", "AC", "",
     [](const Dims& x, double, double, double) { return x[0] + x[1] + x[2]; }},
    {"31", "ABCD", "ABCD", "AD", "BC",
     [](const Dims& x, double r, double d, double k) {
         return x[0] + x[1] + x[2] + x[3] - k * (1.5 * r + 3 * d);
     }},
    {"33", "ABC", "ABC", "C", "",
     [](const Dims& x, double, double d, double k) {
         return 2 * x[0] + (k ? 1.7 : 2.0) * x[1] + 2 * x[2] - k * 4 * d;
     }},
    {"41", "ABCDE", "ABCDE", "AE", "BCD",
     [](const Dims& x, double r, double d, double k) {
         return x[0] + x[1] + x[2] + x[3] + x[4] - k * (2 * r + 4 * d);
     }},
    {"51", "ABC", "ABC", "C", "AB",
     [](const Dims& x, double r, double d, double k) {
         return 2 * (x[0] + x[1] + x[2]) - k * (2.5 * r + 5 * d);
     }},
    {"63", "ABC", "ABC", "C", "AB",
     [](const Dims& x, double r, double d, double k) {
         return 2 * x[0] + 3 * x[1] + 2 * x[2] - k * (3 * r + 6 * d);
     }},
    {"75", "AB", "AB", "", "",
     [](const Dims& x, double, double d, double k) { return pi * (x[0] - k * d) + x[1]; }},
    // A helix: A its outside diameter, B its pitch, C its turns. The
    // standard's short form holds while the pitch is at most A/5.
    {"77", "ABC", "ABC", "", "",
     [](const Dims& x, double, double d, double k) {
         const double round = pi * (x[0] - k * d);
         if (x[1] <= x[0] / 5) return x[2] * round;
         return x[2] * std::sqrt(round * round + x[1] * x[1]);
     }},
    {"99", "", "", "", "", nullptr},
};

const Shape* find(std::string_view code) {
    const std::string c = normal_code(code);
    for (const Shape& s : table)
        if (c == s.code) return &s;
    return nullptr;
}

// The next character of a UTF-8 text (a broken byte reads as itself).
char32_t next_char(std::string_view t, size_t& i) {
    const auto b = static_cast<unsigned char>(t[i]);
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    if (extra && i + extra >= t.size()) extra = 0;
    char32_t c = extra ? (b & (0x3F >> extra)) : b;
    for (int k = 1; k <= extra; ++k) c = (c << 6) | (static_cast<unsigned char>(t[i + k]) & 0x3F);
    i += 1 + extra;
    return c;
}

std::string mm_text(double v) {
    char buf[64];
    if (std::abs(v - std::round(v)) < 1e-9)
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else
        std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

std::string letter(int i) { return std::string(1, static_cast<char>('A' + i)); }

constexpr double longest_mm = 1e6;  // a kilometre: no bar dimension is longer

}  // namespace

bool known(std::string_view code) { return find(code) != nullptr; }

std::string normal_code(std::string_view code) {
    std::string digits;
    for (size_t i = 0; i < code.size();) {
        char32_t c = next_char(code, i);
        char a = c < 0x80 ? static_cast<char>(c) : numtext::ascii_equivalent(c);
        if (a == ' ' || a == '\t') continue;
        if (a < '0' || a > '9' || digits.size() == 2) return "";
        digits += a;
    }
    if (digits.empty()) return "";
    if (digits.size() == 1) digits.insert(0, "0");
    for (const Shape& s : table)
        if (digits == s.code) return digits;
    return "";
}

std::string letters(std::string_view code) {
    const Shape* s = find(code);
    return s ? s->letters : "";
}

std::string needed_letters(std::string_view code) {
    const Shape* s = find(code);
    return s ? s->needed : "";
}

double minimum_radius_mm(int d) {
    if (d <= 0) return 0;
    if (d == 25) return 87;  // the table's own figure for 3.5 × 25
    return d <= 16 ? 2.0 * d : 3.5 * d;
}

double minimum_end_projection_mm(int d) {
    if (d <= 0) return 0;
    // The standard's table of its sizes.
    static constexpr std::pair<int, double> table[] = {{6, 110},  {8, 115},  {10, 120},  {12, 125},  {16, 130},
                                                       {20, 190}, {25, 240}, {32, 305}, {40, 380}, {50, 475}};
    auto up_to_5 = [](double p) { return std::ceil(p / 5 - 1e-9) * 5; };
    // The bend, the bar and a straight of 5d held in the bender.
    const double bend_and_straight = minimum_radius_mm(d) + d + 5.0 * d;
    for (std::size_t i = 0; i < std::size(table); ++i) {
        if (table[i].first == d) return table[i].second;
        // Between two of the table's sizes: along the line between them, and
        // never less than the bend and its straight (the radius grows at 20 mm).
        if (i > 0 && d < table[i].first && d > table[i - 1].first) {
            const auto [d0, p0] = table[i - 1];
            const auto [d1, p1] = table[i];
            const double between = p0 + (p1 - p0) * (d - d0) / static_cast<double>(d1 - d0);
            return up_to_5(std::max(between, bend_and_straight));
        }
    }
    // Smaller or larger than the table's: at least 90 mm of straight in the bender.
    return up_to_5(minimum_radius_mm(d) + d + std::max(5.0 * d, 90.0));
}

Result cutting_length(const Input& in, LengthRule rule, int round_to_mm) {
    Result out;
    const Shape* s = find(in.code);
    if (!s) {
        out.why = in.code.empty() ? "رمز الشكل غير مذكور" : "رمز الشكل \"" + in.code + "\" غير معروف";
        return out;
    }
    if (in.diameter_mm <= 0 || in.diameter_mm > 100) {
        out.why = in.diameter_mm <= 0 ? "القطر غير مذكور" : "القطر " + std::to_string(in.diameter_mm) + " مم خارج المدى (حتى 100 مم)";
        return out;
    }
    for (int i = 0; i < 5; ++i) {
        const double v = in.dims_mm[i];
        if (!std::isfinite(v) || v < 0 || v > longest_mm) {
            out.why = "البعد " + letter(i) + " غير صالح";
            return out;
        }
    }
    const double d = in.diameter_mm;
    const double r = minimum_radius_mm(in.diameter_mm);
    const double k = rule == LengthRule::Standard ? 1.0 : 0.0;
    double exact = 0;
    if (!s->length) {
        if (!(in.typed_length_mm > 0) || in.typed_length_mm > longest_mm) {
            out.why = in.typed_length_mm > longest_mm ? "طول القص المكتوب خارج المدى" : "الشكل 99: اكتب طول القص";
            return out;
        }
        exact = in.typed_length_mm;
    } else {
        Dims x = in.dims_mm;
        if (s->code == std::string_view("01") && x[0] == 0 && in.typed_length_mm > 0 && in.typed_length_mm <= longest_mm)
            x[0] = in.typed_length_mm;
        for (const char* c = s->needed; *c; ++c)
            if (x[*c - 'A'] == 0) {
                out.why = "الشكل " + std::string(s->code) + ": البعد " + std::string(1, *c) + " غير مذكور";
                return out;
            }
        exact = s->length(x, r, d, k);
        if (!(exact > 0)) {
            out.why = "الشكل " + std::string(s->code) + ": الأبعاد تعطي طولًا غير موجب";
            return out;
        }
        // Dimensions too short to bend: said, never refused. An end leg is
        // at least P (more where the shape's own note asks); a leg between
        // two bends keeps a straight of 4d between them: 10d outside up to
        // 16 mm, 13d above.
        const std::string code = s->code;
        const double p = minimum_end_projection_mm(in.diameter_mm);
        double end_min = p;
        std::string end_rule = "P";
        if (code == "12") {
            end_min = std::max(p, x[2] + 6 * d);
            if (end_min > p) end_rule = "R + 6d";
        } else if (code == "13" || code == "33") {
            end_min = std::max(p, x[1] / 2 + 5 * d);
            if (end_min > p) end_rule = "B/2 + 5d";
        }
        for (const char* c = s->end_legs; *c; ++c) {
            const double v = x[*c - 'A'];
            if (v < end_min)
                out.warnings.push_back("البعد " + std::string(1, *c) + " (" + mm_text(v) + " مم) أقصر من أقل امتداد " +
                                       end_rule + " = " + mm_text(end_min) + " مم للقطر " + std::to_string(in.diameter_mm));
        }
        const double inner_min = (in.diameter_mm <= 16 ? 10 : 13) * d;
        for (const char* c = s->inner_legs; *c; ++c) {
            const double v = x[*c - 'A'];
            if (v < inner_min)
                out.warnings.push_back("البعد " + std::string(1, *c) + " (" + mm_text(v) + " مم) أقصر من " + mm_text(inner_min) +
                                       " مم: الجزء المستقيم بين الثنيتين أقل من 4d");
        }
        if (code == "12" && x[2] < r)
            out.warnings.push_back("نصف قطر الثني R (" + mm_text(x[2]) + " مم) أصغر من الأدنى " + mm_text(r) + " مم");
        if ((code == "13" || code == "33") && x[1] < 2 * (r + d))
            out.warnings.push_back("البعد B (" + mm_text(x[1]) + " مم) أقصر من 2(r + d) = " + mm_text(2 * (r + d)) + " مم");
        if (code == "33" && x[0] < 12 * d + 30)
            out.warnings.push_back("البعد A (" + mm_text(x[0]) + " مم) أقصر من 12d + 30 = " + mm_text(12 * d + 30) + " مم");
    }
    out.exact_mm = exact;
    // Up to the next step; a hair above a step from the arithmetic stays on it.
    const double step = round_to_mm > 0 ? round_to_mm : 1;
    out.length_mm = static_cast<long long>(std::ceil(exact / step - 1e-9) * step);
    out.ok = true;
    return out;
}

}  // namespace shapes
