// Writes Vardel's workbooks from small fixed tables into a folder, with the
// values each sheet shows as CSV beside them (numbers at their shown
// decimals), for tools/xlsx_check.sh to compare with what LibreOffice shows.
//   xlsx_samples FOLDER
#include "fixture.h"
#include "workbooks.h"
#include "xlsx.h"

#include <algorithm>
#include <cstdio>
#include <vector>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The text a cell is expected to show. A formula cell gives the number stored with it, at its
// decimals, and not the formula's own text.
std::string field(const xlsx::Cell& c) {
    switch (c.kind) {
    case xlsx::Cell::Empty: return "";
    case xlsx::Cell::Text: return c.text;
    case xlsx::Cell::Number:
    case xlsx::Cell::Formula: return xlsx::number_text(c.number, c.decimals);
    }
    return "";
}

// Saves the workbook first, then one file per sheet, named from the workbook and the sheet, such
// as "steel-" followed by the sheet's name. When the workbook cannot be saved, no expected file is
// written for it.
bool write(const std::filesystem::path& dir, const std::string& name, const xlsx::Workbook& book) {
    const xlsx::Written w = xlsx::write((dir / (name + ".xlsx")).string(), book);
    if (!w.ok) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), w.why.c_str());
        return false;
    }
    for (std::size_t i = 0; i < book.sheets.size(); ++i) {
        const xlsx::Sheet& s = book.sheets[i];
        // The sheet names are UTF-8, and the char8_t text makes the path read them so on Windows
        // too, where a plain char text would be taken in the local code page. Binary mode keeps
        // each line end a single byte there.
        std::ofstream out(dir / std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>((name + "-" + s.name + ".expected").c_str()))), std::ios::binary);
        // The rows from the heading on (the titles carry the date), every
        // row as wide as the widest, fields quoted as LibreOffice quotes them.
        std::size_t width = s.heading.size();
        for (const xlsx::Row& r : s.rows) width = std::max(width, r.size());
        // Writes one row, padding it with empty fields: at a width of 4, a row of two fields ends
        // in two extra tabs.
        auto line = [&](const std::vector<std::string>& fields) {
            std::string l;
            for (std::size_t c = 0; c < width; ++c) {
                std::string f = c < fields.size() ? fields[c] : "";
                // Only a quote, a tab or a line feed calls for quoting, so 1,5 stays bare, while
                // =HYPERLINK("x") becomes "=HYPERLINK(""x"")".
                if (f.find_first_of("\"\t\n") != std::string::npos) {
                    std::string q = "\"";
                    for (char ch : f) q += ch == '"' ? std::string("\"\"") : std::string(1, ch);
                    f = q + "\"";
                }
                l += (c ? "\t" : "") + f;
            }
            out << l << "\n";
        };
        line(s.heading);
        for (const xlsx::Row& r : s.rows) {
            std::vector<std::string> fields;
            for (const xlsx::Cell& c : r) fields.push_back(field(c));
            line(fields);
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: xlsx_samples FOLDER\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    slabcalc::SteelSummary s;
    s.rows = {{8, 2, 5670, 2244}, {10, 3, 8400, 5194}, {12, 1, 15120, 13461}, {16, 1, 13125, 20774}};
    s.slabs = 4;
    // The totals are summed from the rows so that they agree with them: 42315 for the length and
    // 41673 for the mass, both in hundredths.
    for (const auto& r : s.rows) {
        s.length_hundredths += r.length_hundredths;
        s.mass_hundredths += r.mass_hundredths;
    }
    slabfile::ExportTable records;
    records.rows = {{"الطول ( بالمتر )", "العرض ( بالمتر )", "السمك ( بالمتر )", "ملاحظة"},
                    {"5", "4", "0.12", "بلاطة \"السطح\""}, {"1,5", "4", "0.12", "=HYPERLINK(\"x\")"}, {"6", "3", "0.15", ""}};
    // Lengths are in millimetres. Diameter 12 comes twice, with different lengths and sources.
    const std::vector<cutting::Piece> pieces = {{12, 4350, 10, "الدور الأول / ك1 / أ"}, {12, 2175, 7, "ب2"},
                                                {16, 13500, 3, "سقف / عمود"}, {10, 1237, 25, "٣"}};
    const cutting::Settings settings;
    const cutting::Result plan = cutting::plan(pieces, settings);
    // The first workbook that fails ends the chain, and those after it are not written.
    const bool ok = write(dir, "steel", workbooks::steel_summary(s)) && write(dir, "slabs", workbooks::slab_records(records)) &&
                    write(dir, "cutting", workbooks::cutting_list(plan.plan, pieces, settings)) &&
                    write(dir, "takeoff", workbooks::takeoff(takeoff::testing::building()));
    return ok ? 0 : 1;
}
