// "جدول حصر الحديد": the steel of a whole building, floor by floor. The
// floors and members as a tree on the right, the chosen member's bar marks
// as a table typed like a spreadsheet, the chosen mark's shape drawn, the
// totals by diameter, the project summary and its settings. The window is
// the open project: it is loaded with one and closes it.
#pragma once

#include "cutting.h"
#include "document.h"
#include "form.h"
#include "record_snapshot.h"
#include "takeoff.h"
#include "project_file.h"

#include <QString>
#include <QTableWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace vardel {

class BeamForm;
class ShapeView;

// The columns of the marks table, in the order of the bar bending schedule:
// the typed ones of a mark up to its length, the derived ones (never
// typed), the remarks last.
enum MarksColumn { ShownCutting = takeoff::ColLength + 1, ShownBars, ShownTotal, ShownUnit, ShownMass,
                   ShownRemarks, ShownColumns };
// The mark's column a column of the table shows (-1: a derived one).
int mark_column(int shown);

// The marks table: Enter goes on to the next cell to type (a new row at the
// end), Delete clears the chosen cells, Ctrl+C / Ctrl+V copy rows as
// tab-separated text.
class MarksTable : public QTableWidget {
    Q_OBJECT
public:
    explicit MarksTable(QWidget* parent);
    std::function<void()> on_delete, on_copy, on_paste;
    void next_cell();
protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
};

class TakeoffWindow : public formkit::Form {
    Q_OBJECT
public:
    // Where the slab records and the open beam form come from.
    struct Sources {
        std::function<slabfile::Snapshot()> records;
        std::function<const BeamForm*()> beam;
    };
    explicit TakeoffWindow(Sources sources, QWidget* parent = nullptr);
    ~TakeoffWindow() override;

    const takeoff::Project& project() const;
    takeoff::Document& document() { return *doc_; }
    QString path() const { return path_; }
    bool modified() const;

    // The project commands; each asks first when the open project has
    // unsaved changes. False when nothing was done.
    bool new_project();
    bool open_project();                     // the file chosen by the user
    bool open_file(const QString& path);     // this file
    bool save();
    bool save_as();
    // Takes a recovered project in: unsaved, to be saved to `path` (empty:
    // a new file); its recovery copy goes once it is saved.
    void take_recovered(takeoff::Project project, const QString& path);
    // Save / discard / cancel when there are unsaved changes; true to go on.
    bool may_close();

    // The chosen floor and member (-1: none), and choosing them.
    int floor() const { return floor_; }
    int member() const { return member_; }
    void select(int floor, int member);

    // The commands of the buttons.
    void add_floor();
    void add_member();
    void rename_item();
    void copy_item();
    void move_item(int step);
    void move_to_floor();  // the member chosen to the end of another floor
    void delete_item();
    void add_records();
    void add_beam();
    void import_csv();
    void undo();
    void redo();
    void print_sheets();
    void save_pdf();
    void save_csv();

    // Told after the project changed file (opened, saved as, new), and
    // before it is saved (what else goes into the file).
    std::function<void(const QString& path)> on_file;
    std::function<void()> on_change;
    std::function<void()> on_close;  // the project is closed (the window goes)
    std::function<std::vector<cutting::Piece>()> held_pieces;
    std::function<void(std::vector<cutting::Piece>)> hold_pieces;
    // The cutting list's pieces changed: the caption and the recovery copy follow.
    void pieces_changed();

    // The folder of the recovery copy of a project never saved.
    static QString app_data_folder();

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void start(takeoff::Project project, const QString& path, bool saved);
    bool write_to(const QString& path);
    void changed(const takeoff::Changed& what);  // after every change: the views, the caption, the recovery copy
    void show_tree();
    void show_member();
    void show_row(int row);
    void show_rows(int from);  // the rows from `from` on, the count as it is now
    void show_totals();
    void show_summary();
    void show_settings();
    void show_shape();
    void caption();
    void cell_typed(QTableWidgetItem* item);
    void clear_cells();
    void copy_rows();
    void paste_rows();
    void member_field(int field);
    std::optional<long long> check_count();
    void setting_changed(int which);
    void laps_typed(QTableWidgetItem* item);
    void add_marks_member(takeoff::MemberType type, const QString& name, std::vector<takeoff::Mark> marks);
    void recover_soon();
    takeoff::Project project_to_save() const;

    Sources sources_;
    std::unique_ptr<takeoff::Document> doc_;
    QString path_;
    bool discarded_ = false;     // the user chose to drop the changes
    bool recovered_ = false;     // taken from a recovery copy, not saved since
    std::vector<cutting::Piece> saved_pieces_;  // the cutting list's, as last saved or opened
    int floor_ = -1, member_ = -1;
    int showing_ = 0;            // the program is writing the views
    bool following_ = false;     // an undo or redo: the choice follows the change
    project_file::Recovery recovery_;

    QTreeWidget* tree_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    MarksTable* marks_ = nullptr;
    QTableWidget* summary_ = nullptr;
    QTableWidget* laps_ = nullptr;
    ShapeView* shape_ = nullptr;
    QTimer* recovery_timer_ = nullptr;
};

// What tests put in place of the user.
namespace takeoff_window {
enum class Unsaved { Save, Discard, Cancel };
using UnsavedQuestion = std::function<Unsaved(QWidget* parent, const QString& prompt)>;
void set_unsaved_question(UnsavedQuestion q);  // empty: the message box
// The open and save dialogs: the dialog's title and filter, the suggested
// file (an open dialog: the folder it starts in, when it has one); gives
// the file chosen (empty: cancelled).
using FileChooser = std::function<QString(QWidget* parent, const QString& title, const QString& filter,
                                          const QString& suggested)>;
void set_open_chooser(FileChooser f);
void set_save_chooser(FileChooser f);
// The slab records to add: their numbers (from 1) out of those offered.
using RecordChooser = std::function<std::vector<int>(QWidget* parent, const QStringList& offered)>;
void set_record_chooser(RecordChooser f);
// A name asked for (a floor, a member): empty when cancelled.
using NameQuestion = std::function<QString(QWidget* parent, const QString& prompt, const QString& suggested)>;
void set_name_question(NameQuestion f);
// The floor a member is moved to, out of the floors' names: its index, or -1
// when cancelled.
using FloorQuestion = std::function<int(QWidget* parent, const QString& prompt, const QStringList& floors)>;
void set_floor_question(FloorQuestion f);
// How long after a change the recovery copy is written, and where the copy
// of a project never saved goes (empty: the user's app-data folder).
void set_recovery_delay(int ms);
void set_app_data_folder(const QString& folder);
}  // namespace takeoff_window

}  // namespace vardel
