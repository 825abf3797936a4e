// The sparse basis of the relaxation (basis.h): B = D E₁ … E_k, each E the
// identity but for one column, the entering pattern as the basis before it
// saw it.
#include "basis.h"

#include <algorithm>
#include <cmath>

namespace cutting::engine {

// start_ always holds one entry more than there are etas, so a leading 0 must remain for start_[k
// + 1] to exist once the first eta is pushed.
void SparseBasis::reset(const std::vector<double>& d) {
    diag_ = d;
    pivot_.clear();
    pivot_value_.clear();
    start_.assign(1, 0);
    index_.clear();
    value_.clear();
}

// As B = D E₁ … E_k, the inverse is applied from the left factor on: the diagonal first, then the
// etas in the order they were added. With pivot 2 at position 0 and another entry 3 at position 1,
// w = (4, 5) after the diagonal becomes (2, 5 - 3·2) = (2, -1).
long long SparseBasis::ftran(std::vector<double>& w) const {
    for (std::size_t i = 0; i < w.size(); ++i) w[i] /= diag_[i];
    long long work = static_cast<long long>(w.size() + pivot_.size());
    for (std::size_t k = 0; k < pivot_.size(); ++k) {
        double& wp = w[pivot_[k]];
        // A zero at the pivot means this eta leaves w as it is, which is what makes sparse columns
        // cheap.
        if (wp == 0) continue;
        wp /= pivot_value_[k];
        const double f = wp;
        for (std::size_t e = start_[k]; e < start_[k + 1]; ++e) w[static_cast<std::size_t>(index_[e])] -= value_[e] * f;
        work += static_cast<long long>(start_[k + 1] - start_[k]);
    }
    return work;
}

// The transposed solve runs the other way round: last eta first, diagonal last. Each eta changes
// only its pivot entry, by a dot product over its other entries, so none can be skipped and the
// work counts all of index_.
long long SparseBasis::btran(std::vector<double>& w) const {
    long long work = static_cast<long long>(w.size() + index_.size());
    for (std::size_t k = pivot_.size(); k-- > 0;) {
        double s = w[pivot_[k]];
        for (std::size_t e = start_[k]; e < start_[k + 1]; ++e) s -= value_[e] * w[static_cast<std::size_t>(index_[e])];
        w[pivot_[k]] = s / pivot_value_[k];
    }
    for (std::size_t i = 0; i < w.size(); ++i) w[i] /= diag_[i];
    return work;
}

// Appends one eta, since B with that column replaced is B times the identity with column u at
// `position`. u must come from ftran on the current factors, and u[position] must not be zero
// because both solves divide by it.
void SparseBasis::replace(std::size_t position, const std::vector<double>& u) {
    pivot_.push_back(position);
    pivot_value_.push_back(u[position]);
    for (std::size_t i = 0; i < u.size(); ++i)
        if (i != position && std::abs(u[i]) > 1e-13) {
            index_.push_back(static_cast<int>(i));
            value_.push_back(u[i]);
        }
    start_.push_back(index_.size());
}

// Each row's own pattern stays on the diagonal; the others enter one by one
// (fewest lengths first) on a free position, of those with a pivot large
// enough the one the columns still to come touch least, which keeps the
// etas short.
bool SparseBasis::factor(std::vector<Entries>& columns, const std::vector<long long>& spare, long long& work) {
    const std::size_t m = spare.size();
    std::vector<double> d(m);
    for (std::size_t q = 0; q < m; ++q) d[q] = static_cast<double>(spare[q]);
    reset(d);
    std::vector<int> owner(m, -1);
    std::vector<std::size_t> rest;
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const Entries& c = columns[k];
        // The first single-length pattern of a row goes straight into the diagonal. This has to be
        // finished before any eta is made, as the etas are computed against diag_. A second one
        // for the same row goes to `rest`, where it finds no free position and is left out.
        if (c.size() == 1 && owner[static_cast<std::size_t>(c[0].first)] < 0) {
            const auto q = static_cast<std::size_t>(c[0].first);
            diag_[q] = static_cast<double>(c[0].second);
            owner[q] = static_cast<int>(k);
        } else {
            rest.push_back(k);
        }
    }
    std::vector<int> count(m, 0);
    for (std::size_t k : rest)
        for (const auto& [r, t] : columns[k]) ++count[static_cast<std::size_t>(r)];
    std::stable_sort(rest.begin(), rest.end(), [&](std::size_t a, std::size_t b) { return columns[a].size() < columns[b].size(); });
    // Each column through the etas so far, its entries tracked so that a
    // column costs the etas and what it touches, not the rows.
    std::vector<double> w(m, 0.0);
    std::vector<char> seen(m, 0);
    std::vector<int> touched;
    bool all = true;
    for (std::size_t k : rest) {
        touched.clear();
        for (const auto& [r, t] : columns[k]) {
            const auto q = static_cast<std::size_t>(r);
            // The same steps as ftran, but only on the rows this column reaches; w is zero
            // everywhere else.
            w[q] = static_cast<double>(t) / diag_[q];
            seen[q] = 1;
            touched.push_back(r);
        }
        for (std::size_t j = 0; j < pivot_.size(); ++j) {
            double& wp = w[pivot_[j]];
            if (wp == 0) continue;
            wp /= pivot_value_[j];
            const double f = wp;
            for (std::size_t e = start_[j]; e < start_[j + 1]; ++e) {
                const auto i = static_cast<std::size_t>(index_[e]);
                w[i] -= value_[e] * f;
                if (!seen[i]) { seen[i] = 1; touched.push_back(index_[e]); }
            }
        }
        work += static_cast<long long>(pivot_.size() + 2 * touched.size());
        // Taken off before the choice below, so that count covers only the columns still to come.
        for (const auto& [r, t] : columns[k]) --count[static_cast<std::size_t>(r)];
        double top = 0;
        for (int i : touched)
            if (owner[static_cast<std::size_t>(i)] < 0) top = std::max(top, std::abs(w[static_cast<std::size_t>(i)]));
        std::size_t pick = m;
        if (top >= 1e-9) {
            for (int i : touched) {
                const auto q = static_cast<std::size_t>(i);
                // A pivot must be at least a tenth of the largest free entry: with top = 2,
                // entries under 0.2 are passed over however few columns touch them, as dividing by
                // a small pivot would magnify rounding errors.
                if (owner[q] >= 0 || std::abs(w[q]) < 0.1 * top) continue;
                if (pick == m || count[q] < count[pick] || (count[q] == count[pick] && (std::abs(w[q]) > std::abs(w[pick]) ||
                                                                                    (std::abs(w[q]) == std::abs(w[pick]) && q < pick))))
                    pick = q;
            }
            // diag_[pick] stays at spare[pick], because w was already divided by it. With spare
            // (4, 5) and columns {2 of row 0} and {1 of row 0, 1 of row 1}, the diagonal is (2,
            // 5), w is (0.5, 0.2), and the eta gets pivot 0.2 at row 1 and 0.5 at row 0.
            pivot_.push_back(pick);
            pivot_value_.push_back(w[pick]);
            for (int i : touched)
                if (static_cast<std::size_t>(i) != pick && std::abs(w[static_cast<std::size_t>(i)]) > 1e-13) {
                    index_.push_back(i);
                    value_.push_back(w[static_cast<std::size_t>(i)]);
                }
            start_.push_back(index_.size());
            owner[pick] = static_cast<int>(k);
        } else {
            all = false;
        }
        // Cleared for left-out columns too, since the next column relies on w and seen being all
        // zero.
        for (int i : touched) {
            w[static_cast<std::size_t>(i)] = 0;
            seen[static_cast<std::size_t>(i)] = 0;
        }
    }
    std::vector<Entries> ordered(m);
    for (std::size_t q = 0; q < m; ++q) {
        if (owner[q] >= 0) ordered[q] = std::move(columns[static_cast<std::size_t>(owner[q])]);
        else ordered[q] = {{static_cast<int>(q), spare[q]}};
    }
    columns = std::move(ordered);
    return all;
}

}  // namespace cutting::engine

