#include "dsp/convolution/ConvolutionLayout.h"

#include <algorithm>
#include <cmath>

namespace
{
// Cost per sample, in nanoseconds as measured on one x86-64 core: an FFT pair of 2N points per
// N samples, slowly growing with the size, and one complex multiply-accumulate of N + 1 bins
// (padded to whole vectors) per partition and N samples.
double levelCost(int size) noexcept
{
    return 5.5 + 0.2 * std::log2(size / 64.0);
}

double partitionCost(int size) noexcept
{
    const int bins = (size + 1 + 15) / 16 * 16;
    return 0.24 * bins / size;
}

struct Planner
{
    int units;  // the response length in base partitions, rounded up
    int growth; // log2 of the largest partition in base partitions
    int base;
    std::vector<double> memo; // per (offset, e): best cost from here
    std::vector<int> choiceP; // partitions chosen
    std::vector<int> choiceE; // next level's growth, -1 for the last level

    size_t at(int offset, int e) const noexcept { return static_cast<size_t>(offset * (growth + 1) + e); }

    // The cheapest levels covering units offset .. from a level of 2^e base partitions.
    double best(int offset, int e)
    {
        double& m = memo[at(offset, e)];
        if (m >= 0.0)
            return m;
        const int size = 1 << e;
        const int remaining = (units - offset + size - 1) / size;
        const double level = levelCost(size * base);
        const double part = partitionCost(size * base);
        double cost = level + remaining * part;
        int bestP = remaining, bestE = -1;
        for (int p = 1; p < remaining && e < growth; ++p)
        {
            const int next = offset + p * size;
            for (int f = e + 1; f <= growth; ++f)
            {
                if (next < 2 * (1 << f) - 1)
                    break;
                const double c = level + p * part + best(next, f);
                if (c < cost)
                {
                    cost = c;
                    bestP = p;
                    bestE = f;
                }
            }
        }
        choiceP[at(offset, e)] = bestP;
        choiceE[at(offset, e)] = bestE;
        return m = cost;
    }
};

int log2Of(int n) noexcept
{
    int l = 0;
    while ((1 << l) < n)
        ++l;
    return l;
}
} // namespace

ConvolutionLayout ConvolutionLayout::plan(int taps, int base)
{
    ConvolutionLayout layout;
    layout.tapCount = std::max(taps, 1);
    layout.basePartition = base;
    if (layout.tapCount <= kDirectMaxTaps)
        return layout;
    Planner p;
    p.units = (layout.tapCount + base - 1) / base;
    p.growth = log2Of(kMaxGrowth);
    p.base = base;
    const size_t states = static_cast<size_t>((p.units + 1) * (p.growth + 1));
    p.memo.assign(states, -1.0);
    p.choiceP.assign(states, 0);
    p.choiceE.assign(states, -1);
    p.best(0, 0);
    for (int offset = 0, e = 0; e >= 0;)
    {
        const int parts = p.choiceP[p.at(offset, e)];
        const int next = p.choiceE[p.at(offset, e)];
        layout.levelList.push_back({base << e, parts, offset * base});
        offset += parts << e;
        e = next;
    }
    return layout;
}

int ConvolutionLayout::largestPartition() const noexcept
{
    return levelList.empty() ? 0 : levelList.back().size;
}
