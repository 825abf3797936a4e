/*
 * Builds the texts and tables of the bar schedule and the project summary. schedule_rows and
 * summary_rows produce plain rows of strings with the headings first; project_sheets wraps them as
 * printed tables and project_rows lays them end to end for a CSV file, so both outputs show the
 * same figures. The column order set by schedule_headings is relied on by the row builder, the
 * column widths and the shape painter, so these must be changed together.
 */
#include "takeoff_sheets.h"

#include "numtext.h"
#include "shapes.h"
#include "takeoff_shape.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <charconv>

namespace vardel::takeoff_sheets {

namespace {

QString u(const std::string& s) { return QString::fromStdString(s); }
std::string s8(const QString& s) { return s.toStdString(); }

// The period whatever the locale the program was started in.
std::string fixed(double v, int decimals) {
    // A value that is infinite or not a number gives an empty cell.
    if (!std::isfinite(v)) return {};
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals).ptr;
    std::string t(buf, end);
    // A tiny negative rounds to a signed zero: -0.001 at two decimals is "-0.00", shown here as
    // "0.00". The three spellings cover two, three and no decimals.
    if (t == "-0.00" || t == "-0.000" || t == "-0") t.erase(0, 1);
    return t;
}

// Fifteen columns, found elsewhere by number: 3 is the shape, 4 to 8 are A to E, 10 the cutting
// length and 13 the weight. Subtotal rows take their size from this row.
const csv::Row schedule_headings = {
    "العضو", "العلامة", "القطر ( مم )", "الشكل", "A", "B", "C", "D", "E", "العدد ( أعضاء × أسياخ )",
    "طول القطع ( مم )", "الطول الكلى ( م )", "كجم / م", "الوزن ( كجم )", "ملاحظات"};

// The count of identical members stands in the count column.
std::string member_title(const takeoff::Member& m) {
    return m.name.empty() ? takeoff::type_name(m.type) : takeoff::type_name(m.type) + " " + m.name;
}

std::string diameter_heading(int d) { return "قطر " + std::to_string(d) + " ( كجم )"; }

// The shape column of the schedule: the code on the right, its sketch
// beside it (a known shape only; 99 and the rest are their code alone).
constexpr int shape_column = 3;
// Called by the sheet for cells of the shape column through the painter set in project_sheets. It
// gets the texts of the whole row, because the sketch also takes the dimensions and the cutting
// length from it.
void paint_shape(QPainter& p, const QRectF& inside, const QStringList& row) {
    const QString code = row.value(shape_column).trimmed();
    const std::string normal = shapes::normal_code(code.toStdString());
    if (normal.empty() || normal == "99") {
        p.drawText(inside, Qt::AlignCenter, code);
        return;
    }
    const QFontMetricsF fm(p.font(), p.device());
    // The code gets its own width plus 0.4 of a line at the right; the sketch is fitted into what
    // remains.
    const double w = fm.horizontalAdvance(code) + fm.height() * 0.4;
    p.drawText(QRectF(inside.right() - w, inside.top(), w, inside.height()), Qt::AlignCenter, code);
    const QRectF box = sketch_box(QRectF(inside.left(), inside.top(), inside.width() - w, inside.height()), fm.height());
    ShapeSketch sketch{code, {}, row.value(10)};
    for (int i = 0; i < 5; ++i) sketch.dims[static_cast<std::size_t>(i)] = row.value(4 + i);
    // Drawn without labels, since A to E already stand in their own columns.
    draw_shape(p, box, sketch, false);
}

}  // namespace

QString in_even_lines(const QString& text, int letters_a_line) {
    const QStringList words = text.split(' ', Qt::SkipEmptyParts);
    const qsizetype length = text.simplified().size();
    // Lengths are counted with runs of blanks collapsed, but a text that is short or a single word
    // is returned untouched.
    if (length <= letters_a_line || words.size() < 2) return text;
    // Rounded up: 50 letters at 24 a line make 3 lines with a target of about 16.7 letters each.
    const qsizetype lines = (length + letters_a_line - 1) / letters_a_line;
    const double target = static_cast<double>(length) / static_cast<double>(lines);
    QStringList out, line;
    for (const QString& w : words) {
        // With a target of 16.7, a line of 14 letters and a next word of 6, going on would give 21
        // and miss by 4.3, while stopping misses by 2.7, so the line ends. The count of finished
        // lines is checked too, so the last line takes all the remaining words.
        const qsizetype now = line.join(' ').size();
        // A line ends nearest its share of the letters.
        if (!line.isEmpty() && out.size() + 1 < lines && std::abs(now + 1 + w.size() - target) > std::abs(now - target)) {
            out << line.join(QChar(0x00A0));
            line.clear();
        }
        line << w;
    }
    out << line.join(QChar(0x00A0));
    // Ordinary blanks join the lines while no-break blanks hold the words within one, so the text
    // can wrap just between the lines.
    return out.join(' ');
}

QRectF sketch_box(const QRectF& room, double line_height) {
    // Clear of the cell's lines.
    const double gap = line_height * 0.2;
    // The height is limited before the width because the width limit depends on it. With a line
    // height of 10, a room of 100 by 50 becomes 96 by 46, then 22 high and at most 48.4 wide,
    // centred both ways.
    QRectF box = room.adjusted(gap, gap, -gap, -gap);
    // Never stretched up a row made tall by a long name or remark: about
    // two lines high, in the middle of the row.
    const double highest = line_height * 2.2;
    if (box.height() > highest) box = QRectF(box.left(), box.center().y() - highest / 2, box.width(), highest);
    // Not drawn out flat across a wide cell.
    const double widest = box.height() * 2.2;
    if (box.width() > widest) box = QRectF(box.center().x() - widest / 2, box.top(), widest, box.height());
    return box;
}

QString length_rule_text(const takeoff::Settings& s) {
    QString t = s.rule == shapes::LengthRule::PlainSum
                    ? "طول القطع : مجموع الأطوال بدون خصم الثنيات"
                    : "طول القطع : أطوال الشكل على محور السيخ بخصم الثنيات ( BS 8666 )";
    t += s.rounding_mm > 0 ? QString(" ، مقرباً لأعلى إلى %1 مم").arg(s.rounding_mm) : QString(" ، بدون تقريب");
    return t;
}

// There is no default branch; a value outside the four rules falls through to an empty string.
QString weight_rule_text(takeoff::WeightRule rule) {
    switch (rule) {
    case takeoff::WeightRule::D2Over162: return "وزن المتر الطولى : مربع القطر ÷ 162";
    case takeoff::WeightRule::SlabForm: return "وزن المتر الطولى : كما تحسبه نافذة البلاطات";
    case takeoff::WeightRule::BeamForm: return "وزن المتر الطولى : كما تحسبه نافذة الكمرات";
    case takeoff::WeightRule::BS4449: return "وزن المتر الطولى : الأوزان الاسمية فى BS 4449";
    }
    return {};
}

QString kg_text(double kg) { return u(fixed(kg, 2)); }
// Three decimals keep whole kilograms visible: 1500 kg reads "1.500".
QString tonnes_text(double kg) { return u(fixed(kg / 1000, 3)); }

// `floor` must be a valid index into the project's floors; it is used unchecked.
std::vector<csv::Row> schedule_rows(const takeoff::Project& p, int floor) {
    std::vector<csv::Row> rows{schedule_headings};
    const takeoff::Floor& f = p.floors[static_cast<std::size_t>(floor)];
    for (const takeoff::Member& m : f.members) {
        const std::string title = member_title(m);
        bool first = true;
        for (const takeoff::Mark& k : m.marks) {
            const takeoff::MarkValue v = takeoff::evaluate(k, m, p.settings);
            // The member's title stands in its first mark's row and is blank in the others, so it
            // appears once per member.
            csv::Row r{first ? title : std::string(), k.mark, k.diameter, k.shape};
            for (const std::string& d : k.dims) r.push_back(d);
            r.push_back(std::to_string(m.count) + " × " + k.bars_each);
            std::string remarks = k.remarks;
            if (v.ok) {
                r.push_back(std::to_string(v.cutting_length_mm));
                r.push_back(fixed(v.total_length_m, 2));
                r.push_back(fixed(v.unit_weight, 3));
                r.push_back(fixed(v.mass_kg, 2));
            } else {
                // Four dashes replace the four computed cells, so the remarks land in the last
                // column whether or not the mark computes.
                for (int i = 0; i < 4; ++i) r.push_back("-");
                remarks = remarks.empty() ? v.why : remarks + " ، " + v.why;
            }
            r.push_back(remarks);
            rows.push_back(std::move(r));
            first = false;
        }
        // A member without marks adds no row at all, not even a subtotal.
        if (m.marks.empty()) continue;
        double kg = 0;
        for (const auto& [d, mass] : takeoff::member_totals(m, p.settings)) kg += mass;
        csv::Row total(schedule_headings.size());
        total[0] = "مجموع " + (m.name.empty() ? takeoff::type_name(m.type) : m.name);
        total[13] = fixed(kg, 2);
        rows.push_back(std::move(total));
    }
    // The floor's weight comes from floor_totals, not from adding the subtotal texts above. It
    // closes the table, which project_sheets depends on when it marks the last row as the total.
    double kg = 0;
    for (const auto& [d, mass] : takeoff::floor_totals(f, p.settings)) kg += mass;
    csv::Row total(schedule_headings.size());
    total[0] = "مجموع " + f.name;
    total[13] = fixed(kg, 2);
    rows.push_back(std::move(total));
    return rows;
}

std::vector<csv::Row> summary_rows(const takeoff::Project& p) {
    const takeoff::Summary s = takeoff::summary(p);
    csv::Row head{"الدور"};
    for (int d : s.diameters) head.push_back(diameter_heading(d));
    head.push_back("المجموع ( كجم )");
    head.push_back("المجموع ( طن )");
    std::vector<csv::Row> rows{head};
    // Column sums run parallel to `s.diameters`, while `floor_kg` sums along the row, so one pass
    // over the table gives both totals.
    std::vector<double> by_diameter(s.diameters.size(), 0.0);
    double all = 0;
    for (std::size_t f = 0; f < s.floors.size(); ++f) {
        csv::Row r{s.floors[f]};
        double floor_kg = 0;
        for (std::size_t d = 0; d < s.diameters.size(); ++d) {
            const double kg = s.kg[f][d];
            r.push_back(fixed(kg, 2));
            floor_kg += kg;
            by_diameter[d] += kg;
        }
        all += floor_kg;
        r.push_back(fixed(floor_kg, 2));
        r.push_back(fixed(floor_kg / 1000, 3));
        rows.push_back(std::move(r));
    }
    csv::Row kg{"المجموع ( كجم )"}, t{"المجموع ( طن )"};
    for (double v : by_diameter) {
        kg.push_back(fixed(v, 2));
        t.push_back(fixed(v / 1000, 3));
    }
    kg.push_back(fixed(all, 2));
    kg.push_back(fixed(all / 1000, 3));
    // Tonnes have no place in the kilogram column, so a blank cell keeps the grand total under the
    // tonnes heading.
    t.push_back({});
    t.push_back(fixed(all / 1000, 3));
    rows.push_back(std::move(kg));
    rows.push_back(std::move(t));
    return rows;
}

namespace {

// The first row becomes the column headings and the others the body; `total_last` tells the sheet
// that the last row is a total.
sheets::Table table_of(const std::vector<csv::Row>& rows, const QString& heading, bool total_last) {
    sheets::Table t{.heading = heading, .total_last = total_last};
    for (std::size_t r = 0; r < rows.size(); ++r) {
        QStringList cells;
        for (const std::string& c : rows[r]) cells << u(c);
        if (r == 0) t.columns = cells;
        else t.rows.push_back(cells);
    }
    return t;
}

}  // namespace

sheets::Document project_sheets(const takeoff::Project& p) {
    sheets::Document doc{.program = "الأطوال والأوزان المطلوبة فى المنشآت الخرسانية - برنامج Vardel",
                         .title = "جدول حصر الحديد",
                         .project = u(p.name),
                         .engineer = u(p.engineer),
                         .made = QDateTime::currentDateTime()};
    if (!p.client.empty()) doc.lines << "العميل : " + u(p.client);
    doc.lines << length_rule_text(p.settings) << weight_rule_text(p.settings.weights);
    for (std::size_t f = 0; f < p.floors.size(); ++f) {
        sheets::Table t = table_of(schedule_rows(p, static_cast<int>(f)),
                                   "جدول تفريد الحديد - " + u(p.floors[f].name), true);
        // Member, shape and remarks take the room; A to E are short numbers.
        // A long member name wraps in lines of even length, the column as
        // wide as its longest line.
        t.widths = {2.4, 0.8, 0.8, 1.3, 0.75, 0.75, 0.75, 0.6, 0.6, 1.2, 1.0, 1.1, 1.05, 1.2, 1.0};
        for (QStringList& r : t.rows)
            if (!r.isEmpty()) r[0] = in_even_lines(r[0]);
        t.painter = {.column = shape_column, .height_mm = 8, .paint = paint_shape};
        doc.tables.push_back(std::move(t));
    }
    doc.tables.push_back(table_of(summary_rows(p), "ملخص المشروع : الأدوار × الأقطار", true));
    return doc;
}

// The rows differ in length, since titles and rule lines have one cell. An empty row goes before
// each table to part it from the one above.
std::vector<csv::Row> project_rows(const takeoff::Project& p) {
    std::vector<csv::Row> rows{{"جدول حصر الحديد"}};
    if (!p.name.empty()) rows.push_back({"المشروع : " + p.name});
    if (!p.engineer.empty()) rows.push_back({"المهندس : " + p.engineer});
    if (!p.client.empty()) rows.push_back({"العميل : " + p.client});
    rows.push_back({s8(length_rule_text(p.settings))});
    rows.push_back({s8(weight_rule_text(p.settings.weights))});
    for (std::size_t f = 0; f < p.floors.size(); ++f) {
        rows.push_back({});
        rows.push_back({"جدول تفريد الحديد - " + p.floors[f].name});
        for (csv::Row& r : schedule_rows(p, static_cast<int>(f))) rows.push_back(std::move(r));
    }
    rows.push_back({});
    rows.push_back({"ملخص المشروع"});
    for (csv::Row& r : summary_rows(p)) rows.push_back(std::move(r));
    return rows;
}

}  // namespace vardel::takeoff_sheets
