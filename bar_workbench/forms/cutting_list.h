// "قائمة القص وطلب الحديد": the pieces to cut (the slab records, the beam
// form, imported schedules), cut from stock bars as few as the engine can,
// with the patterns, the waste and the steel to order per diameter. The
// engine runs on a thread of its own; the dialog polls it.
#pragma once

#include "csv.h"
#include "cutting.h"
#include "form.h"
#include "record_file.h"
#include "record_snapshot.h"
#include "sheet.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class QPlainTextEdit;
class QProgressBar;
class QTableWidget;
class QTimer;

namespace vardel {

class BeamForm;

// What is printed: a title, then parts of lines and a table each, in order.
// The last row of a table may be its total.
struct PrintSheet {
    struct Part {
        QStringList lines;
        std::vector<csv::Row> table;  // first row: the headings
        bool total_row = false;
    };
    QString title;
    std::vector<Part> parts;
};
// The sheet in the layout of every printed sheet.
sheets::Document sheet_document(const PrintSheet& sheet);

// One line of the list: a piece and where it comes from, for the user.
struct CutPiece {
    cutting::Piece piece;
    QString source;
    bool from_records = false;
};

// The slab records as pieces: for each record counted, its bed bars
// (bed_count × length, rounded up, of the bed bar length shown) and its
// cover bars (cover_count × width of the cover bar length). `notes` gets a
// line for each record or group left out.
std::vector<CutPiece> slab_pieces(const std::vector<slabfile::Record>& records, QStringList& notes);
// The bars of the beam form as its boxes show them; `group` names the beam.
std::vector<CutPiece> beam_pieces(const BeamForm& beam, int group, QStringList& notes);

class CuttingListDialog : public formkit::Form {
    Q_OBJECT
public:
    // `records` reads all.rnf as seen (a file not read is said in the
    // notes); `beam` gives the beam form when it is open.
    CuttingListDialog(std::function<slabfile::Snapshot()> records, std::function<const BeamForm*()> beam,
                      QWidget* parent);
    ~CuttingListDialog() override;

    const std::vector<CutPiece>& pieces() const { return pieces_; }
    const std::optional<cutting::Plan>& plan() const { return plan_; }
    bool running() const { return job_ != nullptr; }

    // What is copied and saved: the table per diameter, the patterns and
    // the order lines.
    std::vector<csv::Row> plan_rows() const;
    // The one place that says what is printed.
    PrintSheet sheet() const;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    struct Job;

    void read_records();  // the slabs' pieces afresh, the others kept
    void add_pieces(std::vector<CutPiece> more);
    void add_beam();
    void import_file();
    void clear_pieces();
    void start();
    void cancel();
    void poll();
    void finish(cutting::Result result);
    void show_plan();
    void forget_plan();
    void set_running(bool on);
    void show_notes();
    std::optional<cutting::Settings> read_settings(bool tell);
    void remember_settings();
    void show_splits();  // by the settings shown, when they read

    std::function<slabfile::Snapshot()> records_;
    std::function<const BeamForm*()> beam_;
    int beams_added_ = 0;
    std::vector<CutPiece> pieces_;
    QStringList record_notes_, notes_;  // notes_: of the beams and files
    std::optional<cutting::Plan> plan_;
    cutting::Settings planned_with_;
    std::unique_ptr<Job> job_;

    QTableWidget* pieces_table_ = nullptr;
    QTableWidget* results_ = nullptr;
    QPlainTextEdit* notes_box_ = nullptr;
    QPlainTextEdit* patterns_ = nullptr;
    QPlainTextEdit* order_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QTimer* timer_ = nullptr;
};

// What tests put in place of the user, the machine and the engine.
namespace cutting_list {
// The open dialog: the dialog's title, gives the file chosen (empty: none).
using OpenChooser = std::function<QString(QWidget* parent, const QString& title)>;
void set_open_chooser(OpenChooser chooser);  // empty: the standard open dialog
// The settings file (INI) instead of the user's settings; empty: theirs.
void use_settings_file(const QString& path);
// The engine; called on the worker thread. Empty: cutting::plan.
using Planner = std::function<cutting::Result(const std::vector<cutting::Piece>&, const cutting::Settings&,
                                              const cutting::Control&)>;
void set_planner(Planner planner);
}  // namespace cutting_list

}  // namespace vardel
