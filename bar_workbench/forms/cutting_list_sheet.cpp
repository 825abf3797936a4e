#include "cutting_list_sheet.h"

#include "cutting_list.h"
#include "events.h"
#include "steel_summary.h"

#include <QLabel>

#include <QDateTime>

#include <cmath>
#include <map>

namespace vardel {

namespace cutting_rows {

using cutting::metres;
using cutting::mm;

QString u(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string s8(const QString& s) { return s.toUtf8().toStdString(); }

namespace {

long long hundredths(double v) { return std::llround(v * 100); }
std::string percent(double v) { return slabcalc::hundredths_text(hundredths(v)); }
long long mass_hundredths(const cutting::DiameterPlan& d) { return hundredths(d.mass_kg); }
long long tonne_hundredths(long long kg_hundredths) { return std::llround(static_cast<double>(kg_hundredths) / 1000); }

// The stock length in its shortest text: 12, 12.5.
std::string short_metres(mm v) {
    std::string t = metres(v);
    while (t.back() == '0') t.pop_back();
    if (t.back() == '.') t.pop_back();
    return t;
}

const std::string no_break = "\u00A0";

// "2 × 5.25 + 1 × 1.40" with no-break blanks inside each "2 × 5.25".
std::string whole_pieces_text(const cutting::Pattern& p) {
    std::string t;
    for (const auto& [length, times] : p.cuts) {
        if (!t.empty()) t += " + ";
        t += std::to_string(times) + no_break + "×" + no_break + metres(length);
    }
    return t;
}

}  // namespace

std::string kept_text(const cutting::DiameterPlan& d) {
    std::string t;
    for (const auto& [length, count] : d.kept_by_length) {
        if (!t.empty()) t += " ، ";
        if (count > 1) t += std::to_string(count) + " × ";
        t += metres(length);
    }
    return t;
}

std::vector<csv::Row> result_rows(const cutting::Plan& plan) {
    std::vector<csv::Row> rows{{"القطر ( مم )", "القطع", "طولها ( م )", "الأسياخ للشراء", "الحد الأدنى",
                                "الأقل مثبت", "الوزن ( كجم )", "الوزن ( طن )", "الهالك ( م )", "الهالك %",
                                "فوق الحد الأدنى", "الفاقد الإجمالى %", "بواقٍ مستعملة", "البواقى المحفوظة",
                                "أطوالها ( م )"}};
    struct {
        long long pieces = 0, bars = 0, bound = 0, offcuts = 0, kg = 0, used = 0;
        mm length = 0, scrap = 0, bought = 0, remnants = 0;
        bool proven = true;
    } t;
    auto yes = [](bool b) { return std::string(b ? "نعم" : "لا"); };
    for (const cutting::DiameterPlan& d : plan.diameters) {
        const long long kg = mass_hundredths(d);
        long long used = 0;
        for (const cutting::Remnant& r : d.remnants_used) used += r.count;
        rows.push_back({std::to_string(d.diameter_mm), std::to_string(d.pieces), metres(d.piece_length),
                        std::to_string(d.bars), std::to_string(d.lower_bound), yes(d.proven),
                        slabcalc::hundredths_text(kg), slabcalc::hundredths_text(tonne_hundredths(kg)),
                        metres(d.scrap), percent(d.scrap_percent()), std::to_string(d.bars - d.lower_bound),
                        percent(d.gross_loss_percent()), std::to_string(used), std::to_string(d.kept_count),
                        kept_text(d)});
        t.pieces += d.pieces;
        t.length += d.piece_length;
        t.bars += d.bars;
        t.bound += d.lower_bound;
        t.proven = t.proven && d.proven;
        t.kg += kg;
        t.scrap += d.scrap;
        t.bought += d.bought;
        t.remnants += d.remnant_length;
        t.offcuts += d.kept_count;
        t.used += used;
    }
    // The totals' percentages of all the steel cut, as each diameter's.
    const double bought = static_cast<double>(t.bought), cut = static_cast<double>(t.bought + t.remnants);
    rows.push_back({"الاجمالى", std::to_string(t.pieces), metres(t.length), std::to_string(t.bars),
                    std::to_string(t.bound), yes(t.proven), slabcalc::hundredths_text(t.kg),
                    slabcalc::hundredths_text(tonne_hundredths(t.kg)), metres(t.scrap),
                    percent(cut > 0 ? 100.0 * static_cast<double>(t.scrap) / cut : 0),
                    std::to_string(t.bars - t.bound),
                    percent(bought > 0 ? 100.0 * static_cast<double>(t.bought - t.length) / bought : 0),
                    std::to_string(t.used), std::to_string(t.offcuts), ""});
    return rows;
}

std::vector<csv::Row> pattern_rows(const cutting::Plan& plan, bool whole_pieces) {
    std::vector<csv::Row> rows{{"القطر ( مم )", "السيخ ( م )", "عدد الأسياخ", "القص ( م )", "الباقى ( م )"}};
    for (const cutting::DiameterPlan& d : plan.diameters)
        for (const cutting::Pattern& p : d.patterns)
            rows.push_back({std::to_string(d.diameter_mm),
                            p.from_remnant ? "باقٍ " + metres(p.stock_length) : metres(p.stock_length),
                            std::to_string(p.bars), whole_pieces ? whole_pieces_text(p) : cutting::describe(p),
                            metres(p.offcut)});
    return rows;
}

std::vector<csv::Row> split_rows(const cutting::Plan& plan, mm stock) {
    std::vector<csv::Row> rows{{"القطر ( مم )", "العدد", "التقسيم"}};
    for (const cutting::DiameterPlan& d : plan.diameters)
        for (const cutting::Split& s : d.splits)
            rows.push_back({std::to_string(d.diameter_mm), std::to_string(s.count), cutting::split_text(s, stock)});
    return rows;
}

std::vector<std::string> order_lines(const cutting::Plan& plan) {
    std::vector<std::string> lines;
    for (const cutting::DiameterPlan& d : plan.diameters) {
        // The mass of each stock length's bars by the diameter's mass per metre bought.
        const double kg_per_mm = d.bought > 0 ? d.mass_kg / static_cast<double>(d.bought) : 0;
        for (const auto& [stock, bars] : d.bought_by_stock) {
            if (bars <= 0) continue;
            const double kg = kg_per_mm * static_cast<double>(stock) * static_cast<double>(bars);
            lines.push_back(std::to_string(bars) + " Ø" + std::to_string(d.diameter_mm) + " × " + short_metres(stock) +
                            " m = " + slabcalc::hundredths_text(tonne_hundredths(hundredths(kg))) + " t");
        }
    }
    for (const cutting::DiameterPlan& d : plan.diameters)
        for (const cutting::Remnant& r : d.remnants_used)
            lines.push_back("من البواقى : " + std::to_string(r.count) + " Ø" + std::to_string(d.diameter_mm) + " × " +
                            metres(r.length) + " m");
    return lines;
}

std::vector<csv::Row> piece_rows(const cutting::PieceList& list) {
    std::vector<csv::Row> rows{{"المصدر / العلامة", "القطر ( مم )", "الطول ( م )", "العدد"}};
    if (list.grouped()) {
        for (const cutting::Group& g : list.groups())
            rows.push_back({cutting::counted(g.lines, cutting::lines_noun), std::to_string(g.diameter_mm),
                            metres(g.length), std::to_string(g.count)});
    } else {
        for (const cutting::Line& l : list.lines())
            rows.push_back({l.piece.source, std::to_string(l.piece.diameter_mm), metres(l.piece.length),
                            std::to_string(l.piece.count)});
    }
    rows.push_back({"الاجمالى", "", "", std::to_string(list.total_count())});
    return rows;
}

QString isolated(const QString& s) { return QChar(0x2068) + s + QChar(0x2069); }

QString right_to_left_lines(const QStringList& lines) {
    QStringList out;
    for (const QString& l : lines) out << QChar(0x200F) + l;
    return out.join("\n");
}

}  // namespace cutting_rows

using cutting_rows::u;

sheets::Document sheet_document(const PrintSheet& sheet) {
    sheets::Document doc{.program = "الأطوال والأوزان المطلوبة فى المنشآت الخرسانية - برنامج Vardel",
                         .title = sheet.title,
                         .made = QDateTime::currentDateTime()};
    for (std::size_t k = 0; k < sheet.parts.size(); ++k) {
        const PrintSheet::Part& part = sheet.parts[k];
        sheets::Table t{.lines = part.lines, .total_last = part.total_row};
        // Every part but the first opens with its heading.
        if (k > 0 && !t.lines.isEmpty()) t.heading = sheets::clean_caption(t.lines.takeFirst());
        for (std::size_t r = 0; r < part.table.size(); ++r) {
            QStringList cells;
            for (const std::string& c : part.table[r]) cells << u(c);
            if (r == 0) t.columns = cells;
            else t.rows.push_back(cells);
        }
        doc.tables.push_back(std::move(t));
    }
    return doc;
}

}  // namespace vardel

namespace vardel {

using cutting_rows::u;

std::vector<csv::Row> CuttingListDialog::plan_rows() const {
    if (!plan_) return {};
    std::vector<csv::Row> rows = cutting_rows::result_rows(*plan_);
    rows.push_back({});
    for (csv::Row& r : cutting_rows::pattern_rows(*plan_, false)) rows.push_back(std::move(r));
    if (std::vector<csv::Row> splits = cutting_rows::split_rows(*plan_, cutting::split_length(planned_with_)); splits.size() > 1) {
        rows.push_back({});
        for (csv::Row& r : splits) rows.push_back(std::move(r));
    }
    rows.push_back({});
    for (std::string& line : cutting_rows::order_lines(*plan_)) rows.push_back({std::move(line)});
    return rows;
}

PrintSheet CuttingListDialog::sheet() const {
    PrintSheet s;
    s.title = "قائمة القص وطلب الحديد";
    if (!plan_) return s;
    const cutting::Settings& c = planned_with_;
    QStringList stocks;
    for (const cutting::Stock& k : c.stocks) {
        QString t = u(cutting::metres(k.length)) + " م";
        QStringList more;
        if (k.on_hand >= 0) more << "المتاح " + QString::number(k.on_hand);
        if (k.price_per_tonne > 0) more << "سعر الطن " + QString::number(k.price_per_tonne, 'f', 2);
        if (!more.isEmpty()) t += " ( " + more.join(" ، ") + " )";
        stocks << t;
    }
    if (stocks.isEmpty()) stocks << u(cutting::metres(c.stock)) + " م";
    QStringList head{"طول السيخ التجارى : " + stocks.join(" ، "),
                     QString("الوصلة %1 قطراً ، فاقد القطع %2 مم ، أقصر باقٍ يحفظ %3 م")
                         .arg(c.lap_diameters)
                         .arg(c.kerf)
                         .arg(u(cutting::metres(c.keep_offcut))),
                     formkit::text(label("lblpieces"))};
    if (!c.lap_mm_by_diameter.empty()) {
        QStringList laps;
        for (const auto& [d, lap] : c.lap_mm_by_diameter) laps << QString("Ø%1 %2 م").arg(d).arg(u(cutting::metres(lap)));
        head[1].replace(QString("الوصلة %1 قطراً").arg(c.lap_diameters),
                        "الوصلات من جدول المشروع : " + laps.join(" ، ") + " ، وغيرها " + QString::number(c.lap_diameters) + " قطراً");
    }
    if (!c.remnants.empty()) {
        QStringList r;
        for (const cutting::Remnant& k : c.remnants)
            r << QString("%1 × Ø%2 %3 م").arg(k.count).arg(k.diameter_mm).arg(u(cutting::metres(k.length)));
        head << "البواقى فى المخزون : " + r.join(" ، ");
    }
    // The offcuts' lengths as lines: a page is narrower than the dialog.
    std::vector<csv::Row> results = cutting_rows::result_rows(*plan_);
    for (csv::Row& r : results) r.pop_back();
    s.parts.push_back({head, std::move(results), true});
    PrintSheet::Part kept{{"البواقى المحفوظة :"}, {}, false};
    for (const cutting::DiameterPlan& d : plan_->diameters)
        if (d.kept_count > 0) kept.lines << QString("القطر %1 مم : %2").arg(d.diameter_mm).arg(u(cutting_rows::kept_text(d)));
    if (kept.lines.size() > 1) s.parts.push_back(std::move(kept));
    s.parts.push_back({{list_.grouped() ? "القطع ( بالقطر والطول ) :" : "القطع :"}, cutting_rows::piece_rows(list_), true});
    s.parts.push_back({{"طرق القص :"}, cutting_rows::pattern_rows(*plan_, true), false});
    if (std::vector<csv::Row> splits = cutting_rows::split_rows(*plan_, cutting::split_length(c)); splits.size() > 1)
        s.parts.push_back({{"القطع الأطول من السيخ التجارى :"}, std::move(splits), false});
    PrintSheet::Part order{{"طلب الحديد :"}, {}, false};
    for (const std::string& line : cutting_rows::order_lines(*plan_)) {
        const QString l = u(line);
        order.lines << (l.startsWith("من") ? l : QString(QChar(0x200E)) + l);
    }
    s.parts.push_back(std::move(order));
    bool limited = false;
    for (const cutting::DiameterPlan& d : plan_->diameters) limited = limited || d.limited;
    QStringList notes = record_notes_ + notes_;
    if (limited) notes.prepend("قطع البحث عند حد الوقت : قد توجد خطة بأسياخ أقل");
    for (QString& n : notes) n.remove(QChar(0x2068)).remove(QChar(0x2069));
    if (!notes.isEmpty()) s.parts.push_back({QStringList{"ملاحظات :"} + notes, {}, false});
    return s;
}

}  // namespace vardel
