/*
 * Applies edits to a project and keeps its computed values and its undo history in step. A public
 * edit checks its indices and builds a Step; record runs it through Runner, which changes the
 * project, brings the cache up to date and returns the opposite change, so the same step then
 * serves for undo and, run again, for redo. Totals climb from mark to member, floor and project,
 * each level summed from the one below it. Ids given to steps name the states of the project, and
 * comparing them tells whether it is modified. The listener hears of a change after project, cache
 * and history agree.
 */
#include "document.h"

#include <algorithm>
#include <cstdint>
#include <variant>

namespace takeoff {

// The primitive changes. Running one returns the change that undoes it.
namespace op {
// Here and below, f, m and row are positions at the moment the change runs. Runner does not check
// them: the public edits do so beforehand, and undo and redo run steps strictly in reverse or
// forward order, so each finds the layout it was made for.
struct SetCell { int f, m, row, col; std::string text; };
struct InsertRows { int f, m, row; std::vector<Mark> marks; };
struct RemoveRows { int f, m, row, count; };
// Overwrites rows that already exist, as many as `marks` holds; it never lengthens the table.
struct ReplaceRows { int f, m, row; std::vector<Mark> marks; };
struct SetMember { int f, m; MemberType type; std::string name; long long count; std::string notes; };
struct InsertMember { int f, at; takeoff::Member member; };
struct RemoveMember { int f, m; };
// `at` is the place after the member has been taken out, which matters when both floors are the
// same.
struct MoveMember { int f, m, to_f, at; };
struct InsertFloor { int at; takeoff::Floor floor; };
struct RemoveFloor { int f; };
struct RenameFloor { int f; std::string name; };
struct MoveFloor { int f, at; };
struct SetSettings { takeoff::Settings settings; };
struct SetHeader { std::string name, engineer, client; };
struct SetPieces { std::vector<cutting::Piece> pieces; };
// Declared ahead because the variant contains a list of itself: std::vector may name an incomplete
// type, a variant member may not. Wrapped is completed before any such vector is used.
struct Wrapped;
using Any = std::variant<SetCell, InsertRows, RemoveRows, ReplaceRows, SetMember, InsertMember, RemoveMember,
                         MoveMember, InsertFloor, RemoveFloor, RenameFloor, MoveFloor, SetSettings, SetHeader,
                         SetPieces, std::vector<Wrapped>>;
struct Wrapped { Any any; };
}  // namespace op

// One entry of the history. Its id names the state reached once it has been done, not the state
// before it.
struct Document::Step {
    long long id = 0;
    std::string name;
    // In undo_ this is the change that takes the step back, in redo_ the one that does it again;
    // run() swaps one for the other.
    op::Any change;
};

// Computed results laid out in the same order as the project's floors, members and marks, so one
// set of indices serves both. A change that inserts, moves or erases in one must do the same in
// the other.
struct Document::Cache {
    // A mark's value kept small (a large building has tens of thousands):
    // its texts, seldom there, aside; the rest follows from these.
    struct Kept {
        // keep() fills these by position, so a reordered or added field needs the same change
        // there.
        long long cutting_length_mm = 0, bars = 0;
        double mass_kg = 0;
        int diameter_mm = 0;
        // An index rather than a pointer, since `notes` may reallocate as it grows.
        std::int32_t note = -1;  // its why and warnings in `notes`, or none
        std::int8_t bad_column = -1;
        bool ok = false, blank = false;
    };
    struct Note { std::string why; std::vector<std::string> warnings; };
    // `values` runs parallel to the member's marks; `notes` does not, and is reached only through
    // Kept::note.
    struct MemberCache { std::vector<Kept> values; std::vector<Note> notes; ByDiameter totals; };
    struct FloorCache { std::vector<MemberCache> members; ByDiameter totals; };
    std::vector<FloorCache> floors;
    ByDiameter totals;
    Summary summary;
    long long base_id = 0;  // the state the oldest step of the history undoes to
};

namespace {

using Cache = Document::Cache;
// A signed size, so that comparisons with int indices, which may be negative, do not turn them
// into huge unsigned numbers.
template <class T> int size(const std::vector<T>& v) { return static_cast<int>(v.size()); }

// Sums afresh instead of adding a difference: no rounding residue builds up over many edits, and a
// diameter no longer used drops out of the map. Marks that are not ok add nothing.
void sum_member(Cache::MemberCache& c) {
    c.totals.clear();
    for (const Cache::Kept& v : c.values)
        if (v.ok) c.totals[v.diameter_mm] += v.mass_kg;
}

// A mark evaluated into its place; a note it had is reused or emptied.
void keep(Cache::MemberCache& c, size_t row, const Mark& mark, const Member& m, const Settings& s) {
    MarkValue v = evaluate(mark, m, s);
    Cache::Kept& k = c.values[row];
    // Read before the assignment below, which sets the note back to -1.
    const std::int32_t note = k.note;
    k = {v.cutting_length_mm, v.bars, v.mass_kg, v.diameter_mm, -1, static_cast<std::int8_t>(v.bad_column), v.ok, v.blank};
    if (v.why.empty() && v.warnings.empty()) {
        // Emptied but not erased: erasing would shift the later notes, whose indices other marks
        // hold.
        if (note >= 0) c.notes[static_cast<size_t>(note)] = {};
        return;
    }
    k.note = note >= 0 ? note : static_cast<std::int32_t>(c.notes.size());
    if (note < 0) c.notes.emplace_back();
    c.notes[static_cast<size_t>(k.note)] = {std::move(v.why), std::move(v.warnings)};
}

// Values a whole member from nothing. The resized entries start with note -1, so keep() appends
// the notes in row order.
Cache::MemberCache member_cache(const Member& m, const Settings& s) {
    Cache::MemberCache c;
    c.values.resize(m.marks.size());
    for (size_t i = 0; i < m.marks.size(); ++i) keep(c, i, m.marks[i], m, s);
    sum_member(c);
    return c;
}

// Needs the members' totals to be current; it reads those, not the marks.
void sum_floor(Cache::FloorCache& c) {
    c.totals.clear();
    for (const auto& m : c.members)
        for (const auto& [d, kg] : m.totals) c.totals[d] += kg;
}

Cache::FloorCache floor_cache(const Floor& f, const Settings& s) {
    Cache::FloorCache c;
    for (const Member& m : f.members) c.members.push_back(member_cache(m, s));
    sum_floor(c);
    return c;
}

// Takes the floors' totals as they stand, so sum_floor must have run for a changed floor, and
// p.floors and c.floors must already have the same length and order. Names are passed along with
// the totals, which is why renaming a floor also comes through here.
void sum_project(const Project& p, Cache& c) {
    c.totals.clear();
    std::vector<std::string> names;
    std::vector<ByDiameter> totals;
    for (size_t f = 0; f < c.floors.size(); ++f) {
        for (const auto& [d, kg] : c.floors[f].totals) c.totals[d] += kg;
        names.push_back(p.floors[f].name);
        totals.push_back(c.floors[f].totals);
    }
    c.summary = summary(names, totals);
}

// Runs one change on the project and its cache; returns its undo.
struct Runner {
    Project& p;
    Cache& c;
    Changed& what;

    // Revalues all marks of one member and then the sums above it. Used where rows shift or where
    // the member's own fields, which evaluate() also takes, have changed.
    void member_changed(int f, int m) {
        c.floors[f].members[m] = member_cache(p.floors[f].members[m], p.settings);
        sum_floor(c.floors[f]);
        sum_project(p, c);
    }

    op::Any operator()(op::SetCell& x) {
        Member& member = p.floors[x.f].members[x.m];
        std::string& slot = cell(member.marks[x.row], x.col);
        std::swap(slot, x.text);
        auto& mc = c.floors[x.f].members[x.m];
        // Only this row is evaluated again, as the other marks, the member's fields and the
        // settings are the same; the sums are then renewed from the member upwards.
        keep(mc, static_cast<size_t>(x.row), member.marks[x.row], member, p.settings);
        sum_member(mc);
        sum_floor(c.floors[x.f]);
        sum_project(p, c);
        what = {Changed::Cell, x.f, x.m, x.row, x.col};
        // x is a reference, so without the move the text would be copied into the result.
        return std::move(x);
    }
    op::Any operator()(op::InsertRows& x) {
        auto& marks = p.floors[x.f].members[x.m].marks;
        const int n = size(x.marks);
        marks.insert(marks.begin() + x.row, std::make_move_iterator(x.marks.begin()), std::make_move_iterator(x.marks.end()));
        member_changed(x.f, x.m);
        what = {Changed::Rows, x.f, x.m, x.row};
        return op::RemoveRows{x.f, x.m, x.row, n};
    }
    op::Any operator()(op::RemoveRows& x) {
        auto& marks = p.floors[x.f].members[x.m].marks;
        // The rows are moved into the undo before the erase; afterwards they would be gone.
        op::InsertRows undo{x.f, x.m, x.row,
                            {std::make_move_iterator(marks.begin() + x.row), std::make_move_iterator(marks.begin() + x.row + x.count)}};
        marks.erase(marks.begin() + x.row, marks.begin() + x.row + x.count);
        member_changed(x.f, x.m);
        what = {Changed::Rows, x.f, x.m, x.row};
        return undo;
    }
    op::Any operator()(op::ReplaceRows& x) {
        auto& marks = p.floors[x.f].members[x.m].marks;
        // Leaves the old rows in x.marks, in order, ready to be swapped back. The range must lie
        // within the table, which paste_rows sees to by cutting the block at its end.
        std::swap_ranges(x.marks.begin(), x.marks.end(), marks.begin() + x.row);
        member_changed(x.f, x.m);
        what = {Changed::Rows, x.f, x.m, x.row};
        return std::move(x);
    }
    op::Any operator()(op::SetMember& x) {
        Member& m = p.floors[x.f].members[x.m];
        std::swap(m.type, x.type);
        std::swap(m.name, x.name);
        std::swap(m.count, x.count);
        std::swap(m.notes, x.notes);
        // The member is valued again even when only its name or notes differ.
        member_changed(x.f, x.m);
        what = {Changed::Member, x.f, x.m};
        return std::move(x);
    }
    op::Any operator()(op::InsertMember& x) {
        auto& ms = p.floors[x.f].members;
        ms.insert(ms.begin() + x.at, std::move(x.member));
        auto& mc = c.floors[x.f].members;
        // Valued from its new place in the project, since x.member has just been moved from.
        mc.insert(mc.begin() + x.at, member_cache(ms[x.at], p.settings));
        sum_floor(c.floors[x.f]);
        sum_project(p, c);
        what = {Changed::Members, x.f, x.at};
        return op::RemoveMember{x.f, x.at};
    }
    op::Any operator()(op::RemoveMember& x) {
        auto& ms = p.floors[x.f].members;
        op::InsertMember undo{x.f, x.m, std::move(ms[x.m])};
        ms.erase(ms.begin() + x.m);
        auto& mc = c.floors[x.f].members;
        mc.erase(mc.begin() + x.m);
        sum_floor(c.floors[x.f]);
        sum_project(p, c);
        what = {Changed::Members, x.f, x.m};
        return undo;
    }
    // Takes out first, then puts in, so `at` counts without the member. With members 0 1 2 3 on
    // one floor, m = 0 and at = 3 gives 1 2 3 0; the undo, from 3 to 0, restores the order.
    op::Any operator()(op::MoveMember& x) {
        auto& from = p.floors[x.f].members;
        Member m = std::move(from[x.m]);
        from.erase(from.begin() + x.m);
        auto& to = p.floors[x.to_f].members;
        to.insert(to.begin() + x.at, std::move(m));
        auto& cf = c.floors[x.f].members;
        // The cached values travel with the member: its marks, fields and the settings are
        // unchanged, so nothing needs evaluating.
        Cache::MemberCache mc = std::move(cf[x.m]);
        cf.erase(cf.begin() + x.m);
        auto& ct = c.floors[x.to_f].members;
        ct.insert(ct.begin() + x.at, std::move(mc));
        sum_floor(c.floors[x.f]);
        // When both floors are the same this only repeats the sum.
        sum_floor(c.floors[x.to_f]);
        sum_project(p, c);
        what = {Changed::Members, x.f, x.m, -1, -1, x.to_f};
        return op::MoveMember{x.to_f, x.at, x.f, x.m};
    }
    op::Any operator()(op::InsertFloor& x) {
        p.floors.insert(p.floors.begin() + x.at, std::move(x.floor));
        c.floors.insert(c.floors.begin() + x.at, floor_cache(p.floors[x.at], p.settings));
        sum_project(p, c);
        what = {Changed::Floors, x.at};
        return op::RemoveFloor{x.at};
    }
    op::Any operator()(op::RemoveFloor& x) {
        // Takes the whole floor with its members into the undo; the cached values are dropped and
        // worked out again if the floor comes back.
        op::InsertFloor undo{x.f, std::move(p.floors[x.f])};
        p.floors.erase(p.floors.begin() + x.f);
        c.floors.erase(c.floors.begin() + x.f);
        sum_project(p, c);
        what = {Changed::Floors, x.f};
        return undo;
    }
    op::Any operator()(op::RenameFloor& x) {
        std::swap(p.floors[x.f].name, x.name);
        // No weight changes, but the summary is built from the floor names.
        sum_project(p, c);
        what = {Changed::Floors, x.f};
        return std::move(x);
    }
    op::Any operator()(op::MoveFloor& x) {
        Floor f = std::move(p.floors[x.f]);
        p.floors.erase(p.floors.begin() + x.f);
        p.floors.insert(p.floors.begin() + x.at, std::move(f));
        Cache::FloorCache fc = std::move(c.floors[x.f]);
        c.floors.erase(c.floors.begin() + x.f);
        c.floors.insert(c.floors.begin() + x.at, std::move(fc));
        sum_project(p, c);
        // The lower of the two places, since the floors from there up to the other one have
        // shifted.
        what = {Changed::Floors, std::min(x.f, x.at)};
        return op::MoveFloor{x.at, x.f};
    }
    op::Any operator()(op::SetSettings& x) {
        std::swap(p.settings, x.settings);
        // evaluate() takes the settings, so no cached value can be kept.
        c.floors.clear();
        for (const Floor& f : p.floors) c.floors.push_back(floor_cache(f, p.settings));
        sum_project(p, c);
        what = {Changed::Settings};
        return std::move(x);
    }
    // Nothing in the cache is computed from these fields, so it is left alone; the same holds for
    // the cutting pieces below.
    op::Any operator()(op::SetHeader& x) {
        std::swap(p.name, x.name);
        std::swap(p.engineer, x.engineer);
        std::swap(p.client, x.client);
        what = {Changed::Header};
        return std::move(x);
    }
    op::Any operator()(op::SetPieces& x) {
        std::swap(p.cutting_pieces, x.pieces);
        what = {Changed::Pieces};
        return std::move(x);
    }
    // Runs the changes in order and collects their undos, reversed at the end because each undo
    // fits only the state its own change left. `what` is overwritten by each change, so the merged
    // report is built in `all`. A group may hold another group, as when rows are pasted between
    // begin() and end().
    op::Any operator()(std::vector<op::Wrapped>& group) {
        std::vector<op::Wrapped> undo;
        Changed all;
        for (size_t i = 0; i < group.size(); ++i) {
            undo.push_back({std::visit(*this, group[i].any)});
            // Rows of one member stay rows from the first of them; anything
            // wider makes the window look at everything again.
            if (i == 0) all = what;
            else if (all.kind == Changed::Rows && what.kind == Changed::Rows && all.floor == what.floor && all.member == what.member)
                all.row = std::min(all.row, what.row);
            else all = {Changed::Whole};
        }
        std::reverse(undo.begin(), undo.end());
        what = all;
        return undo;
    }
};

}  // namespace

// The cache must exist before reset(), which writes into it.
Document::Document() : cache_(std::make_unique<Cache>()) { reset({}); }
Document::Document(Project project) : cache_(std::make_unique<Cache>()) { reset(std::move(project)); }
// Defined here, where Step and Cache are complete, as unique_ptr needs to delete them.
Document::~Document() = default;

// Drops the history and any open group, since their indices belong to the old project. The fresh
// id is the current, saved and base state at once, so the document starts out unmodified.
void Document::reset(Project project) {
    project_ = std::move(project);
    cache_->floors.clear();
    for (const Floor& f : project_.floors) cache_->floors.push_back(floor_cache(f, project_.settings));
    sum_project(project_, *cache_);
    undo_.clear();
    redo_.clear();
    group_.reset();
    group_depth_ = 0;
    state_id_ = saved_id_ = cache_->base_id = next_id_++;
    ++changes_;
    if (listener_) listener_(Changed{Changed::Whole});
}

// Rebuilds the full value from the small one kept. Indices out of range give a default MarkValue.
MarkValue Document::value(int f, int m, int row) const {
    MarkValue v;
    if (f < 0 || f >= size(cache_->floors)) return v;
    const auto& ms = cache_->floors[f].members;
    if (m < 0 || m >= size(ms) || row < 0 || row >= size(ms[m].values)) return v;
    const Cache::Kept& k = ms[m].values[row];
    v.ok = k.ok;
    v.blank = k.blank;
    v.bad_column = k.bad_column;
    if (k.note >= 0) {
        const Cache::Note& n = ms[m].notes[static_cast<size_t>(k.note)];
        v.why = n.why;
        v.warnings = n.warnings;
    }
    // A mark that is not ok still returns its texts, blank flag and bad column, but its figures
    // stay at their defaults.
    if (!k.ok) return v;
    // As evaluate() works them out, so the two agree to the last bit.
    v.diameter_mm = k.diameter_mm;
    v.cutting_length_mm = k.cutting_length_mm;
    v.bars = k.bars;
    // For example, 200 bars of 1450 mm make 290 m.
    v.total_length_m = static_cast<double>(k.bars) * static_cast<double>(k.cutting_length_mm) / 1000.0;
    v.unit_weight = unit_weight(k.diameter_mm, project_.settings.weights);
    v.mass_kg = k.mass_kg;
    return v;
}

const ByDiameter& Document::member_totals(int f, int m) const {
    // A lasting empty map, so that a reference can be returned for indices out of range too.
    // Otherwise the reference points into the cache and may not outlive the next change.
    static const ByDiameter none;
    if (f < 0 || f >= size(cache_->floors) || m < 0 || m >= size(cache_->floors[f].members)) return none;
    return cache_->floors[f].members[m].totals;
}

const ByDiameter& Document::floor_totals(int f) const {
    static const ByDiameter none;
    if (f < 0 || f >= size(cache_->floors)) return none;
    return cache_->floors[f].totals;
}

const ByDiameter& Document::project_totals() const { return cache_->totals; }
const Summary& Document::summary() const { return cache_->summary; }

// Runs the step and leaves its opposite in its place. The result of visit is complete before the
// assignment replaces the change it was made from. changes_ counts undo and redo as well as new
// edits.
Changed Document::run(Step& step) {
    Changed what;
    Runner runner{project_, *cache_, what};
    step.change = std::visit(runner, step.change);
    ++changes_;
    return what;
}

// Does a new step and files its undo, in the open group if there is one, otherwise in the history.
bool Document::record(std::unique_ptr<Step> step) {
    // Changes within a group share its id, so together they count as one state.
    step->id = group_ ? group_->id : next_id_++;
    const Changed what = run(*step);
    // Undone steps were made for a state that this change has just left, and could not be run on
    // the new one.
    redo_.clear();
    state_id_ = step->id;
    if (group_) {
        // Only the change is kept; the name of the single step gives way to that of the group.
        std::get<std::vector<op::Wrapped>>(group_->change).push_back({std::move(step->change)});
    } else {
        undo_.push_back(std::move(step));
        if (undo_.size() > history_depth) {
            // The state after the dropped step is now the oldest that undo can reach, so its id
            // becomes the base.
            cache_->base_id = undo_.front()->id;
            undo_.pop_front();
        }
    }
    refresh(what);
    return true;
}

// Calls may nest: only the outermost begin() opens a group and gives it its name, and the inner
// ones are merely counted. The empty vector selects the variant's alternative that record() and
// end() get out of it.
void Document::begin(std::string name) {
    if (group_depth_++ > 0) return;
    group_ = std::make_unique<Step>(Step{next_id_++, std::move(name), std::vector<op::Wrapped>{}});
}

void Document::end() {
    // An end() without a begin() does nothing, and an inner one only lowers the count.
    if (group_depth_ == 0 || --group_depth_ > 0) return;
    std::unique_ptr<Step> step = std::move(group_);
    auto& undos = std::get<std::vector<op::Wrapped>>(step->change);
    // A group in which nothing changed leaves no step to undo.
    if (undos.empty()) return;
    // Undone last change first.
    std::reverse(undos.begin(), undos.end());
    undo_.push_back(std::move(step));
    if (undo_.size() > history_depth) {
        cache_->base_id = undo_.front()->id;
        undo_.pop_front();
    }
}

void Document::refresh(const Changed& what) {
    if (listener_) listener_(what);
}

bool Document::undo() {
    // Refused while a group is open: its changes are not in undo_ yet, so an older step would run
    // on a state it was not made for.
    if (undo_.empty() || group_) return false;
    std::unique_ptr<Step> step = std::move(undo_.back());
    undo_.pop_back();
    // With base 10 and steps 11 and 12, undoing 12 leads to state 11, and undoing 11 to the base,
    // 10.
    state_id_ = undo_.empty() ? cache_->base_id : undo_.back()->id;
    const Changed what = run(*step);
    redo_.push_back(std::move(step));
    refresh(what);
    return true;
}

// Needs no check of the depth: the steps in redo_ came out of undo_, and any new change empties
// redo_.
bool Document::redo() {
    if (redo_.empty() || group_) return false;
    std::unique_ptr<Step> step = std::move(redo_.back());
    redo_.pop_back();
    state_id_ = step->id;
    const Changed what = run(*step);
    undo_.push_back(std::move(step));
    refresh(what);
    return true;
}

std::string Document::undo_name() const { return undo_.empty() ? "" : undo_.back()->name; }
std::string Document::redo_name() const { return redo_.empty() ? "" : redo_.back()->name; }
// Undoing back to the saved state, or redoing up to it, makes the document unmodified again. Ids
// are not reused, so a different edit made after an undo never passes for the saved state.
bool Document::modified() const { return state_id_ != saved_id_; }
void Document::mark_saved() { saved_id_ = state_id_; }

namespace {
// The guards below test the floor before the member and the member before the row, since each list
// is reached through the one before it.
template <class T> bool in(int i, const std::vector<T>& v) { return i >= 0 && i < size(v); }
}  // namespace

namespace {
std::unique_ptr<Document::Step> step(std::string name, op::Any change) {
    // The id 0 is a placeholder; record() gives the real one.
    return std::make_unique<Document::Step>(Document::Step{0, std::move(name), std::move(change)});
}
}  // namespace

bool Document::set_cell(int f, int m, int row, int column, std::string text) {
    if (!in(f, project_.floors) || !in(m, project_.floors[f].members) || !in(row, project_.floors[f].members[m].marks) ||
        column < 0 || column >= column_count)
        return false;
    // Returning here keeps an edit that changes nothing out of the history, and spares the redo
    // steps that record() would clear.
    if (cell(project_.floors[f].members[m].marks[row], column) == text) return false;
    return record(step("تعديل خلية", op::SetCell{f, m, row, column, std::move(text)}));
}

// `row` may equal the number of rows, which appends.
bool Document::insert_rows(int f, int m, int row, std::vector<Mark> marks) {
    if (!in(f, project_.floors) || !in(m, project_.floors[f].members) || marks.empty() || row < 0 ||
        row > size(project_.floors[f].members[m].marks))
        return false;
    return record(step("إدراج صفوف", op::InsertRows{f, m, row, std::move(marks)}));
}

bool Document::remove_rows(int f, int m, int row, int count) {
    if (!in(f, project_.floors) || !in(m, project_.floors[f].members) || count <= 0 || row < 0 ||
        row + count > size(project_.floors[f].members[m].marks))
        return false;
    return record(step("حذف صفوف", op::RemoveRows{f, m, row, count}));
}

// Overwrites the rows from `row` on and appends what runs past the end, as a single step. Four
// marks pasted at row 8 of 10 give over = 2: rows 8 and 9 are replaced and two rows are inserted
// at 10. As `marks` is not empty, the group has at least one change.
bool Document::paste_rows(int f, int m, int row, std::vector<Mark> marks) {
    if (!in(f, project_.floors) || !in(m, project_.floors[f].members) || marks.empty() || row < 0 ||
        row > size(project_.floors[f].members[m].marks))
        return false;
    const int have = size(project_.floors[f].members[m].marks);
    const int over = std::min(have - row, size(marks));
    std::vector<op::Wrapped> group;
    if (over > 0) group.push_back({op::ReplaceRows{f, m, row, {marks.begin(), marks.begin() + over}}});
    if (over < size(marks)) group.push_back({op::InsertRows{f, m, row + over, {marks.begin() + over, marks.end()}}});
    return record(step("لصق صفوف", std::move(group)));
}

bool Document::set_member(int f, int m, MemberType type, std::string name, long long count, std::string notes) {
    if (!in(f, project_.floors) || !in(m, project_.floors[f].members)) return false;
    const Member& old = project_.floors[f].members[m];
    if (old.type == type && old.name == name && old.count == count && old.notes == notes) return false;
    return record(step("تعديل العنصر", op::SetMember{f, m, type, std::move(name), count, std::move(notes)}));
}

bool Document::rename_member(int f, int m, std::string name) {
    if (!in(f, project_.floors) || !in(m, project_.floors[f].members)) return false;
    const Member& old = project_.floors[f].members[m];
    if (old.name == name) return false;
    // Goes through SetMember with the other fields copied as they are.
    return record(step("إعادة تسمية العنصر", op::SetMember{f, m, old.type, std::move(name), old.count, old.notes}));
}

bool Document::add_member(int f, int at, Member member) {
    if (!in(f, project_.floors) || at < 0 || at > size(project_.floors[f].members)) return false;
    return record(step("إضافة عنصر", op::InsertMember{f, at, std::move(member)}));
}

bool Document::copy_member(int f, int m, int to_f, int at) {
    if (!in(f, project_.floors) || !in(m, project_.floors[f].members) || !in(to_f, project_.floors) || at < 0 ||
        at > size(project_.floors[to_f].members))
        return false;
    // The member is copied into the change before anything is inserted, so copying within the same
    // floor works too.
    return record(step("نسخ عنصر", op::InsertMember{to_f, at, project_.floors[f].members[m]}));
}

bool Document::move_member(int f, int m, int to_f, int at) {
    if (!in(f, project_.floors) || !in(m, project_.floors[f].members) || !in(to_f, project_.floors)) return false;
    // Within one floor the member leaves first, so there is one place fewer: of 4 members, the
    // last valid `at` is 3.
    const int room = size(project_.floors[to_f].members) - (to_f == f ? 1 : 0);
    if (at < 0 || at > room || (to_f == f && at == m)) return false;
    return record(step("نقل عنصر", op::MoveMember{f, m, to_f, at}));
}

bool Document::remove_member(int f, int m) {
    if (!in(f, project_.floors) || !in(m, project_.floors[f].members)) return false;
    return record(step("حذف عنصر", op::RemoveMember{f, m}));
}

bool Document::add_floor(int at, Floor floor) {
    if (at < 0 || at > size(project_.floors)) return false;
    return record(step("إضافة دور", op::InsertFloor{at, std::move(floor)}));
}

bool Document::rename_floor(int f, std::string name) {
    if (!in(f, project_.floors) || project_.floors[f].name == name) return false;
    return record(step("إعادة تسمية الدور", op::RenameFloor{f, std::move(name)}));
}

bool Document::copy_floor(int f, int at, std::string name) {
    if (!in(f, project_.floors) || at < 0 || at > size(project_.floors)) return false;
    // Copied in full before the insertion, which may move the floors in memory; only the copy
    // takes the new name.
    Floor copy = project_.floors[f];
    copy.name = std::move(name);
    return record(step("نسخ دور", op::InsertFloor{at, std::move(copy)}));
}

bool Document::move_floor(int f, int at) {
    // `at` counts after the floor is taken out, so it must be an existing index: with 3 floors, 2
    // is the last place.
    if (!in(f, project_.floors) || !in(at, project_.floors) || f == at) return false;
    return record(step("نقل دور", op::MoveFloor{f, at}));
}

bool Document::remove_floor(int f) {
    if (!in(f, project_.floors)) return false;
    return record(step("حذف دور", op::RemoveFloor{f}));
}

bool Document::set_settings(Settings settings) {
    if (settings == project_.settings) return false;
    return record(step("تعديل الإعدادات", op::SetSettings{std::move(settings)}));
}

bool Document::set_header(std::string name, std::string engineer, std::string client) {
    if (name == project_.name && engineer == project_.engineer && client == project_.client) return false;
    return record(step("تعديل بيانات المشروع", op::SetHeader{std::move(name), std::move(engineer), std::move(client)}));
}

bool Document::set_cutting_pieces(std::vector<cutting::Piece> pieces) {
    if (same_pieces(pieces, project_.cutting_pieces)) return false;
    return record(step("تعديل قائمة القص", op::SetPieces{std::move(pieces)}));
}

}  // namespace takeoff
