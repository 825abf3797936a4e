// A project being edited: every change goes through here, so that each can
// be undone and redone, a counter tells the window and the recovery copy
// that something changed, and the values and totals stay current. The
// history holds the changes (what each replaced), never whole projects.
#pragma once

#include "takeoff.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace takeoff {

// What one change (or its undo / redo) touched, for the window to refresh.
struct Changed {
    enum Kind {
        Cell,      // floor, member, row, column
        Rows,      // floor, member: rows inserted, removed or replaced from `row` on
        Member,    // floor, member: its type, name, count or notes
        Members,   // floor (and `to_floor`): members added, removed or moved
        Floors,    // floors added, removed, moved or renamed
        Settings,  // every value may differ
        Header,    // name, engineer, client
        Pieces,    // the cutting list's pieces
        Whole,     // a project put in whole (reset)
    } kind = Whole;
    int floor = -1, member = -1, row = -1, column = -1, to_floor = -1;
};

class Document {
public:
    Document();
    explicit Document(Project project);
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    const Project& project() const { return project_; }
    // A project put in whole (new, opened): the history is emptied and it
    // counts as saved.
    void reset(Project project);

    // Derived values, always current (a mark's value as evaluate() gives it).
    MarkValue value(int floor, int member, int row) const;
    const ByDiameter& member_totals(int floor, int member) const;
    const ByDiameter& floor_totals(int floor) const;
    const ByDiameter& project_totals() const;
    const Summary& summary() const;

    // Changes. Each returns false and changes nothing when an index is out of
    // range (or, for set_*, when nothing would differ); otherwise it is one
    // step of the history.
    bool set_cell(int floor, int member, int row, int column, std::string text);
    // `marks` inserted before `row` (row == size: at the end).
    bool insert_rows(int floor, int member, int row, std::vector<Mark> marks);
    bool remove_rows(int floor, int member, int row, int count);
    // Pasted over the rows from `row` on, those beyond the end appended.
    bool paste_rows(int floor, int member, int row, std::vector<Mark> marks);
    // A member's type, name, count and notes (its marks stay).
    bool set_member(int floor, int member, MemberType type, std::string name, long long count, std::string notes);
    bool rename_member(int floor, int member, std::string name);
    bool add_member(int floor, int at, Member member);
    // A copy of a member inserted at `at` of floor `to_floor`.
    bool copy_member(int floor, int member, int to_floor, int at);
    // Moved to index `at` of floor `to_floor` (the index it has afterwards).
    bool move_member(int floor, int member, int to_floor, int at);
    bool remove_member(int floor, int member);
    bool add_floor(int at, Floor floor);
    bool rename_floor(int floor, std::string name);
    // A copy of a floor, named `name`, inserted at `at`.
    bool copy_floor(int floor, int at, std::string name);
    bool move_floor(int floor, int at);
    bool remove_floor(int floor);
    bool set_settings(Settings settings);
    bool set_header(std::string name, std::string engineer, std::string client);
    bool set_cutting_pieces(std::vector<cutting::Piece> pieces);

    // The changes between begin() and end() are one step of the history
    // (an import, records added): one undo takes them all back. Nested
    // pairs count as the outermost; undo and redo wait for its end.
    void begin(std::string name);
    void end();

    bool can_undo() const { return !undo_.empty() && !group_; }
    bool can_redo() const { return !redo_.empty() && !group_; }
    bool undo();
    bool redo();
    // What the next undo / redo would undo or redo, in Arabic ("تعديل خلية").
    std::string undo_name() const;
    std::string redo_name() const;
    static constexpr std::size_t history_depth = 1000;

    // Rises by one with every change, undo and redo (never falls).
    long long changes() const { return changes_; }
    // Whether the project differs from what was last saved (or opened).
    bool modified() const;
    void mark_saved();

    // Called after every change, undo and redo.
    void set_listener(std::function<void(const Changed&)> listener) { listener_ = std::move(listener); }

    // Kept in document.cpp: one change of the history, and the values and
    // totals kept current.
    struct Step;
    struct Cache;

private:
    Changed run(Step& step);
    bool record(std::unique_ptr<Step> step);
    void refresh(const Changed& what);

    Project project_;
    std::unique_ptr<Cache> cache_;
    std::deque<std::unique_ptr<Step>> undo_, redo_;
    std::unique_ptr<Step> group_;  // the step being gathered between begin() and end()
    int group_depth_ = 0;
    long long changes_ = 0;
    long long next_id_ = 1;
    long long state_id_ = 0;  // of the last change applied (0: as put in)
    long long saved_id_ = 0;
    std::function<void(const Changed&)> listener_;
};

}  // namespace takeoff
