// "قائمة القص وطلب الحديد": the pieces to cut (the slab records, the beam
// form, imported schedules, the project's floors), cut from stock bars of
// one or more lengths and from the remnants on hand, with the patterns, the
// scrap and the steel to order per diameter and stock length. The engine
// runs on a thread of its own; the dialog polls it. The main window makes
// the dialog once a run: closing it only hides it, so nothing gathered is lost.
#pragma once

#include "csv.h"
#include "cutting.h"
#include "form.h"
#include "piece_list.h"
#include "record_file.h"
#include "record_snapshot.h"
#include "sheet.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QScrollArea;
class QTableView;
class QTableWidget;
class QTimer;

namespace vardel {

class BeamForm;
class PieceModel;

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

// The project as a source of pieces, set by the main window while a project
// is open; empty functions: none.
struct ProjectSource {
    std::function<std::vector<QString>()> floors;  // names in order
    // The pieces of the floors chosen (their indexes), each with the source
    // "floor / member / mark".
    std::function<std::vector<cutting::Piece>(const std::vector<int>& floors)> pieces;
    // Told when the pieces the dialog holds change (they go with the project).
    std::function<void()> changed;
    // The project's lap of a joint for each diameter it knows, in mm: while
    // the list holds the project's pieces, the plan joins those diameters so.
    std::function<std::map<int, cutting::mm>()> laps;
};

class CuttingListDialog : public formkit::Form {
    Q_OBJECT
public:
    // `records` reads all.rnf as seen (a file not read is said in the
    // notes); `beam` gives the beam form when it is open.
    CuttingListDialog(std::function<slabfile::Snapshot()> records, std::function<const BeamForm*()> beam,
                      QWidget* parent);
    ~CuttingListDialog() override;

    // Shows the dialog: the first time inside the work area of its screen,
    // centred there; again, as it was left, the slab records read afresh.
    void bring_up();

    const cutting::PieceList& list() const { return list_; }
    const std::optional<cutting::Plan>& plan() const { return plan_; }
    bool running() const { return job_ != nullptr; }

    // The project: "من المشروع" (cmdproject) is enabled while one is set.
    void set_project_source(ProjectSource s);
    // The project changed (its laps perhaps): what the dialog shows of them afresh.
    void project_changed() { show_lap_source(); }
    // What the list holds besides the slab records (those are read from
    // all.rnf), to be saved with a project; and putting it back.
    std::vector<cutting::Piece> held_pieces() const;
    void hold_pieces(std::vector<cutting::Piece> pieces);

    // What is copied and saved: the table per diameter, the patterns and
    // the order lines.
    std::vector<csv::Row> plan_rows() const;
    // The one place that says what is printed.
    PrintSheet sheet() const;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct Job;

    void fit_in_work_area(bool centre);
    // The body as wide as the dialog: its rows wrap or stack when narrow.
    void fit_body();
    int lay_out(int width);  // places the body's controls; gives its height
    void keep_in_view(QWidget* w);
    void read_records(bool keep_plan_if_same);  // the slabs' pieces afresh, the others kept
    void pieces_changed();
    void add_beam();
    void import_file();
    void take_project();
    void remove_chosen();
    void remove_source(int id);
    void fill_sources_menu();
    void clear_pieces();
    void start();
    void cancel();
    void stop_engine();
    void poll();
    void finish(cutting::Result result);
    void show_plan();
    void forget_plan(bool say = false);
    void set_running(bool on);
    void show_notes();
    void say(const QString& status);
    void setting_edited();
    void keep_offcuts();
    std::optional<cutting::Settings> read_settings(bool tell);
    void remember_settings();
    void restore_settings();
    bool project_laps_apply() const;
    void show_lap_source();

    std::function<slabfile::Snapshot()> records_;
    std::function<const BeamForm*()> beam_;
    ProjectSource project_;
    cutting::PieceList list_;
    QStringList record_notes_, notes_;  // notes_: of the beams, files and the project
    std::optional<cutting::Plan> plan_;
    cutting::Settings planned_with_;
    std::vector<cutting::Piece> planned_pieces_;
    std::unique_ptr<Job> job_;
    bool placed_ = false;
    bool fitting_ = false;

    QScrollArea* scroll_ = nullptr;
    QTableView* pieces_table_ = nullptr;
    PieceModel* model_ = nullptr;
    QTableWidget* stocks_ = nullptr;
    QTableWidget* remnants_ = nullptr;
    QTableWidget* results_ = nullptr;
    QPlainTextEdit* notes_box_ = nullptr;
    QPlainTextEdit* patterns_ = nullptr;
    QPlainTextEdit* order_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QMenu* sources_menu_ = nullptr;
    QTimer* timer_ = nullptr;
};

// What tests put in place of the user, the machine and the engine.
namespace cutting_list {
// The open dialog: the dialog's title and the folder it starts in, gives
// the file chosen (empty: none).
using OpenChooser = std::function<QString(QWidget* parent, const QString& title, const QString& start)>;
void set_open_chooser(OpenChooser chooser);  // empty: the standard open dialog
// The floors to take from the project: their indexes, or none when cancelled.
using FloorChooser = std::function<std::optional<std::vector<int>>(QWidget* parent, const std::vector<QString>& floors)>;
void set_floor_chooser(FloorChooser chooser);  // empty: the dialog `floors`
// The settings file (INI) instead of the user's settings; empty: theirs.
void use_settings_file(const QString& path);
// The engine; called on the worker thread. Empty: cutting::plan.
using Planner = std::function<cutting::Result(const std::vector<cutting::Piece>&, const cutting::Settings&,
                                              const cutting::Control&)>;
void set_planner(Planner planner);
// The floor chooser as the user sees it (modal): the indexes chosen.
std::optional<std::vector<int>> choose_floors(QWidget* parent, const std::vector<QString>& floors);
}  // namespace cutting_list

}  // namespace vardel
