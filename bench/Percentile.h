#pragma once
// The q-quantile (0..1) of timing samples, interpolated between the two nearest; shared by the
// benchmark programs so they report figures the same way.
#include <algorithm>
#include <cstddef>
#include <vector>

inline double percentile(std::vector<double> v, double q)
{
    std::sort(v.begin(), v.end());
    const double pos = q * double(v.size() - 1);
    const size_t i = size_t(pos);
    const double frac = pos - double(i);
    return i + 1 < v.size() ? v[i] * (1 - frac) + v[i + 1] * frac : v[i];
}
