// A plan of a given number of bars, searched bar by bar. At each level,
// of the few longest pieces left, the one with the fewest ways of
// completing its bar: a piece with none ends the branch, one with a single
// way takes it at no cost. The ways are those that waste no more than the
// bars left may still waste and leave no piece that would still fit (it
// could move in from another bar at no loss), fullest first and, among
// those as full, the relaxation's patterns first; a bar is completed only
// towards lengths the pieces left can add up to. Backtracking allows a
// number of departures from the first way, more each round; the last
// pieces are searched in full; a rest that failed is remembered.
#include "backtrack.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

namespace cutting::engine {

namespace {

// Pieces up to which the search is tried (one level per bar; each piece
// counted, so a huge count is left to the other stages).
constexpr long long most_pieces = 6000;
// Pieces left below which every way is tried at no cost of departures.
constexpr long long full_tail = 45;
// Ways of completing one bar kept at each level, and the steps spent
// looking for them.
constexpr std::size_t most_ways = 48;
constexpr long long steps_per_bar = 40000;
constexpr int probe_pieces = 6;  // pieces whose ways are counted to choose the bar
constexpr std::size_t most_reach_words = std::size_t{1} << 21;  // 16 MB

class Fill : Backtrack {
public:
    Fill(const Problem& p, const std::vector<long long>& d, const Stop& stop, const std::vector<std::pair<Column, double>>& hints)
        : Backtrack(stop), p_(p), d_(d) {
        for (const auto& [c, x] : hints) hints_[c] += x;
        m_ = p.size();
        for (int i = 0; i < m_; ++i) {
            w_.push_back(p.weight(i));
            key_.push_back(mix(static_cast<std::uint64_t>(i) + 1));
            hash_ += key_.back() * static_cast<std::uint64_t>(d_[static_cast<std::size_t>(i)]);
            pieces_ += d_[static_cast<std::size_t>(i)];
        }
        suffix_.assign(static_cast<std::size_t>(m_) + 1, 0);
    }

    std::optional<Packing> run(long long bars) {
        if (pieces_ == 0) return Packing{};
        if (pieces_ > most_pieces || bars <= 0) return std::nullopt;
        wide total = 0;
        for (int i = 0; i < m_; ++i) total += static_cast<wide>(w_[i]) * d_[static_cast<std::size_t>(i)];
        const wide slack = static_cast<wide>(bars) * p_.capacity() - total;
        if (slack < 0) return std::nullopt;
        for (int i = 0; i < m_; ++i) unit_ = std::gcd(unit_, w_[i]);
        words_ = static_cast<std::size_t>(p_.capacity() / unit_) / 64 + 1;
        const std::size_t rows = static_cast<std::size_t>(m_) + 1;
        if (words_ * rows <= most_reach_words) {
            reach_.assign(words_ * rows, 0);
            spend(static_cast<long long>(words_ * rows / 16));
        }
        std::optional<Packing> found;
        for (int allowed = 0; !found && !cut_; ++allowed) {
            narrowed_ = 0;
            if (node(bars, slack, allowed)) {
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

    // The bars left from here: `bars` of them, `slack` still to waste,
    // `allowed` departures from the first way at each level.
    bool node(long long bars, wide slack, int allowed) {
        int i = 0;
        while (i < m_ && d_[static_cast<std::size_t>(i)] == 0) ++i;
        if (i == m_) return true;
        if (bars <= 0 || !spend(8 + m_ / 8)) return false;
        // A residual already searched with as many departures.
        if (failed_before(hash_ ^ mix(static_cast<std::uint64_t>(bars)), allowed)) return false;
        // Pieces over half a bar each need one of their own.
        long long big = 0;
        for (int k = i; k < m_ && 2 * w_[k] > p_.capacity(); ++k) big += d_[static_cast<std::size_t>(k)];
        if (big > bars) return false;
        const bool free = pieces_ <= full_tail;
        tail_ = m_ - 1;
        while (d_[static_cast<std::size_t>(tail_)] == 0) --tail_;

        if (!reach_.empty() && slack < p_.capacity()) build_reach(i);
        else reaching_ = false;
        // The bar of the piece with the fewest ways of completing it, of
        // the few longest left (the longest on a tie): a piece with none
        // ends the search here, one with one way takes it at no cost.
        std::vector<std::pair<mm, Column>> ways;
        bool capped = false;
        std::size_t fewest = 0;
        int tried = 0;
        for (int k = i; k <= tail_ && tried < probe_pieces; ++k) {
            if (d_[static_cast<std::size_t>(k)] == 0) continue;
            ++tried;
            std::vector<std::pair<mm, Column>> mine = ways_of(k, i, slack);
            // Cut short: as many ways as the most kept, or more where
            // the steps ran out first.
            const bool cut_short = look_ > steps_per_bar || mine.size() >= most_ways;
            const std::size_t count = !cut_short ? mine.size() : mine.size() >= most_ways ? most_ways : 2 * most_ways;
            if (tried == 1 || count < fewest) {
                ways = std::move(mine);
                capped = cut_short;
                fewest = count;
                i = k;
            }
            if (fewest <= 1) break;
        }
        take(i, 1);
        const long long narrowed = narrowed_;
        if (capped) ++narrowed_;
        bool ok = false;
        for (std::size_t r = 0; r < ways.size() && !cut_; ++r) {
            if (r > 0 && !free && static_cast<int>(r) > allowed) {
                ++narrowed_;
                break;
            }
            const Column& c = ways[r].second;
            for (const auto& [k, t] : c)
                if (k != i || t > 1) take(k, k == i ? t - 1 : t);
            chosen_.push_back(c);
            ok = node(bars - 1, slack - ways[r].first, free ? allowed : allowed - static_cast<int>(r));
            if (ok) break;
            chosen_.pop_back();
            for (const auto& [k, t] : c)
                if (k != i || t > 1) give(k, k == i ? t - 1 : t);
        }
        if (!ok) give(i, 1);
        if (!ok && !cut_) remember_failed(hash_ ^ mix(static_cast<std::uint64_t>(bars)), allowed, narrowed);
        return ok;
    }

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

    // The ways of completing the bar of piece i, fullest first.
    // (With pieces from `first`, the longest left, on.)
    std::vector<std::pair<mm, Column>> ways_of(int i, int first, wide slack) {
        take(i, 1);
        for (int k = tail_ + 1; k-- > first;) suffix_[k] = suffix_[k + 1] + static_cast<wide>(w_[k]) * d_[static_cast<std::size_t>(k)];
        ways_.clear();
        bar_ = {{i, 1}};
        look_ = 0;
        complete(first, p_.capacity() - w_[i], slack);
        spend(4 * look_ + (tail_ - first) / 2);
        give(i, 1);
        for (auto& [waste, c] : ways_) {
            std::sort(c.begin(), c.end());
            for (std::size_t a = 1; a < c.size(); ++a)
                if (c[a].first == c[a - 1].first) {
                    c[a - 1].second += c[a].second;
                    c.erase(c.begin() + static_cast<std::ptrdiff_t>(a));
                    break;
                }
        }
        std::vector<std::pair<mm, Column>> ways = std::move(ways_);
        ways_.clear();
        // Fullest first; of those as full, the patterns the relaxation
        // cuts most.
        std::vector<std::pair<std::pair<mm, double>, std::size_t>> order;
        for (std::size_t r = 0; r < ways.size(); ++r) {
            double x = 0;
            if (!hints_.empty())
                if (auto it = hints_.find(ways[r].second); it != hints_.end()) x = it->second;
            order.push_back({{ways[r].first, -x}, r});
        }
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::pair<mm, Column>> sorted;
        for (const auto& o : order) sorted.push_back(std::move(ways[o.second]));
        return sorted;
    }

    // The lengths each suffix of the pieces left can add up to, in units
    // of the weights' common divisor: bit s of row j set when some pieces
    // from j on weigh s units.
    void build_reach(int first) {
        reaching_ = true;
        const std::size_t units = static_cast<std::size_t>(p_.capacity() / unit_);
        std::uint64_t* last = &reach_[(static_cast<std::size_t>(tail_) + 1) * words_];
        std::fill(last, last + words_, 0);
        last[0] = 1;
        long long ops = 0;
        for (int j = tail_; j >= first; --j) {
            std::uint64_t* row = &reach_[static_cast<std::size_t>(j) * words_];
            std::copy(row + words_, row + 2 * words_, row);
            const std::size_t by = static_cast<std::size_t>(w_[j] / unit_);
            const long long times = std::min<long long>(d_[static_cast<std::size_t>(j)], static_cast<long long>(units / by));
            for (long long t = 0; t < times; ++t) {
                shift_or(row, by);
                ops += static_cast<long long>(words_);
            }
        }
        spend(ops / 8 + 1);
    }
    void shift_or(std::uint64_t* row, std::size_t by) const {
        const std::size_t wsh = by / 64, bsh = by % 64;
        for (std::size_t q = words_; q-- > wsh;) {
            std::uint64_t v = row[q - wsh] << bsh;
            if (bsh && q - wsh > 0) v |= row[q - wsh - 1] >> (64 - bsh);
            row[q] |= v;
        }
    }
    // Some pieces from j on weigh from `low` to `high`.
    bool reaches(int j, wide low, mm high) const {
        if (!reaching_) return true;
        if (low <= 0) return true;
        const std::uint64_t* row = &reach_[static_cast<std::size_t>(std::min(j, tail_ + 1)) * words_];
        const std::size_t a = static_cast<std::size_t>((low + unit_ - 1) / unit_);
        const std::size_t b = std::min(static_cast<std::size_t>(high / unit_), words_ * 64 - 1);
        for (std::size_t s = a; s <= b;) {
            const std::size_t q = s / 64;
            std::uint64_t v = row[q] >> (s % 64);
            const std::size_t span = std::min<std::size_t>(64 - s % 64, b - s + 1);
            if (span < 64) v &= (std::uint64_t{1} << span) - 1;
            if (v) return true;
            s += span;
        }
        return false;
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

    // The bar `bar_` completed with pieces from j on, `room` left in it:
    // every way that leaves no piece that would still fit (a piece that
    // fits could move into it from another bar at no loss) and wastes at
    // most `slack`.
    void complete(int j, mm room, wide slack) {
        if (ways_.size() >= most_ways || ++look_ > steps_per_bar) return;
        bool maximal = true;
        for (int k = tail_; k >= 0 && w_[k] <= room && maximal; --k) maximal = d_[static_cast<std::size_t>(k)] == 0;
        if (maximal) {
            if (room <= slack) ways_.push_back({room, bar_});
            return;
        }
        if (static_cast<wide>(room) - slack > suffix_[j]) return;  // too little left to fill it
        if (!reaches(j, static_cast<wide>(room) - slack, room)) return;  // nothing left adds up to it
        const mm lightest = w_[tail_];
        for (int k = first_at_most(j, room); k <= tail_ && ways_.size() < most_ways; ++k) {
            if (d_[static_cast<std::size_t>(k)] == 0) continue;
            // A piece that neither closes the bar nor leaves room for the
            // lightest: none between it and the first that does (only one
            // of them fits).
            if (w_[k] > room - lightest && static_cast<wide>(room - w_[k]) > slack) {
                k = first_at_most(k, room - lightest) - 1;
                continue;
            }
            if (++look_ > steps_per_bar) return;
            const long long most = std::min<long long>(d_[static_cast<std::size_t>(k)], room / w_[k]);
            for (long long t = most; t >= 1 && ways_.size() < most_ways; --t) {
                d_[static_cast<std::size_t>(k)] -= t;
                bar_.push_back({k, t});
                complete(k + 1, room - static_cast<mm>(t) * w_[k], slack);
                bar_.pop_back();
                d_[static_cast<std::size_t>(k)] += t;
            }
        }
    }

    const Problem& p_;
    std::vector<long long> d_;
    int m_ = 0;
    std::vector<mm> w_;
    std::vector<std::uint64_t> key_;
    std::uint64_t hash_ = 0;
    long long pieces_ = 0;
    std::vector<wide> suffix_;
    std::map<Column, double> hints_;
    std::vector<Column> chosen_;
    std::vector<std::pair<mm, Column>> ways_;
    Column bar_;
    long long look_ = 0;
    int tail_ = 0;  // the last length still asked
    mm unit_ = 0;
    std::size_t words_ = 0;
    std::vector<std::uint64_t> reach_;  // rows of build_reach()
    bool reaching_ = false;
};

}  // namespace

std::optional<Packing> fill(const Problem& p, const std::vector<long long>& d, long long bars, const Stop& stop,
                            const std::vector<std::pair<Column, double>>& hints) {
    long long pieces = 0;
    for (long long n : d) pieces = std::min(pieces + n, most_pieces + 1);
    if (pieces > most_pieces) return std::nullopt;
    Fill f(p, d, stop, hints);
    return f.run(bars);
}

}  // namespace cutting::engine
