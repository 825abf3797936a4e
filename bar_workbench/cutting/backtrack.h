// What the bar-by-bar searches (fill.cpp, cover.cpp) share: steps handed to
// the stop in lots, a hash of the pieces left, and the rests that failed.
#pragma once

#include "engine.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace cutting::engine {

inline std::uint64_t mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

class Backtrack {
protected:
    static constexpr std::size_t most_remembered = std::size_t{1} << 20;  // rests known to fail
    static constexpr int every_way = 1 << 30;  // a rest that fails with every way tried

    explicit Backtrack(const Stop& stop) : stop_(stop) {}

    // Looking at the clock only every few thousand steps keeps it cheap.
    bool spend(long long n) {
        steps_ += n;
        if (steps_ >= 4096) {
            stop_.spend(steps_);
            steps_ = 0;
            if (stop_.now()) cut_ = true;
        }
        return !cut_;
    }

    // A rest already searched with as many departures.
    bool failed_before(std::uint64_t rest, int allowed) {
        const auto it = failed_.find(rest);
        if (it == failed_.end() || it->second < allowed) return false;
        if (it->second < every_way) ++narrowed_;
        return true;
    }
    // Failed for good when nothing below was left untried (`narrowed` as
    // it was on the way in).
    void remember_failed(std::uint64_t rest, int allowed, long long narrowed) {
        if (failed_.size() >= most_remembered) failed_.clear();
        int& f = failed_[rest];
        f = std::max(f, narrowed_ == narrowed ? every_way : allowed);
    }

    const Stop& stop_;
    long long steps_ = 0;
    bool cut_ = false;
    long long narrowed_ = 0;  // ways left untried by the limits

private:
    std::unordered_map<std::uint64_t, int> failed_;
};

}  // namespace cutting::engine
