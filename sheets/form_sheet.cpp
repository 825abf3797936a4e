/*
 * Reads a form's controls into the tables of a printable Document. inputs, results and
 * unit_weights each build one table, taking their texts from the controls through shown, and
 * form_document then gathers the tables under the window's title. Nothing is kept between calls,
 * so a sheet holds what the controls showed when its tables were built.
 */
#include "form_sheet.h"

#include "events.h"
#include "form.h"

#include <QAbstractButton>
#include <QButtonGroup>

namespace sheets {

QString shown(const formkit::Form& form, const char* name) {
    if (QButtonGroup* g = form.group(name)) {
        QAbstractButton* b = g->checkedButton();
        return b ? clean_caption(b->text()) : QString();
    }
    // The blanks that pad a result go: "  12640.00  " on the form is "12640.00" on the sheet.
    return formkit::text(form.w(name)).trimmed();
}

Table inputs(const formkit::Form& form, const std::vector<Group>& groups) {
    Table t{.heading = "البيانات", .columns = {"البند", "البيان", "القيمة"}, .widths = {3, 4, 2}};
    for (const Group& g : groups) {
        QString heading = g.heading ? clean_caption(shown(form, g.heading)) : QString();
        for (const Pair& p : g.pairs) {
            // An option group's choice stands where a caption would.
            if (p.caption) t.rows.push_back({heading, clean_caption(shown(form, p.caption)), shown(form, p.box)});
            else {
                // No button pressed: said, not an empty row.
                const QString chosen = shown(form, p.box);
                t.rows.push_back({heading, chosen.isEmpty() ? QString("غير محدد") : chosen, QString()});
            }
            heading.clear();  // the group's name on its first row only
        }
    }
    return t;
}

Table results(const formkit::Form& form, const std::vector<Pair>& pairs) {
    // Widths are shares: 7 to 2 of the 180 mm between A4 margins gives 140 and 40 mm, the same 40
    // mm value column as 3 : 4 : 2 gives in inputs, until fit_columns moves room.
    Table t{.heading = "النتائج", .columns = {"البيان", "القيمة"}, .widths = {7, 2}};
    for (const Pair& p : pairs) t.rows.push_back({clean_caption(shown(form, p.caption)), shown(form, p.box)});
    return t;
}

Table unit_weights(const formkit::Form& form, const std::vector<UnitWeight>& bars,
                   const std::function<QString(const QString&)>& weight) {
    Table t{.heading = "أوزان الأسياخ المستعملة",
            .columns = {"الحديد", "القطر ( مم )", "وزن المتر الطولى ( كجم / م )"},
            .widths = {3, 2, 3}};
    for (const UnitWeight& b : bars) {
        const QString d = shown(form, b.box);
        // An empty diameter is not passed to `weight`; its bar gets no row.
        const QString w = d.isEmpty() ? QString() : weight(d);
        if (!w.isEmpty()) t.rows.push_back({clean_caption(shown(form, b.heading)), d, w});
    }
    return t;
}

Document form_document(const formkit::Form& form, const QString& program, std::vector<Table> tables) {
    Document doc{.program = program, .title = clean_caption(form.windowTitle())};
    // Without rows a table is dropped with its heading.
    for (Table& t : tables)
        if (!t.rows.empty()) doc.tables.push_back(std::move(t));
    return doc;
}

}  // namespace sheets
