#include "cut_tool.h"

#include "bar_unit_weight.h"
#include "csv.h"
#include "cutting.h"
#include "numtext.h"
#include "console.h"
#include "record_names.h"
#include "schedule.h"
#include "whole_file.h"
#include "workbooks.h"
#include "xlsx_read.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>

namespace cuttool {

namespace {

constexpr const char* usage =
    "usage: vardel-cut PIECES.csv [--stock 12] [--lap 40] [--kerf 0] [--offcut 1.0]\n"
    "                  [--time 2] [-o PLAN.csv] [--summary]\n"
    "  PIECES.csv  rows of diameter (mm), cut length (m), count, optional mark\n"
    "              (or a workbook, .xlsx: its first sheet)\n"
    "  --stock M   stock bar length in m (1 to 1000, default 12)\n"
    "  --lap D     lap of a joint in bar diameters (default 40)\n"
    "  --kerf MM   lost at each cut, whole mm (default 0)\n"
    "  --offcut M  shortest offcut worth keeping, in m (default 1.0)\n"
    "  --time S    search time per diameter in seconds (default 2)\n"
    "  -o PLAN.csv write the plan there (whole or not at all; PLAN.xlsx: as a workbook)\n"
    "  --summary   print only: diameter, bars, bound, waste % (tab-separated)\n";

Outcome fail(std::string message) {
    Outcome o;
    o.status = 2;
    o.message = "vardel-cut: " + message + "\n";
    return o;
}

// The largest schedule read, from a file or the standard input.
constexpr std::size_t largest_input = std::size_t{256} << 20;

// The schedule's bytes: `-` is the standard input (a pipe, most often).
fileio::Read read_input(const std::string& path) {
    if (path == "-") return fileio::console::read_input(largest_input);
    return fileio::read_whole(path, largest_input);
}

std::string why(int error) {
    switch (error) {
    case ENOENT: return "الملف غير موجود (no such file)";
    case EACCES: case EPERM: return "لا يسمح بفتحه (permission denied)";
    case EISDIR: return "هذا مجلد وليس ملفًا (a folder)";
    case fileio::not_a_regular_file: return "ليس ملفاً عادياً (not a regular file)";
    case EPIPE: return "لا أحد يقرأ المخرج (a closed pipe)";
    case EFBIG: return "الملف أكبر من 256 ميجابايت (too large)";
    case ENOSPC: return "لا توجد مساحة على القرص (disk full)";
    default: return std::string("خطأ في الإدخال والإخراج (") + std::strerror(error) + ")";
    }
}

// A length in metres without needless zeros: 12, 11.7, 12.25.
std::string short_metres(cutting::mm length) {
    std::string s = cutting::metres(length);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

std::string two(double v) { return numtext::picture(v, 0); }

std::string percent(cutting::mm part, cutting::mm whole) {
    return whole > 0 ? two(100.0 * static_cast<double>(part) / static_cast<double>(whole)) : "0.00";
}

std::vector<csv::Row> plan_rows(const cutting::Plan& plan, const cutting::Settings& s) {
    std::vector<csv::Row> rows;
    rows.push_back({"القطر (مم)", "عدد القطع", "طول القطع (م)", "الأسياخ", "الحد الأدنى", "الأقل المثبت",
                    "الوزن (كجم)", "الوزن (طن)", "الهدر (م)", "الهدر %", "بقايا محفوظة", "طولها (م)"});
    long long bars = 0;
    double kg = 0;
    cutting::mm waste = 0, bought = 0;
    for (const auto& d : plan.diameters) {
        rows.push_back({std::to_string(d.diameter_mm), std::to_string(d.pieces), cutting::metres(d.piece_length),
                        std::to_string(d.bars), std::to_string(d.lower_bound), d.proven ? "نعم" : "لا",
                        two(d.mass_kg), two(d.mass_kg / 1000), cutting::metres(d.waste),
                        percent(d.waste, d.bought), std::to_string(d.kept_count), cutting::metres(d.kept_length)});
        bars += d.bars;
        kg += d.mass_kg;
        waste += d.waste;
        bought += d.bought;
    }
    rows.push_back({"المجموع", "", "", std::to_string(bars), "", "", two(kg), two(kg / 1000),
                    cutting::metres(waste), percent(waste, bought), "", ""});
    rows.push_back({});
    rows.push_back({"القطر (مم)", "الأسياخ", "طريقة القص", "البقية (م)"});
    for (const auto& d : plan.diameters)
        for (const auto& p : d.patterns)
            rows.push_back({std::to_string(d.diameter_mm), std::to_string(p.bars), cutting::describe(p),
                            cutting::metres(p.offcut)});
    bool any_split = false;
    for (const auto& d : plan.diameters) any_split = any_split || !d.splits.empty();
    if (any_split) {
        rows.push_back({});
        rows.push_back({"القطر (مم)", "القطع", "الوصل"});
        for (const auto& d : plan.diameters)
            for (const auto& sp : d.splits) {
                std::string text = cutting::metres(sp.length) + " =";
                for (int k = 0; k < sp.full; ++k) text += (k ? " + " : " ") + cutting::metres(s.stock);
                text += " + " + cutting::metres(sp.remainder) + ", وصلة " + cutting::metres(sp.lap);
                rows.push_back({std::to_string(d.diameter_mm), std::to_string(sp.count), text});
            }
    }
    return rows;
}

}  // namespace

Outcome run(const std::vector<std::string>& args) {
    cutting::Settings settings;
    std::string input, output;
    bool summary = false;
    for (std::size_t k = 0; k < args.size(); ++k) {
        std::string a = args[k];
        std::optional<std::string> value;
        const auto eq = a.find('=');
        if (a.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = a.substr(eq + 1);
            a = a.substr(0, eq);
        }
        const auto take = [&]() -> std::optional<std::string> {
            if (value) return value;
            if (k + 1 < args.size()) return args[++k];
            return std::nullopt;
        };
        if (a == "-h" || a == "--help") {
            Outcome o;
            o.output = usage;
            return o;
        }
        if (a == "--summary") {
            if (value) return fail("--summary takes no value\n" + std::string(usage));
            summary = true;
            continue;
        }
        if (a == "-o" || a == "--stock" || a == "--lap" || a == "--kerf" || a == "--offcut" || a == "--time") {
            const auto v = take();
            if (!v) return fail(a + " needs a value\n" + usage);
            if (a == "-o") {
                if (v->empty()) return fail("-o needs a file name");
                output = *v;
                continue;
            }
            const auto n = numtext::strict_number(*v);
            if (!n || !std::isfinite(*n)) return fail(a + " is not a number: '" + *v + "'");
            const double x = *n;
            if (a == "--stock") {
                if (x < 1 || x > 1000) return fail("--stock must be 1 to 1000 m / طول السيخ من 1 إلى 1000 م");
                settings.stock = static_cast<cutting::mm>(std::llround(x * 1000));
            } else if (a == "--lap") {
                if (x < 0 || x > 1000 || x != std::floor(x)) return fail("--lap must be whole diameters, 0 to 1000");
                settings.lap_diameters = static_cast<int>(x);
            } else if (a == "--kerf") {
                if (x < 0 || x > 100 || x != std::floor(x)) return fail("--kerf must be whole mm, 0 to 100");
                settings.kerf = static_cast<cutting::mm>(x);
            } else if (a == "--offcut") {
                if (x < 0 || x > 1000) return fail("--offcut must be 0 to 1000 m");
                settings.keep_offcut = static_cast<cutting::mm>(std::llround(x * 1000));
            } else {
                if (!(x > 0) || x > 3600) return fail("--time must be more than 0 and at most 3600 s");
                settings.seconds_per_diameter = x;
            }
            continue;
        }
        if (a.size() > 1 && a[0] == '-') return fail("unknown option '" + a + "'\n" + usage);
        if (!input.empty()) return fail("one schedule file only\n" + std::string(usage));
        input = a;
    }
    if (input.empty()) return fail("no schedule file given\n" + std::string(usage));

    // The slab records are never replaced by a plan, under any of their names.
    if (!output.empty() && fileio::is_record_file(output))
        return fail(output + ": لا يكتب الجدول مكان ملف البلاطات (the slab records). لم يكتب شيء.");
    const fileio::Read read = read_input(input);
    const std::string source = input == "-" ? std::string("المدخل القياسي (standard input)") : input;
    if (!read) return fail(source + ": " + why(read.error) + ". لم يستورد شيء.");
    const std::string& bytes = read.bytes;
    std::string unread;
    const cutting::Schedule schedule = xlsx_read::read_schedule_file(bytes, unread);
    if (!unread.empty()) return fail(source + ": " + unread + " (not a readable workbook). لم يستورد شيء.");
    if (!schedule.bad.empty()) {
        std::string m = source + ": " + std::to_string(schedule.bad.size()) + " صف لا يقرأ (rows that do not read):";
        for (const auto& b : schedule.bad) m += "\n  الصف " + std::to_string(b.row) + " (row " + std::to_string(b.row) + "): " + b.why;
        return fail(m);
    }
    if (schedule.pieces.empty()) return fail(source + ": لا توجد قطع في الملف (no pieces).");
    const cutting::Result result = cutting::plan(schedule.pieces, settings);
    if (!result.error.empty()) return fail(result.error);

    Outcome o;
    if (workbooks::names_workbook(output)) {
        const xlsx::Written w = xlsx::write(output, workbooks::cutting_list(result.plan, schedule.pieces, settings));
        if (!w.ok) return fail(output + ": لم يحفظ الجدول (not saved): " + (w.saved ? w.why : why(w.saved.error)));
    } else if (!output.empty()) {
        const fileio::Saved saved = fileio::save_replacing(output, csv::document(plan_rows(result.plan, settings)));
        if (!saved) return fail(output + ": لم يحفظ الجدول (not saved): " + why(saved.error));
    }
    for (const auto& d : result.plan.diameters) {
        if (summary) {
            o.output += std::to_string(d.diameter_mm) + "\t" + std::to_string(d.bars) + "\t" +
                        std::to_string(d.lower_bound) + "\t" + percent(d.waste, d.bought) + "\n";
        } else {
            o.output += std::to_string(d.bars) + " \xC3\x98" + std::to_string(d.diameter_mm) + " \xC3\x97 " +
                        short_metres(settings.stock) + " m = " + two(d.mass_kg / 1000) + " t\n";
        }
    }
    return o;
}

}  // namespace cuttool
