// How plainly a cut between two pieces of a picture laid side by side shows: the share of the
// cut's length where the two pixels touching across it differ plainly (their channels' differences
// summed above 40). A cut between true neighbours shows as a thin seam only.
#pragma once

#include <array>
#include <cstdlib>

// `near(i)` and `far(i)` give the colours (red, green, blue) of the i-th pixel pair across the cut.
template <class Near, class Far>
double CutBreak(int length, Near&& near, Far&& far)
{
    int broken = 0;
    for (int i = 0; i < length; ++i) {
        const std::array<int, 3> a = near(i), b = far(i);
        broken += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 40;
    }
    return static_cast<double>(broken) / length;
}
