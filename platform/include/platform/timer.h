// The millisecond clock and periodic timers.
#pragma once
#include <memory>

namespace platform {

// Milliseconds of the monotonic clock as a 32-bit count that wraps.
int millisecs();

// Differences and sums of clock values, wrapping as 32-bit two's complement.
constexpr int clockDiff(int later, int earlier) {
    return static_cast<int>(static_cast<unsigned>(later) - static_cast<unsigned>(earlier));
}
constexpr int clockAdd(int a, int b) {
    return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b));
}

struct TimerData;
using Timer = std::shared_ptr<TimerData>;

Timer createTimer(double hertz);
// Returns as soon as a tick has come since the previous wait (or since creation),
// at once when one already has; missed ticks are not caught up. Sleeps, never spins.
// Returns the number of ticks that had come.
int waitTimer(const Timer& timer);

} // namespace platform
