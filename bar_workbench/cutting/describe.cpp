// The plan in words and the checks of its input.
#include "cutting.h"

#include <algorithm>
#include <cstdio>

namespace cutting {

namespace {
using wide = __int128;
// The limits below bound what check() accepts; 196 also caps the bars on hand of a stock and the
// count of a remnant line.
constexpr mm max_length = 1000 * 1000;           // 1 000 m
constexpr long long max_count = 1000000000;      // per line
constexpr long long max_bars = 1000000000000;    // per plan
constexpr std::size_t max_stocks = 100;
constexpr std::size_t max_remnant_lines = 100000;
std::string utf8_diameter(int d) { return "\xC3\x98" + std::to_string(d); }  // Ø16
}  // namespace

// ---- public ----

mm lap_of(const Settings& settings, int diameter_mm) {
    // A diameter listed in the map takes its own lap even when that lap is 0; only one that is
    // absent falls back to the multiple of its diameter.
    const auto listed = settings.lap_mm_by_diameter.find(diameter_mm);
    return listed != settings.lap_mm_by_diameter.end() ? listed->second
                                                       : static_cast<mm>(settings.lap_diameters) * diameter_mm;
}

std::vector<Stock> stocks_of(const Settings& settings) {
    if (!settings.stocks.empty()) return settings.stocks;
    // The default on_hand of -1 stays, so the single stock counts as unlimited and split_length()
    // returns its length.
    Stock s;
    s.length = settings.stock;
    return {s};
}

// Splitting at a length with limited bars could ask for more whole bars than are on hand, so an
// unlimited stock wins even when shorter: 12000 unlimited beside 14000 with 5 on hand gives 12000.
mm split_length(const Settings& settings) {
    mm unlimited = 0, longest = 0;
    for (const Stock& st : stocks_of(settings)) {
        longest = std::max(longest, st.length);
        if (st.on_hand < 0) unlimited = std::max(unlimited, st.length);
    }
    return unlimited > 0 ? unlimited : longest;
}

Split split(mm length, mm stock, mm lap) {
    Split s;
    s.length = length;
    s.lap = lap;
    // With no joint needed, or a lap that eats the whole bar (the step would be zero or negative
    // and the division meaningless), full stays 0 and the remainder is the entire length. count is
    // left at 0 in every case, for the caller to set.
    if (length <= stock || stock <= lap) {
        s.remainder = length;
        return s;
    }
    const mm step = stock - lap;  // each whole bar adds its length less one lap
    // Rounds up. For length 30000, stock 12000 and lap 800 the step is 11200 and (18000 + 11199) /
    // 11200 gives 2 whole bars.
    s.full = static_cast<int>((length - stock + step - 1) / step);
    // Continuing that example, 30000 - 2 × 11200 leaves 7600. Because full is the smallest that
    // fits, the remainder is longer than one lap and at most a stock bar, so it is never 0 here.
    s.remainder = length - static_cast<mm>(s.full) * step;
    return s;
}

std::string metres(mm length) {
    char buf[48];
    // The sign is printed apart from the digits: -250 / 1000 is 0 in integer division, which would
    // lose the minus of -0.25.
    const bool neg = length < 0;
    const long long a = neg ? -length : length;
    // Whole centimetres need two decimals, so 5250 reads 5.25 while 1405 reads 1.405.
    if (a % 10 == 0)
        std::snprintf(buf, sizeof buf, "%s%lld.%02lld", neg ? "-" : "", a / 1000, (a % 1000) / 10);
    else
        std::snprintf(buf, sizeof buf, "%s%lld.%03lld", neg ? "-" : "", a / 1000, a % 1000);
    return buf;
}

std::string describe(const Pattern& pattern) {
    std::string s;
    for (const auto& [len, times] : pattern.cuts) {
        if (!s.empty()) s += " + ";
        s += std::to_string(times) + " \xC3\x97 " + metres(len);  // ×
    }
    return s;
}

std::string check(const std::vector<Piece>& pieces, const Settings& s) {
    std::vector<std::string> faults;
    auto add = [&](std::string f) {
        // Repeated messages are dropped and the list stops at 20, which also keeps the linear
        // search short on huge inputs. The validity flags are set outside this helper, so they
        // hold even when a message is dropped.
        if (faults.size() < 20 && std::find(faults.begin(), faults.end(), f) == faults.end()) faults.push_back(std::move(f));
    };
    const std::vector<Stock> stocks = stocks_of(s);
    bool stocks_ok = true;
    mm longest = 0;
    if (stocks.size() > max_stocks) {
        add("أطوال الأسياخ التجارية أكثر من " + std::to_string(max_stocks) + ".");
        stocks_ok = false;
    }
    for (std::size_t k = 0; k < stocks.size(); ++k) {
        const Stock& st = stocks[k];
        if (st.length < 1000 || st.length > max_length) {
            add("طول السيخ التجاري يجب أن يكون بين 1 م و 1000 م.");
            stocks_ok = false;
            continue;
        }
        longest = std::max(longest, st.length);
        // Looking only at earlier entries reports a repeated pair once. A duplicate leaves
        // stocks_ok set, since the split length is still well defined.
        for (std::size_t j = 0; j < k; ++j)
            if (stocks[j].length == st.length) add("طول السيخ التجاري " + metres(st.length) + " م مكرر.");
        if (st.on_hand < -1 || st.on_hand > max_count)
            add("عدد الأسياخ المتوفرة بطول " + metres(st.length) + " م يجب أن يكون بين 0 ومليار (أو بلا حد).");
        // Written as a negated comparison so that NaN, which fails every comparison, is refused
        // too; the search seconds below use the same form.
        if (!(st.price_per_tonne >= 0) || st.price_per_tonne > 1e7)
            add("سعر الطن للسيخ بطول " + metres(st.length) + " م يجب أن يكون بين 0 و 10000000.");
    }
    if (s.lap_diameters < 0 || s.lap_diameters > 1000)
        add("طول الوصلة يجب أن يكون بين 0 و 1000 قطر.");
    bool laps_ok = s.lap_diameters >= 0 && s.lap_diameters <= 1000;
    for (const auto& [d, lap] : s.lap_mm_by_diameter)
        if (d <= 0 || d > 100 || lap < 0 || lap > max_length) {
            add("طول الوصلة للقطر " + utf8_diameter(d) + " يجب أن يكون بين 0 و 1000 م.");
            laps_ok = false;
        }
    if (s.kerf < 0 || s.kerf > 100)
        add("فاقد القص يجب أن يكون بين 0 و 100 مم لكل قطع.");
    if (s.keep_offcut < 0 || s.keep_offcut > max_length)
        add("أقصر بقية تحفظ يجب أن تكون بين 0 و 1000 م.");
    if (!(s.seconds_per_diameter > 0) || s.seconds_per_diameter > 3600)
        add("مهلة البحث لكل قطر يجب أن تكون بين 0 و 3600 ثانية.");
    if (s.work_limit < 0) add("حد البحث يجب ألا يكون سالبًا.");
    if (s.remnants.size() > max_remnant_lines)
        add("أسطر البواقي أكثر من " + std::to_string(max_remnant_lines) + ".");
    for (std::size_t k = 0; k < s.remnants.size() && k < max_remnant_lines; ++k) {
        const Remnant& r = s.remnants[k];
        const std::string where = " (البقية " + std::to_string(k + 1) + ")";
        if (r.diameter_mm <= 0 || r.diameter_mm > 100) add("قطر البقية يجب أن يكون بين 1 و 100 مم" + where + ".");
        if (r.length <= 0 || r.length > max_length) add("طول البقية يجب أن يكون بين 1 مم و 1000 م" + where + ".");
        if (r.count <= 0 || r.count > max_count) add("عدد البواقي يجب أن يكون بين 1 ومليار" + where + ".");
    }
    if (pieces.empty()) add("لا توجد قطع للقص.");
    // From here longest is the length pieces are split at, which may be shorter than the longest
    // stock.
    if (stocks_ok) longest = split_length(s);
    // 128 bits, because one line can reach about 2e12 bars and the lines are summed before the
    // limit is tested.
    wide total = 0;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const Piece& p = pieces[k];
        const std::string where = " (" + (p.source.empty() ? "القطعة " + std::to_string(k + 1) : p.source) + ")";
        bool ok = true;
        if (p.diameter_mm <= 0 || p.diameter_mm > 100) { add("القطر يجب أن يكون بين 1 و 100 مم" + where + "."); ok = false; }
        if (p.length <= 0) { add("طول القطعة يجب أن يكون أكبر من صفر" + where + "."); ok = false; }
        else if (p.length > max_length) { add("طول القطعة أكبر من 1000 م" + where + "."); ok = false; }
        if (p.count <= 0) { add("عدد القطع يجب أن يكون 1 على الأقل" + where + "."); ok = false; }
        else if (p.count > max_count) { add("عدد القطع أكبر من مليار" + where + "."); ok = false; }
        // lap_of() and split() are reached only with values already in range; a faulty piece adds
        // nothing to the total.
        if (!ok || !stocks_ok || !laps_ok) continue;
        // A joint whose lap takes more than half a bar leaves too little of
        // each bar: refused, the lap named.
        const mm lap = lap_of(s, p.diameter_mm);
        // Exactly half passes: with 12000 bars a lap of 6000 is accepted and 6001 refused. This
        // also keeps the step in split() positive.
        if (p.length > longest && 2 * lap > longest) {
            add("طول الوصلة للقطر " + utf8_diameter(p.diameter_mm) + " (" + metres(lap) +
                " م) أطول من نصف السيخ التجاري (" + metres(longest) +
                " م): لا يمكن وصل قطعة أطول من السيخ" + where + ".");
            continue;
        }
        const Split sp = split(p.length, longest, lap);
        // Counts the remainder as a bar of its own, an upper estimate since remainders may share
        // bars; the 30000 piece above counts as 3.
        total += static_cast<wide>(p.count) * (sp.full + 1);
    }
    if (total > max_bars) add("الكمية أكبر من أن تحسب: أكثر من مليون مليون سيخ.");
    std::string out;
    // Newlines go between faults only, so no fault gives an empty string, which callers read as
    // valid input.
    for (const auto& f : faults) { if (!out.empty()) out += '\n'; out += f; }
    return out;
}


}  // namespace cutting
