// Every bar cut to the millimetre, searched as an exact cover: each piece in
// exactly one bar, each bar's pieces adding up to the bar. A piece over half
// a bar starts a bar of its own; the short pieces complete those bars or
// fill the few bars without one. At each step the piece with the fewest
// ways left is placed (a long piece with none: back up at once): a long
// piece by its ways of one or two short pieces more, or one of the longest
// short pieces by the long pieces it can join (with up to two more short
// ones) and, where there is room, a bar without a long piece; when no long
// piece is left, the longest piece. The ways are tried with the fewest
// pieces first and, of those, the ones whose pieces the other long pieces
// could use least. Short pieces that no long piece left can take must fit
// the bars without one, else the branch ends. Equal lengths are one length
// with a count, so that equal pieces never permute. Backtracking allows a
// number of departures from the first way, more each round; a rest that
// failed is remembered; each long piece's count of ways is kept from bar to
// bar and counted again only where the last bar took a length it used.
#include "backtrack.h"

#include <algorithm>
#include <limits>
#include <tuple>
#include <unordered_map>

namespace cutting::engine {

namespace {

// Pieces up to which the search is tried, and bars (one level of the
// search each, so that the stack stays small).
constexpr long long most_pieces = 6000;
constexpr long long most_bars = 1000;
// Ways kept for the piece placed, and the steps spent finding them.
constexpr std::size_t most_ways = 64;
constexpr long long steps_to_list = 20000;
// Steps spent counting one piece's ways when choosing the piece.
constexpr long long steps_to_count = 3000;
// Pieces a way may add to its bar.
constexpr int most_added = 6;
// Short pieces, the longest, whose ways are counted when choosing the piece.
constexpr int probe_short = 8;
// Pieces left below which every way is tried at no cost of departures.
constexpr long long full_tail = 30;

class Cover : Backtrack {
    // Per long length, its ways counted and the short lengths they use,
    // kept from bar to bar.
    struct Ways {
        std::size_t count = 0;
        bool whole = false;
        bool two = false;  // counted by the ways of one or two pieces more
        std::vector<int> uses;
    };

public:
    Cover(const Problem& p, const std::vector<long long>& d, const Stop& stop) : Backtrack(stop), p_(p), d_(d) {
        m_ = p.size();
        cap_ = p.capacity();
        for (int i = 0; i < m_; ++i) {
            w_.push_back(p.weight(i));
            key_.push_back(mix(static_cast<std::uint64_t>(i) + 1));
            hash_ += key_.back() * static_cast<std::uint64_t>(d_[static_cast<std::size_t>(i)]);
            pieces_ += d_[static_cast<std::size_t>(i)];
            if (2 * w_.back() > cap_) longs_ = i + 1;
        }
        cache_.resize(static_cast<std::size_t>(longs_));
        use_.assign(static_cast<std::size_t>(m_), 0);
    }

    std::optional<Packing> run() {
        if (pieces_ == 0) return Packing{};
        if (pieces_ > most_pieces) return std::nullopt;
        wide total = 0;
        for (int i = 0; i < m_; ++i) total += static_cast<wide>(w_[i]) * d_[static_cast<std::size_t>(i)];
        if (total % cap_ != 0 || total / cap_ > most_bars) return std::nullopt;
        std::optional<Packing> found;
        // From one departure on: the path without any is the first tried.
        for (int allowed = 1; !found && !cut_; ++allowed) {
            narrowed_ = 0;
            const bool hit = node(allowed);
            if (hit) {
                Packing out;
                for (const Column& c : chosen_) out[c] += 1;
                found = std::move(out);
            }
            if (!narrowed_) break;  // every way tried: none
        }
        stop_.spend(steps_);
        return found;
    }

private:

    void take(int k, long long t) {
        d_[static_cast<std::size_t>(k)] -= t;
        hash_ -= key_[static_cast<std::size_t>(k)] * static_cast<std::uint64_t>(t);
        pieces_ -= t;
    }
    void give(int k, long long t) {
        d_[static_cast<std::size_t>(k)] += t;
        hash_ += key_[static_cast<std::size_t>(k)] * static_cast<std::uint64_t>(t);
        pieces_ += t;
    }
    long long left(int k) const { return d_[static_cast<std::size_t>(k)]; }
    int first_left() const {
        int i = 0;
        while (i < m_ && left(i) == 0) ++i;
        return i;
    }
    // A short piece set aside for a bar without a long piece, and back.
    void put_aside(int s) {
        take(s, 1);
        hash_ += mix(key_[static_cast<std::size_t>(s)]);
        aside_length_ += w_[s];
    }
    void bring_back(int s) {
        give(s, 1);
        hash_ -= mix(key_[static_cast<std::size_t>(s)]);
        aside_length_ -= w_[s];
    }

    // The ways of placing one short piece of `j` (with a long piece and up
    // to two more short ones), counted up to `limit`, and one more where it
    // may go to a bar without a long piece. Only these are tried when it is
    // chosen: the likeliest, not every way.
    std::size_t count_short(int j, std::size_t limit) {
        listing_ = false;
        count_ = free_room_ >= w_[j] ? 1 : 0;
        limit_ = limit;
        budget_ = steps_to_count * 4;
        look_ = 0;
        take(j, 1);
        short_ways(j);
        give(j, 1);
        spend(look_);
        // None: its ways, if any, take more pieces than are looked at here;
        // the long pieces' ways will place it.
        return count_ == 0 ? std::numeric_limits<std::size_t>::max() : count_;
    }
    // Ways are listed, not only counted, up to most_ways of them.
    void begin_listing() {
        listing_ = true;
        count_ = 0;
        limit_ = most_ways;
        budget_ = steps_to_list;
        look_ = 0;
        ways_.clear();
    }
    std::vector<Column> list_short(int j) {
        begin_listing();
        take(j, 1);
        short_ways(j);
        give(j, 1);
        spend(look_);
        listed_short_ = look_ > budget_ || count_ >= limit_;
        std::vector<Column> out = std::move(ways_);
        ways_.clear();
        return ordered_with(std::move(out), j);
    }
    // With each long piece whose room takes it: the rest of that room by
    // none, one or two more short pieces (one short piece of `j` taken).
    void short_ways(int j) {
        for (int a = 0; a < longs_ && count_ < limit_; ++a) {
            if (left(a) == 0 || cap_ - w_[a] < w_[j]) continue;
            if (++look_ > budget_) return;
            const mm room = cap_ - w_[a] - w_[j];
            take(a, 1);
            added_.push_back(a);
            if (room == 0) record();
            for (int k = 1; k <= 2 && room > 0 && count_ < limit_; ++k) {
                if (static_cast<int>(least_.size()) <= k || least_[static_cast<std::size_t>(k)] > room) break;
                exactly(first_at_most(0, room), room, k);
            }
            added_.pop_back();
            give(a, 1);
        }
    }

    // The pieces left from `allowed` departures on.
    bool node(int allowed) {
        if (!set_aside_.empty() && (pieces_ == 0 || first_left() >= longs_)) {
            // No long piece left: the pieces set aside for the bars without
            // one are searched with the rest.
            std::vector<int> back = std::move(set_aside_);
            set_aside_.clear();
            for (int s : back) bring_back(s);
            all_dirty_ = true;
            const bool ok = node(allowed);
            if (!ok) {
                for (int s : back) put_aside(s);
                set_aside_ = std::move(back);
            }
            return ok;
        }
        if (pieces_ == 0) return true;
        if (!spend(64 + m_ / 4)) return false;
        if (failed_before(hash_, allowed)) return false;
        tail_ = m_ - 1;
        while (left(tail_) == 0) --tail_;
        int first = 0;
        while (left(first) == 0) ++first;
        // The fewest sums of a few pieces left, for cutting the search short.
        least_.assign(1, 0);
        for (int k = tail_; k >= 0 && static_cast<int>(least_.size()) <= most_added + 1; --k)
            for (long long t = 0; t < left(k) && static_cast<int>(least_.size()) <= most_added + 1; ++t)
                least_.push_back(least_.back() + w_[k]);

        if (!room_for_orphans(first)) {
            remember_failed(allowed, narrowed_);
            return false;
        }
        // The piece to place: of those over half a bar (else the longest),
        // the one with the fewest ways; one with none ends the branch.
        std::vector<std::pair<int, Ways>> saved;
        refresh(saved);
        const bool ok = place(allowed, first);
        // The counts as they were for the pieces before this bar.
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            Ways& c = cache_[static_cast<std::size_t>(it->first)];
            for (int i : c.uses) --use_[static_cast<std::size_t>(i)];
            c = std::move(it->second);
            for (int i : c.uses) ++use_[static_cast<std::size_t>(i)];
        }
        return ok;
    }

    // The ways of each long piece counted again where the pieces the bar
    // before took may have changed them: a count of the ways of one or two
    // pieces more changes only where a length it used ran out (or down to
    // one), and only for a long piece whose room that length and another
    // length (or none) fill.
    void refresh(std::vector<std::pair<int, Ways>>& saved) {
        const bool all = all_dirty_;
        all_dirty_ = false;
        const std::vector<int> changed = std::move(changed_);
        changed_.clear();
        long long ops = 0;
        for (int a = 0; a < longs_; ++a) {
            Ways& c = cache_[static_cast<std::size_t>(a)];
            bool dirty = all || !c.two || !c.whole || left(a) == 0;
            if (left(a) == 0 && c.uses.empty() && c.count == 0) continue;
            for (std::size_t q = 0; q < changed.size() && !dirty; ++q) {
                ++ops;
                const mm r = cap_ - w_[a] - w_[changed[q]];
                dirty = r == 0 || (r > 0 && weighs(r));
            }
            if (!dirty) continue;
            saved.push_back({a, c});
            for (int i : c.uses) --use_[static_cast<std::size_t>(i)];
            c = Ways{};
            if (left(a) == 0) continue;
            tracking_ = true;
            uses_.clear();
            const auto [count, whole] = count_ways(a, most_ways);
            tracking_ = false;
            c.count = count;
            c.whole = whole;
            c.two = two_;
            c.uses = uses_;
            for (int i : c.uses) ++use_[static_cast<std::size_t>(i)];
        }
        spend(ops * 4 + longs_);
    }
    // Some length weighs exactly `r`.
    bool weighs(mm r) const {
        int lo = 0, hi = m_;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (w_[mid] <= r) hi = mid;
            else lo = mid + 1;
        }
        return lo < m_ && w_[lo] == r;
    }

    bool place(int allowed, int first) {
        int pick = -1;
        std::size_t fewest = most_ways + 1;
        const int last = first < longs_ ? longs_ - 1 : first;
        const long long narrowed = narrowed_;
        for (int a = first; a <= last; ++a) {
            if (left(a) == 0) continue;
            std::size_t count = 0;
            bool whole = false;
            if (a < longs_) {
                count = cache_[static_cast<std::size_t>(a)].count;
                whole = cache_[static_cast<std::size_t>(a)].whole;
            } else {
                std::tie(count, whole) = count_ways(a, most_ways);
            }
            if (count == 0 && whole) {
                remember_failed(allowed, narrowed);
                return false;
            }
            const std::size_t seen = whole ? count : std::max(count, most_ways);
            if (pick < 0 || seen < fewest) {
                pick = a;
                fewest = seen;
            }
        }
        // Or one of the longest short pieces, where fewer ways place it
        // (with a long piece, or in a bar without one).
        int short_pick = -1;
        if (first < longs_) {
            int tried = 0;
            for (int j = longs_; j <= tail_ && tried < probe_short; ++j) {
                if (left(j) == 0) continue;
                ++tried;
                const std::size_t n = count_short(j, fewest);
                if (n < fewest) {
                    short_pick = j;
                    fewest = n;
                }
            }
        }
        bool aside = false;
        std::vector<Column> ways;
        if (short_pick >= 0) {
            ways = list_short(short_pick);
            aside = free_room_ >= w_[short_pick];
        } else {
            ways = list_ways(pick);
        }
        if (ways.empty() && !aside) {
            remember_failed(allowed, narrowed);
            return false;
        }
        if (listed_short_) ++narrowed_;
        const bool free = pieces_ <= full_tail;
        bool ok = false;
        for (std::size_t r = 0; r < ways.size() && !cut_; ++r) {
            if (r > 0 && !free && static_cast<int>(r) > allowed) {
                ++narrowed_;
                break;
            }
            const Column& c = ways[r];
            for (const auto& [k, t] : c) take(k, t);
            for (const auto& [k, t] : c)
                if (k >= longs_ && left(k) < 2) changed_.push_back(k);
            chosen_.push_back(c);
            ok = node(free ? allowed : allowed - static_cast<int>(r));
            if (ok) break;
            chosen_.pop_back();
            for (const auto& [k, t] : c) give(k, t);
        }
        if (!ok && aside && !cut_) {
            const int r = static_cast<int>(ways.size());
            if (r > 0 && !free && r > allowed) {
                ++narrowed_;
            } else {
                put_aside(short_pick);
                set_aside_.push_back(short_pick);
                if (left(short_pick) < 2) changed_.push_back(short_pick);
                ok = node(free ? allowed : allowed - r);
                if (!ok) {
                    set_aside_.pop_back();
                    bring_back(short_pick);
                }
            }
        }
        if (!ok && !cut_) remember_failed(allowed, narrowed);
        return ok;
    }

    // The pieces no piece over half a bar left can share a bar with must
    // go to the bars without one: false when they are too long for those.
    // A piece of length w fits the bar of a long piece with room r when the
    // pieces left (itself among them) add up to r - w.
    bool room_for_orphans(int first) {
        const int longs_left_from = std::max(first, longs_);
        free_room_ = 0;
        if (longs_left_from > tail_) return true;  // none but long pieces
        wide total = 0;
        long long longs = 0;
        for (int i = first; i <= tail_; ++i) {
            total += static_cast<wide>(w_[i]) * left(i);
            if (i < longs_) longs += left(i);
        }
        // Bars without a long piece, and their room once the pieces set
        // aside for them are in.
        const wide free = (total + aside_length_) / cap_ - longs;
        free_room_ = free * cap_ - aside_length_;
        if (longs == 0) return true;
        const std::size_t words = static_cast<std::size_t>(cap_) / 64 + 1;
        reach_.assign(words, 0);
        reach_[0] = 1;
        long long ops = 0;
        for (int j = longs_left_from; j <= tail_; ++j)
            for (long long t = 0; t < left(j); ++t) {
                shift_or(reach_, static_cast<std::size_t>(w_[j]));
                ops += static_cast<long long>(words);
            }
        wide orphans = 0;
        for (int j = longs_left_from; j <= tail_; ++j) {
            if (left(j) == 0) continue;
            bool used = false;
            for (int a = first; a < longs_ && !used; ++a) {
                ++ops;
                if (left(a) == 0 || cap_ - w_[a] < w_[j]) continue;
                const std::size_t r = static_cast<std::size_t>(cap_ - w_[a] - w_[j]);
                used = (reach_[r / 64] >> (r % 64)) & 1;
            }
            if (!used) orphans += static_cast<wide>(w_[j]) * left(j);
        }
        spend(ops);
        return orphans <= free_room_;
    }
    static void shift_or(std::vector<std::uint64_t>& row, std::size_t by) {
        const std::size_t n = row.size(), wsh = by / 64, bsh = by % 64;
        for (std::size_t q = n; q-- > wsh;) {
            std::uint64_t v = row[q - wsh] << bsh;
            if (bsh && q - wsh > 0) v |= row[q - wsh - 1] >> (64 - bsh);
            row[q] |= v;
        }
    }

    void remember_failed(int allowed, long long narrowed) {
        if (!cut_) Backtrack::remember_failed(hash_, allowed, narrowed);
    }

    // The first index from `from` on whose weight is at most `room`.
    int first_at_most(int from, mm room) const {
        int lo = from, hi = tail_ + 1;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (w_[mid] <= room) hi = mid;
            else lo = mid + 1;
        }
        return lo;
    }

    // How many ways complete the bar of one piece of `a` exactly, counted
    // up to `limit`: those of one or two pieces more, or where there are
    // none such, the others; `whole` when the count is not cut short.
    std::pair<std::size_t, bool> count_ways(int a, std::size_t limit) {
        listing_ = false;
        count_ = 0;
        limit_ = limit;
        budget_ = steps_to_count;
        look_ = 0;
        take(a, 1);
        const mm room = cap_ - w_[a];
        if (room == 0) count_ = 1;
        // By the ways of one or two pieces more, the likeliest ones and
        // quick to count; by the others only where there are none such.
        bool deep = by_pieces(room, 1, 2);
        two_ = count_ > 0 || !deep;
        if (count_ == 0 && deep) deep = by_pieces(room, 3, most_added);
        else deep = false;
        give(a, 1);
        spend(look_);
        return {count_, look_ <= budget_ && !deep};
    }

    // The ways of completing the bar of one piece of `a`, the fewest pieces
    // first and, of those, the longest first.
    std::vector<Column> list_ways(int a) {
        begin_listing();
        take(a, 1);
        const mm room = cap_ - w_[a];
        added_.clear();
        if (room == 0) record();
        const bool deep = by_pieces(room, 1, most_added);
        give(a, 1);
        spend(look_);
        listed_short_ = look_ > budget_ || count_ >= limit_ || deep;
        std::vector<Column> out = std::move(ways_);
        ways_.clear();
        return ordered_with(std::move(out), a);
    }

    // The ways with the fewest pieces first and, of those, the ones whose
    // pieces the other bars could use least; each with one `piece` more.
    std::vector<Column> ordered_with(std::vector<Column> out, int piece) {
        std::vector<std::pair<std::pair<std::size_t, long long>, std::size_t>> order;
        for (std::size_t r = 0; r < out.size(); ++r) {
            long long u = 0;
            for (const auto& [i, t] : out[r]) u += usage(i, t);
            order.push_back({{out[r].size(), u}, r});
        }
        std::stable_sort(order.begin(), order.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        std::vector<Column> sorted;
        for (const auto& o : order) {
            Column c = std::move(out[o.second]);
            c.push_back({piece, 1});
            std::sort(c.begin(), c.end());
            Column merged;
            for (const auto& [i, t] : c) {
                if (!merged.empty() && merged.back().first == i) merged.back().second += t;
                else merged.push_back({i, t});
            }
            sorted.push_back(std::move(merged));
        }
        return sorted;
    }

    // The ways into `room`, one piece more each round; true when ways of
    // more pieces than are looked for may be left.
    bool by_pieces(mm room, int from, int most) {
        for (int k = from; room > 0 && count_ < limit_ && look_ <= budget_; ++k) {
            if (static_cast<int>(least_.size()) <= k || least_[static_cast<std::size_t>(k)] > room) return false;
            if (k > most) return true;
            exactly(first_at_most(0, room), room, k);
        }
        return false;
    }

    // How much the other long pieces could use `t` pieces of length i: the
    // ways counted that use it, for each piece of it left.
    long long usage(int i, long long t) const {
        const long long u = use_[static_cast<std::size_t>(i)];
        return u * t * 64 / std::max<long long>(1, left(i) + t);
    }

    void record() {
        ++count_;
        if (!listing_) {
            if (tracking_) uses_.insert(uses_.end(), added_.begin(), added_.end());
            return;
        }
        Column c;
        for (int i : added_) c.push_back({i, 1});
        ways_.push_back(std::move(c));
    }

    // Every way of `k` pieces from index j on (lengths not rising) that
    // adds up to `room`.
    void exactly(int j, mm room, int k) {
        if (count_ >= limit_ || ++look_ > budget_) return;
        if (k == 1) {
            const int i = first_at_most(j, room);
            if (i <= tail_ && w_[i] == room && left(i) > 0) {
                added_.push_back(i);
                record();
                added_.pop_back();
            }
            return;
        }
        if (k == 2) {
            // Two pointers: the longer from the longest down, the shorter
            // from the shortest up.
            int lo = first_at_most(j, room - w_[tail_]), hi = tail_;
            while (lo <= hi && count_ < limit_) {
                if (++look_ > budget_) return;
                if (left(lo) == 0) { ++lo; continue; }
                if (left(hi) == 0) { --hi; continue; }
                const mm s = w_[lo] + w_[hi];
                if (s > room) ++lo;
                else if (s < room) --hi;
                else {
                    if (lo < hi || left(lo) >= 2) {
                        added_.push_back(lo);
                        added_.push_back(hi);
                        record();
                        added_.pop_back();
                        added_.pop_back();
                    }
                    ++lo;
                    --hi;
                }
            }
            return;
        }
        const mm rest_least = least_[static_cast<std::size_t>(k - 1)];
        for (int i = first_at_most(j, room - rest_least); i <= tail_ && count_ < limit_; ++i) {
            if (++look_ > budget_) return;
            if (left(i) == 0) continue;
            if (static_cast<wide>(w_[i]) * k < room) return;  // the rest are shorter still
            take(i, 1);
            added_.push_back(i);
            exactly(i, room - w_[i], k - 1);
            added_.pop_back();
            give(i, 1);
        }
    }

    const Problem& p_;
    std::vector<long long> d_;
    int m_ = 0;
    mm cap_ = 0;
    int longs_ = 0;  // lengths over half a bar: the first ones
    std::vector<mm> w_;
    std::vector<std::uint64_t> key_;
    std::uint64_t hash_ = 0;
    long long pieces_ = 0;
    int tail_ = 0;  // the last length still asked
    std::vector<mm> least_;  // least_[k]: the k shortest pieces left together
    std::vector<Column> chosen_;
    // One count or list of ways at a time.
    bool listing_ = false;
    std::size_t count_ = 0, limit_ = 0;
    long long look_ = 0, budget_ = 0;
    std::vector<int> added_;
    std::vector<Ways> cache_;
    bool all_dirty_ = true;
    std::vector<int> changed_;  // short lengths the bar before took down to one or none
    bool tracking_ = false, two_ = false;
    std::vector<int> uses_;
    std::vector<int> set_aside_;  // short pieces kept for bars without a long one
    mm aside_length_ = 0;
    wide free_room_ = 0;  // room left in the bars without a long piece
    std::vector<std::uint64_t> reach_;  // the sums the short pieces left make
    std::vector<long long> use_;  // the ways counted that use each length
    std::vector<Column> ways_;
    bool listed_short_ = false;
};

}  // namespace

std::optional<Packing> cover(const Problem& p, const std::vector<long long>& d, const Stop& stop) {
    long long pieces = 0;
    for (long long n : d) pieces = std::min(pieces + n, most_pieces + 1);
    if (pieces > most_pieces) return std::nullopt;
    Cover c(p, d, stop);
    return c.run();
}

}  // namespace cutting::engine
