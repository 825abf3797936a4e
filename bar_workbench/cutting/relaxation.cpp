// The continuous relaxation over cutting patterns by column generation
// (a revised simplex with a dense basis inverse, or for many lengths a
// sparse factored basis), and the simpler bounds.
#include "basis.h"
#include "engine.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

namespace cutting::engine {

long long ceil_bound(double lb) {
    if (!(lb > 0)) return 0;
    // Rounding noise of the simplex never lifts the bound past an integer.
    // (The bound holds for any duals: only the sums in it round.)
    return static_cast<long long>(std::ceil(lb - 1e-9 * std::max(1.0, lb)));
}

namespace {

class Simplex {
public:
    // `upper`: bars known to be enough for the relaxation (below zero: none).
    Simplex(const Problem& p, const std::vector<long long>& d, Pool& pool, const Stop& stop, Probe probe,
            double upper = -1)
        : p_(p), d_(d), pool_(pool.columns), known_(pool.known), start_(pool.start), duals_(pool.duals), stop_(stop),
          probe_(std::move(probe)), upper_(upper) {
        row_of_.assign(static_cast<std::size_t>(p.size()), -1);
        for (int i = 0; i < p.size(); ++i)
            if (d[i] > 0) { row_of_[static_cast<std::size_t>(i)] = static_cast<int>(rows_.size()); rows_.push_back(i); }
        m_ = rows_.size();
        sparse_ = m_ > sparse_basis_rows;
        for (std::size_t r = 0; r < m_; ++r) lifted_ += rhs(r) - static_cast<double>(d_[rows_[r]]);
        // What the table over the capacity would cost.
        mm g = 0;
        for (int i : rows_) g = std::gcd(g, p.weight(i));
        const double table = g > 0 ? static_cast<double>(m_) * static_cast<double>(p.capacity() / g) / 8 : 0;
        // A large table and a few pieces a bar (a long stock in millimetres):
        // priced by the patterns no lighter one matches, up to about the
        // table's cost, those found so far tried first, more pivots, and a
        // relaxation settled once its bound rounds up to its value; else the
        // quicker search, then the table.
        mm lightest = p.capacity();
        for (int i : rows_) lightest = std::min(lightest, p.weight(i));
        large_ = table * 8 > 5e6 && p.capacity() < 8 * lightest;
        table_limit_ = static_cast<long long>(std::min(table, 4e6));  // its memory grows with its steps
        std::set<std::vector<std::pair<int, long long>>> seen;
        stop_.spend(static_cast<long long>(pool_.size()) * 40 + static_cast<long long>(m_) * 8);
        for (const Column& c : pool_) {
            auto e = project(c);
            if (!e.empty() && seen.insert(e).second) local_.push_back(std::move(e));
        }
    }

    Relaxation solve() {
        Relaxation out;
        if (m_ == 0) { out.optimal = true; return out; }
        start();
        if (sparse_) {
            // Many lengths: the pricing starts near the duals of the best
            // folded bound, which take far fewer pivots to improve on.
            std::vector<double> yf;
            const double lb = folded(yf);
            if (lb > 0) {
                out.bound = std::max(out.bound, lb);
                centre_bound_ = lb;
                centre_ = std::move(yf);
            }
        }
        warm();
        const std::size_t limit = (large_ ? 200 : 60) * m_ + 2000;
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
            // On a large table, the patterns found so far first: the
            // knapsack only when none of them is worth more than a bar.
            if (large_) {
                double top = 1 + 1e-7;
                std::size_t pick = local_.size();
                for (std::size_t k = 0; k < local_.size(); ++k) {
                    const double v = value(local_[k], y);
                    if (v > top) { top = v; pick = k; }
                }
                stop_.spend(static_cast<long long>(local_.size()) / 2 + 1);
                if (pick < local_.size()) {
                    enter.entries = local_[pick];
                    found = true;
                }
            }
            for (int pass = centre_.empty() ? 1 : 0; pass < 2 && !found; ++pass) {
                std::vector<double> yp(m_);
                for (std::size_t r = 0; r < m_; ++r)
                    yp[r] = std::max(0.0, pass == 0 ? 0.8 * centre_[r] + 0.2 * y[r] : y[r]);
                Priced pr;
                if (large_) {
                    // The best pattern found so far sets the value to beat:
                    // the search then only has to show that none is better.
                    double floor = 1;
                    std::size_t warm = local_.size();
                    for (std::size_t k = 0; k < local_.size(); ++k) {
                        const double v = value(local_[k], yp);
                        if (v > floor) { floor = v; warm = k; }
                    }
                    stop_.spend(static_cast<long long>(local_.size()) / 2 + 1);
                    pr = pareto_price(p_, rows_, yp, d_, table_limit_, stop_, floor);
                    if (pr.column.empty() && warm < local_.size()) {
                        for (const auto& [row, t] : local_[warm]) pr.column.push_back({rows_[static_cast<std::size_t>(row)], t});
                        pr.value = floor;
                    }
                } else {
                    pr = search_price(p_, rows_, yp, d_, 20000, stop_);
                }
                if (!pr.exact && !(pr.value > 1 + 1e-9 && value(project(pr.column), y) > 1 + 1e-9))
                    pr = price(p_, rows_, yp, d_, stop_);
                double dual = 0;
                for (std::size_t r = 0; r < m_; ++r) dual += yp[r] * static_cast<double>(d_[rows_[r]]);
                if (pr.upper > 0) {
                    const double lb = dual / std::max(1.0, pr.upper);
                    out.bound = std::max(out.bound, lb);
                    if (lb > centre_bound_) { centre_bound_ = lb; centre_ = yp; }
                }
                for (const Column& c : pr.more) {
                    auto e = project(c);
                    if (value(e, y) > 1 + 1e-9 && known_.insert(c).second) {
                        pool_.push_back(c);
                        local_.push_back(std::move(e));
                    }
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
            // (the root goes on: its patterns are rounded; unless on a large
            // table, where the last pivots cost more than the dive needs).
            {
                double z = 0;
                for (std::size_t r = 0; r < m_; ++r) z += std::max(0.0, xb_[r]);
                z -= lifted_;
                if (upper_ >= 0) z = std::min(z, upper_);
                if ((!probe_ || large_) && ceil_bound(out.bound) >= static_cast<long long>(std::ceil(z - 1e-6))) {
                    out.settled = true;
                    break;
                }
            }
            // Direction and ratio test.
            // (A pattern has few lengths: B⁻¹a from its entries alone.)
            if (sparse_) {
                std::fill(u.begin(), u.end(), 0.0);
                for (const auto& [q, t] : enter.entries) u[static_cast<std::size_t>(q)] = static_cast<double>(t);
                stop_.spend(lu_.ftran(u) / 2);
            } else {
                dense_direction(enter.entries, u);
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
            if (sparse_) {
                // Factored afresh once the etas outgrow the last factors.
                lu_.replace(leave, u);
                basis_[leave] = enter;
                if (lu_.entries() > factored_ + 8 * m_ || ++pivots_ % 400 == 0) refactor();
                duals(y);
            } else {
                // The duals follow the pivot: y += (1 - y·a) × (new row of B⁻¹).
                const double reduced = 1 - value(enter.entries, y);
                pivot(leave, u);
                stop_.spend(static_cast<long long>(m_ * m_ / 16 + m_));
                basis_[leave] = enter;
                const double* lr = &inv_[leave * m_];
                for (std::size_t q = 0; q < m_; ++q) y[q] += reduced * lr[q];
                if (++pivots_ % 200 == 0) {
                    reinvert();
                    duals(y);
                }
            }
            if (probe_ && pivots_ % 32 == 0 && out.bound > 0 && probe_(patterns(), ceil_bound(out.bound))) {
                out.settled = true;
                break;
            }
        }
        out.x = patterns();
        if (!centre_.empty()) {
            out.duals.assign(static_cast<std::size_t>(p_.size()), 0.0);
            for (std::size_t r = 0; r < m_; ++r) out.duals[static_cast<std::size_t>(rows_[r])] = centre_[r];
        }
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
            const int row = row_of_[static_cast<std::size_t>(i)];
            if (row >= 0) e.push_back({row, std::min(t, d_[i])});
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
    void start(bool first = true) {
        basis_.assign(m_, Col{});
        if (!sparse_) inv_.assign(m_ * m_, 0.0);
        xb_.assign(m_, 0.0);
        std::vector<double> diag(m_);
        for (std::size_t r = 0; r < m_; ++r) {
            const int i = rows_[r];
            const long long t = std::min<long long>(d_[i], p_.capacity() / p_.weight(i));
            basis_[r].entries = {{static_cast<int>(r), t}};
            diag[r] = static_cast<double>(t);
            if (!sparse_) inv_[r * m_ + r] = 1.0 / static_cast<double>(t);
            xb_[r] = rhs(r) / static_cast<double>(t);
            if (!first) continue;
            Column c{{i, t}};
            if (known_.insert(c).second) pool_.push_back(c);
            local_.push_back(basis_[r].entries);
        }
        if (!sparse_) return;
        lu_.reset(diag);
        spare_.resize(m_);
        for (std::size_t r = 0; r < m_; ++r) spare_[r] = basis_[r].entries[0].second;
        if (first) crash();
    }
    // Many lengths: the start from first-fit decreasing's patterns (its bars
    // cut every piece, so they are a basis' bars), which saves the pivots
    // that would find such patterns one by one; kept where none of the
    // bars they leave is below zero.
    void crash() {
        std::vector<SparseBasis::Entries> cols;
        for (const auto& [c, k] : ffd(p_, d_)) {
            if (cols.size() == m_) break;
            auto e = project(c);
            if (e.empty()) continue;
            if (known_.insert(c).second) pool_.push_back(c);
            local_.push_back(e);
            cols.push_back(std::move(e));
        }
        stop_.spend(static_cast<long long>(m_) * 16);
        long long work = 0;
        std::vector<SparseBasis::Entries> basis = cols;
        lu_.factor(basis, spare_, work);  // those left out: their rows' own instead
        stop_.spend(work / 2);
        std::vector<double> x(m_);
        for (std::size_t r = 0; r < m_; ++r) x[r] = rhs(r);
        stop_.spend(lu_.ftran(x) / 2);
        bool feasible = true;
        for (double v : x) feasible = feasible && v > -1e-5;
        if (!feasible) {
            start(false);
            return;
        }
        for (std::size_t r = 0; r < m_; ++r) {
            basis_[r].entries = std::move(basis[r]);
            xb_[r] = std::max(0.0, x[r]);
        }
        factored_ = lu_.entries();
    }
    // B⁻¹a by the dense inverse, from the pattern's entries alone.
    template <class Entries>
    void dense_direction(const Entries& e, std::vector<double>& u) const {
        for (std::size_t r = 0; r < m_; ++r) {
            double s = 0;
            const double* row = &inv_[r * m_];
            for (const auto& [q, t] : e) s += row[static_cast<std::size_t>(q)] * static_cast<double>(t);
            u[r] = s;
        }
    }
    // The patterns of `start_` brought in by the ratio test, a basis pattern
    // of one length leaving first where several could.
    // (A dense inverse only: many lengths keep their own start.)
    void warm() {
        if (sparse_) return;
        if (duals_.size() == static_cast<std::size_t>(p_.size())) {
            centre_.assign(m_, 0.0);
            for (std::size_t r = 0; r < m_; ++r) centre_[r] = duals_[static_cast<std::size_t>(rows_[r])];
        }
        std::vector<double> u(m_);
        for (const Column& c : start_) {
            const auto e = project(c);
            if (e.empty()) continue;
            dense_direction(e, u);
            std::size_t leave = m_;
            double theta = 0;
            for (std::size_t r = 0; r < m_; ++r) {
                if (u[r] <= 1e-9) continue;
                const double t = std::max(0.0, xb_[r]) / u[r];
                if (leave == m_ || t < theta - 1e-12 ||
                    (t < theta + 1e-12 && basis_[r].entries.size() == 1 && basis_[leave].entries.size() > 1)) { leave = r; theta = t; }
            }
            if (leave == m_) continue;
            for (std::size_t r = 0; r < m_; ++r) xb_[r] -= theta * u[r];
            xb_[leave] = theta;
            pivot(leave, u);
            basis_[leave].entries = e;
            stop_.spend(static_cast<long long>(m_ * m_ / 16 + m_));
            ++pivots_;
        }
    }
    void duals(std::vector<double>& y) const {
        if (sparse_) {  // every pattern costs one bar
            std::fill(y.begin(), y.end(), 1.0);
            stop_.spend(lu_.btran(y) / 2);
            return;
        }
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

    // The sparse factors afresh from the basis, and the bars from them; a
    // pattern that rounding shows dependent on the others gives its place
    // to a row's own.
    void refactor() {
        std::vector<SparseBasis::Entries> cols(m_);
        for (std::size_t r = 0; r < m_; ++r) cols[r] = basis_[r].entries;
        long long work = 0;
        lu_.factor(cols, spare_, work);  // a column left out: its row's own instead
        stop_.spend(work / 2);
        for (std::size_t r = 0; r < m_; ++r) basis_[r].entries = std::move(cols[r]);
        factored_ = lu_.entries();
        std::vector<double> x(m_);
        for (std::size_t r = 0; r < m_; ++r) x[r] = rhs(r);
        stop_.spend(lu_.ftran(x) / 2);
        for (std::size_t r = 0; r < m_; ++r) xb_[r] = std::max(0.0, x[r]);
    }

    // Values of the lengths that no pattern can sum past a bar, whatever
    // the pieces beside them (dual feasible functions): each gives a bound
    // and duals without any pricing. Martello and Toth's U(e) (a piece
    // that leaves less than e is worth the bar, one under e nothing) then
    // Fekete and Schepers' u(k) (rounded down to a k-th unless (k + 1)
    // times it is whole), and their phi(e); the best one's bound and
    // values. In integers, so no rounding lifts a value.
    double folded(std::vector<double>& best) {
        const mm cap = p_.capacity();
        std::vector<mm> eps{0};
        {
            std::vector<mm> half;
            for (int i : rows_)
                if (2 * p_.weight(i) <= cap) half.push_back(p_.weight(i));
            const std::size_t step = std::max<std::size_t>(1, half.size() / 48);
            for (std::size_t k = 0; k < half.size(); k += step) eps.push_back(half[k]);
        }
        double top = 0;
        std::vector<double> y(m_);
        auto consider = [&] {
            double b = 0;
            for (std::size_t r = 0; r < m_; ++r) b += y[r] * static_cast<double>(d_[rows_[r]]);
            if (b > top + 1e-9) { top = b; best = y; }
        };
        for (const mm e : eps) {
            for (long long k = 0; k <= 10; ++k) {
                for (std::size_t r = 0; r < m_; ++r) {
                    const mm w = p_.weight(rows_[r]);
                    const wide v = w > cap - e ? cap : w >= e ? w : 0;
                    if (k == 0 || (k + 1) * v % cap == 0) y[r] = static_cast<double>(v) / static_cast<double>(cap);
                    else y[r] = static_cast<double>((k + 1) * v / cap) / static_cast<double>(k);
                }
                consider();
            }
            if (e == 0) continue;
            const mm slices = cap / e;
            for (std::size_t r = 0; r < m_; ++r) {
                const mm w = p_.weight(rows_[r]);
                y[r] = 2 * w > cap ? 1 - static_cast<double>((cap - w) / e) / static_cast<double>(slices)
                       : w >= e    ? 1 / static_cast<double>(slices)
                                   : 0;
            }
            consider();
        }
        stop_.spend(static_cast<long long>(eps.size() * 13 * m_) / 2);
        return top;
    }

    // The pieces asked of row r; with many lengths lifted by a little
    // (different for each row) against the degenerate pivots of demands
    // met exactly.
    double rhs(std::size_t r) const {
        const double d = static_cast<double>(d_[rows_[r]]);
        return sparse_ ? d + 1e-6 * static_cast<double>(1 + r * 7919 % 997) / 997 : d;
    }

    const Problem& p_;
    const std::vector<long long>& d_;
    std::vector<Column>& pool_;
    std::set<Column>& known_;
    const std::vector<Column>& start_;
    const std::vector<double>& duals_;
    const Stop& stop_;
    Probe probe_;
    double upper_ = -1;
    std::vector<int> rows_;
    std::vector<int> row_of_;  // by item; -1: no row
    std::size_t m_ = 0;
    std::vector<std::vector<std::pair<int, long long>>> local_;  // the pool on these rows
    std::vector<Col> basis_;
    std::vector<double> centre_;  // the duals of the best bound so far
    double centre_bound_ = 0;
    std::vector<double> inv_;  // basis inverse, row-major
    std::vector<double> xb_;
    std::size_t pivots_ = 0;
    long long table_limit_ = 0;
    bool large_ = false;
    bool sparse_ = false;
    SparseBasis lu_;
    std::vector<long long> spare_;  // each row's own pattern
    std::size_t factored_ = 0;  // the factors' entries when last made
    double lifted_ = 0;  // the demands' lift, in all
};


// The lengths of each span of `grid` millimetres as one, as long as its
// longest: every pattern of these is one of the pieces (each slot taking
// any piece of its span), so its bars are bars enough for the pieces.
// `span` gives each length's span.
Problem grouped(const Problem& p, const std::vector<long long>& d, mm grid, std::vector<int>& span) {
    Problem out;
    out.stock = p.stock;
    out.kerf = p.kerf;
    span.assign(p.length.size(), -1);
    mm key = -1;
    for (int i = 0; i < p.size(); ++i) {
        if (d[static_cast<std::size_t>(i)] <= 0) continue;
        const mm l = p.length[static_cast<std::size_t>(i)];
        if (l / grid != key) {  // longest first: the span's first is its longest
            key = l / grid;
            out.length.push_back(l);
            out.demand.push_back(0);
        }
        out.demand.back() += d[static_cast<std::size_t>(i)];
        span[static_cast<std::size_t>(i)] = out.size() - 1;
    }
    return out;
}

// The lengthened relaxation's bars as bars of the pieces: each bar of a
// pattern takes, for each span in it, the longest pieces of the span still
// left; a part bar last. Pieces run short: the bar has fewer.
std::vector<std::pair<Column, double>> spread(const std::vector<long long>& d, const std::vector<int>& span, int spans,
                                              const std::vector<std::pair<Column, double>>& x) {
    std::vector<std::vector<int>> members(static_cast<std::size_t>(spans));
    for (std::size_t i = 0; i < span.size(); ++i)
        if (span[i] >= 0) members[static_cast<std::size_t>(span[i])].push_back(static_cast<int>(i));
    std::vector<std::size_t> at(static_cast<std::size_t>(spans), 0);
    std::vector<long long> left = d;
    auto take = [&](int g) {
        auto& list = members[static_cast<std::size_t>(g)];
        std::size_t& k = at[static_cast<std::size_t>(g)];
        while (k < list.size() && left[static_cast<std::size_t>(list[k])] == 0) ++k;
        if (k == list.size()) return -1;
        --left[static_cast<std::size_t>(list[k])];
        return list[k];
    };
    std::map<Column, double> bars;
    for (const auto& [c, v] : x) {
        const auto whole = static_cast<long long>(std::floor(v + 1e-9));
        for (long long b = 0; b <= whole; ++b) {
            const double amount = b < whole ? 1.0 : v - static_cast<double>(whole);
            if (amount <= 1e-9) break;
            std::map<int, long long> bar;
            for (const auto& [g, t] : c)
                for (long long k = 0; k < t; ++k)
                    if (const int i = take(g); i >= 0) ++bar[i];
            if (!bar.empty()) bars[Column(bar.begin(), bar.end())] += amount;
        }
    }
    return {bars.begin(), bars.end()};
}

}  // namespace

Relaxation relax(const Problem& p, const std::vector<long long>& d, Pool& pool, const Stop& stop, Probe probe) {
    // Many lengths at the root (the patterns the plan is rounded from):
    // first the relaxation of the lengths taken in a hundred spans, each as
    // long as its longest. It settles far sooner than the one of every
    // length (which stalls on its many demands of one or two), and its
    // bars, as pieces, are bars enough: where they are fewer than the
    // relaxation of every length's, they are its patterns.
    double upper = -1;
    std::vector<std::pair<Column, double>> spread_x;
    std::size_t rows = 0;
    mm lo = 0, hi = 0;
    for (int i = 0; i < p.size(); ++i)
        if (d[static_cast<std::size_t>(i)] > 0) {
            if (rows++ == 0) hi = p.length[static_cast<std::size_t>(i)];
            lo = p.length[static_cast<std::size_t>(i)];
        }
    if (probe && rows > sparse_basis_rows) {
        std::vector<int> span;
        const Problem g = grouped(p, d, std::max<mm>(1, (hi - lo) / 100), span);
        Pool gp;
        const Stop part = stop.part(stop.left() / 4);
        Simplex lp(g, g.demand, gp, part, {});
        const Relaxation r = lp.solve();
        stop.take(part);
        if (r.settled || r.optimal) {
            upper = 0;
            for (const auto& [c, x] : r.x) upper += x;
            spread_x = spread(d, span, g.size(), r.x);
            // The plan rounded from those bars may already meet the bound.
            if (probe(spread_x, 0)) {
                Relaxation out;
                out.x = std::move(spread_x);
                out.settled = true;
                std::stable_sort(out.x.begin(), out.x.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
                return out;
            }
        }
    }
    Simplex lp(p, d, pool, stop, std::move(probe), upper);
    Relaxation r = lp.solve();
    if (!spread_x.empty()) {
        double z = 0;
        for (const auto& [c, x] : r.x) z += x;
        if (upper < z) r.x = std::move(spread_x);
    }
    std::stable_sort(r.x.begin(), r.x.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return r;
}

long long length_bound(const Problem& p, const Stop& stop) {
    wide total = 0;
    for (int i = 0; i < p.size(); ++i) total += static_cast<wide>(p.weight(i)) * p.demand[static_cast<std::size_t>(i)];
    const wide cap = p.capacity();
    long long bound = static_cast<long long>((total + cap - 1) / cap);
    // Pieces over half a bar each need a bar of their own; those that leave
    // less than k beside them take no piece of k or more (Martello and
    // Toth's L2), for every such k: quick where the relaxation is slow.
    if (p.size() > 4000) return bound;
    stop.spend(static_cast<long long>(p.size()) * p.size() / 4);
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

}  // namespace cutting::engine

