/*
 * Turns typed text into doubles and doubles into two-decimal text without consulting the locale.
 * Both readings pass their text through plain, which rewrites foreign digits and signs as ASCII; a
 * scanner then gathers the accepted characters into a Spelled, and to_double converts that. The
 * scanners differ in what a misfit does: leading_ascii keeps what it has so far, strict_ascii
 * returns nothing. picture goes the other way and rounds on a string of decimal digits, not in
 * binary arithmetic. No state is kept between calls.
 */
#include "numtext.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace numtext {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The number part of a text, gathered into plain ASCII ("-12.5e3") so that
// std::from_chars, which ignores the locale, can turn it into a double.
struct Spelled {
    std::string mantissa;  // sign, digits and at most one period
    std::string exponent;  // sign and digits, or empty
    bool has_digit = false;
};

double to_double(const Spelled& s) {
    // Covers an empty mantissa, a lone sign and a lone period, none of which from_chars could
    // convert.
    if (!s.has_digit) return 0.0;
    std::string text = s.mantissa;
    if (!s.exponent.empty()) text += "e" + s.exponent;
    const char* first = text.data();
    if (*first == '+') ++first;  // from_chars takes no plus sign
    double value = 0.0;
    auto [ptr, ec] = std::from_chars(first, text.data() + text.size(), value);
    // from_chars leaves value untouched here and does not say whether the number was too large or
    // too small.
    if (ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: find out which from the digits.
        bool negative = text.front() == '-';
        long long exp10 = 0;
        if (!s.exponent.empty()) {
            auto [p, e] = std::from_chars(s.exponent.data() + (s.exponent[0] == '+'),
                                          s.exponent.data() + s.exponent.size(), exp10);
            // An exponent too long even for a long long is replaced by one far beyond a double's
            // range of roughly 308 either way.
            if (e == std::errc::result_out_of_range) exp10 = s.exponent[0] == '-' ? -100000 : 100000;
        }
        // Position of the first significant digit relative to the period.
        long long lead = 0;
        // lead becomes the power of ten just above the first significant digit: 3 for "123.4", -2
        // for "0.001". For "1e400" the sum 1 + 400 is positive, so infinity; for "0.0000001e-400"
        // it is -6 - 400, so zero.
        bool seen_point = false, seen_significant = false;
        for (char c : s.mantissa) {
            if (c == '.') { seen_point = true; continue; }
            if (!is_digit(c)) continue;
            if (!seen_significant && c != '0') seen_significant = true;
            if (seen_significant && !seen_point) ++lead;
            if (!seen_significant && seen_point) --lead;
        }
        bool huge = lead + exp10 > 0;
        value = huge ? std::numeric_limits<double>::infinity() : 0.0;
        if (negative) value = -value;
    }
    return value;
}

// The text with every character that has an ASCII equivalent replaced by
// it; everything else, broken UTF-8 too, stays as it was and so ends a number.
std::string plain(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // Only two- and three-byte UTF-8 sequences are decoded, as no character with an equivalent
        // needs more. Any other byte, plain ASCII included, is copied singly.
        std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : 1;
        char32_t c = length == 2 ? lead & 0x1F : lead & 0x0F;
        bool whole = length > 1 && i + length <= text.size();
        for (std::size_t k = 1; whole && k < length; ++k) {
            const unsigned char b = static_cast<unsigned char>(text[i + k]);
            if ((b & 0xC0) != 0x80) whole = false;
            c = (c << 6) | (b & 0x3F);
        }
        if (whole && length == 3 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) whole = false;  // overlong, surrogate
        const char a = whole ? ascii_equivalent(c) : 0;
        if (a != 0) out += a;
        else out.append(text.substr(i, whole ? length : 1));
        // After a broken sequence only one byte is passed over, so a digit that follows a stray
        // lead byte is still seen.
        i += whole ? length : 1;
    }
    return out;
}

// Declared ahead because the public functions that call them stand before their definitions.
double leading_ascii(std::string_view text);
std::optional<double> strict_ascii(std::string_view text);

}  // namespace

char ascii_equivalent(char32_t c) {
    if (c >= 0x0660 && c <= 0x0669) return static_cast<char>('0' + (c - 0x0660));
    if (c >= 0x06F0 && c <= 0x06F9) return static_cast<char>('0' + (c - 0x06F0));
    // The full-width block runs parallel to ASCII: U+FF15 less FEE0 is 35 in hexadecimal, the
    // digit 5.
    if (c >= 0xFF01 && c <= 0xFF5E) return static_cast<char>(c - 0xFEE0);  // full-width ASCII
    if (c >= 0x2000 && c <= 0x200A) return ' ';
    switch (c) {
    case 0x066B: case 0x06D4: return '.';
    case 0x2212: return '-';
    case 0x202F: case 0x205F: case 0x3000: return ' ';
    default: return 0;
    }
}

double leading_number(std::string_view text) { return leading_ascii(plain(text)); }

std::optional<double> strict_number(std::string_view text) { return strict_ascii(plain(text)); }

namespace {

double leading_ascii(std::string_view text) {
    Spelled s;
    enum { Sign, Whole, Fraction, ExpMark, ExpSign, ExpDigits } state = Sign;
    // Held back until a digit arrives, so that "5e" and "5e+" read as 5 and not as a number with a
    // broken exponent.
    std::string pending_exponent;
    for (char c : text) {
        // Blanks are dropped before the state is looked at, so they may even split a number: "1 2
        // 3" reads as 123 and "- 5" as -5.
        if (c == ' ' || c == '\t' || c == '\n') continue;
        if (state == Sign) {
            if (c == '+' || c == '-') { s.mantissa += c; state = Whole; continue; }
            // With no sign, the same character goes on to be tried as a digit or period. ExpSign
            // hands its character on to ExpDigits in the same way.
            state = Whole;
        }
        if (state == Whole) {
            if (is_digit(c)) { s.mantissa += c; s.has_digit = true; continue; }
            if (c == '.') { s.mantissa += c; state = Fraction; continue; }
        } else if (state == Fraction) {
            if (is_digit(c)) { s.mantissa += c; s.has_digit = true; continue; }
        } else if (state == ExpSign) {
            if (c == '+' || c == '-') { pending_exponent += c; state = ExpDigits; continue; }
            state = ExpDigits;
        }
        if (state == ExpDigits) {
            if (is_digit(c)) { pending_exponent += c; s.exponent = pending_exponent; continue; }
            break;
        }
        // An exponent needs a digit before it, so "e5" reads as 0. A second period also ends here:
        // "1.2.3" gives 1.2.
        if ((state == Whole || state == Fraction) && s.has_digit &&
            (c == 'e' || c == 'E' || c == 'd' || c == 'D')) {
            state = ExpSign;
            continue;
        }
        break;
    }
    return to_double(s);
}

std::optional<double> strict_ascii(std::string_view text) {
    // Line feeds are not trimmed, so a text with one is refused here although leading_ascii would
    // skip it.
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    size_t b = 0, e = text.size();
    while (b < e && blank(text[b])) ++b;
    while (e > b && blank(text[e - 1])) --e;
    std::string_view t = text.substr(b, e - b);
    Spelled s;
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) s.mantissa += t[i++];
    bool point = false;
    for (; i < t.size(); ++i) {
        char c = t[i];
        if (is_digit(c)) { s.mantissa += c; s.has_digit = true; }
        else if (c == '.' && !point) { s.mantissa += c; point = true; }
        else break;
    }
    if (!s.has_digit) return std::nullopt;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E' || t[i] == 'd' || t[i] == 'D')) {
        ++i;
        std::string exp;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) exp += t[i++];
        size_t digits = 0;
        for (; i < t.size() && is_digit(t[i]); ++i, ++digits) exp += t[i];
        // An exponent mark without digits refuses the whole text, where leading_ascii would keep
        // the part before it.
        if (digits == 0) return std::nullopt;
        s.exponent = exp;
    }
    // Anything left over, such as the unit in "5 m" or a second period, makes the text no number.
    if (i != t.size()) return std::nullopt;
    return to_double(s);
}

}  // namespace

std::string picture(double value, int blanks, Step step) {
    if (!std::isfinite(value)) return {};
    bool negative = std::signbit(value);
    std::string whole, frac;
    if (step == Step::Direct) {
        // The value itself: its exact decimal text (a double has at most
        // 1074 decimals), so only a true half rounds up.
        char buf[1500];
        // The buffer holds the longest case: 309 digits, the period and 1074 decimals make 1384
        // characters. With a fixed number of decimals the period is present even for whole values.
        auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed, 1074);
        const std::string fixed(buf, res.ptr);
        const size_t point = fixed.find('.');
        whole = fixed.substr(0, point);
        frac = fixed.substr(point + 1);
    } else {
        // Its decimal text of 15 significant digits: d.ddd...e±x
        char buf[64];
        // One digit before the period and 14 after it. 1.005 becomes 1.00500000000000e+00 and
        // later rounds to 1.01, while the direct way sees 1.00499... and gives 1.00.
        auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
        std::string sci(buf, res.ptr);
        if (sci[0] == '-') sci.erase(0, 1);
        size_t epos = sci.find('e');
        int exp10 = std::stoi(sci.substr(epos + 1));
        std::string digits;
        for (size_t k = 0; k < epos; ++k)
            if (is_digit(sci[k])) digits += sci[k];
        // Value = 0.digits × 10^(exp10 + 1): whole part and decimals.
        int point = exp10 + 1;  // digits before the period
        // For 92.1234 point is 2, giving "92" and "1234...". For 1e20 it is 21, so six zeros are
        // added to the 15 digits.
        if (point > 0) {
            if (static_cast<int>(digits.size()) < point) digits.append(point - digits.size(), '0');
            whole = digits.substr(0, point);
            frac = digits.substr(point);
        } else {
            // For 0.004 point is -2, so two zeros go before the digits and the decimals begin
            // "004".
            whole = "0";
            frac = std::string(-point, '0') + digits;
        }
    }
    // Hundredths, rounding half away from zero on the third decimal.
    if (frac.size() < 3) frac.append(3 - frac.size(), '0');
    // The third decimal alone decides, since digits after it cannot bring the rest below or up to
    // a half.
    bool round_up = frac[2] >= '5';
    // Whole part and hundredths are joined so that a carry can cross the period: 9.999 keeps
    // "999", turns to "000", gains a 1 in front and shows as 10.00.
    std::string kept = whole + frac.substr(0, 2);
    if (round_up) {
        int k = static_cast<int>(kept.size()) - 1;
        while (k >= 0 && kept[k] == '9') kept[k--] = '0';
        if (k < 0) kept.insert(kept.begin(), '1');
        else ++kept[k];
    }
    std::string int_part = kept.substr(0, kept.size() - 2);
    size_t nz = int_part.find_first_not_of('0');
    int_part = nz == std::string::npos ? "0" : int_part.substr(nz);
    std::string shown = int_part + "." + kept.substr(kept.size() - 2);
    // The sign is added only if a digit other than 0 is left after rounding, so -0.004 and
    // negative zero show as 0.00.
    if (negative && shown.find_first_not_of("0.") != std::string::npos) shown = "-" + shown;
    std::string pad(static_cast<size_t>(blanks < 0 ? 0 : blanks), ' ');
    return pad + shown + pad;
}

}  // namespace numtext
