// A small random source the cutting tests share, the same on every machine.
#pragma once

#include <cstdint>

struct Rng {
    std::uint64_t s;
    std::uint64_t next() {
        s ^= s << 13; s ^= s >> 7; s ^= s << 17;
        return s;
    }
    long long in(long long a, long long b) { return a + static_cast<long long>(next() % static_cast<std::uint64_t>(b - a + 1)); }
};
