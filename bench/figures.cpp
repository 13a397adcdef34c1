#include "bench/figures.h"

#include <cstdio>
#include <cstdlib>

namespace bench {
namespace {

bool g_anyMissed = false;

// Tab-separated fields: what, figure, baseline, ratio, target, verdict. scripts/bench lines the columns up.
void PrintRow(const char* what, double figure, double baseline, const char* unit, const char* ratio, const char* target,
              const char* result)
{
    std::printf("%s\t%.3g %s\t%.3g %s\t%s\t%s\t%s\n", what, figure, unit, baseline, unit, ratio, target, result);
    std::fflush(stdout);
}

const char* Verdict(bool met)
{
    g_anyMissed = g_anyMissed || !met;
    return met ? "met" : "MISSED";
}

} // namespace

double Now()
{
    static const double ticksPerSecond = [] {
        LARGE_INTEGER frequency{};
        QueryPerformanceFrequency(&frequency);
        return static_cast<double>(frequency.QuadPart);
    }();
    LARGE_INTEGER ticks{};
    QueryPerformanceCounter(&ticks);
    return static_cast<double>(ticks.QuadPart) / ticksPerSecond;
}

void ReportRatio(const char* what, double figure, double baseline, const char* unit, double maxRatio)
{
    const double ratio = baseline > 0 ? figure / baseline : 1e300;
    char ratioText[32];
    char target[32];
    std::snprintf(ratioText, sizeof(ratioText), "%.2fx", ratio);
    std::snprintf(target, sizeof(target), "<= %gx", maxRatio);
    PrintRow(what, figure, baseline, unit, ratioText, target, Verdict(ratio <= maxRatio));
}

void ReportLimit(const char* what, double figure, double baseline, const char* unit, double limit, bool inclusive)
{
    char target[32];
    std::snprintf(target, sizeof(target), "%s %g %s", inclusive ? "<=" : "<", limit, unit);
    PrintRow(what, figure, baseline, unit, "-", target, Verdict(inclusive ? figure <= limit : figure < limit));
}

void ReportRange(const char* what, double figure, double baseline, const char* unit, double least, double limit)
{
    char target[48];
    std::snprintf(target, sizeof(target), ">= %g, < %g %s", least, limit, unit);
    PrintRow(what, figure, baseline, unit, "-", target, Verdict(least <= figure && figure < limit));
}

void ReportFigure(const char* what, double figure, double baseline, const char* unit)
{
    PrintRow(what, figure, baseline, unit, "-", "-", "-");
}

int ExitStatus()
{
    return g_anyMissed ? EXIT_FAILURE : EXIT_SUCCESS;
}

void Fail(const char* reason)
{
    std::fprintf(stderr, "bench: %s\n", reason);
    std::exit(2);
}

} // namespace bench
