// One seeded generator of our own (SplitMix64), so a seed gives the same draws everywhere.
#include "platform/random.h"

#include <cstdint>

#include "internal.h"

namespace platform {

namespace {
constexpr std::uint64_t kDefaultSeed = 0x1234;
std::uint64_t g_state = kDefaultSeed;

std::uint64_t next() {
    std::uint64_t z = (g_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
} // namespace

namespace detail {
void resetRandom() { g_state = kDefaultSeed; }
} // namespace detail

void seedRnd(int seed) { g_state = static_cast<std::uint32_t>(seed); }

double rnd() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

int rand(int lo, int hi) {
    if (lo > hi) {
        const int t = lo;
        lo = hi;
        hi = t;
    }
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t v;
    do {
        v = next();
    } while (v >= limit);
    return static_cast<int>(static_cast<std::int64_t>(lo) + static_cast<std::int64_t>(v % span));
}

} // namespace platform
