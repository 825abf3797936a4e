// The cutting list's pieces as the user gathers them: each line knows the
// source it came from (the slab records, a beam added, a file imported, the
// project's floors), so that a whole source can be taken away again, a file
// imported twice is known, and a large list is shown by diameter and length.
// Plain C++; the dialog shows it and the engine cuts its pieces.
#pragma once

#include "cutting.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace cutting {

enum class Origin { Records, Beam, File, Project, Held };

// One source of lines. `key` tells a file by its full path (empty for the others).
struct Source {
    int id = 0;
    Origin origin = Origin::Held;
    std::string name;  // as the user reads it: "الكمرة 2", "جدول.csv"
    std::string key;
};

struct Line {
    Piece piece;
    int source = 0;  // Source::id
};

// The lines of one diameter and length, as a large list shows them.
struct Group {
    int diameter_mm = 0;
    mm length = 0;
    long long count = 0;   // pieces
    long long lines = 0;   // lines of the list in it
};

class PieceList {
public:
    // Beyond this many lines the list is shown by diameter and length.
    static constexpr std::size_t group_above = 1000;

    // A new source; its lines follow with add().
    int add_source(Origin origin, std::string name, std::string key = {});
    void add(int source, std::vector<Piece> pieces);
    // The slab records read afresh: they replace the old ones and stand first.
    void set_records(std::vector<Piece> pieces);

    // Takes lines away: by their rows as shown (grouped or not), or a whole source.
    void remove_rows(std::vector<std::size_t> rows);
    void remove_source(int id);
    // Every source of one origin (the project taken again replaces what it gave).
    void remove_origin(Origin origin);
    void clear();

    const std::vector<Line>& lines() const { return lines_; }
    const std::vector<Source>& sources() const { return sources_; }
    const Source* source(int id) const;
    // The source that already holds this file, if any.
    std::optional<int> source_with_key(const std::string& key) const;
    // Sources that can be taken away one by one (beams, files, the project), in order added.
    std::vector<Source> removable_sources() const;

    std::vector<Piece> pieces() const;
    // Every line but the slab records' (those are read from all.rnf again).
    std::vector<Piece> pieces_except_records() const;
    long long total_count() const;
    bool empty() const { return lines_.empty(); }

    bool grouped() const { return lines_.size() > group_above; }
    // The rows shown: one a line, or one a group when grouped().
    std::size_t rows() const { return grouped() ? groups().size() : lines_.size(); }
    const std::vector<Group>& groups() const;
    int beams_added() const { return beams_; }

private:
    void regroup() { stale_ = true; }
    void drop_unused_sources();

    std::vector<Source> sources_;
    std::vector<Line> lines_;
    mutable std::vector<Group> groups_;  // made when asked for, while grouped()
    mutable bool stale_ = false;
    int next_id_ = 1;
    int beams_ = 0;
};

// A noun after a number, as Arabic counts: 1 "سيخ واحد", 2 "سيخان", 3 to 10
// "أسياخ", 11 to 99 "سيخاً", 100, 101, 102 "سيخ"; the last two digits decide.
struct Noun {
    const char* one;       // the whole phrase for one, without the digit
    const char* two;       // the whole phrase for two, without the digit
    const char* few;       // after 3 to 10
    const char* many;      // after 11 to 99
    const char* hundreds;  // after 100, 101, 102, 200 ...; also 0
};
inline constexpr Noun bars_noun{"سيخ واحد", "سيخان", "أسياخ", "سيخاً", "سيخ"};
inline constexpr Noun whole_bars_noun{"سيخ كامل", "سيخان كاملان", "أسياخ كاملة", "سيخاً كاملاً", "سيخ كامل"};
inline constexpr Noun lines_noun{"سطر واحد", "سطران", "أسطر", "سطراً", "سطر"};
inline constexpr Noun pieces_noun{"قطعة واحدة", "قطعتان", "قطع", "قطعة", "قطعة"};
inline constexpr Noun laps_noun{"وصلة واحدة", "وصلتان", "وصلات", "وصلة", "وصلة"};
inline constexpr Noun offcuts_noun{"باقٍ واحد", "باقيان", "بواقٍ", "باقياً", "باقٍ"};
std::string counted(long long n, const Noun& noun);

// A split piece as the user reads it:
// "42.00 م : 3 أسياخ كاملة 12.00 + باقٍ 7.92 ، 3 وصلات × 0.64"; empty when not split.
std::string split_text(const Split& split, mm stock);

}  // namespace cutting
