/*
 * Turns a finished plan and its piece list into tables of text, and gathers them into the sheet
 * that is printed. The row functions mostly pass the plan on to plan_table, so that its wording is
 * decided there; the piece rows are built here. CuttingListDialog::sheet() reads the plan together
 * with the settings it was made with, and puts headings, tables and notes in parts.
 * sheet_document() then maps those parts to the layout's tables, relying on two conventions: a
 * later part's first line is its heading, and a table's first row holds its column names.
 */
#include "cutting_list_sheet.h"

#include "cutting_list.h"
#include "events.h"
#include "plan_table.h"

#include <QLabel>

#include <QDateTime>


namespace vardel {

namespace cutting_rows {

using cutting::metres;
using cutting::mm;

// The size is passed along, so the view need not end in a null character.
QString u(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string s8(const QString& s) { return s.toUtf8().toStdString(); }

std::string kept_text(const cutting::DiameterPlan& d) { return plan_table::kept_text(d); }
std::vector<csv::Row> result_rows(const cutting::Plan& plan) { return plan_table::totals(plan); }
std::vector<csv::Row> pattern_rows(const cutting::Plan& plan, bool whole_pieces) {
    return plan_table::patterns(plan, whole_pieces);
}
std::vector<csv::Row> split_rows(const cutting::Plan& plan, mm stock) { return plan_table::splits(plan, stock); }
std::vector<std::string> order_lines(const cutting::Plan& plan) { return plan_table::order_lines(plan); }

std::vector<csv::Row> piece_rows(const cutting::PieceList& list) {
    std::vector<csv::Row> rows{{"المصدر / العلامة", "القطر ( مم )", "الطول ( م )", "العدد"}};
    // A grouped row stands for several lines with no single source, so its first cell says how
    // many lines it merges.
    if (list.grouped()) {
        for (const cutting::Group& g : list.groups())
            rows.push_back({cutting::counted(g.lines, cutting::lines_noun), std::to_string(g.diameter_mm),
                            metres(g.length), std::to_string(g.count)});
    } else {
        for (const cutting::Line& l : list.lines())
            rows.push_back({l.piece.source, std::to_string(l.piece.diameter_mm), metres(l.piece.length),
                            std::to_string(l.piece.count)});
    }
    // Added even for an empty list, which then gives two rows: headings and total. The print sheet
    // marks this table as having a total row, so this must stay last.
    rows.push_back({"الاجمالى", "", "", std::to_string(list.total_count())});
    return rows;
}

// Wraps the text in U+2068 and U+2069, the Unicode first strong isolate and its closing mark.
QString isolated(const QString& s) { return QChar(0x2068) + s + QChar(0x2069); }

QString right_to_left_lines(const QStringList& lines) {
    QStringList out;
    // U+200F, the right-to-left mark, comes first and so settles the line's direction even when a
    // Latin word or a number follows.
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
        // The lines are copied because the heading is taken out of them below; the caller's sheet
        // stays as it was.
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
    return plan_table::rows(*plan_, planned_with_);
}

PrintSheet CuttingListDialog::sheet() const {
    PrintSheet s;
    s.title = "قائمة القص وطلب الحديد";
    // Without a plan the sheet has a title and no parts.
    if (!plan_) return s;
    const cutting::Settings& c = planned_with_;
    QStringList stocks;
    for (const cutting::Stock& k : c.stocks) {
        QString t = u(cutting::metres(k.length)) + " م";
        QStringList more;
        // A negative count on hand prints nothing, while 0 is printed as a real quantity.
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
        // The text searched for must match the wording built in head[1] above, number included. If
        // the two drift apart, replace() finds nothing and the project's laps silently go
        // unprinted.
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
    // The last cell goes from the heading and total rows too, so the columns still line up.
    for (csv::Row& r : results) r.pop_back();
    s.parts.push_back({head, std::move(results), true});
    PrintSheet::Part kept{{"البواقى المحفوظة :"}, {}, false};
    for (const cutting::DiameterPlan& d : plan_->diameters)
        if (d.kept_count > 0) kept.lines << QString("القطر %1 مم : %2").arg(d.diameter_mm).arg(u(cutting_rows::kept_text(d)));
    // The heading is already one line, so more than one means some diameter keeps offcuts.
    if (kept.lines.size() > 1) s.parts.push_back(std::move(kept));
    s.parts.push_back({{list_.grouped() ? "القطع ( بالقطر والطول ) :" : "القطع :"}, cutting_rows::piece_rows(list_), true});
    s.parts.push_back({{"طرق القص :"}, cutting_rows::pattern_rows(*plan_, true), false});
    // Row 0 is the headings; a table of that row alone is not printed.
    if (std::vector<csv::Row> splits = cutting_rows::split_rows(*plan_, cutting::split_length(c)); splits.size() > 1)
        s.parts.push_back({{"القطع الأطول من السيخ التجارى :"}, std::move(splits), false});
    PrintSheet::Part order{{"طلب الحديد :"}, {}, false};
    for (const std::string& line : cutting_rows::order_lines(*plan_)) {
        const QString l = u(line);
        // U+200E, the left-to-right mark, sets the direction of order lines, except those that
        // open with the Arabic word tested for.
        order.lines << (l.startsWith("من") ? l : QString(QChar(0x200E)) + l);
    }
    s.parts.push_back(std::move(order));
    bool limited = false;
    for (const cutting::DiameterPlan& d : plan_->diameters) limited = limited || d.limited;
    QStringList notes = record_notes_ + notes_;
    if (limited) notes.prepend("قطع البحث عند حد الوقت : قد توجد خطة بأسياخ أقل");
    // Takes the isolate marks out of this joined copy; the dialog's own notes keep theirs.
    for (QString& n : notes) n.remove(QChar(0x2068)).remove(QChar(0x2069));
    if (!notes.isEmpty()) s.parts.push_back({QStringList{"ملاحظات :"} + notes, {}, false});
    return s;
}

}  // namespace vardel
