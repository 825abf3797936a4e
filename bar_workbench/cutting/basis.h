// The relaxation's basis for many lengths: a diagonal times a product of
// eta columns, factored again now and then from the basis' patterns. A
// pattern has few lengths, so the factors stay sparse where a dense inverse
// would take m² numbers (45 MB at 2 400 rows).
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace cutting::engine {

class SparseBasis {
public:
    using Entries = std::vector<std::pair<int, long long>>;  // row, times

    // The basis diag(d): each row's own pattern.
    void reset(const std::vector<double>& d);
    // w := B⁻¹ w and w := (wᵀ B⁻¹)ᵀ, in place; each returns the entries it touched.
    long long ftran(std::vector<double>& w) const;
    long long btran(std::vector<double>& w) const;
    // The column at `position` replaced by the one whose B⁻¹a is `u`.
    void replace(std::size_t position, const std::vector<double>& u);
    // The factors afresh from `columns` (at most one a row), completed with
    // row q's own pattern of `spare[q]` pieces where they leave a row free;
    // `columns` becomes the basis, in the order of the positions. False when
    // some were left out as (numerically) dependent on the others.
    bool factor(std::vector<Entries>& columns, const std::vector<long long>& spare, long long& work);
    std::size_t entries() const { return index_.size(); }

private:
    std::vector<double> diag_;
    // Eta file: the pivot position and value of each, its other entries in
    // [start_[k], start_[k + 1]).
    std::vector<std::size_t> pivot_;
    std::vector<double> pivot_value_;
    std::vector<std::size_t> start_{0};
    std::vector<int> index_;
    std::vector<double> value_;
};

}  // namespace cutting::engine
