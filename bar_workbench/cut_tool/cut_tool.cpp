#include "cut_tool.h"

#include "bar_unit_weight.h"
#include "csv.h"
#include "cutting.h"
#include "numtext.h"
#include "plan_table.h"
#include "console.h"
#include "record_names.h"
#include "schedule.h"
#include "whole_file.h"
#include "workbooks.h"
#include "xlsx_read.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <system_error>
#include <thread>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace cuttool {

namespace {

constexpr const char* usage =
    "الاستعمال: vardel-cut PIECES.csv [--stock 12] [--remnants FILE.csv] [--lap 40]\n"
    "                  [--kerf 0] [--offcut 1.0] [--time 2] [-o PLAN.csv] [--summary]\n"
    "  PIECES.csv        صفوف: القطر (مم)، طول القطع (م)، العدد، علامة اختيارية\n"
    "                    (أو مصنف Excel، .xlsx: ورقته الأولى؛ أو - : المدخل القياسي)\n"
    "                    أو أعمدة يسميها صف عناوين: الدور، العنصر، العلامة، الشكل، A إلى E،\n"
    "                    عدد العناصر (صف له رمز شكل وأبعاده لا يحتاج طولاً)\n"
    "  --stock L[:N[:P]],...\n"
    "                    أطوال الأسياخ التجارية بالمتر (1 إلى 1000، الافتراضي 12)، ولكل طول\n"
    "                    عدد متوفر N (بلا حد إن ترك) وسعر الطن P (اختياري):\n"
    "                    --stock 12   --stock 6,9,12   --stock 12:200:950,9::900\n"
    "  --remnants FILE.csv  بواقٍ في المخزن: القطر (مم)، الطول (م)، العدد؛ تقطع قبل الأسياخ الجديدة\n"
    "  --lap D           طول الوصلة بعدد الأقطار (الافتراضي 40)\n"
    "  --kerf MM         فاقد كل قطع بالمليمتر الصحيح (الافتراضي 0)\n"
    "  --offcut M        أقصر بقية تحفظ بالمتر (الافتراضي 1.0)؛ الأقصر منها هالك\n"
    "  --time S          أقصى زمن للبحث لكل قطر بالثانية (الافتراضي 2)، احتياطًا فقط\n"
    "  -o PLAN.csv       يكتب الخطة في هذا الملف (كاملة أو لا شيء؛ PLAN.xlsx: مصنف Excel)\n"
    "  --summary         يطبع فقط: القطر، الأسياخ، الحد الأدنى، الهالك %، الفاقد الإجمالي % (بينها Tab)\n";

// One stock length: "12", "12:200", "12:200:950", "9::900".
std::optional<cutting::Stock> stock_of(const std::string& text, std::string& why) {
    std::vector<std::string> part{""};
    for (char c : text) {
        if (c == ':') part.emplace_back();
        else part.back() += c;
    }
    if (part.size() > 3) { why = "أكثر من طول وعدد وسعر"; return std::nullopt; }
    cutting::Stock st;
    const auto length = numtext::strict_number(part[0]);
    if (!length || !std::isfinite(*length) || *length < 1 || *length > 1000) {
        why = "الطول يجب أن يكون بين 1 و 1000 م";
        return std::nullopt;
    }
    st.length = static_cast<cutting::mm>(std::llround(*length * 1000));
    if (part.size() > 1 && !part[1].empty()) {
        const auto n = numtext::strict_number(part[1]);
        if (!n || *n < 0 || *n > 1e9 || *n != std::floor(*n)) { why = "العدد المتوفر يجب أن يكون عددًا صحيحًا من 0 إلى مليار"; return std::nullopt; }
        st.on_hand = static_cast<long long>(*n);
    }
    if (part.size() > 2 && !part[2].empty()) {
        const auto price = numtext::strict_number(part[2]);
        if (!price || !std::isfinite(*price) || *price < 0 || *price > 1e7) { why = "سعر الطن يجب أن يكون بين 0 و 10000000"; return std::nullopt; }
        st.price_per_tonne = *price;
    }
    return st;
}

// Adds the program's name and the closing line feed, so callers pass neither.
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
    // The point can go only after the zeros: 12.00 becomes "12." and then "12".
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

std::string two(double v) { return numtext::picture(v, 0); }


// Each row of the schedule that reads, handed over as it is read (a text
// file, or a workbook's first sheet); the bad rows and the heading in the
// result. `unread` says why a workbook could not be read at all.
cutting::ReadSchedule each_row(const std::string& bytes, const cutting::RowHandler& each, std::string& unread) {
    if (!xlsx_read::looks_like_zip(bytes)) return cutting::read_schedule_rows(bytes, each);
    cutting::ScheduleReader reader(each);
    xlsx_read::Workbook book(bytes);
    if (!book.ok()) {
        unread = book.why();
        return {};
    }
    std::vector<std::string> texts;
    const xlsx_read::SheetRead sheet = book.read(0, [&](long long row, std::span<const xlsx_read::Cell> cells) {
        texts.resize(cells.size());
        for (std::size_t i = 0; i < cells.size(); ++i) texts[i] = cells[i].text;
        reader.add(row, texts);
    });
    if (!sheet.ok) {
        unread = sheet.why;
        return {};
    }
    return reader.finish();
}

// The schedule with its equal pieces grouped as they are read.
cutting::Schedule grouped_schedule(const std::string& bytes, std::string& unread) {
    if (!xlsx_read::looks_like_zip(bytes)) return cutting::read_schedule_grouped(bytes);
    cutting::PieceGroups groups;
    cutting::ReadSchedule r = each_row(bytes, [&](cutting::ScheduleRow&& row) { groups.add(cutting::piece_of(row)); }, unread);
    cutting::Schedule s;
    if (!unread.empty()) return s;
    s.pieces = groups.take();
    s.bad = std::move(r.bad);
    s.bad_count = r.bad_count;
    s.heading = r.heading;
    return s;
}

// What a schedule's pieces add up to, to tell a file read again from the
// one planned: bars, their lengths and diameters (sums modulo 2^64, exact;
// equal pieces grouped add up alike).
struct Tally {
    std::uint64_t bars = 0, length = 0, diameters = 0;
    bool bad = false;
    void add(const cutting::Piece& p) {
        const auto n = static_cast<std::uint64_t>(p.count);
        bars += n;
        length += n * static_cast<std::uint64_t>(p.length);
        diameters += n * static_cast<std::uint64_t>(p.diameter_mm);
    }
    bool operator==(const Tally&) const = default;
};

Tally tally_of(const std::vector<cutting::Piece>& pieces) {
    Tally t;
    for (const cutting::Piece& p : pieces) t.add(p);
    return t;
}

// Memory freed is handed back to the system where the C library keeps it.
void give_back_memory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// Each diameter is planned apart from the others (its own stock on hand,
// its own remnants, its own limit of work), so the diameters are planned at
// once, on a few threads: the plan cutting::plan() gives for them all
// together, sooner.
cutting::Result plan_diameters_at_once(const std::vector<cutting::Piece>& pieces, const cutting::Settings& settings) {
    cutting::Result whole;
    whole.error = cutting::check(pieces, settings);
    if (!whole.error.empty()) return whole;
    // Each diameter's pieces are copied only while it is planned: a copy of
    // the whole schedule beside the engine's tables is memory for nothing.
    std::map<int, std::vector<std::size_t>> by_diameter;
    for (std::size_t i = 0; i < pieces.size(); ++i) by_diameter[pieces[i].diameter_mm].push_back(i);
    std::vector<const std::vector<std::size_t>*> lists;
    for (const auto& [d, list] : by_diameter) lists.push_back(&list);
    std::vector<cutting::Result> results(lists.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t k = next++; k < lists.size(); k = next++) {
            try {
                std::vector<cutting::Piece> list;
                list.reserve(lists[k]->size());
                for (std::size_t i : *lists[k]) list.push_back(pieces[i]);
                results[k] = cutting::plan(list, settings);
            } catch (const std::bad_alloc&) {
                results[k].error = "نفدت الذاكرة أثناء الحساب (out of memory)";
            } catch (...) {
                results[k].error = "تعذر حساب الخطة (the plan could not be made)";
            }
        }
    };
    // Each diameter's search holds tables that grow with the lengths it
    // relaxes at once: a few threads, fewer where a diameter has many
    // lengths, so that a large schedule stays in little memory (about
    // 12 000 lengths searched at once). Past 3 000 lengths the engine
    // relaxes only its emptiest bars' pieces, up to 3 000 lengths of them.
    std::size_t most_lengths = 1;
    for (const auto* list : lists) most_lengths = std::max(most_lengths, std::min<std::size_t>(list->size(), 3000));
    const std::size_t cores =
        std::min<std::size_t>({std::max(1u, std::thread::hardware_concurrency()), 4, std::max<std::size_t>(1, 12000 / most_lengths)});
    std::vector<std::thread> threads;
    try {
        for (std::size_t t = 1; t < std::min(cores, lists.size()); ++t) threads.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer threads than asked for: the ones there are share the work.
    }
    work();
    for (std::thread& t : threads) t.join();
    for (cutting::Result& r : results) {
        if (!r.error.empty()) return r;
        for (cutting::DiameterPlan& d : r.plan.diameters) whole.plan.diameters.push_back(std::move(d));
    }
    return whole;
}

}  // namespace

Outcome run(const std::vector<std::string>& args) {
    cutting::Settings settings;
    std::string input, output, remnants;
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
            if (value) return fail("الخيار --summary لا يأخذ قيمة\n" + std::string(usage));
            summary = true;
            continue;
        }
        if (a == "-o" || a == "--stock" || a == "--remnants" || a == "--lap" || a == "--kerf" || a == "--offcut" ||
            a == "--time") {
            const auto v = take();
            if (!v) return fail("الخيار " + a + " يحتاج إلى قيمة\n" + usage);
            if (a == "-o" || a == "--remnants") {
                if (v->empty()) return fail("الخيار " + a + " يحتاج إلى اسم ملف");
                (a == "-o" ? output : remnants) = *v;
                continue;
            }
            if (a == "--stock") {
                settings.stocks.clear();
                std::string item;
                for (std::size_t at = 0; at <= v->size(); ++at) {
                    if (at < v->size() && (*v)[at] != ',') { item += (*v)[at]; continue; }
                    std::string why;
                    const auto st = stock_of(item, why);
                    if (!st) return fail("--stock: '" + item + "': " + why);
                    for (const auto& other : settings.stocks)
                        if (other.length == st->length) return fail("--stock: الطول " + item + " مكرر");
                    settings.stocks.push_back(*st);
                    item.clear();
                }
                if (settings.stocks.size() > 100) return fail("--stock: أكثر من 100 طول");
                settings.stock = settings.stocks.front().length;
                continue;
            }
            const auto n = numtext::strict_number(*v);
            if (!n || !std::isfinite(*n)) return fail("قيمة الخيار " + a + " ليست عددًا: '" + *v + "'");
            const double x = *n;
            if (a == "--lap") {
                if (x < 0 || x > 1000 || x != std::floor(x)) return fail("--lap: طول الوصلة عدد صحيح من الأقطار من 0 إلى 1000");
                settings.lap_diameters = static_cast<int>(x);
            } else if (a == "--kerf") {
                if (x < 0 || x > 100 || x != std::floor(x)) return fail("--kerf: فاقد القص عدد صحيح من المليمترات من 0 إلى 100");
                settings.kerf = static_cast<cutting::mm>(x);
            } else if (a == "--offcut") {
                if (x < 0 || x > 1000) return fail("--offcut: أقصر بقية تحفظ من 0 إلى 1000 م");
                settings.keep_offcut = static_cast<cutting::mm>(std::llround(x * 1000));
            } else {
                if (!(x > 0) || x > 3600) return fail("--time: زمن البحث أكبر من 0 وحتى 3600 ثانية");
                settings.seconds_per_diameter = x;
            }
            continue;
        }
        if (a.size() > 1 && a[0] == '-') return fail("خيار غير معروف '" + a + "'\n" + usage);
        if (!input.empty()) return fail("ملف جدول واحد فقط\n" + std::string(usage));
        input = a;
    }
    if (input.empty()) return fail("لم يذكر ملف الجدول\n" + std::string(usage));
    // Remnants in the schedule's own layout: diameter, length, count.
    if (!remnants.empty()) {
        const fileio::Read held_file = fileio::read_whole(remnants, largest_input);
        if (!held_file) return fail(remnants + ": " + why(held_file.error) + ". لم يخطط شيء.");
        const cutting::Schedule held = cutting::read_schedule(held_file.bytes);
        if (!held.bad.empty() || held.bad_count > 0) {
            const long long bad = std::max<long long>(held.bad_count, static_cast<long long>(held.bad.size()));
            std::string m = remnants + ": " + std::to_string(bad) + " صف من البواقي لا يقرأ:";
            for (const std::string& line : cutting::bad_row_lines(held.bad, bad)) m += "\n  " + line;
            return fail(m);
        }
        for (const auto& p : held.pieces) settings.remnants.push_back(cutting::Remnant{p.diameter_mm, p.length, p.count});
    }

    // The slab records are never replaced by a plan, under any of their names.
    if (!output.empty() && fileio::is_record_file(output))
        return fail(output + ": لا يكتب الجدول مكان ملف البلاطات (the slab records). لم يكتب شيء.");
    fileio::Read read = read_input(input);
    const std::string source = input == "-" ? std::string("المدخل القياسي (standard input)") : input;
    if (!read) return fail(source + ": " + why(read.error) + ". لم يستورد شيء.");
    std::string unread;
    // The plan needs the pieces by diameter and length only.
    cutting::Schedule schedule = grouped_schedule(read.bytes, unread);
    // A workbook lists the rows one by one on its pieces sheet, read again
    // as the sheet is written: from the file, or from the bytes kept when
    // they came from the standard input. Otherwise the bytes' memory goes
    // to the plan.
    const bool to_workbook = workbooks::names_workbook(output);
    const Tally read_first = tally_of(schedule.pieces);
    if (!to_workbook || input != "-") std::string().swap(read.bytes);
    if (!unread.empty()) return fail(source + ": " + unread + " (not a readable workbook). لم يستورد شيء.");
    if (!schedule.bad.empty() || schedule.bad_count > 0) {
        // The reader lists the first bad rows and counts the rest.
        const long long bad = std::max<long long>(schedule.bad_count, static_cast<long long>(schedule.bad.size()));
        std::string m = source + ": " + std::to_string(bad) + " صف لا يقرأ (rows that do not read):";
        for (const std::string& line : cutting::bad_row_lines(schedule.bad, bad)) m += "\n  " + line;
        return fail(m);
    }
    if (schedule.pieces.empty()) return fail(source + ": لا توجد قطع في الملف (no pieces).");
    const cutting::Result result = plan_diameters_at_once(schedule.pieces, settings);
    if (!result.error.empty()) return fail(result.error);

    Outcome o;
    // The search's threads leave their freed memory with the C library,
    // which the writing below would add to.
    give_back_memory();
    if (to_workbook) {
        std::vector<cutting::Piece>().swap(schedule.pieces);
        if (input != "-") {
            read = read_input(input);
            if (!read) return fail(source + ": " + why(read.error) + ". لم يكتب شيء.");
        }
        // The rows read again must be the ones planned, else nothing is written.
        Tally read_again;
        const auto each_piece = [&](const std::function<void(const cutting::Piece&)>& put) {
            cutting::ReadSchedule r = each_row(read.bytes, [&](cutting::ScheduleRow&& row) {
                const cutting::Piece piece = cutting::piece_of(row);
                read_again.add(piece);
                put(piece);
            }, unread);
            if (r.bad_count > 0) read_again.bad = true;
        };
        std::string not_written;
        const std::string bytes = xlsx::workbook_bytes(workbooks::cutting_list_streamed(result.plan, each_piece, settings), &not_written);
        std::string().swap(read.bytes);
        if (bytes.empty()) return fail(output + ": لم يحفظ الجدول (not saved): " + not_written);
        if (!unread.empty() || !(read_again == read_first))
            return fail(source + ": تغير الملف أثناء الحساب (the file changed while it was planned). لم يكتب شيء.");
        const fileio::Saved saved = fileio::save_replacing(output, bytes);
        if (!saved) return fail(output + ": لم يحفظ الجدول (not saved): " + why(saved.error));
    } else if (!output.empty()) {
        // The plan file needs the plan only: the pieces make room for its rows.
        std::vector<cutting::Piece>().swap(schedule.pieces);
        // The file's text made line by line: the rows are never all held.
        std::string text(csv::byte_order_mark);
        plan_table::each_row(result.plan, settings, [&](const csv::Row& row) { text += csv::line(row); });
        const fileio::Saved saved = fileio::save_replacing(output, text);
        if (!saved) return fail(output + ": لم يحفظ الجدول (not saved): " + why(saved.error));
    }
    for (const auto& d : result.plan.diameters) {
        if (summary) {
            o.output += std::to_string(d.diameter_mm) + "\t" + std::to_string(d.bars) + "\t" +
                        std::to_string(d.lower_bound) + "\t" + two(d.scrap_percent()) + "\t" +
                        two(d.gross_loss_percent()) + "\n";
            continue;
        }
        // One order line per stock length, then the remnants cut.
        // The mass as the plan file's order rounds it.
        const double kg_per_mm = d.bought > 0 ? d.mass_kg / static_cast<double>(d.bought) : 0;
        for (const auto& [length, bars] : d.bought_by_stock)
            o.output += std::to_string(bars) + " \xC3\x98" + std::to_string(d.diameter_mm) + " \xC3\x97 " +
                        short_metres(length) + " m = " +
                        plan_table::tonnes_text(kg_per_mm * static_cast<double>(length) * static_cast<double>(bars)) + " t\n";
        for (const auto& r : d.remnants_used)
            o.output += "  " + std::to_string(r.count) + " \xC3\x98" + std::to_string(d.diameter_mm) + " \xC3\x97 " +
                        short_metres(r.length) + " m: بواقٍ من المخزن (remnants)\n";
        if (d.limited) o.output += "  \xC3\x98" + std::to_string(d.diameter_mm) + ": انتهى زمن البحث قبل تمامه (time limit)\n";
    }
    return o;
}

}  // namespace cuttool
