// The reports of the Steel window: the slab records exported as a CSV file,
// and the steel to order by bar diameter in the dialog `steelsummary`. Both
// read all.rnf without writing it, and take the record the slab form shows
// as its boxes show it.
#pragma once

#include "form.h"
#include "printing.h"
#include "record_snapshot.h"
#include "steel_summary.h"
#include "xlsx.h"

#include <functional>
#include <optional>
#include <vector>

namespace vardel {

class SlabForm;

// The records of all.rnf, the one the slab form shows (when it is loaded)
// as its boxes hold it.
slabfile::Snapshot records_as_seen(const SlabForm* slab);

// "تصدير البلاطات إلى ملف...": asks for a file (CSV, or an Excel workbook
// when its name ends in .xlsx) and writes every record but the blank ones
// as one row of it; tells the user when that fails, and how
// many blank records it left out when it did not.
void export_slabs(QWidget* parent, const SlabForm* slab);
// The same straight to a workbook ("تصدير البلاطات إلى ملف Excel...").
void export_slabs_workbook(QWidget* parent, const SlabForm* slab);

// The records as seen, for the steel by diameter; nothing (and the user
// told why) when all.rnf cannot be read.
std::optional<std::vector<slabfile::Record>> summary_records(QWidget* parent, const SlabForm* slab);

// Whether `path` names all.rnf or all.tmp of the current folder (also
// through another name of the same file): no report may take their place.
bool is_record_file(const QString& path);

// Asks for a file and writes the rows into it whole, or leaves it as it was
// and tells the user why.
bool save_rows(QWidget* parent, const QString& title, const QString& suggested, const std::vector<csv::Row>& rows);

// The same for a workbook ("حفظ كملف Excel..."), with the same refusals and
// messages; for every table of Vardel that has a CSV save.
bool save_workbook(QWidget* parent, const QString& title, const QString& suggested, const xlsx::Workbook& book);

class SteelSummaryDialog : public formkit::Form {
    Q_OBJECT
public:
    SteelSummaryDialog(const std::vector<slabfile::Record>& records, QWidget* parent);

    const slabcalc::SteelSummary& summary() const { return summary_; }

private:
    void copy_table();
    void save_table();
    void print_table();
    QString notes() const;  // the records left out, one line each

    slabcalc::SteelSummary summary_;
    std::vector<csv::Row> rows_;
    long long records_ = 0;
};

// What tests put in place of the user and the machine. The chooser gets the
// dialog's title and the suggested file, and gives the file chosen (empty:
// cancelled); the printer setup gets the printer and says whether to print.
namespace reports {
using SaveChooser = std::function<QString(QWidget* parent, const QString& title, const QString& suggested)>;
using PrintSetup = printing::Setup;
void set_save_chooser(SaveChooser chooser);  // empty: the standard save dialog
void set_print_setup(PrintSetup setup);      // empty: Qt's print dialog
const PrintSetup& current_print_setup();
void use_file_system(fileio::FileSystem* fs);  // nullptr: the real one
}  // namespace reports

}  // namespace vardel
