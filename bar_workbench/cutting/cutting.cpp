#include "cutting.h"

#include "bar_unit_weight.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>
#include <optional>
#include <set>

namespace cutting {

namespace {

using Clock = std::chrono::steady_clock;
using wide = __int128;

constexpr mm max_length = 1000 * 1000;           // 1 000 m
constexpr long long max_count = 1000000000;      // per line
constexpr long long max_bars = 1000000000000;    // per plan

// ---- one diameter's problem: distinct lengths, longest first ----

// A pattern as item indices and times, sorted by index.
using Column = std::vector<std::pair<int, long long>>;
// Patterns and how many bars are cut each way.
using Packing = std::map<Column, long long>;

struct Problem {
    mm stock = 0;
    mm kerf = 0;
    std::vector<mm> length;       // distinct, longest first
    std::vector<long long> demand;
    mm capacity() const { return stock + kerf; }
    mm weight(int i) const { return length[static_cast<std::size_t>(i)] + kerf; }
    int size() const { return static_cast<int>(length.size()); }
};

long long bars_of(const Packing& p) {
    long long n = 0;
    for (const auto& [c, k] : p) n += k;
    return n;
}

// Stops the search at the deadline or when the user cancels.
struct Stop {
    Clock::time_point deadline;
    const std::atomic<bool>* cancel = nullptr;
    bool cancelled() const { return cancel && cancel->load(std::memory_order_relaxed); }
    bool now() const { return cancelled() || Clock::now() >= deadline; }
};

// First-fit decreasing on demands: the bar FFD fills next takes, longest
// first, as many of each length as fit; the same bar repeats until a demand
// runs short, so a count of a billion costs no more than a count of one.
Packing ffd(const Problem& p, std::vector<long long> d) {
    Packing out;
    const int m = p.size();
    for (;;) {
        Column c;
        mm room = p.capacity();
        for (int i = 0; i < m; ++i) {
            if (d[i] <= 0) continue;
            const long long t = std::min<long long>(d[i], room / p.weight(i));
            if (t > 0) {
                c.push_back({i, t});
                room -= t * p.weight(i);
            }
        }
        if (c.empty()) break;
        long long k = d[c[0].first] / c[0].second;
        for (const auto& [i, t] : c) k = std::min(k, d[i] / t);
        for (const auto& [i, t] : c) d[i] -= k * t;
        out[c] += k;
    }
    return out;
}

// Cuts `k` bars of pattern `col`, never more pieces than are still asked:
// a bar whose pieces run short is cut with fewer.
void apply(const Column& col, long long k, std::vector<long long>& d, Packing& out) {
    while (k > 0) {
        Column c;
        for (const auto& [i, t] : col)
            if (d[i] > 0) c.push_back({i, std::min(t, d[i])});
        if (c.empty()) return;
        long long reps = k;
        for (const auto& [i, t] : c) reps = std::min(reps, d[i] / t);
        for (const auto& [i, t] : c) d[i] -= reps * t;
        out[c] += reps;
        k -= reps;
    }
}

void merge(Packing& into, const Packing& from) {
    for (const auto& [c, k] : from) into[c] += k;
}

// ---- pricing: the most valuable pattern (bounded knapsack) ----

struct Priced {
    Column column;   // best pattern found
    double value = 0;
    double upper = 0;  // no pattern is worth more
    bool exact = false;
};

// Dynamic programming over the capacity in units of the weights' common
// divisor, one bit per stage and unit to read the pattern back; a demand
// that cannot bind is an unbounded stage, the others are split into
// 1, 2, 4, ... pieces (0/1 stages). Too large a table: greedy by value per
// length, with the continuous bound as upper.
Priced price(const Problem& p, const std::vector<int>& rows, const std::vector<double>& y,
             const std::vector<long long>& d, const Stop& stop) {
    struct Stage { int item; long long times; mm w; double v; bool unbounded; };
    std::vector<Stage> stages;
    const mm cap = p.capacity();
    mm g = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (y[r] <= 1e-12) continue;
        g = std::gcd(g, p.weight(rows[r]));
    }
    Priced out;
    if (g == 0) return out;
    const mm units = cap / g;
    // A length that may repeat freely is never needed when a length no
    // longer that may also repeat freely is worth as much.
    std::vector<bool> dominated(rows.size(), false);
    {
        std::vector<std::size_t> by_weight;
        for (std::size_t r = 0; r < rows.size(); ++r)
            if (y[r] > 1e-12 && std::min<long long>(d[rows[r]], units / (p.weight(rows[r]) / g)) == units / (p.weight(rows[r]) / g))
                by_weight.push_back(r);
        std::stable_sort(by_weight.begin(), by_weight.end(),
                         [&](std::size_t a, std::size_t b) { return p.weight(rows[a]) < p.weight(rows[b]); });
        double best = -1;
        for (std::size_t r : by_weight) {
            if (y[r] <= best) dominated[r] = true;
            else best = y[r];
        }
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (y[r] <= 1e-12 || dominated[r]) continue;
        const int i = rows[r];
        const mm w = p.weight(i) / g;
        const long long fit = units / w;
        const long long u = std::min<long long>(d[i], fit);
        if (u == fit) {
            stages.push_back({static_cast<int>(r), 1, w, y[r], true});
        } else {
            long long left = u;
            for (long long k = 1; left > 0; k *= 2) {
                const long long t = std::min(k, left);
                stages.push_back({static_cast<int>(r), t, w * t, y[r] * static_cast<double>(t), false});
                left -= t;
            }
        }
    }
    // Continuous bound: by value per unit, the last one in part.
    {
        std::vector<std::size_t> order(rows.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return y[a] / static_cast<double>(p.weight(rows[a])) > y[b] / static_cast<double>(p.weight(rows[b]));
        });
        double room = static_cast<double>(cap);
        double upper = 0;
        mm iroom = cap;
        Column greedy;
        double gv = 0;
        for (std::size_t r : order) {
            if (y[r] <= 1e-12) continue;
            const int i = rows[r];
            const double w = static_cast<double>(p.weight(i));
            const long long u = std::min<long long>(d[i], cap / p.weight(i));
            const double take = std::min(static_cast<double>(u), room / w);
            upper += take * y[r];
            room -= take * w;
            const long long t = std::min<long long>(u, iroom / p.weight(i));
            if (t > 0) {
                greedy.push_back({i, t});
                iroom -= t * p.weight(i);
                gv += static_cast<double>(t) * y[r];
            }
        }
        std::sort(greedy.begin(), greedy.end());
        out.column = greedy;
        out.value = gv;
        out.upper = upper;
    }
    const std::size_t width = static_cast<std::size_t>(units) + 1;
    if (static_cast<double>(stages.size()) * static_cast<double>(width) > 2.5e8) return out;

    std::vector<double> f(width, 0.0);
    const std::size_t words = (width + 63) / 64;
    std::vector<std::uint64_t> take(stages.size() * words, 0);
    for (std::size_t s = 0; s < stages.size(); ++s) {
        if ((s & 15) == 0 && stop.now()) return out;
        const Stage& st = stages[s];
        std::uint64_t* bits = take.data() + s * words;
        const std::size_t w = static_cast<std::size_t>(st.w);
        if (w >= width) continue;
        const double v = st.v;
        double* fp = f.data();
        if (st.unbounded) {
            for (std::size_t c = w; c < width; ++c) {
                const double t = fp[c - w] + v;
                if (t > fp[c] + 1e-12) { fp[c] = t; bits[c >> 6] |= std::uint64_t{1} << (c & 63); }
            }
        } else {
            for (std::size_t c = width - 1; c >= w; --c) {
                const double t = fp[c - w] + v;
                if (t > fp[c] + 1e-12) { fp[c] = t; bits[c >> 6] |= std::uint64_t{1} << (c & 63); }
                if (c == w) break;
            }
        }
    }
    std::map<int, long long> times;
    std::size_t c = width - 1;
    for (std::size_t s = stages.size(); s-- > 0;) {
        const Stage& st = stages[s];
        for (;;) {
            const std::uint64_t* bits = take.data() + s * words;
            if (!(bits[c >> 6] >> (c & 63) & 1)) break;
            times[rows[static_cast<std::size_t>(st.item)]] += st.times;
            c -= static_cast<std::size_t>(st.w);
            if (!st.unbounded) break;
        }
    }
    Column col(times.begin(), times.end());
    out.column = col;
    out.value = f[width - 1];
    out.upper = f[width - 1];
    out.exact = true;
    return out;
}

// The same by depth-first search (value per length first, a bound of the
// best value per length on the room left), up to `limit` steps: exact when
// it ends within them, and far quicker than the table while the duals are
// still far from the optimum's.
Priced search_price(const Problem& p, const std::vector<int>& rows, const std::vector<double>& y,
                    const std::vector<long long>& d, long long limit) {
    struct It { int item; mm w; double v; long long u; double ratio; };
    std::vector<It> items;
    const mm cap = p.capacity();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (y[r] <= 1e-12) continue;
        const mm w = p.weight(rows[r]);
        items.push_back({rows[r], w, y[r], std::min<long long>(d[rows[r]], cap / w), y[r] / static_cast<double>(w)});
    }
    std::stable_sort(items.begin(), items.end(), [](const It& a, const It& b) { return a.ratio > b.ratio; });
    const std::size_t n = items.size();
    std::vector<mm> lightest(n + 1, cap + 1);
    for (std::size_t k = n; k-- > 0;) lightest[k] = std::min(lightest[k + 1], items[k].w);
    std::vector<long long> take(n, 0), best_take(n, 0);
    double best = 0;
    long long steps = 0;
    bool cut = false;
    // One level per length taken (not per length looked at): the depth is
    // at most the pieces of one bar.
    std::function<void(std::size_t, mm, double)> dfs = [&](std::size_t k, mm room, double val) {
        if (val > best + 1e-12) { best = val; best_take = take; }
        for (std::size_t j = k; j < n && !cut; ++j) {
            if (room < lightest[j]) return;
            // Lengths come by falling value per length: none after j does better.
            if (val + static_cast<double>(room) * items[j].ratio <= best + 1e-12) return;
            if (items[j].w > room) continue;
            if (++steps > limit) { cut = true; return; }
            const It& it = items[j];
            for (long long t = std::min<long long>(it.u, room / it.w); t >= 1 && !cut; --t) {
                take[j] = t;
                dfs(j + 1, room - t * it.w, val + static_cast<double>(t) * it.v);
            }
            take[j] = 0;
        }
    };
    dfs(0, cap, 0.0);
    Priced out;
    std::map<int, long long> times;
    for (std::size_t k = 0; k < n; ++k)
        if (best_take[k] > 0) times[items[k].item] = best_take[k];
    out.column.assign(times.begin(), times.end());
    out.value = best;
    out.exact = !cut;
    out.upper = cut ? (n ? static_cast<double>(cap) * items[0].ratio : 0.0) : best;
    return out;
}

// ---- the linear relaxation by column generation (revised simplex) ----

struct Relaxation {
    std::vector<std::pair<Column, double>> x;  // patterns of the basis and their bars
    double bound = 0;   // no plan needs fewer bars (continuous)
    bool optimal = false;
    bool settled = false;  // the rounded-up bound is final
};

long long ceil_bound(double lb) {
    if (!(lb > 0)) return 0;
    // Rounding noise of the simplex never lifts the bound past an integer.
    // (The bound holds for any duals: only the sums in it round.)
    return static_cast<long long>(std::ceil(lb - 1e-9 * std::max(1.0, lb)));
}

class Simplex {
public:
    // Shown the basis' patterns and the bound so far now and then; true
    // ends the search (a plan rounded from them already meets the bound).
    using Probe = std::function<bool(const std::vector<std::pair<Column, double>>&, long long)>;

    Simplex(const Problem& p, const std::vector<long long>& d, std::vector<Column>& pool,
            std::set<Column>& known, const Stop& stop, Probe probe = {})
        : p_(p), d_(d), pool_(pool), known_(known), stop_(stop), probe_(std::move(probe)) {
        for (int i = 0; i < p.size(); ++i)
            if (d[i] > 0) { row_of_[i] = static_cast<int>(rows_.size()); rows_.push_back(i); }
        m_ = rows_.size();
        std::set<std::vector<std::pair<int, long long>>> seen;
        for (const Column& c : pool_) {
            auto e = project(c);
            if (!e.empty() && seen.insert(e).second) local_.push_back(std::move(e));
        }
    }

    Relaxation solve() {
        Relaxation out;
        if (m_ == 0) { out.optimal = true; return out; }
        start();
        const std::size_t limit = 60 * m_ + 2000;
        std::vector<double> y(m_), u(m_);
        duals(y);
        for (std::size_t it = 0; it < limit; ++it) {
            if (stop_.now()) break;
            // Entering: the most valuable pattern (the rows are equations:
            // any pattern less a piece is a pattern, so they give the
            // optimum of the inequalities, without surplus pivots). Priced
            // first at duals smoothed towards those of the best bound so
            // far, which takes far fewer pivots; at the duals themselves
            // when that finds nothing.
            Col enter;
            bool found = false;
            for (int pass = centre_.empty() ? 1 : 0; pass < 2 && !found; ++pass) {
                std::vector<double> yp(m_);
                for (std::size_t r = 0; r < m_; ++r)
                    yp[r] = std::max(0.0, pass == 0 ? 0.8 * centre_[r] + 0.2 * y[r] : y[r]);
                Priced pr = search_price(p_, rows_, yp, d_, 20000);
                if (!pr.exact && !(pr.value > 1 + 1e-9 && value(project(pr.column), y) > 1 + 1e-9))
                    pr = price(p_, rows_, yp, d_, stop_);
                double dual = 0;
                for (std::size_t r = 0; r < m_; ++r) dual += yp[r] * static_cast<double>(d_[rows_[r]]);
                if (pr.upper > 0) {
                    const double lb = dual / std::max(1.0, pr.upper);
                    out.bound = std::max(out.bound, lb);
                    if (lb > centre_bound_) { centre_bound_ = lb; centre_ = yp; }
                }
                if (!pr.column.empty()) {
                    auto e = project(pr.column);
                    if (value(e, y) > 1 + 1e-9) {
                        if (known_.insert(pr.column).second) pool_.push_back(pr.column);
                        enter.entries = e;
                        local_.push_back(enter.entries);
                        found = true;
                        continue;
                    }
                }
                if (pass == 1) out.optimal = pr.exact;  // else: nothing better found, optimality unknown
            }
            if (!found) break;
            // The bound of a rest is settled once the value rounds up to it
            // (the root goes on: its patterns are rounded).
            {
                double z = 0;
                for (std::size_t r = 0; r < m_; ++r) z += std::max(0.0, xb_[r]);
                if (!probe_ && ceil_bound(out.bound) >= static_cast<long long>(std::ceil(z - 1e-6))) {
                    out.settled = true;
                    break;
                }
            }
            // Direction and ratio test.
            // (A pattern has few lengths: B⁻¹a from its entries alone.)
            for (std::size_t r = 0; r < m_; ++r) {
                double s = 0;
                const double* row = &inv_[r * m_];
                for (const auto& [q, t] : enter.entries) s += row[q] * static_cast<double>(t);
                u[r] = s;
            }
            std::size_t leave = m_;
            double theta = 0;
            for (std::size_t r = 0; r < m_; ++r) {
                if (u[r] <= 1e-9) continue;
                const double t = std::max(0.0, xb_[r]) / u[r];
                if (leave == m_ || t < theta - 1e-12) { leave = r; theta = t; }
            }
            if (leave == m_) break;  // unbounded: cannot happen with these costs
            for (std::size_t r = 0; r < m_; ++r) xb_[r] -= theta * u[r];
            xb_[leave] = theta;
            // The duals follow the pivot: y += (1 - y·a) × (new row of B⁻¹).
            const double reduced = 1 - value(enter.entries, y);
            pivot(leave, u);
            basis_[leave] = enter;
            const double* lr = &inv_[leave * m_];
            for (std::size_t q = 0; q < m_; ++q) y[q] += reduced * lr[q];
            if (++pivots_ % 200 == 0) {
                reinvert();
                duals(y);
            }
            if (probe_ && pivots_ % 32 == 0 && out.bound > 0 && probe_(patterns(), ceil_bound(out.bound))) {
                out.settled = true;
                break;
            }
        }
        out.x = patterns();
        return out;
    }

private:
    std::vector<std::pair<Column, double>> patterns() const {
        std::vector<std::pair<Column, double>> x;
        for (std::size_t r = 0; r < m_; ++r) {
            if (xb_[r] <= 1e-9) continue;
            Column c;
            for (const auto& [row, t] : basis_[r].entries) c.push_back({rows_[row], t});
            x.push_back({c, xb_[r]});
        }
        return x;
    }

    struct Col {
        std::vector<std::pair<int, long long>> entries;  // row, times
    };

    std::vector<std::pair<int, long long>> project(const Column& c) const {
        std::vector<std::pair<int, long long>> e;
        for (const auto& [i, t] : c) {
            const auto it = row_of_.find(i);
            if (it != row_of_.end()) e.push_back({it->second, std::min(t, d_[i])});
        }
        return e;
    }
    static double value(const std::vector<std::pair<int, long long>>& e, const std::vector<double>& y) {
        double v = 0;
        for (const auto& [r, t] : e) v += y[static_cast<std::size_t>(r)] * static_cast<double>(t);
        return v;
    }
    void dense(const Col& c, std::vector<double>& a) const {
        std::fill(a.begin(), a.end(), 0.0);
        for (const auto& [r, t] : c.entries) a[static_cast<std::size_t>(r)] = static_cast<double>(t);
    }

    // The pattern of each length alone, as many as fit.
    void start() {
        basis_.assign(m_, Col{});
        inv_.assign(m_ * m_, 0.0);
        xb_.assign(m_, 0.0);
        for (std::size_t r = 0; r < m_; ++r) {
            const int i = rows_[r];
            const long long t = std::min<long long>(d_[i], p_.capacity() / p_.weight(i));
            basis_[r].entries = {{static_cast<int>(r), t}};
            inv_[r * m_ + r] = 1.0 / static_cast<double>(t);
            xb_[r] = static_cast<double>(d_[i]) / static_cast<double>(t);
            Column c{{i, t}};
            if (known_.insert(c).second) pool_.push_back(c);
            local_.push_back(basis_[r].entries);
        }
    }
    void duals(std::vector<double>& y) const {
        std::fill(y.begin(), y.end(), 0.0);
        for (std::size_t r = 0; r < m_; ++r) {  // every pattern costs one bar
            const double* row = &inv_[r * m_];
            for (std::size_t q = 0; q < m_; ++q) y[q] += row[q];
        }
    }
    void pivot(std::size_t leave, const std::vector<double>& u) {
        double* lr = &inv_[leave * m_];
        const double piv = u[leave];
        for (std::size_t q = 0; q < m_; ++q) lr[q] /= piv;
        for (std::size_t r = 0; r < m_; ++r) {
            if (r == leave || u[r] == 0) continue;
            double* row = &inv_[r * m_];
            const double f = u[r];
            for (std::size_t q = 0; q < m_; ++q) row[q] -= f * lr[q];
        }
    }
    // The inverse afresh from the basis (Gauss-Jordan, partial pivoting),
    // against the drift of many updates; skipped when too large to be quick.
    void reinvert() {
        if (m_ > 700) return;
        std::vector<double> b(m_ * m_, 0.0), inv(m_ * m_, 0.0);
        std::vector<double> a(m_);
        for (std::size_t col = 0; col < m_; ++col) {
            dense(basis_[col], a);
            for (std::size_t r = 0; r < m_; ++r) b[r * m_ + col] = a[r];
        }
        for (std::size_t r = 0; r < m_; ++r) inv[r * m_ + r] = 1;
        for (std::size_t col = 0; col < m_; ++col) {
            std::size_t best = col;
            for (std::size_t r = col + 1; r < m_; ++r)
                if (std::abs(b[r * m_ + col]) > std::abs(b[best * m_ + col])) best = r;
            if (std::abs(b[best * m_ + col]) < 1e-12) return;  // keep the updated inverse
            if (best != col)
                for (std::size_t q = 0; q < m_; ++q) {
                    std::swap(b[best * m_ + q], b[col * m_ + q]);
                    std::swap(inv[best * m_ + q], inv[col * m_ + q]);
                }
            const double piv = b[col * m_ + col];
            for (std::size_t q = 0; q < m_; ++q) { b[col * m_ + q] /= piv; inv[col * m_ + q] /= piv; }
            for (std::size_t r = 0; r < m_; ++r) {
                const double f = b[r * m_ + col];
                if (r == col || f == 0) continue;
                for (std::size_t q = 0; q < m_; ++q) {
                    b[r * m_ + q] -= f * b[col * m_ + q];
                    inv[r * m_ + q] -= f * inv[col * m_ + q];
                }
            }
        }
        inv_ = std::move(inv);
        for (std::size_t r = 0; r < m_; ++r) {
            double s = 0;
            for (std::size_t q = 0; q < m_; ++q) s += inv_[r * m_ + q] * static_cast<double>(d_[rows_[q]]);
            xb_[r] = std::max(0.0, s);
        }
    }

    const Problem& p_;
    const std::vector<long long>& d_;
    std::vector<Column>& pool_;
    std::set<Column>& known_;
    const Stop& stop_;
    Probe probe_;
    std::vector<int> rows_;
    std::map<int, int> row_of_;
    std::size_t m_ = 0;
    std::vector<std::vector<std::pair<int, long long>>> local_;  // the pool on these rows
    std::vector<Col> basis_;
    std::vector<double> centre_;  // the duals of the best bound so far
    double centre_bound_ = 0;
    std::vector<double> inv_;  // basis inverse, row-major
    std::vector<double> xb_;
    std::size_t pivots_ = 0;
};


long long length_bound(const Problem& p) {
    wide total = 0;
    for (int i = 0; i < p.size(); ++i) total += static_cast<wide>(p.weight(i)) * p.demand[static_cast<std::size_t>(i)];
    const wide cap = p.capacity();
    long long bound = static_cast<long long>((total + cap - 1) / cap);
    // Pieces over half a bar each need a bar of their own; those that leave
    // less than k beside them take no piece of k or more (Martello and
    // Toth's L2), for every such k: quick where the relaxation is slow.
    if (p.size() > 4000) return bound;
    for (int kk = 0; kk <= p.size(); ++kk) {
        const mm k = kk < p.size() ? p.weight(kk) : 0;
        if (2 * k > cap) continue;
        wide n1 = 0, n2 = 0, w2 = 0, w3 = 0;
        for (int i = 0; i < p.size(); ++i) {
            const mm w = p.weight(i);
            const long long n = p.demand[static_cast<std::size_t>(i)];
            if (w > cap - k) n1 += n;
            else if (2 * w > cap) { n2 += n; w2 += static_cast<wide>(w) * n; }
            else if (w >= k) w3 += static_cast<wide>(w) * n;
        }
        const wide over = w3 - (n2 * cap - w2);
        const wide l = n1 + n2 + (over > 0 ? (over + cap - 1) / cap : 0);
        bound = std::max(bound, static_cast<long long>(l));
    }
    return bound;
}

// Each bar cut as full as the pieces still asked allow (a knapsack on the
// lengths), repeated while the demands last: slower than FFD, but it finds
// the exact fits FFD misses.
Packing fullest_first(const Problem& p, std::vector<long long> d, const Stop& stop) {
    Packing out;
    for (;;) {
        std::vector<int> rows;
        std::vector<double> y;
        for (int i = 0; i < p.size(); ++i)
            if (d[i] > 0) {
                rows.push_back(i);
                y.push_back(static_cast<double>(p.weight(i)) / static_cast<double>(p.capacity()));
            }
        if (rows.empty()) break;
        if (stop.now()) {
            merge(out, ffd(p, d));
            break;
        }
        const Priced pr = price(p, rows, y, d, stop);
        if (pr.column.empty()) {
            merge(out, ffd(p, d));
            break;
        }
        long long k = d[pr.column[0].first] / pr.column[0].second;
        for (const auto& [i, t] : pr.column) k = std::min(k, d[i] / t);
        if (k <= 0) {
            merge(out, ffd(p, d));
            break;
        }
        for (const auto& [i, t] : pr.column) d[i] -= k * t;
        out[pr.column] += k;
    }
    return out;
}

// The pieces left packed into at most `bars` bars by a search bar by bar:
// the bar of the longest piece left, completed in every way that wastes no
// more than the slack of `bars` bars allows, fullest first; within a budget
// of steps. Empty when none was found.
std::optional<Packing> exact_rest(const Problem& p, std::vector<long long> d, long long bars, const Stop& stop) {
    const int m = p.size();
    wide total = 0;
    long long pieces = 0;
    for (int i = 0; i < m; ++i) { total += static_cast<wide>(p.weight(i)) * d[i]; pieces += d[i]; }
    if (pieces == 0) return Packing{};
    if (bars <= 0 || pieces > 400) return std::nullopt;
    const wide slack0 = static_cast<wide>(bars) * p.capacity() - total;
    if (slack0 < 0) return std::nullopt;
    long long steps = 0;
    const long long budget = 300000;
    std::vector<Column> chosen;
    Column bar;
    std::function<bool(long long, wide)> next_bar;
    // Completes `bar` with pieces of item j or after, `room` left in it:
    // one more piece, the longest first, else the bar closed (one level per
    // piece: the depth is at most the pieces left).
    std::function<bool(int, mm, long long, wide)> complete = [&](int j, mm room, long long left, wide slack) -> bool {
        if (++steps > budget || ((steps & 1023) == 0 && stop.now())) { steps = budget + 1; return false; }
        for (int k = j; k < m; ++k) {
            if (d[k] == 0 || p.weight(k) > room) continue;
            --d[k];
            if (!bar.empty() && bar.back().first == k) ++bar.back().second;
            else bar.push_back({k, 1});
            const bool ok = complete(k, room - p.weight(k), left, slack);
            if (bar.back().second > 1) --bar.back().second;
            else bar.pop_back();
            ++d[k];
            if (ok) return true;
            if (steps > budget) return false;
        }
        if (room > slack) return false;
        chosen.push_back(bar);
        if (next_bar(left - 1, slack - room)) return true;
        chosen.pop_back();
        return false;
    };
    next_bar = [&](long long left, wide slack) -> bool {
        int i = 0;
        while (i < m && d[i] == 0) ++i;
        if (i == m) return true;
        if (left <= 0) return false;
        Column saved = bar;
        bar.clear();
        --d[i];
        bar.push_back({i, 1});
        // More of the same length join it in complete(), from i on.
        const bool ok = complete(i, p.capacity() - p.weight(i), left, slack);
        ++d[i];
        bar = saved;
        return ok;
    };
    if (!next_bar(bars, slack0)) return std::nullopt;
    Packing out;
    for (const Column& c : chosen) {
        std::map<int, long long> t;
        for (const auto& [i, k] : c) t[i] += k;
        out[Column(t.begin(), t.end())] += 1;
    }
    return out;
}

struct Solved {
    Packing packing;
    long long bound = 0;
    bool cancelled = false;
};

// FFD first; then the relaxation, its patterns rounded down, the rest again
// by the relaxation (one more bar of its largest pattern when none reaches a
// whole bar) with FFD for what is left at every round; the best wins.
Solved solve(const Problem& p, bool search, const Stop& stop, const std::function<void(double)>& progress) {
    Solved out;
    out.packing = ffd(p, p.demand);
    out.bound = length_bound(p);
    long long best = bars_of(out.packing);
    // (Over 2 000 lengths of one diameter the dense basis inverse would
    // take more memory than the plan is worth: FFD and the bounds.)
    if (!search || best <= out.bound || p.size() > 2000) return out;

    std::vector<Column> pool;
    std::set<Column> known;
    std::vector<long long> d = p.demand;
    Packing fixed;
    auto relax = [&](const std::vector<long long>& dem) {
        Simplex lp(p, dem, pool, known, stop);
        Relaxation r = lp.solve();
        std::stable_sort(r.x.begin(), r.x.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        return r;
    };
    // The root relaxation, rounded down with FFD for the rest now and then
    // on the way: often that meets the bound long before the optimum.
    auto probe = [&](const std::vector<std::pair<Column, double>>& x, long long bound) {
        std::vector<long long> d2 = p.demand;
        Packing f2;
        for (const auto& [c, v] : x) {
            const long long k = static_cast<long long>(std::floor(v + 1e-9));
            if (k > 0) apply(c, k, d2, f2);
        }
        merge(f2, ffd(p, d2));
        if (bars_of(f2) < best) {
            best = bars_of(f2);
            out.packing = std::move(f2);
        }
        return best <= std::max(out.bound, bound);
    };
    Relaxation r;
    {
        Simplex lp(p, d, pool, known, stop, probe);
        r = lp.solve();
        std::stable_sort(r.x.begin(), r.x.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    }
    out.bound = std::max(out.bound, ceil_bound(r.bound));
    if (progress) progress(0.5);
    while (best > out.bound && !stop.now()) {
        bool any = false;
        {
            std::vector<long long> d2 = d;
            Packing f2 = fixed;
            for (const auto& [c, x] : r.x) {
                const long long k = static_cast<long long>(std::floor(x + 1e-9));
                if (k <= 0) continue;
                apply(c, k, d2, f2);
                any = true;
            }
            if (any) {
                Relaxation r2 = relax(d2);
                // Rounding all down at once may spoil the rest: then one
                // bar at a time, as below.
                if (bars_of(f2) + ceil_bound(r2.bound) <= out.bound || stop.now()) {
                    d = std::move(d2);
                    fixed = std::move(f2);
                    r = std::move(r2);
                } else {
                    any = false;
                }
            }
        }
        if (!any) {
            if (r.x.empty()) break;
            // No pattern reaches a whole bar: one bar of the largest, unless
            // that leaves a rest whose relaxation already needs more bars
            // than the bound; then the next few are tried.
            const long long target = out.bound - bars_of(fixed);
            std::vector<long long> best_d;
            Packing best_fixed;
            Relaxation best_r;
            long long best_need = -1;
            const std::size_t tries = std::min<std::size_t>(r.x.size(), 6);
            for (std::size_t k = 0; k < tries && !stop.now(); ++k) {
                std::vector<long long> d2 = d;
                Packing f2 = fixed;
                apply(r.x[k].first, 1, d2, f2);
                Relaxation r2 = relax(d2);
                const long long need = 1 + ceil_bound(r2.bound);
                if (best_need < 0 || need < best_need) {
                    best_need = need;
                    best_d = std::move(d2);
                    best_fixed = std::move(f2);
                    best_r = std::move(r2);
                }
                if (need <= target) break;
            }
            if (best_need < 0) break;
            d = std::move(best_d);
            fixed = std::move(best_fixed);
            r = std::move(best_r);
        }
        const long long fixed_bars = bars_of(fixed);
        Packing rest = ffd(p, d);
        if (bars_of(rest) > 1 && bars_of(rest) <= 400 && fixed_bars + bars_of(rest) < best) {
            Packing full = fullest_first(p, d, stop);
            if (bars_of(full) < bars_of(rest)) rest = std::move(full);
        }
        // A rest that may still fit in fewer bars than the best plan so
        // far leaves: searched for exactly.
        const long long room = std::min(bars_of(rest), best - fixed_bars) - 1;
        if (fixed_bars + bars_of(rest) > out.bound && std::max<long long>(1, ceil_bound(r.bound)) <= room)
            if (auto exact = exact_rest(p, d, room, stop)) rest = std::move(*exact);
        const long long total = fixed_bars + bars_of(rest);
        if (total < best) {
            best = total;
            out.packing = fixed;
            merge(out.packing, rest);
        }
        bool left = false;
        for (long long v : d) left = left || v > 0;
        if (!left || fixed_bars >= best) break;
    }
    out.cancelled = stop.cancelled();
    return out;
}

std::string utf8_diameter(int d) { return "\xC3\x98" + std::to_string(d); }  // Ø16

}  // namespace

// ---- public ----

std::vector<Stock> stocks_of(const Settings& settings) {
    if (!settings.stocks.empty()) return settings.stocks;
    Stock s;
    s.length = settings.stock;
    return {s};
}

Split split(mm length, mm stock, mm lap) {
    Split s;
    s.length = length;
    s.lap = lap;
    if (length <= stock || stock <= lap) {
        s.remainder = length;
        return s;
    }
    const mm step = stock - lap;  // each whole bar adds its length less one lap
    s.full = static_cast<int>((length - stock + step - 1) / step);
    s.remainder = length - static_cast<mm>(s.full) * step;
    return s;
}

std::string metres(mm length) {
    char buf[48];
    const bool neg = length < 0;
    const long long a = neg ? -length : length;
    if (a % 10 == 0)
        std::snprintf(buf, sizeof buf, "%s%lld.%02lld", neg ? "-" : "", a / 1000, (a % 1000) / 10);
    else
        std::snprintf(buf, sizeof buf, "%s%lld.%03lld", neg ? "-" : "", a / 1000, a % 1000);
    return buf;
}

std::string describe(const Pattern& pattern) {
    std::string s;
    for (const auto& [len, times] : pattern.cuts) {
        if (!s.empty()) s += " + ";
        s += std::to_string(times) + " \xC3\x97 " + metres(len);  // ×
    }
    return s;
}

std::string check(const std::vector<Piece>& pieces, const Settings& s) {
    std::vector<std::string> faults;
    auto add = [&](std::string f) {
        if (faults.size() < 20 && std::find(faults.begin(), faults.end(), f) == faults.end()) faults.push_back(std::move(f));
    };
    if (s.stock < 1000 || s.stock > max_length)
        add("طول السيخ التجاري يجب أن يكون بين 1 م و 1000 م.");
    if (s.lap_diameters < 0 || s.lap_diameters > 1000)
        add("طول الوصلة يجب أن يكون بين 0 و 1000 قطر.");
    if (s.kerf < 0 || s.kerf > 100)
        add("فاقد القص يجب أن يكون بين 0 و 100 مم لكل قطع.");
    if (s.keep_offcut < 0 || s.keep_offcut > max_length)
        add("أقصر بقية تحفظ يجب أن تكون بين 0 و 1000 م.");
    if (!(s.seconds_per_diameter > 0) || s.seconds_per_diameter > 3600)
        add("مهلة البحث لكل قطر يجب أن تكون بين 0 و 3600 ثانية.");
    if (pieces.empty()) add("لا توجد قطع للقص.");
    wide total = 0;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const Piece& p = pieces[k];
        const std::string where = " (" + (p.source.empty() ? "القطعة " + std::to_string(k + 1) : p.source) + ")";
        bool ok = true;
        if (p.diameter_mm <= 0 || p.diameter_mm > 100) { add("القطر يجب أن يكون بين 1 و 100 مم" + where + "."); ok = false; }
        if (p.length <= 0) { add("طول القطعة يجب أن يكون أكبر من صفر" + where + "."); ok = false; }
        else if (p.length > max_length) { add("طول القطعة أكبر من 1000 م" + where + "."); ok = false; }
        if (p.count <= 0) { add("عدد القطع يجب أن يكون 1 على الأقل" + where + "."); ok = false; }
        else if (p.count > max_count) { add("عدد القطع أكبر من مليار" + where + "."); ok = false; }
        if (!ok || s.stock < 1000 || s.stock > max_length || s.lap_diameters < 0 || s.lap_diameters > 1000) continue;
        const mm lap = static_cast<mm>(s.lap_diameters) * p.diameter_mm;
        if (p.length > s.stock && lap >= s.stock) {
            add("طول الوصلة للقطر " + utf8_diameter(p.diameter_mm) + " (" + metres(lap) +
                " م) لا يقل عن طول السيخ التجاري: لا يمكن وصل قطعة أطول من السيخ" + where + ".");
            continue;
        }
        const Split sp = split(p.length, s.stock, lap);
        total += static_cast<wide>(p.count) * (sp.full + 1);
    }
    if (total > max_bars) add("الكمية أكبر من أن تحسب: أكثر من مليون مليون سيخ.");
    std::string out;
    for (const auto& f : faults) { if (!out.empty()) out += '\n'; out += f; }
    return out;
}

namespace {

Result run(const std::vector<Piece>& pieces, const Settings& settings, const Control& control, bool search) {
    Result result;
    result.error = check(pieces, settings);
    if (!result.error.empty()) return result;

    std::map<int, std::vector<const Piece*>> by_diameter;
    for (const Piece& p : pieces) by_diameter[p.diameter_mm].push_back(&p);
    const double n = static_cast<double>(by_diameter.size());
    std::size_t index = 0;
    for (const auto& [dia, list] : by_diameter) {
        if (control.cancel && control.cancel->load()) { result.cancelled = true; return result; }
        const mm lap = static_cast<mm>(settings.lap_diameters) * dia;
        DiameterPlan dp;
        dp.diameter_mm = dia;
        std::map<mm, long long, std::greater<>> demand;
        std::map<mm, long long> splits;
        for (const Piece* p : list) {
            dp.pieces += p->count;
            const Split sp = split(p->length, settings.stock, lap);
            if (sp.full > 0) {
                splits[p->length] += p->count;
                demand[settings.stock] += p->count * sp.full;
            }
            demand[sp.remainder] += p->count;
            dp.piece_length += p->count * (p->length + sp.full * lap);
        }
        for (const auto& [len, count] : splits) {
            Split sp = split(len, settings.stock, lap);
            sp.count = count;
            dp.splits.push_back(sp);
        }
        Problem prob;
        prob.stock = settings.stock;
        prob.kerf = settings.kerf;
        for (const auto& [len, count] : demand) { prob.length.push_back(len); prob.demand.push_back(count); }

        Stop stop;
        stop.cancel = control.cancel;
        stop.deadline = Clock::now() + std::chrono::microseconds(static_cast<long long>(settings.seconds_per_diameter * 1e6));
        std::function<void(double)> inner;
        if (control.progress)
            inner = [&, index](double f) { control.progress((static_cast<double>(index) + f) / n); };
        Solved solved = solve(prob, search, stop, inner);
        if (solved.cancelled || (control.cancel && control.cancel->load())) { result.cancelled = true; return result; }

        dp.lower_bound = solved.bound;
        std::map<mm, long long, std::greater<>> kept;
        for (const auto& [col, bars] : solved.packing) {
            Pattern pat;
            pat.bars = bars;
            mm used = 0;
            long long cuts = 0;
            for (const auto& [i, t] : col) {
                pat.cuts.push_back({prob.length[static_cast<std::size_t>(i)], static_cast<int>(t)});
                used += prob.length[static_cast<std::size_t>(i)] * t;
                cuts += t;
            }
            std::sort(pat.cuts.begin(), pat.cuts.end(), std::greater<>());
            const mm left = settings.stock - used;
            pat.offcut = std::max<mm>(0, left - static_cast<mm>(cuts) * settings.kerf);
            pat.stock_length = settings.stock;
            if (pat.offcut < settings.keep_offcut) dp.scrap += pat.offcut * bars;
            dp.cut_loss += (left - pat.offcut) * bars;
            dp.bars += bars;
            if (pat.offcut > 0 && pat.offcut >= settings.keep_offcut) kept[pat.offcut] += bars;
            dp.patterns.push_back(std::move(pat));
        }
        std::stable_sort(dp.patterns.begin(), dp.patterns.end(), [](const Pattern& a, const Pattern& b) {
            if (a.bars != b.bars) return a.bars > b.bars;
            return a.cuts > b.cuts;
        });
        for (const auto& [len, count] : kept) {
            dp.kept_by_length.push_back({len, count});
            dp.kept_count += count;
            dp.kept_length += len * count;
            for (long long k = 0; k < count && dp.offcuts_kept.size() < max_listed_offcuts; ++k)
                dp.offcuts_kept.push_back(len);
        }
        dp.bought = dp.bars * settings.stock;
        dp.scrap += dp.cut_loss;
        if (dp.bars > 0) dp.bought_by_stock.push_back({settings.stock, dp.bars});
        dp.waste = dp.bought - dp.piece_length - dp.kept_length;
        dp.proven = dp.bars == dp.lower_bound;
        dp.mass_kg = static_cast<double>(dp.bought) / 1000.0 * slab_unit_weight(dia / 10.0, slab_divisor);
        result.plan.diameters.push_back(std::move(dp));
        ++index;
        if (control.progress) control.progress(static_cast<double>(index) / n);
    }
    return result;
}

}  // namespace

Result plan(const std::vector<Piece>& pieces, const Settings& settings, const Control& control) {
    return run(pieces, settings, control, true);
}

Result first_fit_decreasing(const std::vector<Piece>& pieces, const Settings& settings) {
    return run(pieces, settings, {}, false);
}

}  // namespace cutting
