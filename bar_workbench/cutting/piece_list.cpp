/*
 * Keeps the pieces of a cutting list as lines tagged with the id of their source, and words counts
 * and split pieces in Arabic. A source is made first and its id then passed with its pieces.
 * Changes to the lines only mark the diameter and length groups stale; the next call of groups()
 * rebuilds them. Row numbers mean lines in a short list and groups in a long one, so they hold
 * only until the list changes.
 */
#include "piece_list.h"

#include <algorithm>
#include <map>
#include <utility>

namespace cutting {

// Ids start at 1 and are not reused, even after clear(). The beam counter only rises here: taking
// a beam away does not lower it.
int PieceList::add_source(Origin origin, std::string name, std::string key) {
    const int id = next_id_++;
    if (origin == Origin::Beam) ++beams_;
    sources_.push_back({id, origin, std::move(name), std::move(key)});
    return id;
}

void PieceList::add(int source, std::vector<Piece> pieces) {
    lines_.reserve(lines_.size() + pieces.size());
    for (Piece& p : pieces) lines_.push_back({std::move(p), source});
    regroup();
}

void PieceList::set_records(std::vector<Piece> pieces) {
    std::vector<Line> kept;
    // Zero can stand for "no records source yet" because ids start at 1.
    int records = 0;
    for (const Source& s : sources_)
        if (s.origin == Origin::Records) records = s.id;
    if (!records) {
        records = next_id_++;
        sources_.insert(sources_.begin(), {records, Origin::Records, "البلاطات", {}});
    }
    kept.reserve(pieces.size() + lines_.size());
    for (Piece& p : pieces) kept.push_back({std::move(p), records});
    for (Line& l : lines_)
        if (l.source != records) kept.push_back(std::move(l));
    lines_ = std::move(kept);
    regroup();
}

void PieceList::remove_rows(std::vector<std::size_t> rows) {
    // Sorted rows without duplicates let the ungrouped branch drop lines in one pass.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (grouped()) {
        // A group row stands for every line of its diameter and length.
        std::vector<std::pair<int, mm>> gone;
        // The groups are read, and their keys copied, before any line is erased, since the rows
        // refer to the list as it was shown.
        const std::vector<Group>& g = groups();
        for (std::size_t r : rows)
            if (r < g.size()) gone.emplace_back(g[r].diameter_mm, g[r].length);
        std::sort(gone.begin(), gone.end());
        std::erase_if(lines_, [&](const Line& l) {
            return std::binary_search(gone.begin(), gone.end(), std::make_pair(l.piece.diameter_mm, l.piece.length));
        });
    } else {
        std::vector<Line> kept;
        kept.reserve(lines_.size());
        // Walks rows and lines together: rows {1, 3} of five lines keep 0, 2 and 4. Rows past the
        // end match nothing.
        std::size_t next = 0;
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            while (next < rows.size() && rows[next] < i) ++next;
            if (next < rows.size() && rows[next] == i) continue;
            kept.push_back(std::move(lines_[i]));
        }
        lines_ = std::move(kept);
    }
    drop_unused_sources();
    regroup();
}

void PieceList::remove_source(int id) {
    std::erase_if(lines_, [id](const Line& l) { return l.source == id; });
    std::erase_if(sources_, [id](const Source& s) { return s.id == id; });
    regroup();
}

void PieceList::remove_origin(Origin origin) {
    // The ids are collected first because remove_source() erases from sources_, which would upset
    // a loop over it.
    std::vector<int> ids;
    for (const Source& s : sources_)
        if (s.origin == origin) ids.push_back(s.id);
    for (int id : ids) remove_source(id);
}

void PieceList::clear() {
    sources_.clear();
    lines_.clear();
    groups_.clear();
    stale_ = false;
    beams_ = 0;
}

// The pointer leads into sources_, so it holds only until a source is added or removed.
const Source* PieceList::source(int id) const {
    for (const Source& s : sources_)
        if (s.id == id) return &s;
    return nullptr;
}

std::optional<int> PieceList::source_with_key(const std::string& key) const {
    // Sources without a file have an empty key, so an empty search would match one of them.
    if (key.empty()) return std::nullopt;
    for (const Source& s : sources_)
        if (s.key == key) return s.id;
    return std::nullopt;
}

std::vector<Source> PieceList::removable_sources() const {
    std::vector<Source> out;
    for (const Source& s : sources_)
        if (s.origin != Origin::Records) out.push_back(s);
    return out;
}

std::vector<Piece> PieceList::pieces() const {
    std::vector<Piece> out;
    out.reserve(lines_.size());
    for (const Line& l : lines_) out.push_back(l.piece);
    return out;
}

std::vector<Piece> PieceList::pieces_except_records() const {
    std::vector<Piece> out;
    for (const Line& l : lines_) {
        const Source* s = source(l.source);
        if (!s || s->origin != Origin::Records) out.push_back(l.piece);
    }
    return out;
}

long long PieceList::total_count() const {
    long long n = 0;
    for (const Line& l : lines_) n += l.piece.count;
    return n;
}

// A source that has not yet received its lines counts as unused and goes too.
void PieceList::drop_unused_sources() {
    std::vector<int> used;
    used.reserve(lines_.size());
    for (const Line& l : lines_) used.push_back(l.source);
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    // The records stay a source even when empty: they are read again.
    std::erase_if(sources_, [&](const Source& s) {
        return s.origin != Origin::Records && !std::binary_search(used.begin(), used.end(), s.id);
    });
}

const std::vector<Group>& PieceList::groups() const {
    if (!stale_) return groups_;
    // Cleared before the size check, so a short list settles on empty groups until the next
    // change.
    stale_ = false;
    groups_.clear();
    if (!grouped()) return groups_;
    // The map orders groups by diameter, then length, which fixes the row numbers remove_rows()
    // receives.
    std::map<std::pair<int, mm>, Group> by;
    for (const Line& l : lines_) {
        Group& g = by[{l.piece.diameter_mm, l.piece.length}];
        g.diameter_mm = l.piece.diameter_mm;
        g.length = l.piece.length;
        g.count += l.piece.count;
        ++g.lines;
    }
    groups_.reserve(by.size());
    for (auto& [key, g] : by) groups_.push_back(g);
    return groups_;
}

std::string counted(long long n, const Noun& noun) {
    if (n == 1) return noun.one;
    if (n == 2) return noun.two;
    // 103 gives 3 and takes the few form, 111 gives 11 and takes many, 102 and 200 take hundreds.
    const long long last = (n < 0 ? -n : n) % 100;
    const char* word = last >= 3 && last <= 10 ? noun.few : last >= 11 ? noun.many : noun.hundreds;
    return std::to_string(n) + " " + word;
}

std::string split_text(const Split& s, mm stock) {
    if (s.full == 0) return {};
    std::string t = metres(s.length) + " م : ";
    t += (s.full == 1 ? std::string(whole_bars_noun.one) : counted(s.full, whole_bars_noun)) + " " + metres(stock);
    if (s.remainder > 0) t += " + باقٍ " + metres(s.remainder);
    // A remainder is one more part and so one more joint: three full bars have 3 laps with it, 2
    // without.
    const long long laps = s.remainder > 0 ? s.full : s.full - 1;
    if (s.lap > 0 && laps > 0)
        t += " ، " + (laps == 1 ? std::string("وصلة ") : counted(laps, laps_noun) + " × ") + metres(s.lap);
    return t;
}

}  // namespace cutting
