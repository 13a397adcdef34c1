// What both bench programs share: a clock, timing side by side, and the rows of the table that scripts/bench prints.
#pragma once

#include <windows.h>

#include <algorithm>
#include <utility>

namespace bench {

// Seconds on the performance counter.
double Now();

// Microseconds per call of each of the two, the best of `rounds` rounds of `calls` calls. The rounds of the two
// alternate, so that whatever else slows the machine down falls on both.
template <typename Figure, typename Baseline>
std::pair<double, double> SideBySide(Figure&& figure, Baseline&& baseline, int calls, int rounds = 5)
{
    auto timeRound = [calls](auto& call) {
        const double start = Now();
        for (int index = 0; index < calls; ++index)
            call(index);
        return (Now() - start) * 1e6 / calls;
    };
    std::pair best{1e300, 1e300};
    for (int round = 0; round < rounds; ++round) {
        best.second = std::min(best.second, timeRound(baseline));
        best.first = std::min(best.first, timeRound(figure));
    }
    return best;
}

// A row: met when figure / baseline is at most `maxRatio`.
void ReportRatio(const char* what, double figure, double baseline, const char* unit, double maxRatio);

// A row with a limit of its own: met when the figure is below `limit`, or at most `limit` when `inclusive`. The
// baseline is shown beside it.
void ReportLimit(const char* what, double figure, double baseline, const char* unit, double limit, bool inclusive);

// A row with both bounds: met when the figure is at least `least` and below `limit`.
void ReportRange(const char* what, double figure, double baseline, const char* unit, double least, double limit);

// A row with no target, shown to explain another.
void ReportFigure(const char* what, double figure, double baseline, const char* unit);

// 0 when every figure reported so far was met, else 1.
int ExitStatus();

// Stops the program with a message on a measurement that cannot be made.
[[noreturn]] void Fail(const char* reason);

} // namespace bench
