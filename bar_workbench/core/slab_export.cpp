#include "slab_export.h"

namespace slabfile {

// The slab form's captions without their framing blanks and "=". The count
// and diameter boxes share one caption each: their group heading tells
// the bed bars from the cover bars.
const std::array<std::string_view, field_count>& record_headings() {
    static const std::array<std::string_view, field_count> headings = {
        "الطول ( بالمتر )",
        "العرض ( بالمتر )",
        "السمك ( بالمتر )",
        "تسليح الفرش - عدد الاسياخ",
        "تسليح الفرش - قطر السيخ",
        "تسليح الغطاء - عدد الاسياخ",
        "تسليح الغطاء - قطر السيخ",
        "طول سيخ الفرش ( بالمتر )",
        "طول سيخ الغطاء ( بالمتر )",
        "وزن الحديد اللازم للبلاطة ( بالكجم )",
        "مكعب خرسانة البلاطة",
        "نسبة الحديد فى البلاطة",
    };
    return headings;
}

ExportTable export_rows(const std::vector<Record>& records) {
    ExportTable table;
    table.rows.reserve(records.size() + 1);
    table.rows.emplace_back(record_headings().begin(), record_headings().end());
    for (const Record& r : records) {
        if (is_blank(r)) ++table.blank;
        else table.rows.emplace_back(r.begin(), r.end());
    }
    return table;
}

}  // namespace slabfile
