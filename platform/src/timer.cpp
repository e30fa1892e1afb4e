// Periodic timers on the backend's clock. The schedule is creation time + n / hertz.
#include "platform/timer.h"

#include <cmath>

#include "internal.h"

namespace platform {

struct TimerData {
    std::int64_t start = 0;
    double periodNs = 0;
    std::int64_t ticksSeen = 0; // ticks accounted for by earlier waits
};

namespace {
std::int64_t tickTime(const TimerData& t, std::int64_t n) {
    return t.start + static_cast<std::int64_t>(std::llround(static_cast<double>(n) * t.periodNs));
}
std::int64_t ticksBy(const TimerData& t, std::int64_t now) {
    if (now <= t.start) return 0;
    auto n = static_cast<std::int64_t>(std::floor(static_cast<double>(now - t.start) / t.periodNs));
    // Rounding of the period must not disagree with tickTime.
    while (n > 0 && tickTime(t, n) > now) --n;
    while (tickTime(t, n + 1) <= now) ++n;
    return n;
}
} // namespace

int millisecs() {
    const std::int64_t ns = detail::nowNs();
    std::int64_t ms = ns / 1000000;
    if (ns % 1000000 < 0) --ms;
    return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms)));
}

Timer createTimer(double hertz) {
    if (!(hertz > 0) || !std::isfinite(hertz)) hertz = 1;
    auto t = std::make_shared<TimerData>();
    t->start = detail::nowNs();
    t->periodNs = 1e9 / hertz;
    if (t->periodNs < 1) t->periodNs = 1;
    return t;
}

int waitTimer(const Timer& timer) {
    if (!timer) return 0;
    detail::pumpEvents();
    std::int64_t now = detail::nowNs();
    std::int64_t ticks = ticksBy(*timer, now);
    if (ticks <= timer->ticksSeen) {
        detail::sleepUntilNs(tickTime(*timer, timer->ticksSeen + 1));
        now = detail::nowNs();
        ticks = ticksBy(*timer, now);
        if (ticks <= timer->ticksSeen) ticks = timer->ticksSeen + 1;
    }
    // Missed ticks are counted but not caught up: the next wait is for the next tick to come.
    const std::int64_t came = ticks - timer->ticksSeen;
    timer->ticksSeen = ticks;
    detail::afterWait();
    return came > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(came);
}

} // namespace platform
