#pragma once

// Small helpers the application benchmarks share: the median of some timings and a number option.

#include <QStringList>

#include <algorithm>
#include <vector>

namespace bench_figures {

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The number after name in the program's arguments, or fallback.
inline int argValue(const QStringList &args, const QString &name, int fallback)
{
    const qsizetype i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1).toInt() : fallback;
}

} // namespace bench_figures
