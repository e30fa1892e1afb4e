// Pacing of a 60 Hz timer over 600 ticks on the real clock: mean period, how late the
// waits return (p99), and the CPU time spent while waiting.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/timer.h"

namespace {

// Checks a 60 Hz timer against the monotonic clock and, separately, the cost of reading the
// platform's millisecond clock. The pacing run just stores the time at which each wait returns and
// does its statistics afterwards, so that sorting and sums stay out of the measured wall and CPU
// time.
double seconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void TimerPacing60Hz(benchmark::State& state) {
    constexpr int kTicks = 600;
    constexpr double kPeriod = 1.0 / 60.0;
    for (auto _ : state) {
        std::vector<double> returns;
        // Reserved up front so that no reallocation falls between two waits.
        returns.reserve(kTicks);
        const double wall0 = seconds(CLOCK_MONOTONIC);
        const double cpu0 = seconds(CLOCK_PROCESS_CPUTIME_ID);
        platform::Timer timer = platform::createTimer(60);
        const double created = seconds(CLOCK_MONOTONIC);
        for (int i = 0; i < kTicks; ++i) {
            platform::waitTimer(timer);
            returns.push_back(seconds(CLOCK_MONOTONIC));
        }
        const double wall = seconds(CLOCK_MONOTONIC) - wall0;
        const double cpu = seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;

        // Lateness against the timer's own schedule: creation + n / 60.
        std::vector<double> late;
        // Tick i is due i + 1 periods after creation: i = 59 is due at one second. A negative
        // value means the wait returned early.
        for (int i = 0; i < kTicks; ++i) late.push_back(returns[static_cast<std::size_t>(i)] - (created + (i + 1) * kPeriod));
        std::sort(late.begin(), late.end());
        // 600 returns enclose 599 periods.
        const double meanPeriod = (returns.back() - returns.front()) / (kTicks - 1);
        state.counters["mean_period_ms"] = meanPeriod * 1e3;
        state.counters["period_error_pct"] = std::abs(meanPeriod - kPeriod) / kPeriod * 100.0;
        state.counters["late_p50_ms"] = late[kTicks / 2] * 1e3;
        // Index 594 of the 600 sorted values, so five come after it.
        state.counters["late_p99_ms"] = late[static_cast<std::size_t>(kTicks * 99 / 100)] * 1e3;
        state.counters["late_max_ms"] = late.back() * 1e3;
        state.counters["cpu_pct_of_wall"] = cpu / wall * 100.0;
    }
}
BENCHMARK(TimerPacing60Hz)->Iterations(1)->Unit(benchmark::kMillisecond);

void MillisecsCall(benchmark::State& state) {
    // Marks the result as used, so the compiler cannot drop the call.
    for (auto _ : state) benchmark::DoNotOptimize(platform::millisecs());
}
BENCHMARK(MillisecsCall);

} // namespace
